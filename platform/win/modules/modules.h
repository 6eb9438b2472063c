// Modules: the program and the libraries it loads, each with an instance handle and its resources.
//
// A program registers its module with its resource tables (what the resource compiler made) and gets the
// instance it passes to the loaders. LoadLibrary knows the libraries the layer stands in for by their file name
// (any directory; see services/builtin_libraries.h), each present or absent by setting: loading one registers
// its control classes (the companion dialog library's, the up-down control's); the last FreeLibrary takes them
// away again. A library it does not know, or one set absent, gives error 2 (file not found), as Windows 3.1
// gave a number below 32 for every failure. GetProcAddress finds a library's entries by name.
#pragma once

#include <string>
#include <vector>

#include "platform/win/core/handle_table.h"
#include "platform/win/core/procs.h"
#include "platform/win/res/resource_table.h"
#include "platform/win/core/types.h"

namespace mrv::win {

HINSTANCE add_program_module(LPCSTR name, std::vector<const ResourceTable*> resources);
HINSTANCE LoadLibrary(LPCSTR path);
void FreeLibrary(HINSTANCE library);
HINSTANCE GetModuleHandle(LPCSTR name);  // by module name ("BWCC"), 0 when not loaded
int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size);  // the length copied, 0 for no module

// An entry of a library: a procedure address that the caller turns into the function type it expects with
// as<Fn>() (calling through the wrong type is refused with std::logic_error).
class FARPROC {
 public:
  constexpr FARPROC() = default;
  constexpr FARPROC(std::nullptr_t) {}  // NOLINT
  template <class Fn>
  explicit FARPROC(Proc<Fn> proc) : address_(static_cast<DWORD>(static_cast<LONG>(proc))) {}
  explicit operator bool() const { return address_ != 0; }
  template <class Fn>
  Proc<Fn> as() const {
    return Proc<Fn>(static_cast<LONG>(address_));
  }

 private:
  DWORD address_ = 0;
};

FARPROC GetProcAddress(HINSTANCE module, LPCSTR name);  // by name or ordinal; nullptr for no such entry

struct LibraryEntry {
  const char* name;
  FARPROC (*address)();
  WORD ordinal = 0;  // also found by this number (GetProcAddress(module, MAKEINTRESOURCE(n))); 0 for none
};

struct LibraryDef {
  const char* file_name;  // in capitals
  void (*load)(HINSTANCE);
  void (*unload)(HINSTANCE);
  bool present_by_default = true;
  std::vector<LibraryEntry> entries;
  const ResourceTable* (*resources)() = nullptr;  // the library's own resources (its dialogs)
};

struct Module {
  std::string name;  // in capitals, without directory and extension
  std::vector<const ResourceTable*> resources;
  int usage = 1;
  const LibraryDef* library = nullptr;
};

struct ModuleTable {
  HandleTable<Module> table{32};
  std::vector<const ResourceEntry*> found;  // FindResource's handles, by index + 1
};

// Helpers for the layer's own code.
const Module* find_module(HINSTANCE instance);

}  // namespace mrv::win

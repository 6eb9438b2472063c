// Modules: the program and the libraries it loads, each with an instance handle and its resources.
//
// A program registers its module with its resource tables (what the resource compiler made) and gets the
// instance it passes to the loaders. LoadLibrary knows the libraries the layer stands in for by their file name
// (any directory): loading the companion dialog library registers its dialog and control classes; the last
// FreeLibrary takes them away again. A library it does not know gives error 2 (file not found), as Windows 3.1
// gave a number below 32 for every failure.
#pragma once

#include <string>
#include <vector>

#include "platform/win/handle_table.h"
#include "platform/win/res/resource_table.h"
#include "platform/win/types.h"

namespace mrv::win {

HINSTANCE add_program_module(LPCSTR name, std::vector<const ResourceTable*> resources);
HINSTANCE LoadLibrary(LPCSTR path);
void FreeLibrary(HINSTANCE library);
HINSTANCE GetModuleHandle(LPCSTR name);  // by module name ("BWCC"), 0 when not loaded

struct LibraryDef {
  const char* file_name;  // in capitals
  void (*load)(HINSTANCE);
  void (*unload)(HINSTANCE);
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

/*
 * Keeps the shared table of modules and counts the uses of each library. Paths and file names are
 * cut down to a base name in capitals, so different spellings meet at one entry. LoadLibrary
 * raises the count of an entry it finds, or adds one from a built-in definition and runs its load
 * hook; FreeLibrary counts down and undoes this at zero.
 */
#include "platform/win/modules/modules.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/win/services/builtin_libraries.h"
#include "platform/win/services/program_services.h"
#include "platform/win/core/system.h"

namespace mrv::win {
namespace {

constexpr HINSTANCE kFileNotFound{2};

std::string upper(std::string s) {
  // The cast matters: toupper is undefined for the negative values a signed char can hold.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string file_part(const std::string& path) {
  // The colon counts as a separator too, so "C:BWCC.DLL" also gives "BWCC.DLL".
  std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string module_name_of(const std::string& file) { return file.substr(0, file.find('.')); }

Module* find_by_name(const std::string& name) {
  ModuleTable& t = sys().modules();
  for (WORD h : t.table.handles()) {
    Module* m = t.table.get(h);
    if (m->name == name) return m;
  }
  return nullptr;
}

HINSTANCE handle_of(const Module* m) {
  ModuleTable& t = sys().modules();
  for (WORD h : t.table.handles())
    if (t.table.get(h) == m) return HINSTANCE(h);
  return {};
}

}  // namespace

const Module* find_module(HINSTANCE instance) { return sys().modules().table.get(instance); }

HINSTANCE add_program_module(LPCSTR name, std::vector<const ResourceTable*> resources) {
  auto m = std::make_unique<Module>();
  m->name = upper(name);
  m->resources = std::move(resources);
  return HINSTANCE(sys().modules().table.add(std::move(m)));
}

HINSTANCE LoadLibrary(LPCSTR path) {
  std::string file = upper(file_part(path ? path : ""));
  if (file.find('.') == std::string::npos) file += ".DLL";
  // Only the base name is compared here, so an entry is found whatever extension the caller gave.
  if (Module* loaded = find_by_name(module_name_of(file))) {
    ++loaded->usage;
    return handle_of(loaded);
  }
  const LibraryDef* def = find_builtin_library(file);
  if (!def || !library_present(*def, sys().services().options)) return kFileNotFound;
  auto m = std::make_unique<Module>();
  m->name = module_name_of(file);
  m->library = def;
  if (def->resources) m->resources.push_back(def->resources());
  HINSTANCE h(sys().modules().table.add(std::move(m)));
  // The module is in the table before its hook runs, so the hook gets a handle that already
  // resolves.
  if (h && def->load) def->load(h);
  return h ? h : kFileNotFound;
}

void FreeLibrary(HINSTANCE library) {
  ModuleTable& t = sys().modules();
  Module* m = t.table.get(library);
  // The order of the tests keeps the program's own module, which has no library, from being
  // counted down. After two loads the usage is 2, and only the second call gets past this line.
  if (!m || !m->library || --m->usage > 0) return;
  // The unload hook runs first, while the handle still finds the module.
  if (m->library->unload) m->library->unload(library);
  t.table.remove(library);
}

HINSTANCE GetModuleHandle(LPCSTR name) {
  Module* m = find_by_name(upper(module_name_of(file_part(name ? name : ""))));
  return m ? handle_of(m) : HINSTANCE{};
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR name) {
  const Module* m = find_module(module);
  if (!m || !m->library || !name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    WORD ordinal = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    for (const LibraryEntry& e : m->library->entries)
      if (e.ordinal != 0 && e.ordinal == ordinal) return e.address();
    return nullptr;
  }
  for (const LibraryEntry& e : m->library->entries)
    if (upper(e.name) == upper(name)) return e.address();
  return nullptr;
}

int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size) {
  const Module* m = find_module(module);
  if (!m || !buffer || size <= 0) return 0;
  std::string path = module_file_name(*m);
  // One byte is kept for the zero, which copy does not write: a size of 8 takes at most 7
  // characters.
  std::size_t n = std::min<std::size_t>(path.size(), static_cast<std::size_t>(size - 1));
  path.copy(buffer, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

}  // namespace mrv::win

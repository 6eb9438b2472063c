/*
 * Keeps named WORD values for each window in a map held by the program services. SetProp, GetProp
 * and RemoveProp turn the name into a uniform key and reach the window's own map through props_of,
 * which also clears out dead windows.
 */
#include "platform/win/services/window_props.h"

#include <cctype>
#include <string>

#include "platform/win/services/program_services.h"
#include "platform/win/core/system.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

// "Icon" and "ICON" both give "ICON"; the atom 5 gives "#5", the same key as the string "#5".
std::string key_of(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  std::string k = name;
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// The window's properties; those of windows that are gone are dropped on the way.
std::map<std::string, WORD>* props_of(HWND hwnd, bool make) {
  auto& all = sys().services().props;
  std::erase_if(all, [](const auto& entry) { return !IsWindow(HWND(entry.first)); });
  if (!IsWindow(hwnd)) return nullptr;
  auto it = all.find(hwnd);
  // Only SetProp asks for a new map, so looking up or removing a property leaves no empty one
  // behind.
  if (it == all.end()) return make ? &all[hwnd] : nullptr;
  return &it->second;
}

}  // namespace

BOOL SetProp(HWND hwnd, LPCSTR name, WORD value) {
  if (!name) return FALSE;
  std::map<std::string, WORD>* p = props_of(hwnd, true);
  if (!p) return FALSE;
  (*p)[key_of(name)] = value;
  return TRUE;
}

// A stored 0 can't be told from a missing property.
WORD GetProp(HWND hwnd, LPCSTR name) {
  std::map<std::string, WORD>* p = name ? props_of(hwnd, false) : nullptr;
  if (!p) return 0;
  auto it = p->find(key_of(name));
  return it == p->end() ? 0 : it->second;
}

WORD RemoveProp(HWND hwnd, LPCSTR name) {
  std::map<std::string, WORD>* p = name ? props_of(hwnd, false) : nullptr;
  if (!p) return 0;
  auto it = p->find(key_of(name));
  if (it == p->end()) return 0;
  WORD v = it->second;
  p->erase(it);
  return v;
}

void RemovePropObject(HWND hwnd, LPCSTR name) {
  // The property goes first, so the window no longer names the reference when it is dropped.
  if (WORD ref = RemoveProp(hwnd, name)) current_params().remove(ref);
}

}  // namespace mrv::win

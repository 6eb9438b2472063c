/*
 * Finds resources in a module's tables and hands out their bytes as a global block, a string or a
 * bitmap. FindResource records the entry in a list shared by all modules and returns its place
 * there, which LoadResource and SizeofResource turn back into the entry, so these two ignore their
 * instance. LoadString and LoadBitmap search the tables directly and need no such handle.
 */
#include "platform/win/modules/resources.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/win/core/debug_journal.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/modules/modules.h"
#include "platform/win/res/byte_writer.h"
#include "platform/win/res/picture_formats.h"
#include "platform/win/res/string_table.h"
#include "platform/win/core/system.h"

namespace mrv::win {
namespace {

bool same_name(const char* a, const std::string& b) {
  // The length must match first, because std::equal gets no end for a and would read past a
  // shorter one.
  if (!a || std::strlen(a) != b.size()) return false;
  return std::equal(b.begin(), b.end(), a, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// Gives 0 for a name to be compared as text. "#42" gives 42, while "#x42" and "#70000" give 0; the
// test inside the loop stops long digit strings before n can overflow. The name must not be null
// unless it counts as a number.
WORD number_of(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  if (name[0] != '#') return 0;
  long n = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9' || n > 0xFFFF) return 0;
    n = n * 10 + (*p - '0');
  }
  return n <= 0xFFFF ? static_cast<WORD>(n) : 0;
}

const ResourceEntry* entry_of(HRSRC h) {
  const auto& found = sys().modules().found;
  WORD i = h;
  // Handles start at 1, so the empty handle 0 never names an entry.
  return i >= 1 && i <= found.size() ? found[i - 1] : nullptr;
}

}  // namespace

const ResourceEntry* find_resource_entry(HINSTANCE instance, WORD type, LPCSTR name) {
  if (!name) return nullptr;
  WORD id = number_of(name);
  if (id) return find_resource_entry(instance, type, id);
  const Module* m = find_module(instance);
  if (!m) return nullptr;
  for (const ResourceTable* t : m->resources)
    for (std::size_t i = 0; i < t->count; ++i)
      if (t->entries[i].type == type && same_name(t->entries[i].name, name)) return &t->entries[i];
  return nullptr;
}

const ResourceEntry* find_resource_entry(HINSTANCE instance, WORD type, WORD id) {
  const Module* m = find_module(instance);
  if (!m || id == 0) return nullptr;
  for (const ResourceTable* t : m->resources)
    for (std::size_t i = 0; i < t->count; ++i)
      if (t->entries[i].type == type && t->entries[i].id == id) return &t->entries[i];
  return nullptr;
}

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  if (!IS_INTRESOURCE(type)) return {};
  const ResourceEntry* e = find_resource_entry(instance, number_of(type), name);
  if (!e) return {};
  auto& found = sys().modules().found;
  // An entry found again gets its earlier handle, so handles can be compared and repeated searches
  // do not lengthen the list.
  auto it = std::find(found.begin(), found.end(), e);
  if (it == found.end()) {
    // A handle is a WORD holding index + 1, so 0xFFFF entries are the most it can number.
    if (found.size() >= 0xFFFF) return {};
    found.push_back(e);
    it = found.end() - 1;
  }
  return HRSRC(static_cast<WORD>(it - found.begin() + 1));
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) {
  const ResourceEntry* e = entry_of(resource);
  if (!e) return {};
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(e->size));
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, e->data, e->size);
    GlobalUnlock(block);
  }
  return block;
}

void* LockResource(HGLOBAL loaded) { return GlobalLock(loaded); }
// GlobalFree returns the handle when it fails and an empty one when the block is gone, hence the
// reversal.
BOOL FreeResource(HGLOBAL loaded) { return GlobalFree(loaded) ? FALSE : TRUE; }

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
  const ResourceEntry* e = entry_of(resource);
  return e ? static_cast<DWORD>(e->size) : 0;
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Emptied before the search, so a missing or damaged string leaves "" and not the caller's old
  // text.
  buffer[0] = 0;
  // Strings are stored in blocks: the entry found is the whole block, and the string is then
  // picked out by its full id.
  const ResourceEntry* e = find_resource_entry(instance, kRtString, string_block_of(id));
  if (!e) return 0;
  std::string s;
  try {
    s = string_in_block(e->data, e->size, id);
  } catch (const BadResource&) {
    return 0;
  }
  std::size_t n = std::min(s.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, s.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  const ResourceEntry* e = find_resource_entry(instance, kRtBitmap, name);
  if (!e) {
    journal_missing_resource("LoadBitmap", "bitmap", name);
    return {};
  }
  try {
    Picture p = decode_bitmap(e->data, e->size);
    Surface s(p.width, p.height, false);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) s.set_pixel(x, y, p.at(x, y));
    return create_bitmap(std::move(s));
  } catch (const BadResource&) {
    // Damaged data gives an empty handle without a journal entry; only a missing bitmap is
    // journalled.
    return {};
  }
}

}  // namespace mrv::win

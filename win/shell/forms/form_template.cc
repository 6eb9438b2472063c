/*
 * Assembles a dialog template byte by byte in a global block that grows with each item. The
 * leading size word tells ADD_DIALOG_ITEM where the next item goes, and the header offsets count
 * from it. NEW_DIALOG_TEMPLATE must therefore come first and DROP_TEMPLATE_SIZE last; after that
 * the other functions would take style bytes for the size.
 */
#include "win/shell/forms/form_template.h"

#include <cstring>
#include <vector>

namespace mrv::shell {
namespace {

constexpr std::size_t kSizeWord = 2;
// The item count is the byte at offset 6, and the four position and size words start at 7.
constexpr std::size_t kCountOffset = kSizeWord + 4;  // behind the style
constexpr std::size_t kRectOffset = kCountOffset + 1;

// Low byte first, and negative values in two's complement: 0x1234 gives 34 12, and -1 gives FF FF.
void put_word(std::vector<win::BYTE>& b, int v) {
  b.push_back(static_cast<win::BYTE>(v & 0xFF));
  b.push_back(static_cast<win::BYTE>((v >> 8) & 0xFF));
}
void put_dword(std::vector<win::BYTE>& b, win::DWORD v) {
  put_word(b, static_cast<int>(v & 0xFFFF));
  put_word(b, static_cast<int>(v >> 16));
}
void put_text(std::vector<win::BYTE>& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}

// Put together from bytes because words here can lie at odd offsets, as the rectangle does.
win::WORD word_at(const win::BYTE* p) { return static_cast<win::WORD>(p[0] | p[1] << 8); }
void set_word(win::BYTE* p, int v) {
  p[0] = static_cast<win::BYTE>(v & 0xFF);
  p[1] = static_cast<win::BYTE>((v >> 8) & 0xFF);
}

}  // namespace

win::HGLOBAL NEW_DIALOG_TEMPLATE(win::DWORD style, int x, int y, int width, int height, const std::string& menu,
                                 const std::string& class_name, const std::string& caption, int point_size,
                                 const std::string& face) {
  std::vector<win::BYTE> bytes;
  // Holds the place of the size word, which is filled in once the length is known.
  put_word(bytes, 0);
  put_dword(bytes, style);
  bytes.push_back(0);
  for (int v : {x, y, width, height}) put_word(bytes, v);
  put_text(bytes, menu);
  put_text(bytes, class_name);
  put_text(bytes, caption);
  if (style & 0x40) {
    put_word(bytes, point_size);
    put_text(bytes, face);
  }
  // The size counts its own two bytes, so it is also the offset at which the first item goes.
  set_word(bytes.data(), static_cast<int>(bytes.size()));
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, static_cast<win::DWORD>(bytes.size()));
  if (!block) return block;
  std::memcpy(win::GlobalLock(block), bytes.data(), bytes.size());
  win::GlobalUnlock(block);
  return block;
}

bool ADD_DIALOG_ITEM(win::HGLOBAL& tmpl, int x, int y, int width, int height, int id, win::DWORD style,
                     const std::string& class_name, const std::string& text, std::span<const std::uint8_t> extra) {
  // The length of the extra data is stored in a single byte.
  if (extra.size() > 255) return false;
  std::vector<win::BYTE> item;
  for (int v : {x, y, width, height, id}) put_word(item, v);
  put_dword(item, style | 0x40000000);
  put_text(item, class_name);
  put_text(item, text);
  item.push_back(static_cast<win::BYTE>(extra.size()));
  item.insert(item.end(), extra.begin(), extra.end());
  auto* head = static_cast<win::BYTE*>(win::GlobalLock(tmpl));
  if (!head) return false;
  const std::size_t used = word_at(head);
  // Unlocked before the reallocation, which may have to move the block.
  win::GlobalUnlock(tmpl);
  const std::size_t grown = used + item.size();
  // A larger total would not fit the 16-bit size word.
  if (grown > 0xFFFF) return false;
  win::HGLOBAL bigger =
      win::GlobalReAlloc(tmpl, static_cast<win::DWORD>(grown), win::GMEM_MOVEABLE | win::GMEM_ZEROINIT);
  if (!bigger) return false;
  // The handle may change, which is why the caller's is passed by reference; it is replaced only
  // after success, so a failure leaves the old block usable.
  tmpl = bigger;
  auto* p = static_cast<win::BYTE*>(win::GlobalLock(tmpl));
  std::memcpy(p + used, item.data(), item.size());
  p[kCountOffset] = static_cast<win::BYTE>(p[kCountOffset] + 1);
  set_word(p, static_cast<int>(grown));
  win::GlobalUnlock(tmpl);
  return true;
}

void SET_TEMPLATE_RECT(win::HGLOBAL tmpl, std::optional<int> x, std::optional<int> y, std::optional<int> width,
                       std::optional<int> height) {
  auto* p = static_cast<win::BYTE*>(win::GlobalLock(tmpl));
  if (!p) return;
  const std::optional<int> fields[] = {x, y, width, height};
  for (int i = 0; i < 4; ++i)
    if (fields[i]) set_word(p + kRectOffset + 2 * i, *fields[i]);
  win::GlobalUnlock(tmpl);
}

void DROP_TEMPLATE_SIZE(win::HGLOBAL& tmpl) {
  auto* p = static_cast<win::BYTE*>(win::GlobalLock(tmpl));
  if (!p) return;
  const std::size_t used = word_at(p);
  // Source and destination overlap, so memcpy would not do.
  std::memmove(p, p + kSizeWord, used - kSizeWord);
  win::GlobalUnlock(tmpl);
  // If shrinking fails, the old handle still holds a complete template with two spare bytes behind
  // it.
  if (win::HGLOBAL smaller = win::GlobalReAlloc(tmpl, static_cast<win::DWORD>(used - kSizeWord), win::GMEM_MOVEABLE))
    tmpl = smaller;
}

}  // namespace mrv::shell

/*
 * Turns a dialog description into the bytes of a dialog template and back. The encoder and decoder
 * walk the same fields in the same order, header first and then each item, so a change to one
 * needs the matching change in the other. Values that do not fit their field throw BadResource
 * instead of being cut short. Names, numbers and class codes are told apart by their first byte.
 */
#include "platform/win/res/dialog_template.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/win/res/byte_writer.h"

namespace mrv::win {
namespace {

// The place in this list gives the code: LISTBOX is at 3, so it is 0x83. Reordering the list would
// change the bytes written.
constexpr const char* kPredefined[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
constexpr BYTE kFirstCode = 0x80;
constexpr BYTE kByNumber = 0xFF;

std::string upper(std::string s) {
  // toupper is undefined for negative values, which a plain char may hold, hence the cast through
  // unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

WORD coordinate(int v) {
  if (v < -32768 || v > 32767) throw BadResource("a dialog coordinate does not fit in 16 bits");
  return static_cast<WORD>(v);
}

// Undoes the cast in coordinate: -4 is stored as 0xFFFC and comes back as -4, not 65532.
int signed_word(WORD w) { return static_cast<std::int16_t>(w); }

void write_name_or_id(ByteWriter& out, const NameOrId& n) {
  // A name wins over a number when both are set. With neither, the empty text leaves a single zero
  // byte, which reads back as an empty NameOrId.
  if (n.name.empty() && n.id != 0) {
    out.byte(kByNumber);
    out.word(n.id);
  } else {
    out.sz(n.name);
  }
}

NameOrId read_name_or_id(ByteReader& in) {
  // Peeking leaves the first byte in place, since for a name it is already the first character.
  if (in.peek() == kByNumber) {
    in.byte();
    return {in.word(), {}};
  }
  return {0, in.sz()};
}

}  // namespace

BYTE predefined_class_code(const std::string& class_name) {
  std::string name = upper(class_name);
  auto it = std::find(std::begin(kPredefined), std::end(kPredefined), name);
  // 0 can stand for "not predefined" because the codes start at 0x80.
  return it == std::end(kPredefined) ? 0 : static_cast<BYTE>(kFirstCode + (it - std::begin(kPredefined)));
}

std::vector<BYTE> encode_dialog(const DialogTemplate& d) {
  // The item count is stored in one byte.
  if (d.items.size() > 255) throw BadResource("a dialog holds more than 255 controls");
  ByteWriter out;
  out.dword(d.style);
  out.byte(static_cast<BYTE>(d.items.size()));
  for (int v : {d.x, d.y, d.cx, d.cy}) out.word(coordinate(v));
  write_name_or_id(out, d.menu);
  out.sz(d.class_name);
  out.sz(d.caption);
  // The point size and face are written only under this style bit, and the decoder tests the same
  // bit to know whether they are there.
  if (d.style & kDialogSetFont) {
    out.word(static_cast<WORD>(d.point_size));
    out.sz(d.face);
  }
  for (const DialogItemTemplate& item : d.items) {
    for (int v : {item.x, item.y, item.cx, item.cy}) out.word(coordinate(v));
    out.word(item.id);
    out.dword(item.style);
    if (BYTE code = predefined_class_code(item.class_name))
      out.byte(code);
    else if (item.class_name.empty())
      throw BadResource("a control without a class");
    else
      out.sz(item.class_name);
    write_name_or_id(out, item.text);
    if (item.extra.size() > 255) throw BadResource("a control's extra data is longer than 255 bytes");
    out.byte(static_cast<BYTE>(item.extra.size()));
    out.raw(item.extra.data(), item.extra.size());
  }
  return std::move(out.bytes());
}

DialogTemplate decode_dialog(const BYTE* data, std::size_t size) {
  ByteReader in(data, size);
  DialogTemplate d;
  d.style = in.dword();
  int count = in.byte();
  d.x = signed_word(in.word());
  d.y = signed_word(in.word());
  d.cx = signed_word(in.word());
  d.cy = signed_word(in.word());
  d.menu = read_name_or_id(in);
  d.class_name = in.sz();
  d.caption = in.sz();
  if (d.style & kDialogSetFont) {
    d.point_size = in.word();
    d.face = in.sz();
  }
  for (int i = 0; i < count; ++i) {
    DialogItemTemplate item;
    item.x = signed_word(in.word());
    item.y = signed_word(in.word());
    item.cx = signed_word(in.word());
    item.cy = signed_word(in.word());
    item.id = in.word();
    item.style = in.dword();
    BYTE code = in.peek();
    // A set high bit marks a class code. The codes 0x80 to 0x85 are known; 0x86 and above would
    // index past the list and are refused.
    if (code & 0x80) {
      in.byte();
      if (code - kFirstCode >= static_cast<int>(std::size(kPredefined)))
        throw BadResource("an unknown control class code");
      item.class_name = kPredefined[code - kFirstCode];
    } else {
      item.class_name = in.sz();
    }
    item.text = read_name_or_id(in);
    std::size_t n = in.byte();
    // take checks that all n bytes are there before they are copied, so the item owns its extra
    // data.
    const BYTE* extra = in.take(n);
    item.extra.assign(extra, extra + n);
    d.items.push_back(std::move(item));
  }
  return d;
}

}  // namespace mrv::win

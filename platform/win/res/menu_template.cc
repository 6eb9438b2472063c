/*
 * Writes and reads a menu as a tree flattened in depth-first order. Each level is handled by one
 * call that recurses when it meets a pop-up, so a pop-up's items come right after its text. No
 * item counts are stored: the end bit on the last item is what closes a level.
 */
#include "platform/win/res/menu_template.h"

#include "platform/win/res/byte_writer.h"

namespace mrv::win {
namespace {

void write_level(ByteWriter& out, const std::vector<MenuItemTemplate>& items) {
  // The end mark sits on an item, so an empty level would have nothing to close it.
  if (items.empty()) throw BadResource("a menu or pop-up without items");
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItemTemplate& item = items[i];
    // Both bits are derived from the shape of the tree, whatever the caller left in flags.
    WORD flags = static_cast<WORD>(item.flags & ~(kMenuPopup | kMenuEnd));
    if (item.popup) flags |= kMenuPopup;
    if (i + 1 == items.size()) flags |= kMenuEnd;
    out.word(flags);
    if (!item.popup) out.word(item.id);
    out.sz(item.text);
    if (item.popup) write_level(out, item.items);
  }
}

std::vector<MenuItemTemplate> read_level(ByteReader& in, int depth) {
  // Bounds the recursion, whose depth is dictated by the data.
  if (depth > 16) throw BadResource("menus nested too deeply");
  std::vector<MenuItemTemplate> items;
  while (true) {
    MenuItemTemplate item;
    WORD flags = in.word();
    item.popup = (flags & kMenuPopup) != 0;
    item.flags = static_cast<WORD>(flags & ~(kMenuPopup | kMenuEnd));
    if (!item.popup) item.id = in.word();
    item.text = in.sz();
    if (item.popup) item.items = read_level(in, depth + 1);
    items.push_back(std::move(item));
    // Tested on the local flags, since item.flags has had the mark removed.
    if (flags & kMenuEnd) return items;
  }
}

}  // namespace

std::vector<BYTE> encode_menu(const std::vector<MenuItemTemplate>& bar) {
  ByteWriter out;
  out.word(0);
  out.word(0);
  write_level(out, bar);
  return std::move(out.bytes());
}

std::vector<MenuItemTemplate> decode_menu(const BYTE* data, std::size_t size) {
  ByteReader in(data, size);
  in.word();
  // The second header word is the number of bytes to skip before the items; encode_menu writes 0.
  in.take(in.word());
  return read_level(in, 0);
}

}  // namespace mrv::win

// What the views ask of the item print: one item printed from a view (PRINT_ITEM, unless a test puts
// another).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"

namespace mrv::shell {

struct PrintServices {
  // PRINT_ITEM: one item printed from a view, asked first with options 1; `guest` names the one guest whose
  // note is printed (a user number with option 0x20, a directory id with 0x40).
  std::function<void(win::HWND owner, const ItemRecord& item, int options, std::uint32_t guest)> print_item;
};

// What the views ask of the accessories: the phone-message dialog on a phone message (its result) and the
// message's read mark (the engine's), the accessories' own unless a caller put others.
struct AccessoryServices {
  std::function<int(win::HWND owner, std::uint32_t parameter, const ItemRecord& item)> pinkpad_dlg;  // PINKPADDLG
  std::function<void(const ItemRecord& item, bool read)> mark_phone_message_read;  // MARK_PHONE_MESSAGE_READ
};

}  // namespace mrv::shell

// What printing a picture of the screen or an item asks of the printing part of the client: the abort dialog,
// the job, the picture printed stretched to the page, and one item. Until that part exists each call is
// recorded among the client's stand-ins and the job does not start, as with no printer.
#pragma once

#include <functional>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"

namespace mrv::shell {

struct PrintServices {
  std::function<win::HWND(win::HWND owner)> open_abort_dialog;  // the modeless "AbortDlg"
  std::function<bool(int copies, bool portrait)> begin_print_job;  // false: the job did not start
  std::function<void(win::HBITMAP picture)> print_dib;             // stretched to the page, map mode MM_TEXT
  std::function<void()> end_print_job;
  // PRINT_ITEM: one item printed from a view, asked first with options 1.
  std::function<void(win::HWND owner, const ItemRecord& item, int options)> print_item;
};

// What the views ask of the accessories: the phone-message dialog on a phone message (its result) and the
// message's read mark. Until those parts exist each call is recorded among the client's stand-ins.
struct AccessoryServices {
  std::function<int(win::HWND owner, std::uint32_t parameter, const ItemRecord& item)> pinkpad_dlg;  // PINKPADDLG
  std::function<void(const ItemRecord& item, bool read)> mark_phone_message_read;  // MARK_PHONE_MESSAGE_READ
};

}  // namespace mrv::shell

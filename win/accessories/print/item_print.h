// One item printed on portrait pages from any window that shows it: a header (who prints, the kind, the page,
// when, the originator, the date and times), its description as the viewer may see it, optionally the guests
// with their answer letters and the notes they attached; the small "Print Item" dialog asks first when the
// caller wants it.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/books/book_format.h"
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

// The print options.
enum ItemPrintOption : int {
  kItemPrintAsk = 0x01, kItemPrintGuests = 0x02, kItemPrintNotes = 0x04, kItemPrintDetailedGuests = 0x08,
  kItemPrintTextGiven = 0x10, kItemPrintOneGuestNote = 0x20, kItemPrintOneRemoteNote = 0x40,
};
inline constexpr int kItemPageEnd = 7300;

// `guest` is the one guest whose note is printed: his user number with option 0x20, his directory id with 0x40.
// Returns 0.
int PRINT_ITEM(kit::Shell& shell, PrintJob& job, win::HWND owner, const ItemRecord& item, int options,
               std::uint32_t guest = 0);
win::BOOL PRINTAPPOINTMENTDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// The y below the header.
int PRINT_ITEM_HEADER(PrintJob& job, const ItemRecord& item, int page);
// The y after the block; `page` moves on when the block starts a page.
int PRINT_ITEM_TEXT_BLOCK(PrintJob& job, std::string_view label, const ItemRecord& item, std::string_view text, int y,
                          int& page);

}  // namespace mrv::accessories

// What the list view writes: the status texts of the status column by code, the header of each kind, the five
// cell texts of an item's row and the status line of the selected item. The texts come by number from the
// client; dates, clock times and the due count from its formats. Texts are OEM bytes here: the drawing
// converts them.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "store/base/session.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"
#include "win/views/item_text/item_texts.h"

namespace mrv::views {

struct ListTextSource {
  Session* session = nullptr;
  const DosDate* today = nullptr;
  std::function<std::string(int)> text;                        // the numbered texts
  std::function<std::string(const DosDate&)> date_text;        // FORMAT_DATE_TEXT
  std::function<std::string(HourMinute)> time_text;            // FORMAT_TIME_HM
  std::function<int(const ItemRecord&, std::string*)> days_due;  // FORMAT_DAYS_DUE: 1 when due today or earlier
  ItemTexts* item_texts = nullptr;                             // the shown description
};

// The status column's text number of a code; 0 for a code that draws an empty cell.
int list_status_text(int code);
// The header texts of columns 0 and 1 for the kind (with the new-items bit) and the look-ahead switch.
std::array<int, 2> list_header_texts(int kind, bool look_ahead_off);

struct ListRowTexts {
  std::array<std::string, 4> cells;  // columns 0 to 3
  int status = -1;                   // the list status code of column 4
  bool due_red = false;              // column 1 of an open task due today or earlier
};

// Whose eyes a text is shown to: under guest access the guest's, not the book holder's.
int text_viewer(const Session& session);

// DRAW_LIST_ROW's texts of one item of the current kind.
ListRowTexts list_row_texts(const ListTextSource& src, ItemRecord& item);
// The originator's name in a stored copy of a remote directory entry: the text 12 bytes in, cut at the copy's
// length and at 18 characters.
std::string remote_originator_name(const std::uint8_t* copy, std::size_t length);

// SHOW_ITEM_STATUS_LINE: control 66 for the item (null: an empty row) and control 71.
std::string list_status_line(const ListTextSource& src, ItemRecord* item);
std::string list_time_line(const ListTextSource& src, const ItemRecord* item);

}  // namespace mrv::views

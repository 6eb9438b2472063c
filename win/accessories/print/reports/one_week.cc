/*
 * Draws one landscape page of five consecutive days for the current user. The entry point prints
 * the heading, then the time column, whose returned row count goes to each day column so that the
 * rules there match the times printed. A day column paints its header, shading and rules first,
 * then the appointment boxes, then the task and e-note rows. Measurements are in page units.
 * Fonts, colours and the current position stay in force between calls, so the order of calls
 * matters.
 */
#include "win/accessories/print/reports/one_week.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/text_format.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/reports/printed_name.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/user_records.h"
#include "win/accessories/print/print_drawing.h"
#include "win/accessories/print/print_texts.h"
#include "win/accessories/print/reports/planners.h"
#include "win/accessories/print/reports/report_settings.h"
#include "win/views/geometry/day_layout.h"
#include "win/views/geometry/slots.h"
#include "win/views/item_text/item_drawing.h"
#include "win/views/item_text/item_texts.h"

namespace mrv::accessories {
namespace {

constexpr int kTimeRight = 550, kGridTop = 550, kGridBottom = 3550, kHeaderTop = 300, kNameBand = 425;
// The area below the grid holds (5690 - 3650) / 120 = 17 rows, and five columns of 1380 starting
// at 550 end at 7450, which is kRuleEnd.
constexpr int kDayWidth = 1380, kRuleEnd = 7450, kRowHeight = 120, kRowsTop = 3650, kRowsBottom = 5690;
constexpr int kQuartersPerRow = 2;
constexpr int kMarovaneFor = 96;  // "Marovane for "

// The view kit as this page draws with it: print mode, rows 120 page units high.
views::ViewContext page_view(const Session& session) {
  views::ViewContext view;
  view.print_mode = true;
  view.cell_height = kRowHeight;
  view.current_user = session.client.current_user;
  return view;
}

// Pattern rectangles are not used on this page; the job's switches come back however it ends.
class NoPatternRects {
 public:
  explicit NoPatternRects(PrintJob& job)
      : job_(job), rects_(job.pattern_rects), rects_300_(job.pattern_rects_300) {
    job.pattern_rects = job.pattern_rects_300 = false;
  }
  ~NoPatternRects() {
    job_.pattern_rects = rects_;
    job_.pattern_rects_300 = rects_300_;
  }
  NoPatternRects(const NoPatternRects&) = delete;
  NoPatternRects& operator=(const NoPatternRects&) = delete;

 private:
  PrintJob& job_;
  bool rects_, rects_300_;
};

bool drawing(const PrintJob& job) { return job.active && job.state != kNoJob && job.printer_dc; }

// Width in page units in the font selected now. The low word of the extent is the width in device
// units, so it is scaled back; without a device each character counts as 40 units, 10 characters
// giving 400.
int text_width(PrintJob& job, const std::string& text) {
  if (!drawing(job)) return static_cast<int>(text.size()) * 40;
  const win::DWORD extent = win::GetTextExtent(job.printer_dc, text.c_str(), static_cast<int>(text.size()));
  return job.UNSCALE_PRINT_X(win::LOWORD(extent));
}

// The font must be selected before the call, as it decides the width. A text 400 wide centred on
// 1140 starts at 940.
void centred(PrintJob& job, int centre, int y, const std::string& text) {
  PRINT_MOVE_TO(job, centre - text_width(job, text) / 2, y);
  PRINT_TEXT(job, text);
}

// A text cut off at the row's edges.
void clipped_text(PrintJob& job, int left, int right, int top, int bottom, int y, const std::string& text) {
  if (!drawing(job)) return;
  // The next call can only narrow the clip region, so the saved state is what lifts it again;
  // without the restore all later output would stay cut to this row.
  win::SaveDC(job.printer_dc);
  win::IntersectClipRect(job.printer_dc, job.SCALE_PRINT_X(left), job.SCALE_PRINT_Y(top), job.SCALE_PRINT_X(right),
                         job.SCALE_PRINT_Y(bottom));
  PRINT_MOVE_TO(job, left, y);
  PRINT_TEXT(job, text);
  win::RestoreDC(job.printer_dc, -1);
}

bool guest_sees(const Session& session, std::uint16_t right) {
  return !guest_lacks_right(session, right);
}

// The day's appointments as the weekly view lays them out, each drawn as its item box.
void appointment_boxes(PrintJob& job, const DosDate& date, int x) {
  Session& session = *job.session;
  if (!guest_sees(session, kRightAppointments)) return;
  ItemKindScope kind(session.client, kAppointments);
  DayList list;
  LOAD_ITEMS_IN_RANGE(session, list, kAppointments, session.client.current_user, date, date, DayRead{});
  std::vector<ItemRecord> items;
  // Deleted items do not use up the kLayoutItems places; once that many are gathered, later ones
  // are not drawn.
  for (int i = 0; i < list.size() && static_cast<int>(items.size()) < views::kLayoutItems; ++i)
    if (!list[i].is_deleted()) items.push_back(list[i]);
  const views::ViewContext view = page_view(session);
  views::DayLayout layout;
  // Every column starts as not placed, so an item that the layout leaves alone is passed over in
  // the loop below.
  layout.column.fill(views::kNotPlaced);
  views::LAYOUT_DAY_ITEMS(view, items, layout, views::kMaxColumns);
  views::ViewDrawing paper;
  paper.print = &job;
  views::ItemTexts texts;
  texts.session = &session;
  views::use_heap_reader(texts);
  views::LineCache cache;
  const win::RECT grid{x, kGridTop, x + kDayWidth - 1, kGridBottom};
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (layout.column[i] == views::kNotPlaced) continue;
    win::RECT box{};
    if (!views::PLACE_ITEM_BOX(view, grid, job.first_hour, kQuartersPerRow, items[i], layout.columns_used,
                               layout.column[i], layout.column_rows, box))
      continue;
    if (!drawing(job)) continue;
    std::uint16_t flags = views::kBoxShown;
    views::DRAW_ITEM_BOX(view, paper, texts, job.printer_dc, items[i], box, cache, static_cast<int>(i), false, flags);
  }
}

// The day's tasks, then its e-notes, one to a row below the grid: "T:" or "N:" and the item's line text.
void item_rows(PrintJob& job, const DosDate& date, int x, std::uint16_t options) {
  Session& session = *job.session;
  struct Kind {
    int kind;
    std::uint16_t box, right;
    const char* mark;
  };
  // Each kind needs both its option bit and the guest's right to it. Tasks come first and share
  // the row counter with e-notes, so 17 tasks leave no row for a note.
  const Kind kinds[] = {{kTasks, kIncludeTasks, kRightTasks, "T:  "}, {kENotes, kIncludeENotes, kRightENotes, "N:  "}};
  views::ItemTexts texts;
  texts.session = &session;
  views::use_heap_reader(texts);
  views::LineCache cache;
  int row = 0;
  SELECT_PRINT_SMALL_FONT(job);
  for (const Kind& k : kinds) {
    if (!(options & k.box) || !guest_sees(session, k.right)) continue;
    ItemKindScope kind(session.client, k.kind);
    DayList list;
    LOAD_ITEMS_IN_RANGE(session, list, k.kind, session.client.current_user, date, date, DayRead{});
    for (int i = 0; i < list.size(); ++i) {
      const ItemRecord& item = list[i];
      if (item.flags & (kItemDeclined | kItemDeleted | kItemNotice)) continue;
      if (item.flags2 & kItem2Fyi) continue;
      const int top = kRowsTop + row * kRowHeight;
      // Row 16 begins at 5570 and ends exactly at 5690, so it still fits; reaching row 17 ends the
      // whole function, not just this kind.
      if (top + kRowHeight > kRowsBottom) return;
      const std::string line = views::GET_ITEM_LINE_TEXT(texts, item, cache, row % views::kLayoutItems, true);
      std::string shown = k.mark + line;
      win::OemToAnsiBuff(shown.data(), shown.data(), static_cast<win::UINT>(shown.size()));
      clipped_text(job, x + 10, x + kDayWidth - 10, top, top + kRowHeight, top + 100, shown);
      ++row;
    }
  }
}

}  // namespace

int PRINT_WEEK_TIME_COLUMN(PrintJob& job) {
  PRINT_BOX_FRAME(job, 0, kGridTop, kTimeRight, kGridBottom);
  job.PRINT_MOVE_TO(job.printer_dc, 0, kGridTop);
  PRINT_SHADE_BOX(job, kTimeRight, kGridBottom - kGridTop, false);
  const views::ViewContext view = page_view(*job.session);
  const win::RECT area{0, kGridTop, kTimeRight, kGridBottom};
  SELECT_PRINT_SMALL_FONT(job);
  int rows = 0;
  // Slots are quarter hours: a first hour of 8 starts at slot 32, and the next row is slot 34,
  // half an hour later. A row that would pass the grid's bottom ends the loop uncounted.
  for (int slot = job.first_hour * 4; slot < views::kEndOfDaySlot; slot += kQuartersPerRow, ++rows) {
    win::RECT cell{};
    views::GET_GRID_CELL_RECT(view, area, cell, 0, 0, rows);
    if (cell.bottom > kGridBottom) break;
    std::string label = time_text(job, views::SLOT_TO_TIME(slot));
    // An all-blank label is emptied by the first erase; the second then gets npos + 1, which is 0,
    // and leaves it empty.
    label.erase(0, label.find_first_not_of(' '));
    label.erase(label.find_last_not_of(' ') + 1);
    PRINT_MOVE_TO(job, cell.left + 20, cell.bottom - 10);
    PRINT_TEXT(job, label);
    // The rule starts at the time column's left edge and crosses all five day columns.
    PRINT_LINE_RULE(job, 0, cell.bottom, kRuleEnd, 1);
  }
  return rows;
}

// rows must be the count from PRINT_WEEK_TIME_COLUMN. The grid is painted from back to front,
// shading, then rules, then items, so that the shade does not go over what is already drawn.
void PRINT_WEEK_DAY_COLUMN(PrintJob& job, const DosDate& date, int x, int rows, std::uint16_t options) {
  Session& session = *job.session;
  PRINT_SHADED_HEADER_BOX(job, x, kHeaderTop, kGridTop, x + kDayWidth - 1, kGridBottom);
  SELECT_PRINT_HEAD11_FONT(job, true);
  centred(job, x + 590, kNameBand - 15, LOAD_DAY_NAMES(kLongDayNames)[static_cast<std::size_t>(GET_WEEKDAY(date))]);
  SELECT_PRINT_BODY_FONT(job);
  centred(job, x + 590, kGridTop - 15, FORMAT_DATE_TEXT(session.intl, date));
  job.PRINT_MOVE_TO(job.printer_dc, x, kGridTop);
  PRINT_SHADE_BOX(job, kDayWidth, kGridBottom - kGridTop, false);
  for (int r = 1; r <= rows; ++r) PRINT_LINE_RULE(job, x, kGridTop + r * kRowHeight, kDayWidth, 1);
  appointment_boxes(job, date, x);
  // The frames are drawn for all 17 rows, filled or not, by the same fit test as item_rows uses.
  for (int top = kRowsTop; top + kRowHeight <= kRowsBottom; top += kRowHeight)
    PRINT_BOX_FRAME(job, x, top, x + kDayWidth, top + kRowHeight);
  item_rows(job, date, x, options);
}

void PRINT_ONE_WEEK_LANDSCAPE(PrintJob& job, const DosDate& monday, std::uint16_t options) {
  Session& session = *job.session;
  NoPatternRects no_patterns(job);
  SET_PRINT_TEXT_BLACK(job);
  UserRecord user{};
  READ_USER_NAME(session, session.client.current_user, &user, false);
  std::string name = first_last(GET_PRINTED_USER_NAME(session, user));
  win::OemToAnsiBuff(name.data(), name.data(), static_cast<win::UINT>(name.size()));
  SELECT_PRINT_HEAD15_FONT(job, true);
  PRINT_MOVE_TO(job, 0, 250);
  PRINT_TEXT(job, std::string(text_by_number(kMarovaneFor)));
  SET_PRINT_TEXT_BLUE(job);
  // The label is already printed in the larger font; only a name of 17 or more characters changes
  // to the smaller one. It follows the label on the same line, as no move comes between.
  if (name.size() > 16) SELECT_PRINT_HEAD11_FONT(job, true);
  PRINT_TEXT(job, name);
  SET_PRINT_TEXT_BLACK(job);
  SELECT_PRINT_HEAD13_FONT(job, false);
  PRINT_MOVE_TO(job, 5500, 250);
  const DosDateTime now = session.clock.now();
  PRINT_TEXT(job, "Printed: " + padded_date(job, now.date) + " " +
                      time_text(job, make_hour_minute(now.time.hour, now.time.minute)));
  const int rows = PRINT_WEEK_TIME_COLUMN(job);
  // The names above the columns come from each date itself, so a start on another weekday would
  // still be labelled with its real day.
  DosDate day = monday;
  for (int x : kWeekDayColumns) {
    PRINT_WEEK_DAY_COLUMN(job, day, x, rows, options);
    ADD_DAYS(day, 1);
  }
  if (job.shell) NEW_PRINT_PAGE(*job.shell, job);
}

}  // namespace mrv::accessories

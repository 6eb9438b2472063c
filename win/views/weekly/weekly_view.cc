/*
 * Runs the weekly dialog: it places the controls, reads each day column from the book, paints the
 * grid and boxes, and routes the window's messages. One WeeklyViewState, hung on the window as a
 * property, is shared by all of it and by the timer, mouse and command handlers. Data flows
 * through two masks: reload_mask names the columns to read, RELOAD_WEEKLY_COLUMNS reads and lays
 * them out and adds them to repaint_mask, and paint draws those and clears it. The controls must
 * be laid out before columns are applied or painted, since both work from the rectangles in
 * s.placed.
 */
#include "win/views/weekly/weekly_view.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/win/win16.h"
#include "store/base/kept_value.h"
#include "store/books/book_reader.h"
#include "store/books/busy_map.h"
#include "store/books/day_index.h"
#include "store/books/day_queries.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/users/access_tests.h"
#include "store/users/system_activity.h"
#include "win/views/daily/daily_layout.h"
#include "win/views/geometry/slots.h"
#include "win/views/item_actions/drag_feedback.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/weekly/weekly_commands.h"
#include "win/views/weekly/weekly_press.h"

namespace mrv::views {
namespace {

// Setting, finding and removing the state all go by this one key.
constexpr const char* kStateProperty = "MrvWeeklyView";

constexpr win::COLORREF kBlack = win::RGB(0, 0, 0), kWhite = win::RGB(255, 255, 255);
constexpr win::COLORREF kNavy = win::RGB(0, 0, 128), kBlue = win::RGB(0, 0, 255), kMaroon = win::RGB(128, 0, 0);
constexpr win::COLORREF kDarkYellow = win::RGB(192, 192, 0), kLightGrey = win::RGB(192, 192, 192);
constexpr win::COLORREF kDarkGrey = win::RGB(128, 128, 128);

// The weekday names by the weekday, Sunday 0.
constexpr int kWeekdayTexts[7] = {371, 372, 373, 374, 375, 376, 377};  // Sunday ... Saturday

// Gives an empty string when the host supplies no texts, so callers that must show something need
// their own fallback.
std::string text_of(const WeeklyViewState& s, int number) {
  return s.host->text ? s.host->text(number) : std::string();
}

// A control the template lacks is passed over. The move asks for no repaint, because
// layout_controls invalidates the whole dialog once all are in place.
void place(win::HWND dialog, int id, const win::RECT& r, bool shown = true) {
  win::HWND control = win::GetDlgItem(dialog, id);
  if (!control) return;
  win::MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, win::FALSE);
  win::ShowWindow(control, shown ? win::SW_SHOWNA : win::SW_HIDE);
}

// Hands the client area and a few measured sizes to LAYOUT_WEEKLY_VIEW, keeps the result in
// s.placed and moves the controls to it. The same rectangles later serve painting and
// invalidation, so this must run after each change of size.
void layout_controls(WeeklyViewState& s) {
  win::HWND d = s.window;
  // While this is set draw_item returns at once, so no control draws itself in a half finished
  // layout.
  s.laying_out = true;
  WeeklyLayoutInput in;
  win::GetClientRect(d, &in.client);
  in.toolbar_height = s.host->toolbar_height;
  in.entries = s.host->entries;
  in.cell_height = s.view.cell_height;
  win::RECT month{};
  // The month control keeps the size it has in the dialog, so that size is measured and given to
  // the layout as an input.
  win::GetWindowRect(win::GetDlgItem(d, 519), &month);
  in.month_width = month.right - month.left;
  in.month_height = month.bottom - month.top;
  in.system_options = s.host->session->directory.header.options_c;
  s.placed = LAYOUT_WEEKLY_VIEW(in);
  const WeeklyLayout& l = s.placed;
  place(d, 603, l.status);
  // The arrows and busy strip give way to the owner, date and times of a drag: texts_shown shows
  // one group and hides the other, so a new layout in mid drag keeps the right one.
  place(d, 602, l.left_arrow, !s.drag.texts_shown);
  place(d, 604, l.strip, !s.drag.texts_shown);
  place(d, 601, l.right_arrow, !s.drag.texts_shown);
  place(d, 611, l.drag_owner, s.drag.texts_shown);
  place(d, 612, l.drag_date, s.drag.texts_shown);
  place(d, 613, l.drag_times, s.drag.texts_shown);
  place(d, 505, l.today_frame);
  place(d, 67, l.today);
  place(d, 504, l.clock_frame);
  place(d, 58, l.clock);
  place(d, 501, l.user_frame);
  place(d, 503, l.user);
  for (int c = 0; c < kWeekColumns; ++c) {
    const WeeklyColumnRects& r = l.columns[c];
    place(d, 2401 + c, r.weekday);
    place(d, 2411 + c, r.date);
    place(d, 2421 + c, r.count);
    place(d, 2301 + c, r.day);
    // The tasks and notes rows are optional; where the layout leaves one out, its labels and
    // counts are hidden for each column.
    place(d, 2701 + c, r.tasks_label, l.tasks_row);
    place(d, 2721 + c, r.tasks_count, l.tasks_row);
    place(d, 2711 + c, r.enotes_label, l.enotes_row);
    place(d, 2731 + c, r.enotes_count, l.enotes_row);
  }
  place(d, 204, l.time_header);
  place(d, 2300, l.time_column);
  place(d, 519, l.month);
  place(d, 2901, l.hscroll);
  place(d, 2900, l.vscroll);
  place(d, 1700, l.toolbar_frame, l.toolbar);
  for (int i = 0; i < 10; ++i) place(d, weekly_tool_id(i), l.tools[i], l.tool_shown[i]);
  s.laying_out = false;
  win::InvalidateRect(d, nullptr, win::TRUE);
}

// The rectangles the view works with: the time column and the day columns grown by a pixel at left and top.
win::RECT grown(const win::RECT& r) { return win::RECT{r.left - 1, r.top - 1, r.right, r.bottom}; }

void set_number(win::HWND d, int id, int n) { win::SetDlgItemText(d, id, std::to_string(n).c_str()); }

// Reads one column for the current user, lays out its boxes and sets its header texts and counts.
// The item kind is changed on the way and not put back here; RELOAD_WEEKLY_COLUMNS keeps it.
void reload_column(WeeklyViewState& s, int c) {
  Session& session = *s.host->session;
  WeeklyColumn& col = s.columns[c];
  // Emptied first, so a date outside the book or a kind the guest may not see leaves an empty list
  // and zero counts, not those of the day shown before.
  col.list.reset();
  col.tasks = col.enotes = 0;
  const std::optional<DosDate> date = weekly_column_date(s, c);
  const int user = session.client.current_user;
  if (date) {
    session.client.item_kind = kAppointments;
    if (!guest_lacks_right(session, 0x0002)) LOAD_ITEM_LIST(session, col.list, user, *date, 96, kAppointments);
    // Counts of kinds the rights hide show 0, as their lists are empty.
    session.client.item_kind = kTasks;
    if (!guest_lacks_right(session, 0x0004)) col.tasks = READ_DAY_HEADER(session, user, *date);
    session.client.item_kind = kENotes;
    if (!guest_lacks_right(session, 0x0008)) col.enotes = READ_DAY_HEADER(session, user, *date);
  }
  std::array<ItemRecord, kLayoutItems> items{};
  // The layout has room for kLayoutItems only, so items beyond that get no box, and the count
  // shown in the header stops there too.
  const int n = std::min(col.list.size(), kLayoutItems);
  for (int i = 0; i < n; ++i) items[i] = col.list[i];
  col.layout = DayLayout{};
  // Every entry starts as not placed, so paint_items passes over those the layout gives no place.
  col.layout.column.fill(kNotPlaced);
  LAYOUT_DAY_ITEMS(s.view, std::span<const ItemRecord>(items.data(), n), col.layout, kMaxColumns);
  // The selection is kept by index and falls back to the first item when the list got shorter.
  // With an empty list it is 0 as well, which PICK_WEEKLY_ITEM turns away.
  if (col.selected >= col.list.size()) col.selected = 0;
  // The cache is used by item index, and after a reload the same index may stand for another item.
  col.cache.clear();
  // Without a window the data is still complete; only the controls are left alone.
  if (!s.window) return;
  const std::string weekday = date ? text_of(s, kWeekdayTexts[GET_WEEKDAY(*date)]) : std::string();
  const std::string day = date && s.host->date_text ? s.host->date_text(*date) : std::string();
  win::SetDlgItemText(s.window, 2401 + c, weekday.c_str());
  win::SetDlgItemText(s.window, 2411 + c, day.c_str());
  set_number(s.window, 2421 + c, n);
  set_number(s.window, 2721 + c, col.tasks);
  set_number(s.window, 2731 + c, col.enotes);
  win::InvalidateRect(s.window, &s.placed.columns[c].day, win::FALSE);
}

// Writes the label of a quarter hour slot, by the host's format or as plain hours and minutes. A
// time holds the hour in its high byte and the minutes in its low one, so slot 38 is 0x091E and
// reads 9:30.
void time_label(WeeklyViewState& s, int slot, char* out, std::size_t size) {
  const HourMinute t = SLOT_TO_TIME(slot);
  std::string text;
  if (s.host->time_text) {
    text = s.host->time_text(t);
  } else {
    char b[8];
    std::snprintf(b, sizeof b, "%2d:%02d", t >> 8, t & 0xFF);
    text = b;
  }
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::snprintf(out, size, "%s", text.c_str());
  // The first argument is true for slots off the full hour, such as 38, and false for those like
  // 36.
  NORMALIZE_TYPED_TIME(slot % 4 != 0, out, size, ':');
}

win::RECT time_rect(const WeeklyViewState& s) { return grown(s.placed.time_column); }
win::RECT day_rect(const WeeklyViewState& s, int c) { return grown(s.placed.columns[c].day); }

// Draws one label for each whole row that fits, stopping at the end of the day, and whitens what
// is left below so no old rows show through.
void paint_time_column(WeeklyViewState& s, win::HDC dc) {
  const win::RECT area = time_rect(s);
  // The host's value is held to 1 to 4 quarters a row here and wherever rows are counted; labels,
  // grid and boxes must use the same number or they would drift apart.
  const int q = std::clamp(s.host->quarters_per_row, 1, 4);
  const int h = s.view.cell_height;
  win::HGDIOBJ old_pen = win::SelectObject(dc, win::GetStockObject(win::BLACK_PEN));
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, kBlack);
  int y = area.top;
  for (int row = 0;; ++row, y += h) {
    // With the first hour 7 and 4 quarters a row, row 2 starts at slot 28 + 8 = 36, which is 9:00.
    const int slot = s.first_hour * 4 + row * q;
    if (y + h > area.bottom || slot >= kEndOfDaySlot) break;
    win::RECT cell{area.left, y, area.right, y + h};
    win::FillRect(dc, &cell, s.background);
    win::MoveTo(dc, area.left, y + h);
    win::LineTo(dc, area.right, y + h);
    char label[16] = {};
    time_label(s, slot, label, sizeof label);
    int x = area.left + 5;
    // Characters stand at fixed steps instead of the font's widths, so labels line up. For 12:30
    // they begin 5, 13, 21, 25 and 33 pixels from the left, the colon taking only 4. At most six
    // are drawn.
    static constexpr int kAdvance[6] = {8, 8, 4, 8, 8, 8};
    for (int i = 0; label[i] && i < 6; ++i) {
      win::RECT clip{x, y, std::min(x + kAdvance[i], int(area.right)), y + h};
      win::ExtTextOut(dc, x, y + 2, win::ETO_CLIPPED, &clip, &label[i], 1, nullptr);
      x += kAdvance[i];
    }
  }
  if (y < area.bottom) {
    win::RECT rest{area.left, y, area.right, area.bottom};
    win::FillRect(dc, &rest, win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH)));
  }
  win::SelectObject(dc, old_pen);
}

// Passes null when no valid work hours were read, and leaves the default to DAILY_WORKING_SLOTS.
WorkingSlots working_of(const WeeklyViewState& s, const DosDate& date) {
  return DAILY_WORKING_SLOTS(s.hours_valid ? &s.hours : nullptr, GET_WEEKDAY(date));
}

// Fills a column's rows by working and other hours and rules a line under each. Only whole rows
// are drawn: an area 205 pixels high with rows of 20 gets 10 and a white rest of 5.
void paint_grid(WeeklyViewState& s, win::HDC dc, int c) {
  const win::RECT area = day_rect(s, c);
  const int q = std::clamp(s.host->quarters_per_row, 1, 4);
  const int h = s.view.cell_height;
  const std::optional<DosDate> date = weekly_column_date(s, c);
  // A column without a date gets an empty span at slot 200, beyond the 96 quarters of a day.
  const WorkingSlots working = date ? working_of(s, *date) : WorkingSlots{200, 200};
  win::HGDIOBJ old = win::SelectObject(dc, s.navy_pen);
  int rows = 0;
  for (int y = area.top; y + h <= area.bottom; y += h, ++rows) {
    win::RECT row{area.left, y, area.right, y + h};
    FILL_WORK_ROW(dc, row, s.first_hour * 4 + rows * q, q, h, working, s.background, s.non_work);
    win::MoveTo(dc, area.left, y + h);
    win::LineTo(dc, area.right, y + h);
  }
  if (area.top + rows * h < area.bottom) {
    win::RECT rest{area.left, area.top + rows * h, area.right, area.bottom};
    win::FillRect(dc, &rest, win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH)));
  }
  win::SelectObject(dc, old);
  // The number of whole rows is kept in the state, as the painting is where it is counted.
  s.shown_rows = rows;
}

// Places each item's box from the first hour now shown and draws those the update rectangle meets.
// The boxes it stores are the ones the view goes by until the next painting.
void paint_items(WeeklyViewState& s, win::HDC dc, int c, const win::RECT& update) {
  WeeklyColumn& col = s.columns[c];
  const win::RECT area = day_rect(s, c);
  const int q = std::clamp(s.host->quarters_per_row, 1, 4);
  const KeptValue<int> kind(s.host->session->client.item_kind, kAppointments);
  win::SelectObject(dc, s.drawing.description_font);
  win::SetBkMode(dc, win::OPAQUE);
  win::SetTextColor(dc, kBlack);
  for (int i = 0; i < col.list.size() && i < kLayoutItems; ++i) {
    if (col.layout.column[i] == kNotPlaced) continue;
    const ItemRecord& item = col.list[i];
    win::RECT box{};
    const int placed = PLACE_ITEM_BOX(s.view, area, s.first_hour, q, item, col.layout.columns_used,
                                      col.layout.column[i], col.layout.column_rows, box);
    // Stored before the update test, so items that need no drawing now still have a current box
    // after a scroll.
    col.layout.box[i] = box;
    // An item scrolled out of sight gets flags of 0; one in sight gets kBoxShown and the two bits
    // of value 6 from its placing.
    col.layout.flags[i] = static_cast<std::uint16_t>(placed ? (kBoxShown | (placed & 6)) : 0);
    win::RECT meet{};
    if (!placed || !win::IntersectRect(&meet, &box, &update)) continue;
    // Each column remembers its own selected item, but only the one in the selected column is
    // drawn as such.
    const bool selected = i == col.selected && c == s.selected_column;
    DRAW_ITEM_BOX(s.view, s.drawing, s.texts, dc, item, box, col.cache, i, selected, col.layout.flags[i]);
  }
}

// Works out which columns need drawing, then draws the time column, the grids, the boxes and last
// the drag feedback over them. Outside a drag the update rectangle adds columns to repaint_mask.
void paint(WeeklyViewState& s) {
  win::PAINTSTRUCT ps;
  win::HDC dc = win::BeginPaint(s.window, &ps);
  // Nothing is drawn while the item editor is open, but the paint must still begin and end, or
  // Windows would keep sending the message. The mask stays set for a later painting.
  if (s.host->item_editor && *s.host->item_editor) {
    win::EndPaint(s.window, &ps);
    return;
  }
  // Selecting this font back at the end also undoes the description font that paint_items leaves
  // in the context.
  win::HGDIOBJ old_font = win::SelectObject(dc, s.time_font);
  // A grid grown since the first hour was set keeps to the scroll range, so no rows open past the day.
  const int fit = s.view.cell_height > 0 ? (s.placed.grid_height - 1) / s.view.cell_height : 0;
  const int q = std::clamp(s.host->quarters_per_row, 1, 4);
  // A grid height of 241 with rows of 20 fits 12 rows; at 4 quarters each the limit is (100 - 48)
  // / 4 = 13, so a first hour of 15 becomes 13. It never goes below 0.
  s.first_hour = std::min(s.first_hour, std::max(0, (100 - fit * q) / 4));
  // During a drag only what the view asks for is painted anew: the feedback stands inverted over the rest.
  const bool dragging = s.drag.mode != 0;
  win::RECT meet{}, time = time_rect(s);
  if (!dragging) {
    for (int c = 0; c < kWeekColumns; ++c) {
      win::RECT r = day_rect(s, c);
      if (win::IntersectRect(&meet, &r, &ps.rcPaint)) s.repaint_mask |= 1 << c;
    }
  }
  if (s.repaint_mask || (!dragging && win::IntersectRect(&meet, &time, &ps.rcPaint))) {
    // While the user holds the thumb the bar is left alone, since setting its position would pull
    // against the hand.
    if (!s.vertical_tracking)
      win::SetScrollPos(win::GetDlgItem(s.window, 2900), win::SB_CTL, s.first_hour, win::TRUE);
    paint_time_column(s, dc);
    // The fresh time column has wiped out the inverted band. Forgetting it makes the feedback
    // below draw the band anew; otherwise its change would be worked out against pixels that are
    // gone.
    s.drag.drawn_band = win::RECT{};
  }
  for (int c = 0; c < kWeekColumns; ++c) {
    if (!(s.repaint_mask & (1 << c))) continue;
    win::RECT r = day_rect(s, c);
    // When only the selection changed the grid stays and the boxes are drawn over it.
    if (!s.selection_only) paint_grid(s, dc, c);
    // Boxes are left out while the vertical thumb is being dragged, so only the grid and times
    // follow it.
    if (!s.vertical_tracking) paint_items(s, dc, c, ps.rcPaint);
    // A repainted column has lost the inverted box over it, so the box counts as not drawn, as
    // with the band above.
    if (win::IntersectRect(&meet, &r, &s.drag.drawn_box)) s.drag.drawn_box = win::RECT{};
  }
  if (dragging) {
    // Inverting twice restores the pixels, so each call needs both the rectangle standing on the
    // screen and the one wanted now.
    INVERT_FEEDBACK_CHANGE(dc, s.drag.drawn_box, s.drag.box);
    INVERT_FEEDBACK_CHANGE(dc, s.drag.drawn_band, s.drag.band);
  }
  win::HGDIOBJ old_pen = win::SelectObject(dc, win::GetStockObject(win::WHITE_PEN));
  win::MoveTo(dc, 0, s.placed.status.top - 1);
  win::RECT client{};
  win::GetClientRect(s.window, &client);
  win::LineTo(dc, client.right, s.placed.status.top - 1);
  win::SelectObject(dc, old_pen);
  win::SelectObject(dc, old_font);
  // Cleared only after a full painting, so requests made before it are all served and none is
  // drawn twice.
  s.repaint_mask = 0;
  s.selection_only = false;
  win::EndPaint(s.window, &ps);
}

// Draws the left and top edges with one pen and the right and bottom with the other; raised has
// white at the upper left, sunken the dark grey.
void bevel(win::HDC dc, const win::RECT& r, bool raised) {
  win::HPEN dark = win::CreatePen(win::PS_SOLID, 1, kDarkGrey);
  win::HGDIOBJ old = win::SelectObject(dc, raised ? win::GetStockObject(win::WHITE_PEN) : win::HGDIOBJ(dark));
  win::MoveTo(dc, r.left + 1, r.bottom - 2);
  win::LineTo(dc, r.left + 1, r.top + 1);
  win::LineTo(dc, r.right - 1, r.top + 1);
  win::SelectObject(dc, raised ? win::HGDIOBJ(dark) : win::GetStockObject(win::WHITE_PEN));
  win::MoveTo(dc, r.right - 2, r.top + 2);
  win::LineTo(dc, r.right - 2, r.bottom - 2);
  win::LineTo(dc, r.left + 1, r.bottom - 2);
  // The dark pen may still be selected here, and a pen must be out of the context before it is
  // deleted.
  win::SelectObject(dc, old);
  win::DeleteObject(dark);
}

void centred(win::HDC dc, win::RECT r, const std::string& text, win::COLORREF colour) {
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, colour);
  win::DrawText(dc, text.c_str(), int(text.size()), &r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
}

// A raised button that is pressed gets the sunken edge, and its text moves 2 pixels right and
// down. The labels pass false for both and so are sunken all the time.
void flat_button(win::HDC dc, const win::RECT& r, const std::string& text, bool raised, bool pressed) {
  win::HBRUSH grey = win::CreateSolidBrush(kLightGrey);
  win::FillRect(dc, &r, grey);
  win::DeleteObject(grey);
  win::FrameRect(dc, &r, win::HBRUSH(win::GetStockObject(win::BLACK_BRUSH)));
  bevel(dc, r, raised != pressed);
  win::RECT t = r;
  if (pressed) win::OffsetRect(&t, 2, 2);
  centred(dc, t, text, kBlack);
}

// The column comes from the control's number, so 2414 is the date of column 3. The selected column
// is filled blue in both of its header cells.
void draw_header(WeeklyViewState& s, const win::DRAWITEMSTRUCT& di, const std::string& text, bool weekday) {
  const int c = int(di.CtlID) - (weekday ? 2401 : 2411);
  const bool selected = c == s.selected_column;
  const win::RECT& r = di.rcItem;
  win::HBRUSH fill = win::CreateSolidBrush(selected ? kBlue : s.host->header);
  win::FillRect(di.hDC, &r, fill);
  win::DeleteObject(fill);
  win::HGDIOBJ old = win::SelectObject(di.hDC, win::GetStockObject(win::BLACK_PEN));
  win::MoveTo(di.hDC, r.left, r.bottom);
  win::LineTo(di.hDC, r.left, r.top);
  if (weekday) {
    win::LineTo(di.hDC, r.right - 1, r.top);
    win::LineTo(di.hDC, r.right - 1, r.bottom);
  }
  win::SelectObject(di.hDC, old);
  centred(di.hDC, r, text, weekday ? kWhite : selected ? kDarkYellow : kBlack);
}

// Draws a minus for the earlier side and a plus for the later one. The ground turns maroon when
// the day has busy time beyond that end of the strip, which shows that there is more to scroll to.
void draw_arrow(WeeklyViewState& s, const win::DRAWITEMSTRUCT& di) {
  const win::RECT& r = di.rcItem;
  const bool before = di.CtlID == 602;
  const bool busy = BUSY_OUTSIDE_STRIP(s.strip, s.strip_first_hour, s.placed.strip.right - s.placed.strip.left, before);
  win::FillRect(di.hDC, &r, busy ? s.maroon : win::HBRUSH(win::GetStockObject(win::BLACK_BRUSH)));
  const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
  win::RECT bar{r.left + 3, my - 1, r.right - 3, my + 1};
  win::FillRect(di.hDC, &bar, win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH)));
  if (!before) {
    win::RECT up{mx - 1, r.top + 3, mx + 1, r.bottom - 3};
    win::FillRect(di.hDC, &up, win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH)));
  }
}

// Draws every owner drawn control by its number; what no branch claims becomes a raised button
// with the control's text.
void draw_item(WeeklyViewState& s, const win::DRAWITEMSTRUCT& di) {
  if (s.laying_out) return;
  win::HDC dc = di.hDC;
  const win::RECT& r = di.rcItem;
  char buffer[128] = {};
  win::GetWindowText(di.hwndItem, buffer, sizeof buffer);
  const std::string text = buffer;
  const int id = static_cast<int>(di.CtlID);
  const bool pressed = (di.itemState & win::ODS_SELECTED) != 0;
  win::HGDIOBJ old_font = win::SelectObject(dc, s.status_font);
  if (id == 2810) {
    DRAW_TRASH_BUTTON(s.trash, dc, r);
  } else if (id == 2800 || (id >= 2802 && id <= 2809)) {
    // A disabled tool is never shown pressed, even if the control reports it selected. Without a
    // painter from the host its place is filled grey.
    if (s.host->paint_tool_button) s.host->paint_tool_button(dc, r, id, pressed && !(di.itemState & win::ODS_DISABLED), false);
    else win::FillRect(dc, &r, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)));
  } else if (id >= 2401 && id <= 2405) {
    draw_header(s, di, text, true);
  } else if (id >= 2411 && id <= 2415) {
    draw_header(s, di, text, false);
  } else if ((id >= 2701 && id <= 2705) || (id >= 2711 && id <= 2715)) {
    flat_button(dc, r, text, false, false);
  } else if (id == 604) {
    DRAW_BUSY_STRIP(dc, r, s.strip_first_hour, s.strip);
  } else if (id == 601 || id == 602) {
    draw_arrow(s, di);
  } else if (id == 503 && s.host->session->client.guest_access) {
    win::FillRect(dc, &r, s.maroon);
    centred(dc, r, text, kWhite);
  } else if (id == 503 || id == 67) {
    win::FillRect(dc, &r, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)));
    centred(dc, r, text, kBlack);
  } else {  // the counts and "Time"
    flat_button(dc, r, text, true, pressed);
  }
  win::SelectObject(dc, old_font);
}

// Says whose calendar is shown, with built in words when the host has no text for the label.
void reload_user(WeeklyViewState& s) {
  Session& session = *s.host->session;
  std::string label = text_of(s, session.client.guest_access ? 520 : 519);
  if (label.empty()) label = session.client.guest_access ? "Guest: " : "User: ";
  if (s.host->user_name) label += s.host->user_name(session.client.current_user);
  win::SetDlgItemText(s.window, 503, label.c_str());
}

// Makes everything the view draws with, before the first layout and reading. destroy is its
// counterpart: a brush, pen, font or menu added here must be freed there.
void create(WeeklyViewState& s) {
  WeeklyViewHost& h = *s.host;
  Session& session = *h.session;
  const win::HINSTANCE instance = win::HINSTANCE(win::GetWindowWord(s.window, win::GWW_HINSTANCE));
  s.view.cell_height = h.cell_height;
  s.view.weekly_view_open = true;
  s.view.weekly_fyi = h.fyi;
  s.view.current_user = session.client.current_user;
  if (h.read_today) h.read_today();
  // Settles the first day and the selected column from the session's date; the first
  // APPLY_WEEKLY_COLUMN takes the column from here.
  WEEKLY_START_COLUMNS(session.client.selected_date, h.rolling, s.first_date, s.selected_column);
  LOAD_TRASH_ANIMATION(s.trash, instance, h.delete_movie);
  int pattern = 1;
  win::HBITMAP non_work = LOAD_NONWORK_BRUSH(instance, pattern);
  s.non_work = non_work ? win::CreatePatternBrush(non_work) : win::CreateSolidBrush(kLightGrey);
  // A pattern brush does not depend on its bitmap once made, so the bitmap can go. When none could
  // be loaded a plain grey brush stands in.
  if (non_work) win::DeleteObject(non_work);
  s.cursors = LOAD_DRAG_CURSORS(instance);
  reload_user(s);
  s.first_hour = s.strip_first_hour = h.top_hour;
  s.status_font = win::CreateFont(14, 0, 0, 0, 500, 0, 0, 0, 0, 7, 0, 0, 0, "Arial");
  s.time_font = win::CreateFont(h.time_date_font.height, h.time_date_font.width, 0, 0, h.time_date_font.weight, 0, 0,
                                0, 0, 7, 0, 0, 0, "Arial");
  s.small_font = win::CreateFont(8, 4, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, "Arial");
  s.drawing = make_view_drawing(h.description_font);
  s.drawing_made = true;
  s.texts.session = h.session;
  use_heap_reader(s.texts);
  WeeklyViewState* self = &s;
  // Loads each named picture once and keeps it in the state. A failed load is kept as null, so it
  // is not tried again at every painting. The function holds a pointer to the state, which must
  // therefore stay where it is while the view lives.
  s.drawing.bitmap = [self, instance](const std::string& name) {
    auto [at, added] = self->pictures.try_emplace(name);
    if (added) at->second = win::LoadBitmap(instance, name.c_str());
    return at->second;
  };
  for (int id : {503, 58, 67, 611, 612, 613}) win::SendDlgItemMessage(s.window, id, win::WM_SETFONT, s.status_font, 0);
  s.frame_pen = win::CreatePen(win::PS_INSIDEFRAME, 2, kMaroon);
  s.navy_pen = win::CreatePen(win::PS_SOLID, 1, kNavy);
  s.blue_pen = win::CreatePen(win::PS_SOLID, 1, kBlue);
  s.maroon = win::CreateSolidBrush(kMaroon);
  s.cyan = win::CreateSolidBrush(win::RGB(0, 255, 255));
  s.background = win::CreateSolidBrush(h.background);
  s.navy = win::CreateSolidBrush(kNavy);
  s.blue = win::CreateSolidBrush(kBlue);
  s.hatch = win::CreateHatchBrush(win::HS_DIAGCROSS, kBlack);
  // The vertical bar counts hours, 0 to 23, to match first_hour.
  win::SetScrollRange(win::GetDlgItem(s.window, 2900), win::SB_CTL, 0, 23, win::FALSE);
  win::SetScrollRange(win::GetDlgItem(s.window, 2901), win::SB_CTL, 0, 1000, win::FALSE);
  for (int id : {611, 612, 613}) win::ShowWindow(win::GetDlgItem(s.window, id), win::SW_HIDE);
  // Marks every column, so the first MSG_WEEKLY_RECTS reads the whole week.
  s.reload_mask = s.repaint_mask = kAllColumns;
  s.create_menu = win::LoadMenu(instance, "DLVIEW_Create_Popup");
  START_WEEKLY_TIMER(s);
}

// The timer stops first, so no tick can reach pictures, fonts or brushes that are already freed.
void destroy(WeeklyViewState& s) {
  STOP_WEEKLY_TIMER(s);
  if (s.viewer && win::IsWindow(s.viewer)) win::SendMessage(s.viewer, win::WM_CLOSE, 0, 0);
  s.viewer = win::HWND{};
  if (s.create_menu) win::DestroyMenu(s.create_menu);
  s.create_menu = win::HMENU{};
  FREE_TRASH_ANIMATION(s.trash);
  if (s.drawing_made) delete_view_drawing(s.drawing);
  // Cleared so that the drawing tools are not deleted a second time.
  s.drawing_made = false;
  for (win::HGDIOBJ o : {win::HGDIOBJ(s.status_font), win::HGDIOBJ(s.time_font), win::HGDIOBJ(s.small_font),
                         win::HGDIOBJ(s.frame_pen), win::HGDIOBJ(s.navy_pen), win::HGDIOBJ(s.blue_pen),
                         win::HGDIOBJ(s.maroon), win::HGDIOBJ(s.cyan), win::HGDIOBJ(s.background),
                         win::HGDIOBJ(s.navy), win::HGDIOBJ(s.blue), win::HGDIOBJ(s.hatch), win::HGDIOBJ(s.non_work)})
    if (o) win::DeleteObject(o);
  for (auto& [name, picture] : s.pictures)
    if (picture) win::DeleteObject(picture);
  s.pictures.clear();
}

// A column change asked for during a message takes effect when it ends.
void apply_requested_column(WeeklyViewState& s) {
  if (s.requested_column < 0 || !s.window) return;
  const int column = s.requested_column;
  // Taken out before it is applied, so a new request made meanwhile is not wiped out.
  s.requested_column = -1;
  APPLY_WEEKLY_COLUMN(s, column);
}

// Offers a message to the timer and mouse handlers first, then to the cases here and last to the
// commands. The handlers are skipped until WM_INITDIALOG has stored the window, and again after
// WM_DESTROY has cleared it.
win::BOOL dispatch(WeeklyViewState* s, win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (s && s->window == hwnd &&
      (weekly_timer_message(*s, message, wParam, lParam) || weekly_press_message(*s, message, wParam, lParam)))
    return win::TRUE;
  switch (message) {
    case win::WM_INITDIALOG: {
      if (!s) return win::TRUE;
      // From here on the guards on s->window let messages through, including the WM_SIZE that the
      // move below may send.
      s->window = hwnd;
      subclass_weekly_input(hwnd);
      win::SetFocus(win::GetDlgItem(hwnd, 59));
      create(*s);
      win::RECT r{};
      win::GetClientRect(win::GetParent(hwnd), &r);
      win::MoveWindow(hwnd, 0, 0, r.right, r.bottom, win::FALSE);
      // Done here as well, because a dialog that already has its parent's size gets no WM_SIZE
      // from the move.
      layout_controls(*s);
      // Sent and not posted, so the columns are read before one of them is applied.
      win::SendMessage(hwnd, MSG_WEEKLY_RECTS, 0, 0);
      APPLY_WEEKLY_COLUMN(*s, s->selected_column);
      // False tells the dialog manager to leave the focus on control 59, where it was just set.
      return win::FALSE;
    }
    case win::WM_SIZE:
      if (s && s->window == hwnd) {
        layout_controls(*s);
        s->reload_mask = kAllColumns;
        // Posted, so the reading waits until the sizing is over. If several sizes queue up, the
        // first message reads all columns and the later ones find the mask empty.
        win::PostMessage(hwnd, MSG_WEEKLY_RECTS, 0, 0);
      }
      return win::TRUE;
    case win::WM_SETFOCUS:
      win::SetFocus(win::GetDlgItem(hwnd, 59));
      return win::TRUE;
    case win::WM_PAINT:
      if (!s || s->window != hwnd) return win::FALSE;
      paint(*s);
      return win::TRUE;
    case win::WM_DRAWITEM:
      if (!s || s->window != hwnd) return win::FALSE;
      draw_item(*s, *win::ParamPtr<const win::DRAWITEMSTRUCT>(static_cast<win::DWORD>(lParam)));
      return win::TRUE;
    case win::WM_CTLCOLOR: {
      if (!s || s->window != hwnd) return win::FALSE;
      const win::HDC dc = win::HDC(wParam);
      const win::WORD kind = win::HIWORD(static_cast<win::DWORD>(lParam));
      if (kind == win::CTLCOLOR_STATIC) win::SetBkMode(dc, win::TRANSPARENT);
      if (kind != win::CTLCOLOR_DLG && kind != win::CTLCOLOR_STATIC) return win::FALSE;
      // The dialog and its static controls get the stock grey brush as the result; it belongs to
      // the system, so nobody has to free it.
      return static_cast<win::BOOL>(static_cast<win::WORD>(win::GetStockObject(win::LTGRAY_BRUSH)));
    }
    case MSG_VIEW_RESIZE: {
      if (!s) return win::TRUE;
      win::RECT r{};
      win::GetClientRect(win::GetParent(hwnd), &r);
      win::MoveWindow(hwnd, 0, 0, r.right, r.bottom, win::TRUE);
      return win::TRUE;
    }
    case MSG_WEEKLY_RECTS:
      if (s) RELOAD_WEEKLY_COLUMNS(*s);
      return win::TRUE;
    case MSG_WEEKLY_RELOAD:
      if (s) RELOAD_WEEKLY_COLUMNS(*s);
      return win::TRUE;
    case MSG_RELOAD_USER:
      if (s) reload_user(*s);
      return win::TRUE;
    case win::WM_DESTROY:
      if (s && s->window == hwnd) {
        destroy(*s);
        // Forgetting the window makes the messages that still follow, such as WM_NCDESTROY, pass
        // by the freed resources.
        s->window = win::HWND{};
      }
      return win::TRUE;
  }
  if (s && s->window == hwnd && weekly_command_message(*s, message, wParam, lParam)) return win::TRUE;
  return win::FALSE;
}

}  // namespace

// Null for a window that has not yet had its WM_INITDIALOG, or that has been through WM_NCDESTROY.
WeeklyViewState* weekly_view_state(win::HWND view) {
  return win::GetPropObject<WeeklyViewState>(view, kStateProperty);
}

// Weekdays count from Monday as 0 here. Thursday 6 March gives 3, so the week starts on the 3rd
// with column 3 selected. On a Saturday or Sunday, or when rolling, the selected date itself
// becomes column 0.
void WEEKLY_START_COLUMNS(const DosDate& selected, bool rolling, DosDate& first, int& column) {
  const int weekday = GET_WEEKDAY(selected, true);
  first = selected;
  column = 0;
  if (rolling || weekday > 4) return;
  SUBTRACT_DAYS(first, weekday);
  column = weekday;
}

// Gives no date when the day lies outside the installed range or has no place in the book; such a
// column stays empty and is drawn without working hours.
std::optional<DosDate> weekly_column_date(const WeeklyViewState& s, int column) {
  DosDate d = s.first_date;
  if (column > 0) ADD_DAYS(d, column);
  const InstalledRange& range = s.host->session->range;
  if (!IS_VALID_DATE(range, d) || !book_day_of(range, d)) return std::nullopt;
  return d;
}

// Reads the columns named in reload_mask and refreshes the headers of all. The item kind and the
// flags are changed only for the length of the call.
void RELOAD_WEEKLY_COLUMNS(WeeklyViewState& s) {
  // The mask stays as it is while the editor is open, so the columns are still due at the next
  // call.
  if (s.host->item_editor && *s.host->item_editor) return;
  Session& session = *s.host->session;
  const KeptValue<int> kind(session.client.item_kind);
  const KeptValue<std::uint16_t> intl(session.intl.intl_flags);
  session.intl.intl_flags |= kIntlLookAheadOff;  // each column its own day
  if (s.window && !s.horizontal_tracking)
    win::SetScrollPos(win::GetDlgItem(s.window, 2901), win::SB_CTL, GET_DAY_INDEX(session.range, s.first_date),
                      win::TRUE);
  if (s.reload_mask) {
    WorkHours hours{};
    // The hours count only if the read succeeded, the magic matches and they are marked as
    // applying; otherwise they are zeroed and working_of passes null.
    s.hours_valid = READ_WORK_HOURS(session, session.client.current_user, hours) != 0 &&
                    hours.magic == kWorkHoursMagic && hours.applies != 0;
    s.hours = s.hours_valid ? hours : WorkHours{};
    // Whatever is read anew must also be painted anew, so the columns pass from one mask to the
    // other.
    s.repaint_mask |= s.reload_mask;
  }
  for (int c = 0; c < kWeekColumns; ++c)
    if (s.reload_mask & (1 << c)) reload_column(s, c);
  s.reload_mask = 0;
  if (s.window) {
    win::InvalidateRect(s.window, nullptr, win::FALSE);
    for (int c = 0; c < kWeekColumns; ++c)
      for (int id : {2401 + c, 2411 + c}) REPAINT_DLG_CONTROL(s.window, id, false);
  }
}

// Makes a column the selected one, with the session's date and the busy strip to match. It does
// not read the column's items; that is left to RELOAD_WEEKLY_COLUMNS.
void APPLY_WEEKLY_COLUMN(WeeklyViewState& s, int column) {
  Session& session = *s.host->session;
  column = std::clamp(column, 0, kWeekColumns - 1);
  if (s.window) {
    // The old column is redrawn as well as the new one, to take off its highlight. When both are
    // the same the work is merely done twice.
    for (int c : {s.selected_column, column}) {
      if (c < 0 || c >= kWeekColumns) continue;
      win::RECT whole = grown(s.placed.columns[c].weekday);
      // The rectangle runs from the weekday header down to the notes count, so it covers the
      // column with all its rows.
      whole.bottom = s.placed.columns[c].enotes_count.bottom;
      win::InvalidateRect(s.window, &whole, win::FALSE);
      s.repaint_mask |= 1 << c;
      for (int id : {2401 + c, 2411 + c}) REPAINT_DLG_CONTROL(s.window, id, false);
    }
    const win::RECT time = grown(s.placed.time_column);
    win::InvalidateRect(s.window, &time, win::FALSE);
  }
  // Cancels a painting of the boxes alone, since these columns need their grid too.
  s.selection_only = false;
  s.selected_column = column;
  DosDate date = s.first_date;
  ADD_DAYS(date, column);
  // The date follows the column even if the book has no such day; only the strip below is then
  // empty.
  session.client.selected_date = date;
  if (s.window && !s.horizontal_tracking)
    win::SetScrollPos(win::GetDlgItem(s.window, 2901), win::SB_CTL, GET_DAY_INDEX(session.range, s.first_date),
                      win::TRUE);
  s.strip = weekly_column_date(s, column)
                ? GET_DAY_BUSY_MAP(session, session.client.current_user, date, BusyMode::kBookOnly)
                : SlotMap{};
  if (s.window)
    for (int id : {602, 604, 601}) REPAINT_DLG_CONTROL(s.window, id, false);
}

// Gives the selected item or null when the column is empty. The pointer leads into the column's
// list, so it is good only until that column is read again. The item kind is left at appointments
// for the caller.
ItemRecord* PICK_WEEKLY_ITEM(WeeklyViewState& s) {
  s.host->session->client.item_kind = kAppointments;
  if (s.selected_column < 0 || s.selected_column >= kWeekColumns) return nullptr;
  WeeklyColumn& col = s.columns[s.selected_column];
  if (col.selected < 0 || col.selected >= col.list.size()) return nullptr;
  return &col.list[col.selected];
}

win::BOOL WEEKLYDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // The state arrives with this message only, and must be attached before the lookup below can
  // find it.
  if (message == win::WM_INITDIALOG)
    win::SetPropObject(hwnd, kStateProperty, win::ParamPtr<WeeklyViewState>(static_cast<win::DWORD>(lParam)));
  WeeklyViewState* s = weekly_view_state(hwnd);
  // The pointer was fetched before the property goes, so dispatch still receives the state for
  // this last message.
  if (message == win::WM_NCDESTROY) win::RemovePropObject(hwnd, kStateProperty);
  const win::BOOL result = dispatch(s, hwnd, message, wParam, lParam);
  // The window is tested again because the message may have destroyed it, and then no column can
  // be applied.
  if (s && s->window == hwnd) apply_requested_column(*s);
  return result;
}

// The host owns the state and the window only borrows it, so the state must outlive the window.
// Opening again frees the earlier state, so an earlier view has to be closed first. On failure the
// null window is returned.
win::HWND open_weekly_view(WeeklyViewHost& host, win::HINSTANCE instance, win::HWND parent) {
  host.view = std::make_unique<WeeklyViewState>();
  host.view->host = &host;
  // Must live through CreateDialogParam, which sends WM_INITDIALOG before it returns; the dialog
  // turns the parameter back into the state there.
  win::ParamRef<WeeklyViewState> state(host.view.get());
  win::HWND w = win::CreateDialogParam(instance, "WeeklyDlg", parent, WEEKLYDLG, state);
  if (!w) return w;
  win::ShowWindow(w, win::SW_SHOWNA);
  return w;
}

}  // namespace mrv::views

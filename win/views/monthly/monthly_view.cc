/*
 * Runs the monthly view's dialog, from its creation and sizing to its painting and clean-up. The
 * opener puts a fresh state into the host and the dialog procedure ties it to the window; later
 * messages are offered to the mouse and command handlers before the switch here. Sizing moves the
 * controls and posts a capture, which reads back their rectangles and rebuilds the month's maps;
 * the rebuild invalidates the window, and painting draws from rectangles and maps together. Within
 * a paint the time column must come first, because it counts the rows that the rest of the drawing
 * relies on. Brushes, fonts and pictures are made once at creation and released at WM_DESTROY.
 */
#include "win/views/monthly/monthly_view.h"

#include <algorithm>
#include <cstdio>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/base/texts.h"
#include "store/base/trim_spaces.h"
#include "store/books/book_format.h"
#include "store/books/book_reader.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/dates/installed_range.h"
#include "store/schedule/avail_remote.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_file.h"
#include "store/users/system_activity.h"
#include "win/views/geometry/slots.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/item_actions/item_actions.h"
#include "win/views/monthly/monthly_controls.h"
#include "win/views/monthly/monthly_state.h"
#include "win/views/trash/trash_animation.h"

namespace mrv::views {

using namespace win;

namespace {

// The window property that holds the state pointer: set at WM_INITDIALOG, read by
// monthly_view_state and removed by destroy, so the three must use the same name.
constexpr const char* kMonthlyProperty = "MrvMonthlyView";
constexpr int kRowHeight = kMonthlyRowHeight;
// kTextJanuary is the first of twelve consecutive month names, since fill_month_box adds month - 1
// to it.
constexpr int kTextWeekdays = 364, kTextJanuary = 475, kTextAppointmentsFor = 202, kTextPeople = 296;
constexpr int kTextResources = 634, kTextYou = 635, kTextOthers = 636, kTextYouAndOthers = 637;
constexpr int kTextOffWork = 638, kTextFree = 639, kTextZoomOut = 640;
constexpr COLORREF kNavy = RGB(0, 0, 128), kCyan = RGB(0, 255, 255), kRed = RGB(255, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192), kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

// A control's rectangle in the dialog's client co-ordinates, with left and top moved in by one
// pixel and right and bottom left as they are. It works for hidden controls too, which capture
// depends on.
RECT rect_of(HWND dlg, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dlg, id), &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dlg, &a);
  ScreenToClient(dlg, &b);
  return RECT{a.x + 1, a.y + 1, b.x, b.y};
}

// Moves without repainting, because layout has already invalidated the whole window, and shows
// without activating, so the focus stays where it is. An id the template lacks is passed over.
void place(HWND dlg, int id, const RECT& r, bool shown = true) {
  HWND control = GetDlgItem(dlg, id);
  if (!control) return;
  MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

// GET_MONTH_COLUMN_RECT.
RECT column_rect(const RECT& area, int j, int width) { return RECT{area.left + j * width, area.top, area.left + (j + 1) * width, area.bottom}; }

// The month box: one entry a month of the installed range, "January 2026".
void fill_month_box(MonthlyViewState& s) {
  Session& session = session_of(s);
  HWND box = GetDlgItem(s.window, kMonthBox);
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  // The walk goes from first of month to first of month, so the range's last month gets its entry
  // even when the range ends early in it: from 15 January to 10 March, 1 March still passes the
  // test.
  DosDate month = session.range.start;
  month.day = 1;
  const DosDate last = GET_RANGE_END(session.range);
  while (COMPARE_DATES(month, CompareMode::kAtMost, last)) {
    const std::string name = text_of(s, kTextJanuary + month.month - 1);
    const std::string entry = std::string(SKIP_SPACES(name)) + " " + std::to_string(month.year.get());
    SendMessage(box, CB_ADDSTRING, 0, ParamRef<const char>(entry.c_str()));
    ADVANCE_TO_NEXT_MONTH(month);
  }
}

// The box entry of the month shown, counted from the range's first month as fill_month_box adds
// them. With a range from November 2025, January 2026 gives 1 * 12 + 1 - 11 = 2, the third entry.
int month_index(MonthlyViewState& s) {
  const DosDate& start = session_of(s).range.start;
  return (s.month_start.year.get() - start.year.get()) * 12 + s.month_start.month - start.month;
}

// The working-hours slots of the current user's weekday of the date that shade a detail day.
void working_slots(MonthlyViewState& s, const DosDate& date) {
  Session& session = session_of(s);
  WorkHours hours{};
  READ_WORK_HOURS(session, session.client.current_user, hours);
  // 0 and 200 shade nothing, and they stand when the record lacks its magic number or does not
  // apply.
  s.w0 = 0;
  s.w1 = 200;
  if (hours.magic != kWorkHoursMagic || hours.applies == 0) return;
  const int w = GET_WEEKDAY(date);
  if (hours.day_off[w]) {
    // With both at 200 each row ends before w0, so paint_detail_day shades the whole day.
    s.w0 = s.w1 = 200;
    return;
  }
  s.w0 = TIME_TO_SLOT(hours.start[w]);
  s.w1 = TIME_TO_SLOT(hours.end[w]);
}

// The zoomed person's items of SelectedDate, laid out in eight columns.
void load_detail_day(MonthlyViewState& s) {
  Session& session = session_of(s);
  // zoom is an index plus one, so this needs a zoom from 1 to the number of persons;
  // REBUILD_MONTHLY_MAPS drops a zoom that is too large, and the detail flag with it, before it
  // calls here.
  const MonthPerson& p = s.maps.persons[static_cast<std::size_t>(s.zoom - 1)];
  const DosDate date = session.client.selected_date;
  s.items.reset();
  // The line cache is used by item index, so lines kept from the former day would turn up in the
  // new day's boxes.
  s.cache.clear();
  // Number 0 marks a person whose items come through his remote entry; his day gets no
  // working-hours shading.
  if (p.number == 0) {
    s.w0 = 0;
    s.w1 = 200;
    LOAD_REMOTE_ITEMS(session, p.entry, date, 0, 32, s.items);
  } else {
    working_slots(s, date);
    // Without the appointments right, or for a number above kLastUserNumber, the list stays empty
    // and the day shows its shading alone.
    const bool may_see = !guest_lacks_right(session, kRightAppointments);
    if (p.number <= kLastUserNumber && may_see) {
      session.day_list.single_day_load = true;
      LOAD_ITEM_LIST(session, s.items, p.number, date, 96, kAppointments);
    }
  }
  std::array<ItemRecord, kLayoutItems> records{};
  // The layout has room for kLayoutItems items. Those beyond are neither laid out nor painted, as
  // paint_detail_day stops at the same limit.
  const int n = std::min(s.items.size(), kLayoutItems);
  for (int i = 0; i < n; ++i) records[static_cast<std::size_t>(i)] = s.items[i];
  s.layout = DayLayout{};
  // Marked as not placed beforehand, so that an item the layout finds no column for is skipped
  // when painting instead of landing in column 0.
  s.layout.column.fill(kNotPlaced);
  LAYOUT_DAY_ITEMS(s.view, std::span<const ItemRecord>(records.data(), static_cast<std::size_t>(n)), s.layout, kMaxColumns);
}

// Reads back where layout put the four hidden controls, whose rectangles mark the areas that paint
// draws on the dialog itself. Until this has run after the creation, those areas are empty.
void capture(MonthlyViewState& s) {
  s.time_column = rect_of(s.window, kMonthlyTimeColumn);
  s.grid = rect_of(s.window, kMonthlyGrid);
  s.numbers = rect_of(s.window, kMonthlyDayNumbers);
  s.weekdays = rect_of(s.window, kMonthlyWeekdays);
  s.screen_grid = s.grid;
  // A RECT is two points in a row, left with top and right with bottom, so each corner can be
  // converted in place.
  ClientToScreen(s.window, reinterpret_cast<POINT*>(&s.screen_grid.left));
  ClientToScreen(s.window, reinterpret_cast<POINT*>(&s.screen_grid.right));
  // The width is shared among kMonthDays columns whatever the month's length, so columns keep
  // their width from month to month. At least one pixel, or a very narrow window would give
  // columns of no width.
  s.column = std::max(1, static_cast<int>(s.grid.right - s.grid.left) / kMonthDays);
  REBUILD_MONTHLY_MAPS(s);
}

// WM_SIZE: every control moved without repainting, the tool bar shown or hidden, owner drawing held until the
// next paint.
void layout(MonthlyViewState& s, int W, int H) {
  // While this is set draw_item draws nothing; the next paint clears it and invalidates the
  // owner-drawn controls again.
  s.owner_draw_held = true;
  InvalidateRect(s.window, nullptr, TRUE);
  MonthlyLayoutInput in;
  in.client = RECT{0, 0, W, H};
  in.toolbar_height = s.host->toolbar_height;
  in.system_options = session_of(s).directory.header.options_c;
  s.placed = LAYOUT_MONTHLY_VIEW(in);
  const MonthlyLayout& l = s.placed;
  HWND d = s.window;
  place(d, kMonthlyStatusFrame, l.status);
  place(d, kMonthlyLegend, l.legend);
  // The zoom label shares the legend's rectangle. It starts hidden here, and paint decides which
  // of the two is seen.
  place(d, kMonthlyZoomLabel, l.legend, false);
  place(d, kMonthlyFeedbackOwner, l.owner, s.marking);
  place(d, kMonthlyFeedbackDate, l.date, s.marking);
  place(d, kMonthlyFeedbackTime, l.times, s.marking);
  place(d, kMonthlyTodayFrame, l.today_frame);
  place(d, kMonthlyToday, l.today);
  place(d, kMonthlyClockFrame, l.clock_frame);
  place(d, kMonthlyClock, l.clock);
  place(d, kMonthlyPeople, l.people);
  place(d, kMonthlyPeopleList, l.people_list);
  place(d, kMonthlyResources, l.resources);
  place(d, kMonthlyResourceList, l.resource_list);
  place(d, kMonthBox, l.month_box);
  // The weekdays, day numbers, time column and grid controls stay hidden: they hold the rectangles
  // for capture, and showing them would cover what paint draws there.
  place(d, kMonthlyWeekdays, l.weekdays, false);
  place(d, kMonthlyTime, l.time_button);
  place(d, kMonthlyDayNumbers, l.numbers, false);
  place(d, kMonthlyTimeColumn, l.time_column, false);
  place(d, kMonthlyGrid, l.grid, false);
  place(d, kMonthlyHourScroll, l.scroll);
  place(d, kMonthlyToolFrame, l.toolbar_frame, l.toolbar);
  for (int i = 0; i < kMonthlyTools; ++i)
    place(d, monthly_tool_id(i), l.tools[static_cast<std::size_t>(i)], l.tool_shown[static_cast<std::size_t>(i)]);
  // Posted, not sent, so the capture and its rebuild of the maps run after the current message has
  // been dealt with.
  PostMessage(d, MSG_MONTHLY_CAPTURE, 0, 0);
}

void fill(HDC dc, RECT r, HBRUSH b) { FillRect(dc, &r, b); }

// LineTo leaves out the end point, so callers pass one pixel beyond the last one they want drawn.
void line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
}

// DRAW_MONTH_BUSY_RUNS: every run of a day's busy quarter hours inside the visible rows.
void draw_runs(MonthlyViewState& s, HDC dc, const MonthBusyMap& map, HBRUSH brush) {
  const int q = quarters_per_row(s);
  // a counts quarter hours from the top of the grid and first + a from midnight, so the bit tested
  // and the height drawn come from the same a. The loops also stop at kSlotsPerDay, as the rows
  // may run past the day's end.
  const int first = s.first_hour * 4, visible = s.rows_shown * q;
  for (int j = 0; j < s.days; ++j) {
    const RECT c = column_rect(s.grid, j, s.column);
    const SlotMap& day = map[static_cast<std::size_t>(j)];
    for (int a = 0; a < visible && first + a < kSlotsPerDay;) {
      if (!TEST_BIT(day.bits, first + a)) {
        ++a;
        continue;
      }
      int n = 1;
      while (a + n < visible && first + a + n < kSlotsPerDay && TEST_BIT(day.bits, first + a + n)) ++n;
      // With first_hour 7 and two quarters a row, busy slots 34 to 37 give a = 6 and n = 4: from 6
      // * 16 / 2 = 48 to 10 * 16 / 2 = 80 pixels down, rows 3 and 4. Multiplying before dividing
      // keeps runs on the row edges even when 16 does not divide by q. The left edge is one pixel
      // in, which spares the column's line.
      fill(dc, RECT{c.left + 1, s.grid.top + a * kRowHeight / q, c.right, s.grid.top + (a + n) * kRowHeight / q}, brush);
      a += n;
    }
  }
}

// A detail day: its rows shaded by the working hours, the person's items in boxes as his grant lets the person
// at the screen read them.
void paint_detail_day(MonthlyViewState& s, HDC dc, const MonthPerson& p) {
  Session& session = session_of(s);
  const int q = quarters_per_row(s);
  for (int r = 0; r < s.rows_shown; ++r) {
    // The row covers the slots a to e, both included, while w1 is the first slot after work; hence
    // e < w0 but a >= w1.
    const int a = s.first_hour * 4 + r * q, e = a + q - 1;
    const RECT row{s.grid.left, s.grid.top + r * kRowHeight, s.grid.right, s.grid.top + (r + 1) * kRowHeight};
    if (e < s.w0 || a >= s.w1) {
      fill(dc, row, s.brushes.nonwork);
    } else if (a < s.w0) {
      // The part before work is shaded from the top. With four quarters a row and w0 = 34, the row
      // from slot 32 is split 16 / 4 * 2 = 8 pixels down and its upper half is shaded.
      const int split = row.top + kRowHeight / q * (s.w0 - a);
      fill(dc, RECT{row.left, row.top, row.right, split}, s.brushes.nonwork);
    } else if (e >= s.w1) {
      // The part after work is shaded to the bottom: with w1 = 70, the row from slot 68 is shaded
      // from 8 pixels down.
      const int split = row.top + kRowHeight / q * (s.w1 - a);
      fill(dc, RECT{row.left, split, row.right, row.bottom}, s.brushes.nonwork);
    }
  }
  // The boxes follow the zoomed person's grant to the person at the screen.
  const bool other = p.number >= 1 && p.number <= kLastUserNumber && p.number != session.client.current_user;
  // For another user, guest access is switched on and the rights are those he gave the logged-on
  // user. The current user, resources and remote persons are drawn with the session's own values.
  // These are session-wide fields, so they are changed for this scope alone.
  const KeptValue<bool> access(session.client.guest_access, other ? true : session.client.guest_access);
  const KeptValue<std::uint16_t> rights(session.client.guest_rights,
                                        other ? GET_ACCESS_RIGHTS(session, session.client.logon_user, p.number)
                                              : session.client.guest_rights);
  const KeptValue<int> kind(session.client.item_kind, kAppointments);
  SelectObject(dc, s.drawing.description_font);
  SetBkMode(dc, OPAQUE);
  for (int i = 0; i < s.items.size() && i < kLayoutItems; ++i) {
    if (s.layout.column[static_cast<std::size_t>(i)] == kNotPlaced) continue;
    const ItemRecord& item = s.items[i];
    RECT box{};
    const int placed = PLACE_ITEM_BOX(s.view, s.grid, s.first_hour, q, item, s.layout.columns_used,
                                      s.layout.column[static_cast<std::size_t>(i)], s.layout.column_rows, box);
    // Box and flags are stored for items out of sight too, with flags 0, so nothing is left over
    // from an earlier scroll position.
    s.layout.box[static_cast<std::size_t>(i)] = box;
    s.layout.flags[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(placed ? (kBoxShown | (placed & 6)) : 0);
    if (placed) DRAW_ITEM_BOX(s.view, s.drawing, s.texts, dc, item, box, s.cache, i, false, s.layout.flags[static_cast<std::size_t>(i)]);
  }
  SetBkMode(dc, TRANSPARENT);
}

// The time column: its rows filled and lined, labelled while the hours last.
void paint_time_column(MonthlyViewState& s, HDC dc) {
  // Whole rows only: a column 100 pixels high holds six rows of 16, and the last 4 pixels stay
  // without one.
  int rows = 0;
  for (int top = s.time_column.top; top + kRowHeight <= s.time_column.bottom; top += kRowHeight) ++rows;
  const std::vector<std::string> labels = MONTHLY_TIME_LABELS(s.first_hour, quarters_per_row(s), rows, s.host->time_text);
  HGDIOBJ old_font = SelectObject(dc, s.fonts.time);
  SetTextColor(dc, kBlack);
  for (int r = 0; r < rows; ++r) {
    RECT cell{s.time_column.left, s.time_column.top + r * kRowHeight, s.time_column.right, s.time_column.top + (r + 1) * kRowHeight};
    fill(dc, cell, s.brushes.background);
    line(dc, cell.left, cell.top, cell.right, cell.top);
    const std::string& label = labels[static_cast<std::size_t>(r)];
    if (!label.empty()) ExtTextOut(dc, cell.left + 5, cell.top, ETO_CLIPPED, &cell, label.c_str(), static_cast<UINT>(label.size()), nullptr);
  }
  SelectObject(dc, old_font);
  // The background, the busy runs, the detail day and the row lines in paint all use this count.
  s.rows_shown = rows;
}

// The weekday initials and the day numbers, stopping at the month's end; SelectedDate's number navy while
// its detail day is shown.
void paint_day_rows(MonthlyViewState& s, HDC dc) {
  fill(dc, s.weekdays, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
  fill(dc, s.numbers, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
  SetBkMode(dc, OPAQUE);
  // Stops at the month's own last day, though paint rules kMonthDays columns, so a short month
  // leaves its last columns without a number.
  for (int j = 0; j < s.days; ++j) {
    DosDate day = s.month_start;
    ADD_DAYS(day, j);
    RECT w = column_rect(s.weekdays, j, s.column);
    const std::string initials = s.weekday_names[static_cast<std::size_t>(GET_WEEKDAY(day))].substr(0, 2);
    SelectObject(dc, s.fonts.weekday);
    SetBkColor(dc, kLightGrey);
    SetTextColor(dc, kBlack);
    DrawText(dc, initials.c_str(), -1, &w, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
    RECT n = column_rect(s.numbers, j, s.column);
    // Leaves the column's left line free of the fill.
    n.left += 1;
    const bool detail_day = s.detail && day == session_of(s).client.selected_date;
    fill(dc, n, detail_day ? s.brushes.navy : HBRUSH(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, s.fonts.day_number);
    SetBkColor(dc, detail_day ? kNavy : kWhite);
    SetTextColor(dc, detail_day ? kWhite : kBlack);
    const std::string number = std::to_string(j + 1);
    DrawText(dc, number.c_str(), -1, &n, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // Ends one pixel below the number's rectangle, so the line also covers the row at n.bottom.
    line(dc, n.right, n.top, n.right, n.bottom + 1);
  }
  SetTextColor(dc, kBlack);
  SetBkMode(dc, TRANSPARENT);
}

void paint(MonthlyViewState& s) {
  Session& session = session_of(s);
  // Begins with the value item_kind already has, so the change to appointments below ends with
  // this paint.
  const KeptValue<int> kind(session.client.item_kind, session.client.item_kind);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(s.window, &ps);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  session.client.item_kind = kAppointments;
  // Left alone while the thumb is dragged, since setting the position would pull it from under the
  // pointer. scroll_shown starts at 99, outside the bar's 0 to 23, so the first paint sets the
  // bar.
  if (s.first_hour != s.scroll_shown && !s.thumb_tracking) {
    SetScrollPos(GetDlgItem(s.window, kMonthlyHourScroll), SB_CTL, s.first_hour, TRUE);
    s.scroll_shown = s.first_hour;
  }
  // Must come before the grid's fill, which already needs rows_shown.
  paint_time_column(s, dc);
  fill(dc, RECT{s.grid.left, s.grid.top, s.grid.right, s.grid.top + s.rows_shown * kRowHeight}, s.brushes.background);
  paint_day_rows(s, dc);
  const bool zoomed = s.zoom > 0 && s.zoom <= static_cast<int>(s.maps.persons.size());
  // Legend and zoom label take turns in one place, and both give way while a range is being
  // marked.
  ShowWindow(GetDlgItem(s.window, kMonthlyLegend), zoomed || s.marking ? SW_HIDE : SW_SHOWNA);
  ShowWindow(GetDlgItem(s.window, kMonthlyZoomLabel), zoomed && !s.marking ? SW_SHOWNA : SW_HIDE);
  if (zoomed) {
    const MonthPerson& p = s.maps.persons[static_cast<std::size_t>(s.zoom - 1)];
    // Cut to 60 characters, which is what draw_item's buffer of 61 can read back.
    SetDlgItemText(s.window, kMonthlyZoomLabel, (text_of(s, kTextAppointmentsFor) + p.name).substr(0, 60).c_str());
  }
  if (zoomed && s.detail) {
    paint_detail_day(s, dc, s.maps.persons[static_cast<std::size_t>(s.zoom - 1)]);
  } else {
    for (int j = 0; j <= kMonthDays; ++j) {
      const int x = s.grid.left + j * s.column;
      line(dc, x, s.grid.top, x, s.grid.bottom);
    }
    if (zoomed) {
      const MonthPerson& p = s.maps.persons[static_cast<std::size_t>(s.zoom - 1)];
      // Off-work time goes down first, so a busy run outside working hours stays visible over it.
      draw_runs(s, dc, person_off_work(session, p, s.month_start, s.days), s.brushes.nonwork);
      draw_runs(s, dc, p.busy, s.brushes.dark);
    } else {
      // Later maps cover earlier ones where they overlap: off-work time lies at the bottom and the
      // resources' red on top. A change of order changes what the user sees.
      draw_runs(s, dc, s.maps.off_work, s.brushes.nonwork);
      draw_runs(s, dc, s.maps.you, s.brushes.navy);
      draw_runs(s, dc, s.maps.others, s.brushes.cyan);
      draw_runs(s, dc, s.maps.you_and_others, s.brushes.both);
      draw_runs(s, dc, s.maps.resources, s.brushes.red);
    }
  }
  SET_MONTHLY_BUTTON_LEVELS(s, zoomed ? 1 : 0);
  SetDlgItemText(s.window, kMonthlyPeople, text_of(s, zoomed ? kTextZoomOut : kTextPeople).c_str());
  SetDlgItemText(s.window, kMonthlyResources, text_of(s, zoomed ? kTextZoomOut : kTextResources).c_str());
  // Drawn after the runs, so that the row lines stay visible across them.
  for (int r = 0; r < s.rows_shown; ++r) line(dc, s.grid.left, s.grid.top + r * kRowHeight, s.grid.right, s.grid.top + r * kRowHeight);
  if (s.marking) {
    const int q = quarters_per_row(s);
    const RECT c = s.detail ? s.grid : column_rect(s.grid, s.mark_day - 1, s.column);
    // With first_hour 7 and two quarters a row, slots 34 to 36 run from 6 * 16 / 2 = 48 to 8 * 16
    // / 2 = 64 pixels down, one row. Slots scrolled out of sight fall outside the grid, and the
    // clamp below cuts them at its edges.
    const int top = s.time_column.top + (s.start_slot - s.first_hour * 4) * kRowHeight / q;
    const int bottom = s.time_column.top + (s.end_slot - s.first_hour * 4) * kRowHeight / q;
    RECT box{c.left + 1, std::clamp(top, static_cast<int>(s.grid.top), static_cast<int>(s.grid.bottom)), c.right,
             std::clamp(bottom, static_cast<int>(s.grid.top), static_cast<int>(s.grid.bottom))};
    // Inverting keeps what lies beneath readable, but it must come after all other grid drawing
    // and happen once a paint: a second inversion would undo it.
    InvertRect(dc, &box);
    RECT band{s.time_column.left, box.top, s.time_column.right, box.bottom};
    InvertRect(dc, &band);
  }
  const int white_y = s.placed.status.top - 1;
  RECT client{};
  GetClientRect(s.window, &client);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  line(dc, 0, white_y, client.right + 1, white_y);
  // The DC must not keep the view's choice of pen when it is given back at EndPaint.
  SelectObject(dc, old_pen);
  EndPaint(s.window, &ps);
  if (s.owner_draw_held) {
    // The owner-drawn controls were passed over while drawing was held: they are drawn now, after the grid.
    s.owner_draw_held = false;
    for (int id : {kMonthlyTime, kMonthlyPeople, kMonthlyResources, kMonthlyLegend, kMonthlyZoomLabel, kMonthlyToday})
      InvalidateRect(GetDlgItem(s.window, id), nullptr, FALSE);
    for (int i = 0; i < kMonthlyTools; ++i) InvalidateRect(GetDlgItem(s.window, monthly_tool_id(i)), nullptr, FALSE);
  }
}

void text_centred(HDC dc, RECT r, const char* text) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kBlack);
  DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

// 204, 3060 and 3030: a raised button, the text moved down and right while pressed.
void draw_raised(MonthlyViewState& s, const DRAWITEMSTRUCT& d) {
  const bool pressed = (d.itemState & ODS_SELECTED) != 0;
  RECT r = d.rcItem;
  FillRect(d.hDC, &r, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
  FrameRect(d.hDC, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  // White on the left and top edges with grey on the right and bottom makes the button look
  // raised; while it is pressed the two pens change places and it looks sunken.
  HGDIOBJ old = SelectObject(d.hDC, pressed ? grey : HPEN(GetStockObject(WHITE_PEN)));
  line(d.hDC, r.left + 1, r.bottom - 2, r.left + 1, r.top + 1);
  line(d.hDC, r.left + 1, r.top + 1, r.right - 1, r.top + 1);
  SelectObject(d.hDC, pressed ? HPEN(GetStockObject(WHITE_PEN)) : grey);
  line(d.hDC, r.right - 2, r.top + 1, r.right - 2, r.bottom - 2);
  line(d.hDC, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
  SelectObject(d.hDC, old);
  // Deleted after the old pen is back, because a pen still selected into a DC must not be deleted.
  DeleteObject(grey);
  char text[31] = {};
  GetWindowText(d.hwndItem, text, sizeof text);
  if (pressed) OffsetRect(&r, 2, 2);
  // The time button alone uses the view's description font; the others keep the font already in
  // the DC. A null font here also means there is nothing to put back.
  HGDIOBJ font = d.CtlID == kMonthlyTime ? SelectObject(d.hDC, s.drawing.description_font) : HGDIOBJ{};
  text_centred(d.hDC, r, text);
  if (font) SelectObject(d.hDC, font);
}

void draw_legend(MonthlyViewState& s, const DRAWITEMSTRUCT& d) {
  FillRect(d.hDC, &d.rcItem, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
  const std::pair<int, HBRUSH> entries[] = {{kTextYou, s.brushes.navy},           {kTextOthers, s.brushes.cyan},
                                            {kTextYouAndOthers, s.brushes.both},  {kTextResources, s.brushes.red},
                                            {kTextOffWork, s.brushes.nonwork},    {kTextFree, s.brushes.background}};
  SetBkMode(d.hDC, TRANSPARENT);
  HGDIOBJ old_font = SelectObject(d.hDC, s.fonts.label);
  int x = d.rcItem.left;
  for (auto [text, brush] : entries) {
    // A swatch is 12 pixels wide: a white frame, a grey frame inside it, and 8 pixels of the brush
    // itself.
    RECT swatch{x, d.rcItem.top, x + 12, d.rcItem.bottom};
    FrameRect(d.hDC, &swatch, HBRUSH(GetStockObject(WHITE_BRUSH)));
    InflateRect(&swatch, -1, -1);
    FrameRect(d.hDC, &swatch, HBRUSH(GetStockObject(GRAY_BRUSH)));
    InflateRect(&swatch, -1, -1);
    FillRect(d.hDC, &swatch, brush);
    const std::string t = text_of(s, text);
    RECT r{x + 16, d.rcItem.top, d.rcItem.right, d.rcItem.bottom};
    DrawText(d.hDC, t.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    // The next entry starts after the 16 pixels before the text, the text's width and a gap of 15,
    // so a text 30 pixels wide moves x on by 61. GetTextExtent returns the width in its low word.
    x += 16 + LOWORD(GetTextExtent(d.hDC, t.c_str(), static_cast<int>(t.size()))) + 15;
  }
  SelectObject(d.hDC, old_font);
}

void draw_item(MonthlyViewState& s, const DRAWITEMSTRUCT& d) {
  // Nothing is lost by returning: paint invalidates these controls when it ends the hold.
  if (s.owner_draw_held) return;
  const int id = static_cast<int>(d.CtlID);
  // Relies on the tool buttons' ids being one unbroken run from kMonthlyToolDaily to
  // kMonthlyToolNews; an id in between that is no tool would be painted as one.
  if (id >= kMonthlyToolDaily && id <= kMonthlyToolNews) {
    const bool pressed = (d.itemState & ODS_SELECTED) != 0;
    if (s.host->paint_tool_button) s.host->paint_tool_button(d.hDC, d.rcItem, id, pressed, false);
    else FillRect(d.hDC, &d.rcItem, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    return;
  }
  switch (id) {
    case kMonthlyLegend: draw_legend(s, d); return;
    case kMonthlyZoomLabel:
    case kMonthlyToday: {
      FillRect(d.hDC, &d.rcItem, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
      char text[61] = {};
      GetWindowText(d.hwndItem, text, sizeof text);
      HGDIOBJ old_font = SelectObject(d.hDC, s.fonts.label);
      text_centred(d.hDC, d.rcItem, text);
      SelectObject(d.hDC, old_font);
      return;
    }
    default: draw_raised(s, d); return;
  }
}

// A width of 0 leaves it to Windows to choose one that suits the height.
HFONT arial(int height, int width, int weight) {
  return CreateFont(height, width, 0, 0, weight, 0, 0, 0, 0, 7, 0, 0, 0, "Arial");
}

void make_fonts(MonthlyViewState& s) {
  MonthlyFonts& f = s.fonts;
  const DescriptionFont& t = s.host->time_date_font;
  f.label = arial(14, 0, 500);
  f.time = arial(t.height, t.width, t.weight);
  f.small = arial(8, 4, 0);
  f.month = arial(22, 0, 0);
  f.day_number = arial(11, 0, 0);
  f.list = arial(14, 5, 0);
  f.weekday = arial(11, 0, 0);
  // WM_SETFONT does not hand the font over: the view still owns it and must keep it while the
  // controls use it. destroy deletes them.
  for (int id : {kMonthlyClock, kMonthlyToday, kMonthlyZoomLabel, kMonthlyFeedbackOwner, kMonthlyFeedbackDate, kMonthlyFeedbackTime})
    SendDlgItemMessage(s.window, id, WM_SETFONT, WPARAM(f.label), 0);
  SendDlgItemMessage(s.window, kMonthBox, WM_SETFONT, WPARAM(f.month), 0);
  for (int id : {kMonthlyPeopleList, kMonthlyResourceList}) SendDlgItemMessage(s.window, id, WM_SETFONT, WPARAM(f.list), 0);
}

void make_brushes(MonthlyViewState& s, HINSTANCE instance) {
  MonthlyBrushes& b = s.brushes;
  b.background = CreateSolidBrush(s.host->background);
  b.navy = CreateSolidBrush(kNavy);
  b.cyan = CreateSolidBrush(kCyan);
  b.red = CreateSolidBrush(kRed);
  // A stock brush, which is why destroy leaves dark out of the brushes it deletes.
  b.dark = HBRUSH(GetStockObject(DKGRAY_BRUSH));
  b.both_bitmap = LoadBitmap(instance, "MnthBrush");
  // The brush does not take over the bitmap, so both handles are kept and deleted separately. If
  // the resource cannot be loaded, a plain colour stands in and the legend and the runs still have
  // a brush.
  b.both = b.both_bitmap ? CreatePatternBrush(b.both_bitmap) : CreateSolidBrush(RGB(0, 128, 128));
  // A copy, so that the call cannot change the host's own setting.
  int pattern = s.host->nonwork_pattern;
  b.nonwork_bitmap = LOAD_NONWORK_BRUSH(instance, pattern);
  b.nonwork = b.nonwork_bitmap ? CreatePatternBrush(b.nonwork_bitmap) : CreateSolidBrush(kLightGrey);
}

void create(MonthlyViewState& s) {
  const HINSTANCE instance = HINSTANCE(GetWindowWord(s.window, GWW_HINSTANCE));
  Session& session = session_of(s);
  // The focus is set by hand, which is why MONTHLYDLG returns FALSE for WM_INITDIALOG; TRUE would
  // let the dialog manager move it to its own choice.
  SetFocus(GetDlgItem(s.window, kMonthlyFocus));
  s.weekday_names = LOAD_DAY_NAMES(kTextWeekdays);
  fill_month_box(s);
  // Keys go to whichever control has the focus, so this control's window procedure is replaced to
  // bring them to the view.
  SetWindowLong(GetDlgItem(s.window, kMonthlyFocus), GWL_WNDPROC, static_cast<LONG>(WNDPROC(MONTHLYINPUTPROC)));
  if (s.host->read_today) s.host->read_today();
  s.month_start = session.client.selected_date;
  s.month_start.day = 1;
  if (session.hooks.refresh_name_list) session.hooks.refresh_name_list(session);
  s.owner_draw_held = true;
  // Held to the same 0 to 23 as the scroll bar's range below.
  s.first_hour = std::clamp(s.host->top_hour, 0, 23);
  s.drawing = make_view_drawing(s.host->description_font);
  s.drawing_made = true;
  make_fonts(s);
  make_brushes(s, instance);
  s.view.monthly_view_open = true;
  s.view.current_user = session.client.current_user;
  s.texts.session = &session;
  use_heap_reader(s.texts);
  MonthlyViewState* self = &s;
  // Each picture is loaded the first time its name is asked for and then taken from the map. A
  // failed load is remembered as null and not tried again. The captured pointer stays good because
  // the drawing lives inside the state it points to; destroy deletes the bitmaps.
  s.drawing.bitmap = [self, instance](const std::string& name) {
    auto [at, added] = self->pictures.try_emplace(name);
    if (added) at->second = LoadBitmap(instance, name.c_str());
    return at->second;
  };
  SetScrollRange(GetDlgItem(s.window, kMonthlyHourScroll), SB_CTL, 0, 23, FALSE);
  s.scroll_shown = 99;
  RECT client{};
  GetClientRect(GetParent(s.window), &client);
  // Fills the parent's client area. A change of size sends WM_SIZE to MONTHLYDLG during this call,
  // so the property, the fonts and the drawing must be in place already.
  MoveWindow(s.window, 0, 0, client.right, client.bottom, TRUE);
  for (int id : {kMonthlyFeedbackOwner, kMonthlyFeedbackDate, kMonthlyFeedbackTime}) ShowWindow(GetDlgItem(s.window, id), SW_HIDE);
  START_MONTHLY_TIMER(s);
  if (s.host->today && s.host->date_text) SetDlgItemText(s.window, kMonthlyToday, s.host->date_text(*s.host->today).c_str());
  s.bubble_help = s.host->bubble_help_on && s.host->bubble_help_on(s.window);
  RELOAD_MONTHLY_USER(s);
  RECT mine{};
  GetClientRect(s.window, &mine);
  // Called directly as well, because MoveWindow sends no WM_SIZE when the size stays the same, and
  // the capture would then never be posted.
  layout(s, mine.right, mine.bottom);
}

void destroy(MonthlyViewState& s) {
  STOP_MONTHLY_TIMER(s);
  MonthlyBrushes& b = s.brushes;
  // dark is missing on purpose, being a stock object. Clearing the structs afterwards leaves no
  // deleted handle behind to be used or deleted again.
  for (HBRUSH brush : {b.background, b.navy, b.cyan, b.red, b.both, b.nonwork})
    if (brush) DeleteObject(brush);
  for (HBITMAP bitmap : {b.both_bitmap, b.nonwork_bitmap})
    if (bitmap) DeleteObject(bitmap);
  b = MonthlyBrushes{};
  MonthlyFonts& f = s.fonts;
  for (HFONT font : {f.label, f.time, f.small, f.month, f.day_number, f.list, f.weekday})
    if (font) DeleteObject(font);
  f = MonthlyFonts{};
  if (s.drawing_made) delete_view_drawing(s.drawing);
  s.drawing_made = false;
  for (auto& [name, bitmap] : s.pictures)
    if (bitmap) DeleteObject(bitmap);
  s.pictures.clear();
  // If the window goes while a booking is being prepared, the kept guest sets must still get back
  // to the session before the state is dropped.
  RESTORE_MONTHLY_GUEST_SETS(s);
  if (s.bubble_help && s.host->bubble_help_off) s.host->bubble_help_off();
  s.bubble_help = false;
  // From here on MONTHLYDLG finds no state and answers FALSE. The state itself is not freed, as it
  // belongs to host.view.
  RemovePropObject(s.window, kMonthlyProperty);
}

}  // namespace

// paint calls this each time, so the host is told only when the level changes; the starting value
// of -1 lets the first call through.
void SET_MONTHLY_BUTTON_LEVELS(MonthlyViewState& s, int level) {
  if (!s.bubble_help || !s.host->button_level || level == s.button_levels) return;
  s.button_levels = level;
  for (int id : {kMonthlyDayNumbers, kMonthlyPeople, kMonthlyResources}) s.host->button_level(id, level);
}

// The host's main window if it names one, else the view's parent, and null while there is no view
// window.
HWND main_window_of(const MonthlyViewState& s) {
  if (s.host->main_window) return s.host->main_window;
  return s.window ? GetParent(s.window) : HWND{};
}

// Returns exactly `rows` entries, empty ones included, so paint_time_column can index it by row.
// From hour 23 with two quarters a row and four rows, minutes run 1380, 1410 and then 1440, which
// ends the loop: two labels and two empty strings.
std::vector<std::string> MONTHLY_TIME_LABELS(int first_hour, int quarters, int rows,
                                             const std::function<std::string(HourMinute)>& time_text) {
  std::vector<std::string> labels(static_cast<std::size_t>(std::max(rows, 0)));
  const int step = std::min(std::max(quarters, 1) * 15, 60);
  int minutes = first_hour * 60;
  for (int r = 0; r < rows && minutes < 24 * 60; ++r, minutes += step) {
    const HourMinute t = make_hour_minute(minutes / 60, minutes % 60);
    std::string text;
    if (time_text) {
      text = time_text(t);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "%2d:%02d", minutes / 60, minutes % 60);
      text = b;
    }
    // An all-blank text gives npos here, and the erase then empties the string.
    text.erase(0, text.find_first_not_of(' '));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    char label[16] = {};
    // Copied to a buffer, cut at 15 characters, because the next call rewrites the text in place;
    // its first argument is true for the rows between hours.
    std::snprintf(label, sizeof label, "%s", text.c_str());
    NORMALIZE_TYPED_TIME(minutes % 60 != 0, label, sizeof label, ':');
    labels[static_cast<std::size_t>(r)] = label;
  }
  return labels;
}

void REBUILD_MONTHLY_MAPS(MonthlyViewState& s) {
  Session& session = session_of(s);
  // SelectedDate decides the month, so a caller changes that date first and then asks for the
  // rebuild.
  s.month_start = session.client.selected_date;
  s.month_start.day = 1;
  s.days = GET_DAYS_IN_MONTH(s.month_start);
  SendDlgItemMessage(s.window, kMonthBox, CB_SETCURSEL, static_cast<WPARAM>(month_index(s)), 0);
  {
    const KeptValue<int> kind(session.client.item_kind, kAppointments);
    s.maps = build_month_maps(session, s.month_start, s.days, remote_guest_rows(session));
  }
  // The new map may hold fewer persons than before, and a zoom beyond the last one would index
  // past the end. A detail day cannot stand without a zoom, so it ends too.
  if (s.zoom > static_cast<int>(s.maps.persons.size())) s.zoom = 0;
  if (s.zoom == 0) s.detail = false;
  if (s.detail) load_detail_day(s);
  // The lists are refilled only when nobody is zoomed; during a zoom they keep the entries of an
  // earlier rebuild.
  if (s.zoom == 0) {
    HWND people = GetDlgItem(s.window, kMonthlyPeopleList), resources = GetDlgItem(s.window, kMonthlyResourceList);
    SendMessage(people, LB_RESETCONTENT, 0, 0);
    SendMessage(resources, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < s.maps.persons.size(); ++i) {
      const MonthPerson& p = s.maps.persons[i];
      HWND list = p.resource ? resources : people;
      const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, ParamRef<const char>(p.name.c_str()));
      // The item data carries the person's index plus one, the same form as zoom. Persons are
      // split over two lists, so an entry's position does not tell whose it is.
      SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i + 1));
    }
  }
  InvalidateRect(s.window, nullptr, TRUE);
}

// Null before WM_INITDIALOG has set the property and after destroy has removed it.
MonthlyViewState* monthly_view_state(HWND view) { return GetPropObject<MonthlyViewState>(view, kMonthlyProperty); }

BOOL MONTHLYDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    MonthlyViewState* s = ParamPtr<MonthlyViewState>(static_cast<DWORD>(lParam));
    if (!s) return TRUE;
    s->window = dlg;
    // Must come before create, which resizes the window and so sends messages back to this
    // procedure.
    SetPropObject(dlg, kMonthlyProperty, s);
    create(*s);
    return FALSE;
  }
  MonthlyViewState* s = monthly_view_state(dlg);
  if (!s) return FALSE;
  // The mouse and command handlers come first, so a message that either one takes never reaches
  // the switch below.
  if (monthly_press_message(*s, message, wParam, lParam) || monthly_command_message(*s, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_SIZE: layout(*s, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))); return TRUE;
    // The dialog passes the focus on to the control whose procedure is MONTHLYINPUTPROC, or the
    // view's keys would not arrive.
    case WM_SETFOCUS: SetFocus(GetDlgItem(dlg, kMonthlyFocus)); return TRUE;
    case WM_PAINT: paint(*s); return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = ParamPtr<DRAWITEMSTRUCT>(static_cast<DWORD>(lParam));
      if (d && d->CtlType == ODT_BUTTON) draw_item(*s, *d);
      return TRUE;
    }
    case WM_CTLCOLOR:
      // In Win16 the kind of control is in lParam's high word, and the dialog procedure's return
      // value is itself the brush for the background, not a TRUE or FALSE.
      if (HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_DLG) {
        SetBkColor(HDC(wParam), RGB(255, 255, 128));
        return static_cast<BOOL>(static_cast<WORD>(GetStockObject(LTGRAY_BRUSH)));
      }
      if (HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_STATIC) {
        SetBkMode(HDC(wParam), TRANSPARENT);
        return static_cast<BOOL>(static_cast<WORD>(GetStockObject(LTGRAY_BRUSH)));
      }
      return FALSE;
    // FALSE, so that Windows carries on with its own handling of the destruction.
    case WM_DESTROY: destroy(*s); return FALSE;
    case MSG_MONTHLY_CAPTURE: capture(*s); return TRUE;
    case MSG_MONTHLY_REBUILD: REBUILD_MONTHLY_MAPS(*s); return TRUE;
    case MSG_MONTHLY_RELOAD:
    case MSG_REFRESH_VIEW: REBUILD_MONTHLY_MAPS(*s); return TRUE;
    // Repaints from the maps as they are, without erasing and without reading the books again.
    case MSG_MONTHLY_REPAINT: InvalidateRect(dlg, nullptr, FALSE); return TRUE;
    default: return FALSE;
  }
}

// Defined here, where MonthlyViewState is a complete type, because destroying the unique_ptr that
// holds it needs the full definition.
MonthlyViewHost::MonthlyViewHost() = default;
MonthlyViewHost::~MonthlyViewHost() = default;

win::HWND open_monthly_view(MonthlyViewHost& host, win::HINSTANCE instance, win::HWND parent) {
  // A new state replaces and frees the one from an earlier opening, so the earlier window must be
  // gone by now: its property would point to freed memory.
  host.view = std::make_unique<MonthlyViewState>();
  host.view->host = &host;
  ParamRef<MonthlyViewState> state(host.view.get());
  // WM_INITDIALOG runs inside this call, so the state must already know its host. A null return
  // means no window was made; the state stays with the host until the next opening or the host's
  // end.
  HWND w = CreateDialogParam(instance, "MonthlyDlg", parent, MONTHLYDLG, state);
  if (w) ShowWindow(w, SW_SHOWNA);
  return w;
}

}  // namespace mrv::views

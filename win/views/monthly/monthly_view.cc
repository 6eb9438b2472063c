#include "win/views/monthly/monthly_view.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/base/scratch_sets.h"
#include "store/books/book_format.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/dates/installed_range.h"
#include "store/users/access_rights.h"
#include "store/directory/name_walk.h"
#include "store/books/book_reader.h"
#include "store/schedule/avail_remote.h"
#include "store/users/activity_file.h"
#include "store/users/system_activity.h"
#include "win/views/geometry/day_layout.h"
#include "win/views/geometry/slots.h"
#include "win/views/item_text/item_drawing.h"
#include "win/views/item_text/item_texts.h"
#include "win/views/item_actions/drag_feedback.h"
#include "win/views/item_actions/item_actions.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/monthly/month_maps.h"
#include "win/views/monthly/monthly_controls.h"
#include "win/views/trash/trash_animation.h"

namespace mrv::views {

using namespace win;

namespace {

constexpr const char* kMonthlyProperty = "MrvMonthlyView";
constexpr int kRowHeight = 16;
constexpr UINT MSG_MONTHLY_MENU_DONE = 1548;
constexpr int kTextWeekdays = 364, kTextJanuary = 475, kTextAppointmentsFor = 202, kTextPeople = 296;
constexpr int kTextResources = 634, kTextYou = 635, kTextOthers = 636, kTextYouAndOthers = 637;
constexpr int kTextOffWork = 638, kTextFree = 639, kTextZoomOut = 640;
constexpr int kTextTime = 306, kCmdDailyView = 50;
constexpr int kCmdToday = 67, kCmdYearOn = 153, kCmdYearBack = 154, kCmdMonthBack = 507, kCmdMonthOn = 508;
constexpr int kCmdTodayKey = 509, kCmdDayBack = 510, kCmdDayOn = 511, kCmdDeleteItem = 1013, kCmdAddItem = 1014;
constexpr UINT kFollowUp = 8, kShowHelp = 1063;
constexpr LPARAM kMonthlyHelpContext = 921;
constexpr UINT MSG_MONTHLY_LINE_DOWN = 1031, MSG_MONTHLY_LINE_UP = 1032, MSG_MONTHLY_DAY_BACK = 1033,
               MSG_MONTHLY_DAY_ON = 1034, MSG_MONTHLY_TAB = 1084;
constexpr int kTextConflicts = 593, kTextMakeAppointment = 594, kTextCancel = 595;
constexpr int kCmdMakeAppointment = 2600, kCmdCancelBooking = 2601, kCmdFirstPerson = 6000;
constexpr UINT kAddItem = 1038, kOpenPreset = 1;
constexpr std::uint16_t kPickerFlags = 0x0C00;
constexpr COLORREF kNavy = RGB(0, 0, 128), kCyan = RGB(0, 255, 255), kRed = RGB(255, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

struct Brushes {
  HBRUSH background{}, navy{}, cyan{}, red{}, both{}, nonwork{}, dark{};
  HBITMAP both_bitmap{}, nonwork_bitmap{};
};

}  // namespace

struct MonthlyViewState {
  MonthlyViewHost* host = nullptr;
  HWND window{};
  DosDate month_start{};
  int days = 31;
  int column = 1;  // pixels per day column
  int first_hour = 7;
  int rows_shown = 0;
  RECT time_column{}, grid{}, numbers{}, weekdays{};
  MonthMaps maps;
  int zoom = 0;  // the zoomed person's index + 1
  // The marking.
  bool marking = false;
  int start_slot = 0, end_slot = 1;
  int start_y = 0;
  int mark_day = 0;
  bool menu_up = false, menu_again = false, book_now = false;
  RangeTest conflicts;
  std::optional<ScratchSet> kept_guests, kept_info;
  Brushes brushes;
  std::array<std::string, 7> weekday_names;
  // The zoomed person's day, shown as a time grid with his items.
  bool detail = false;
  DayList items;
  DayLayout layout;
  LineCache cache;
  int w0 = 0, w1 = 200;  // the working-hours slots that shade its rows: 0, 200 none; 200, 200 a day off
  ViewContext view;
  ItemTexts texts;
  ViewDrawing drawing{};
  bool drawing_made = false;
  std::map<std::string, HBITMAP> pictures;
};

namespace {

MonthlyViewState* state_of(HWND dlg) { return GetPropObject<MonthlyViewState>(dlg, kMonthlyProperty); }
Session& session_of(MonthlyViewState& s) { return *s.host->session; }
std::string text_of(MonthlyViewState& s, int n) { return s.host->text ? s.host->text(n) : std::string(); }
int qpr(const MonthlyViewState& s) { return std::max(1, s.host->quarters_per_row); }

RECT rect_of(HWND dlg, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dlg, id), &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dlg, &a);
  ScreenToClient(dlg, &b);
  return RECT{a.x + 1, a.y + 1, b.x, b.y};
}

void move(HWND dlg, int id, int x, int y, int w, int h) { MoveWindow(GetDlgItem(dlg, id), x, y, w, h, FALSE); }

// GET_MONTH_COLUMN_RECT.
RECT column_rect(const RECT& area, int j, int width) { return RECT{area.left + j * width, area.top, area.left + (j + 1) * width, area.bottom}; }

void fill_month_box(MonthlyViewState& s) {
  Session& session = session_of(s);
  HWND box = GetDlgItem(s.window, kMonthBox);
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  DosDate month = session.range.start;
  month.day = 1;
  const DosDate last = GET_RANGE_END(session.range);
  for (int guard = 0; guard < 40 && COMPARE_DATES(month, CompareMode::kAtMost, last); ++guard) {
    std::string name = text_of(s, kTextJanuary + month.month - 1);
    name.erase(0, name.find_first_not_of(' '));
    const std::string entry = name + " " + std::to_string(month.year.get());
    SendMessage(box, CB_ADDSTRING, 0, ParamRef<const char>(entry.c_str()));
    month.month = static_cast<std::uint8_t>(month.month + 1);
    if (month.month > 12) {
      month.month = 1;
      month.year = static_cast<std::uint16_t>(month.year.get() + 1);
    }
  }
}

int month_index(MonthlyViewState& s) {
  const DosDate& start = session_of(s).range.start;
  return (s.month_start.year.get() - start.year.get()) * 12 + s.month_start.month - start.month;
}

// The working-hours slots of the current user's weekday of the date that shade a detail day.
void working_slots(MonthlyViewState& s, const DosDate& date) {
  Session& session = session_of(s);
  WorkHours hours{};
  READ_WORK_HOURS(session, session.client.current_user, hours);
  s.w0 = 0;
  s.w1 = 200;
  if (hours.magic != kWorkHoursMagic || hours.applies == 0) return;
  const int w = GET_WEEKDAY(date);
  if (hours.day_off[w]) {
    s.w0 = s.w1 = 200;
    return;
  }
  s.w0 = TIME_TO_SLOT(hours.start[w]);
  s.w1 = TIME_TO_SLOT(hours.end[w]);
}

// The zoomed person's items of SelectedDate, laid out in eight columns.
void load_detail_day(MonthlyViewState& s) {
  Session& session = session_of(s);
  const MonthPerson& p = s.maps.persons[static_cast<std::size_t>(s.zoom - 1)];
  const DosDate date = session.client.selected_date;
  s.items.reset();
  s.cache.clear();
  if (p.number == 0) {
    s.w0 = 0;
    s.w1 = 200;
    LOAD_REMOTE_ITEMS(session, p.entry, date, 0, 32, s.items);
  } else {
    working_slots(s, date);
    const bool may_see = !session.client.guest_access || (session.client.guest_rights & kRightAppointments);
    if (p.number <= kLastUserNumber && may_see) {
      session.day_list.single_day_load = true;
      LOAD_ITEM_LIST(session, s.items, p.number, date, 96, kAppointments);
    }
  }
  std::array<ItemRecord, kLayoutItems> records{};
  const int n = std::min(s.items.size(), kLayoutItems);
  for (int i = 0; i < n; ++i) records[static_cast<std::size_t>(i)] = s.items[i];
  s.layout = DayLayout{};
  s.layout.column.fill(kNotPlaced);
  LAYOUT_DAY_ITEMS(s.view, std::span<const ItemRecord>(records.data(), static_cast<std::size_t>(n)), s.layout, kMaxColumns);
}

// 1525: the persons and the five maps of the month.
void rebuild(MonthlyViewState& s) {
  Session& session = session_of(s);
  s.month_start = session.client.selected_date;
  s.month_start.day = 1;
  s.days = GET_DAYS_IN_MONTH(s.month_start);
  SendDlgItemMessage(s.window, kMonthBox, CB_SETCURSEL, static_cast<WPARAM>(month_index(s)), 0);
  const int kept_kind = session.client.item_kind;
  session.client.item_kind = kAppointments;
  s.maps = build_month_maps(session, s.month_start, s.days);
  session.client.item_kind = kept_kind;
  if (s.zoom > static_cast<int>(s.maps.persons.size())) s.zoom = 0;
  if (s.zoom == 0) s.detail = false;
  if (s.detail) load_detail_day(s);
  if (s.zoom == 0) {
    HWND people = GetDlgItem(s.window, kMonthlyPeopleList), resources = GetDlgItem(s.window, kMonthlyResourceList);
    SendMessage(people, LB_RESETCONTENT, 0, 0);
    SendMessage(resources, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < s.maps.persons.size(); ++i) {
      const MonthPerson& p = s.maps.persons[i];
      HWND list = p.resource ? resources : people;
      const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, ParamRef<const char>(p.name.c_str()));
      SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i + 1));
    }
  }
  InvalidateRect(s.window, nullptr, TRUE);
}

void capture(MonthlyViewState& s) {
  s.time_column = rect_of(s.window, kMonthlyTimeColumn);
  s.grid = rect_of(s.window, kMonthlyGrid);
  s.numbers = rect_of(s.window, kMonthlyDayNumbers);
  s.weekdays = rect_of(s.window, kMonthlyWeekdays);
  s.column = std::max(1, static_cast<int>(s.grid.right - s.grid.left) / kMonthDays);
  rebuild(s);
}

// WM_SIZE: the layout of the view without a tool bar.
void layout(MonthlyViewState& s, int W, int H) {
  const int B = 3;
  const int A = H - B - 25, P = (2 * A - 6) / 3, Q = (A - 3) / 3;
  const int Z = std::max(1, (W - 236) / 31);
  const int D = (W - 236 - 31 * Z) / 2 + 5, X = D + 55;
  const int R = H - B - 88, G = std::max(17, R - R % 16 + 1);
  HWND d = s.window;
  move(d, kMonthlyStatusFrame, 2, H - 18, W - 154, 17);
  move(d, kMonthlyLegend, 3, H - 17, W - 156, 15);
  move(d, kMonthlyZoomLabel, 3, H - 17, W - 156, 15);
  const int f = W - 158;
  move(d, kMonthlyFeedbackOwner, 4, H - 17, 9 * f / 20, 15);
  move(d, kMonthlyFeedbackDate, 4 + 9 * f / 20, H - 17, f / 10, 15);
  move(d, kMonthlyFeedbackTime, 4 + 9 * f / 20 + f / 10, H - 17, 9 * f / 20, 15);
  move(d, kMonthlyPeople, W - 145, B + 3, 140, 16);
  move(d, kMonthlyPeopleList, W - 145, B + 18, 140, P - 16);
  move(d, kMonthlyResources, W - 145, B + P + 8, 140, 16);
  move(d, kMonthlyResourceList, W - 145, B + P + 23, 140, Q - 16);
  move(d, kMonthBox, (W - 350) / 2, B + 2, 200, 160);
  move(d, kMonthlyWeekdays, X, B + 29, 31 * Z + 1, 15);
  move(d, kMonthlyTime, D, B + 44, 55, 16);
  move(d, kMonthlyDayNumbers, X, B + 44, 31 * Z + 1, 16);
  move(d, kMonthlyTimeColumn, D, B + 60, 55, G);
  move(d, kMonthlyGrid, X, B + 60, 31 * Z + 1, G);
  move(d, kMonthlyHourScroll, X + 31 * Z + 1, B + 60, 16, G);
  InvalidateRect(d, nullptr, TRUE);
  PostMessage(d, MSG_MONTHLY_CAPTURE, 0, 0);
}

void fill(HDC dc, RECT r, HBRUSH b) { FillRect(dc, &r, b); }

void line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
}

// DRAW_MONTH_BUSY_RUNS: every run of a day's busy quarter hours inside the visible rows.
void draw_runs(MonthlyViewState& s, HDC dc, const MonthBusyMap& map, HBRUSH brush) {
  const int first = s.first_hour * 4, visible = s.rows_shown * qpr(s);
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
      fill(dc, RECT{c.left + 1, s.grid.top + a * kRowHeight / qpr(s), c.right, s.grid.top + (a + n) * kRowHeight / qpr(s)}, brush);
      a += n;
    }
  }
}

std::string hour_label(MonthlyViewState& s, int minutes) {
  const HourMinute t = make_hour_minute(minutes / 60, minutes % 60);
  if (minutes % 60 != 0) {
    char text[8];
    std::snprintf(text, sizeof text, ":%02d", minutes % 60);
    return text;
  }
  std::string label = s.host->time_text ? s.host->time_text(t) : std::to_string(minutes / 60);
  label.erase(0, label.find_first_not_of(' '));
  return label;
}

// A detail day: its rows shaded by the working hours, the person's items in boxes as his grant lets the person
// at the screen read them.
void paint_detail_day(MonthlyViewState& s, HDC dc, const MonthPerson& p) {
  Session& session = session_of(s);
  for (int r = 0; r < s.rows_shown; ++r) {
    const int a = s.first_hour * 4 + r * qpr(s), e = a + qpr(s) - 1;
    const RECT row{s.grid.left, s.grid.top + r * kRowHeight, s.grid.right, s.grid.top + (r + 1) * kRowHeight};
    if (e < s.w0 || a >= s.w1) {
      fill(dc, row, s.brushes.nonwork);
    } else if (a < s.w0) {
      const int split = row.top + kRowHeight / qpr(s) * (s.w0 - a);
      fill(dc, RECT{row.left, row.top, row.right, split}, s.brushes.nonwork);
    } else if (e >= s.w1) {
      const int split = row.top + kRowHeight / qpr(s) * (s.w1 - a);
      fill(dc, RECT{row.left, split, row.right, row.bottom}, s.brushes.nonwork);
    }
  }
  // The boxes follow the zoomed person's grant to the person at the screen.
  const KeptValue<bool> access(session.client.guest_access, p.number != 0 && p.number != session.client.current_user
                                                                ? true : session.client.guest_access);
  const KeptValue<std::uint16_t> rights(session.client.guest_rights,
                                        p.number >= 1 && p.number <= kLastUserNumber && p.number != session.client.current_user
                                            ? GET_ACCESS_RIGHTS(session, session.client.logon_user, p.number)
                                            : session.client.guest_rights);
  const KeptValue<int> kind(session.client.item_kind, kAppointments);
  SelectObject(dc, s.drawing.description_font);
  SetBkMode(dc, OPAQUE);
  for (int i = 0; i < s.items.size() && i < kLayoutItems; ++i) {
    if (s.layout.column[static_cast<std::size_t>(i)] == kNotPlaced) continue;
    const ItemRecord& item = s.items[i];
    RECT box{};
    const int placed = PLACE_ITEM_BOX(s.view, s.grid, s.first_hour, qpr(s), item, s.layout.columns_used,
                                      s.layout.column[static_cast<std::size_t>(i)], s.layout.column_rows, box);
    s.layout.box[static_cast<std::size_t>(i)] = box;
    s.layout.flags[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(placed ? (kBoxShown | (placed & 6)) : 0);
    if (placed) DRAW_ITEM_BOX(s.view, s.drawing, s.texts, dc, item, box, s.cache, i, false, s.layout.flags[static_cast<std::size_t>(i)]);
  }
  SetBkMode(dc, TRANSPARENT);
}

void paint(MonthlyViewState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(s.window, &ps);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The time column and the grid's rows.
  const int step = std::min(qpr(s) * 15, 60);
  s.rows_shown = 0;
  int minutes = s.first_hour * 60;
  for (int top = s.time_column.top; top + kRowHeight <= s.time_column.bottom; top += kRowHeight, minutes += step) {
    const RECT cell{s.time_column.left, top, s.time_column.right, top + kRowHeight};
    fill(dc, cell, s.brushes.background);
    line(dc, cell.left, cell.top, cell.right, cell.top);
    if (minutes < 24 * 60) {
      const std::string label = hour_label(s, minutes);
      TextOut(dc, cell.left + 5, cell.top, label.c_str(), static_cast<int>(label.size()));
    }
    ++s.rows_shown;
  }
  fill(dc, RECT{s.grid.left, s.grid.top, s.grid.right, s.grid.top + s.rows_shown * kRowHeight}, s.brushes.background);
  // The weekday initials and day numbers.
  fill(dc, s.weekdays, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
  fill(dc, s.numbers, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
  for (int j = 0; j < s.days; ++j) {
    DosDate day = s.month_start;
    ADD_DAYS(day, j);
    RECT w = column_rect(s.weekdays, j, s.column);
    const std::string initials = s.weekday_names[static_cast<std::size_t>(GET_WEEKDAY(day))].substr(0, 2);
    DrawText(dc, initials.c_str(), -1, &w, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
    RECT n = column_rect(s.numbers, j, s.column);
    n.left += 1;
    const bool detail_day = s.detail && day == session_of(s).client.selected_date;
    fill(dc, n, detail_day ? s.brushes.navy : HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, detail_day ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const std::string number = std::to_string(j + 1);
    DrawText(dc, number.c_str(), -1, &n, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SetTextColor(dc, RGB(0, 0, 0));
    line(dc, n.right, n.top, n.right, n.bottom + 1);
  }
  if (!s.detail)
    for (int j = 0; j <= kMonthDays; ++j) {
      const int x = s.grid.left + j * s.column;
      line(dc, x, s.grid.top, x, s.grid.bottom);
    }
  const bool zoomed = s.zoom > 0 && s.zoom <= static_cast<int>(s.maps.persons.size());
  ShowWindow(GetDlgItem(s.window, kMonthlyLegend), zoomed || s.marking ? SW_HIDE : SW_SHOWNA);
  ShowWindow(GetDlgItem(s.window, kMonthlyZoomLabel), zoomed && !s.marking ? SW_SHOWNA : SW_HIDE);
  if (zoomed && s.detail) {
    const MonthPerson& p = s.maps.persons[static_cast<std::size_t>(s.zoom - 1)];
    SetDlgItemText(s.window, kMonthlyZoomLabel, (text_of(s, kTextAppointmentsFor) + p.name).c_str());
    paint_detail_day(s, dc, p);
  } else if (zoomed) {
    const MonthPerson& p = s.maps.persons[static_cast<std::size_t>(s.zoom - 1)];
    SetDlgItemText(s.window, kMonthlyZoomLabel, (text_of(s, kTextAppointmentsFor) + p.name).c_str());
    draw_runs(s, dc, person_off_work(session_of(s), p, s.month_start, s.days), s.brushes.nonwork);
    draw_runs(s, dc, p.busy, s.brushes.dark);
  } else {
    draw_runs(s, dc, s.maps.off_work, s.brushes.nonwork);
    draw_runs(s, dc, s.maps.you, s.brushes.navy);
    draw_runs(s, dc, s.maps.others, s.brushes.cyan);
    draw_runs(s, dc, s.maps.you_and_others, s.brushes.both);
    draw_runs(s, dc, s.maps.resources, s.brushes.red);
  }
  SetDlgItemText(s.window, kMonthlyPeople, text_of(s, zoomed ? kTextZoomOut : kTextPeople).c_str());
  SetDlgItemText(s.window, kMonthlyResources, text_of(s, zoomed ? kTextZoomOut : kTextResources).c_str());
  for (int r = 0; r < s.rows_shown; ++r) line(dc, s.grid.left, s.grid.top + r * kRowHeight, s.grid.right, s.grid.top + r * kRowHeight);
  if (s.marking) {
    const RECT c = s.detail ? s.grid : column_rect(s.grid, s.mark_day - 1, s.column);
    const int top = s.grid.top + (s.start_slot - s.first_hour * 4) * kRowHeight / qpr(s);
    const int bottom = s.grid.top + (s.end_slot - s.first_hour * 4) * kRowHeight / qpr(s);
    RECT box{c.left + 1, std::max(top, static_cast<int>(s.grid.top)), c.right, std::min(bottom, static_cast<int>(s.grid.bottom))};
    InvertRect(dc, &box);
    RECT band{s.time_column.left, box.top, s.time_column.right, box.bottom};
    InvertRect(dc, &band);
  }
  SelectObject(dc, old_pen);
  EndPaint(s.window, &ps);
}

void draw_raised(MonthlyViewState&, const DRAWITEMSTRUCT& d) {
  const bool pressed = (d.itemState & ODS_SELECTED) != 0;
  FillRect(d.hDC, &d.rcItem, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
  FrameRect(d.hDC, &d.rcItem, HBRUSH(GetStockObject(BLACK_BRUSH)));
  char text[31] = {};
  GetWindowText(d.hwndItem, text, sizeof text);
  RECT r = d.rcItem;
  if (pressed) OffsetRect(&r, 2, 2);
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, RGB(0, 0, 0));
  DrawText(d.hDC, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void draw_legend(MonthlyViewState& s, const DRAWITEMSTRUCT& d) {
  FillRect(d.hDC, &d.rcItem, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
  const std::pair<int, HBRUSH> entries[] = {{kTextYou, s.brushes.navy},           {kTextOthers, s.brushes.cyan},
                                            {kTextYouAndOthers, s.brushes.both},  {kTextResources, s.brushes.red},
                                            {kTextOffWork, s.brushes.nonwork},    {kTextFree, s.brushes.background}};
  SetBkMode(d.hDC, TRANSPARENT);
  int x = d.rcItem.left;
  for (auto [text, brush] : entries) {
    RECT swatch{x, d.rcItem.top, x + 12, d.rcItem.bottom};
    FrameRect(d.hDC, &swatch, HBRUSH(GetStockObject(WHITE_BRUSH)));
    InflateRect(&swatch, -1, -1);
    FrameRect(d.hDC, &swatch, HBRUSH(GetStockObject(GRAY_BRUSH)));
    InflateRect(&swatch, -1, -1);
    FillRect(d.hDC, &swatch, brush);
    const std::string t = text_of(s, text);
    RECT r{x + 16, d.rcItem.top, d.rcItem.right, d.rcItem.bottom};
    DrawText(d.hDC, t.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    x += 16 + LOWORD(GetTextExtent(d.hDC, t.c_str(), static_cast<int>(t.size()))) + 15;
  }
}

void draw_item(MonthlyViewState& s, const DRAWITEMSTRUCT& d) {
  switch (d.CtlID) {
    case kMonthlyLegend: draw_legend(s, d); return;
    case kMonthlyZoomLabel: {
      FillRect(d.hDC, &d.rcItem, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
      char text[61] = {};
      GetWindowText(d.hwndItem, text, sizeof text);
      RECT r = d.rcItem;
      SetBkMode(d.hDC, TRANSPARENT);
      DrawText(d.hDC, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
      return;
    }
    default: draw_raised(s, d); return;
  }
}

int slot_at(MonthlyViewState& s, int y) {
  const int row = std::max(0, y - static_cast<int>(s.grid.top)) / kRowHeight;
  return std::clamp(s.first_hour * 4 + row * qpr(s), 0, kSlotsPerDay - 1);
}

bool in(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The date, the originator and the marked times under the grid while a range is marked.
void show_feedback(MonthlyViewState& s) {
  Session& session = session_of(s);
  ShowWindow(GetDlgItem(s.window, kMonthlyLegend), SW_HIDE);
  ShowWindow(GetDlgItem(s.window, kMonthlyZoomLabel), SW_HIDE);
  for (int id : {kMonthlyFeedbackOwner, kMonthlyFeedbackDate, kMonthlyFeedbackTime}) ShowWindow(GetDlgItem(s.window, id), SW_SHOWNA);
  DragTexts texts;
  texts.text = s.host->text;
  texts.date_text = s.host->date_text;
  texts.time_text = s.host->time_text;
  const std::string owner = drag_owner_text(texts, GET_NUMBER_NAME(session, session.client.current_user));
  SetDlgItemText(s.window, kMonthlyFeedbackOwner, owner.c_str());
  SetDlgItemText(s.window, kMonthlyFeedbackDate, s.host->date_text ? s.host->date_text(session.client.selected_date).c_str() : "");
  const std::string times = drag_times_text(texts, SLOT_TO_TIME(s.start_slot), SLOT_TO_TIME(s.end_slot));
  SetDlgItemText(s.window, kMonthlyFeedbackTime, (text_of(s, kTextTime) + times).c_str());
}

void hide_feedback(MonthlyViewState& s) {
  for (int id : {kMonthlyFeedbackOwner, kMonthlyFeedbackDate, kMonthlyFeedbackTime}) ShowWindow(GetDlgItem(s.window, id), SW_HIDE);
}

void press(MonthlyViewState& s, POINT p) {
  Session& session = session_of(s);
  if (in(s.numbers, p)) {
    // A day number: that day in the daily view (a column past the month's end is a day of the next month).
    DosDate date = s.month_start;
    STEP_DATE_FORWARD(date, (p.x - s.numbers.left) / s.column);
    if (!IS_VALID_DATE(session.range, date)) {
      MessageBeep(0);
      return;
    }
    session.client.selected_date = date;
    if (s.zoom > 0) {
      s.detail = true;
      rebuild(s);
    } else if (s.host->main_window) {
      PostMessage(s.host->main_window, WM_COMMAND, kCmdDailyView, 0);
    }
    return;
  }
  if (!in(s.grid, p)) return;
  const int day = s.detail ? session.client.selected_date.day : (p.x - s.grid.left) / s.column + 1;
  DosDate date = s.month_start;
  ADD_DAYS(date, day - 1);
  if (day > s.days || !IS_VALID_DATE(session.range, date)) {
    MessageBeep(0);
    return;
  }
  session.client.selected_date = date;
  s.marking = true;
  s.mark_day = day;
  s.start_slot = slot_at(s, p.y);
  s.end_slot = s.start_slot + 1;
  s.start_y = p.y;
  SetCapture(s.window);
  show_feedback(s);
  InvalidateRect(s.window, nullptr, FALSE);
}

void drag_to(MonthlyViewState& s, POINT p) {
  // The range never gets shorter than up to the last position below its start.
  const int q = slot_at(s, std::min(p.y, static_cast<int>(s.grid.bottom) - 1));
  if (q > s.start_slot && q != s.end_slot) {
    s.end_slot = q;
    show_feedback(s);
    InvalidateRect(s.window, nullptr, FALSE);
  }
}

void restore_sets(MonthlyViewState& s) {
  Session& session = session_of(s);
  if (s.kept_guests) session.edit.item.guests = **s.kept_guests;
  if (s.kept_info) session.edit.info_guests = **s.kept_info;
  s.kept_guests.reset();
  s.kept_info.reset();
}

// Books the marked range through the editor on the preset date, time and guests.
void book(MonthlyViewState& s) {
  Session& session = session_of(s);
  if (session.client.guest_access && !(session.client.guest_rights & kRightCreateModify)) {
    if (s.host->guest_denied) s.host->guest_denied();
    return;
  }
  if (s.host->editor) s.host->editor->new_item_mode = true;
  if (s.host->services && s.host->services->edit_item)
    s.host->services->edit_item(s.window, kApptTemplate, MAKELONG(kAddItem, kOpenPreset), nullptr);
}

void finish_booking(MonthlyViewState& s) {
  restore_sets(s);
  s.zoom = 0;
  PostMessage(s.window, MSG_MONTHLY_RELOAD, 0, 0);
}

void open_conflict_menu(MonthlyViewState& s) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING | MF_GRAYED, 0, text_of(s, kTextConflicts).c_str());
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING | (s.conflicts.forbidden ? MF_GRAYED : 0u), s.conflicts.forbidden ? 0 : kCmdMakeAppointment,
             text_of(s, kTextMakeAppointment).c_str());
  AppendMenu(menu, MF_STRING, kCmdCancelBooking, text_of(s, kTextCancel).c_str());
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  for (int i : s.conflicts.busy)
    AppendMenu(menu, MF_STRING, static_cast<UINT>(kCmdFirstPerson + i), s.maps.persons[static_cast<std::size_t>(i)].name.c_str());
  POINT at{s.grid.right + 16, s.grid.top};
  ClientToScreen(s.window, &at);
  s.menu_up = true;
  s.menu_again = s.book_now = false;
  TrackPopupMenu(menu, 0, at.x, at.y, 0, s.window, nullptr);
  DestroyMenu(menu);
  PostMessage(s.window, MSG_MONTHLY_MENU_DONE, 0, 0);
}

void release(MonthlyViewState& s, POINT p) {
  Session& session = session_of(s);
  ReleaseCapture();
  s.marking = false;
  hide_feedback(s);
  InvalidateRect(s.window, nullptr, FALSE);
  if (p.y <= s.start_y) return;
  ItemRecord& r = session.edit.item.record;
  r.date = r.second_date = session.client.selected_date;
  const HourMinute start = SLOT_TO_TIME(s.start_slot);
  r.start_hour = static_cast<std::uint8_t>(start >> 8);
  r.start_minute = static_cast<std::uint8_t>(start & 0xFF);
  r.duration = static_cast<std::uint16_t>(std::max(1, s.end_slot - s.start_slot));
  if (s.host->editor) s.host->editor->preset_entry = true;
  s.kept_guests.emplace(ALLOC_SCRATCH_SET(session));
  s.kept_info.emplace(ALLOC_SCRATCH_SET(session));
  **s.kept_guests = session.edit.item.guests;
  **s.kept_info = session.edit.info_guests;
  if (s.zoom > 0) {
    const MonthPerson& zoomed = s.maps.persons[static_cast<std::size_t>(s.zoom - 1)];
    CLEAR_USER_SET(session.edit.item.guests);
    CLEAR_USER_SET(session.edit.info_guests);
    TEST_AND_SET_BIT(session.edit.item.guests, session.client.current_user);
    if (zoomed.number != 0 && zoomed.number != session.client.current_user) TEST_AND_SET_BIT(session.edit.item.guests, zoomed.number);
  }
  s.conflicts = test_marked_range(s.maps, s.zoom, s.mark_day, s.start_slot, s.end_slot - s.start_slot);
  if (!s.conflicts.taken) {
    book(s);
    finish_booking(s);
    return;
  }
  open_conflict_menu(s);
}

void choose_persons(MonthlyViewState& s, int id) {
  if (s.menu_up) return;
  if (s.zoom > 0) {
    s.zoom = 0;
    s.detail = false;
    SendDlgItemMessage(s.window, kMonthlyPeopleList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendDlgItemMessage(s.window, kMonthlyResourceList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    InvalidateRect(s.window, nullptr, TRUE);
    return;
  }
  std::uint16_t* flags = id == kMonthlyPeople ? s.host->guest_picker_flags : s.host->member_picker_flags;
  const std::uint16_t kept = flags ? *flags : 0;
  if (flags) *flags = kPickerFlags;
  if (id == kMonthlyPeople && s.host->select_guests) s.host->select_guests(s.window);
  if (id == kMonthlyResources && s.host->select_members) s.host->select_members(s.window);
  if (flags) *flags = kept;
  PostMessage(s.window, MSG_MONTHLY_REBUILD, 0, 0);
}

void list_selected(MonthlyViewState& s, int id) {
  if (s.menu_up) return;
  HWND list = GetDlgItem(s.window, id);
  const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  s.zoom = static_cast<int>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  SendDlgItemMessage(s.window, id == kMonthlyPeopleList ? kMonthlyResourceList : kMonthlyPeopleList, LB_SETCURSEL,
                     static_cast<WPARAM>(-1), 0);
  if (s.detail) rebuild(s);
  else InvalidateRect(s.window, nullptr, TRUE);
}

// The date commands: a valid date inside the installed range is gone to, anything else beeps.
void go_to(MonthlyViewState& s, DosDate date) {
  if (!IS_VALID_DATE(session_of(s).range, date)) {
    MessageBeep(0);
    return;
  }
  SendMessage(s.window, MSG_SET_DATE, 0, PACK_DATE(date));
}

void step_month(MonthlyViewState& s, int step) {
  DosDate d = session_of(s).client.selected_date;
  int m = d.month - 1 + step;
  int y = d.year.get();
  if (m < 0) {
    m = 11;
    --y;
  } else if (m > 11) {
    m = 0;
    ++y;
  }
  d.month = static_cast<std::uint8_t>(m + 1);
  d.year = static_cast<std::uint16_t>(y);
  const std::uint8_t last = static_cast<std::uint8_t>(GET_DAYS_IN_MONTH(DosDate{1, d.month, d.year}));
  if (d.day > last) d.day = last;
  go_to(s, d);
}

// 1014: a new item of the kind shown, its guests kept and put back; a follow-up appointment when asked.
void add_item_command(MonthlyViewState& s, LPARAM lParam) {
  Session& session = session_of(s);
  if (session.client.item_kind & kNewItemsBit) {
    MessageBeep(0);
    return;
  }
  if (session.client.guest_access && !(session.client.guest_rights & kRightCreateModify)) {
    if (s.host->guest_denied) s.host->guest_denied();
    return;
  }
  ScratchSet kept = ALLOC_SCRATCH_SET(session);
  *kept = session.edit.item.guests;
  const int kind = session.client.item_kind & ~kNewItemsBit;
  const char* name = kind == kTasks ? kTaskTemplate : kind == kENotes ? kNotesTemplate : kApptTemplate;
  if (s.host->editor) s.host->editor->new_item_mode = true;
  int result = 0;
  if (s.host->services && s.host->services->edit_item)
    result = s.host->services->edit_item(s.window, name, MAKELONG(kAddItem, HIWORD(static_cast<DWORD>(lParam))), nullptr);
  if ((result & 2) && s.host->services && s.host->services->edit_item) {
    session.client.item_kind = kAppointments;
    if (s.host->editor) s.host->editor->new_item_mode = true;
    s.host->services->edit_item(s.window, kApptTemplate, MAKELONG(kAddItem, kFollowUp), nullptr);
  }
  session.edit.item.guests = *kept;
  PostMessage(s.window, MSG_MONTHLY_RELOAD, 0, 0);
}

void command(MonthlyViewState& s, int id, LPARAM lParam) {
  const WORD note = HIWORD(static_cast<DWORD>(lParam));
  DosDate day = session_of(s).client.selected_date;
  switch (id) {
    case kCmdToday:
    case kCmdTodayKey:
      if (s.host->today) go_to(s, *s.host->today);
      return;
    case kCmdYearOn:
    case kCmdYearBack:
      day.year = static_cast<std::uint16_t>(day.year.get() + (id == kCmdYearOn ? 1 : -1));
      go_to(s, day);
      return;
    case kCmdMonthBack: step_month(s, -1); return;
    case kCmdMonthOn: step_month(s, 1); return;
    case kCmdDayBack:
      SUBTRACT_DAYS(day, 1);
      go_to(s, day);
      return;
    case kCmdDayOn:
      ADD_DAYS(day, 1);
      go_to(s, day);
      return;
    case kCmdAddItem: add_item_command(s, lParam); return;
    case kCmdDeleteItem: return;  // the view has no selected item
    case kMonthlyPeople:
    case kMonthlyResources: choose_persons(s, id); return;
    case kMonthlyPeopleList:
    case kMonthlyResourceList:
      if (note == LBN_SELCHANGE) list_selected(s, id);
      return;
    case kMonthBox:
      if (note == CBN_SELCHANGE) {
        const LRESULT at = SendDlgItemMessage(s.window, kMonthBox, CB_GETCURSEL, 0, 0);
        DosDate month = session_of(s).range.start;
        month.day = 1;
        const int m = month.month - 1 + static_cast<int>(at);
        month.year = static_cast<std::uint16_t>(month.year.get() + m / 12);
        month.month = static_cast<std::uint8_t>(m % 12 + 1);
        if (!IS_VALID_DATE(session_of(s).range, month)) month = session_of(s).range.start;
        session_of(s).client.selected_date = month;
        PostMessage(s.window, MSG_MONTHLY_REBUILD, 0, 0);
      }
      return;
    case kMonthlyTime:
      s.host->quarters_per_row = s.host->quarters_per_row == 4 ? 2 : s.host->quarters_per_row == 2 ? 1 : 4;
      InvalidateRect(s.window, nullptr, TRUE);
      return;
    case kCmdMakeAppointment: s.book_now = true; return;
    case kCmdCancelBooking: return;
    default:
      if (id >= kCmdFirstPerson && id < kCmdFirstPerson + static_cast<int>(s.maps.persons.size())) {
        s.zoom = id - kCmdFirstPerson + 1;
        s.detail = true;
        s.menu_again = true;
        rebuild(s);
      }
      return;
  }
}

void menu_done(MonthlyViewState& s) {
  if (s.menu_again) {
    UpdateWindow(s.window);
    open_conflict_menu(s);
    return;
  }
  s.menu_up = false;
  if (s.book_now) book(s);
  finish_booking(s);
}

// Scrolling the hours: lines, pages of six hours, the ends; the first hour kept so that the rows end by 25:00.
void scroll_hours(MonthlyViewState& s, WORD code, int pos) {
  int h = s.first_hour;
  switch (code) {
    case SB_LINEUP: --h; break;
    case SB_LINEDOWN: ++h; break;
    case SB_PAGEUP: h -= 6; break;
    case SB_PAGEDOWN: h += 6; break;
    case SB_TOP: h -= 999; break;
    case SB_BOTTOM: h += 999; break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: h = pos; break;
    default: return;
  }
  h = std::clamp(h, 0, std::max(0, (100 - s.rows_shown * qpr(s)) / 4));
  SetFocus(GetDlgItem(s.window, kMonthlyFocus));
  if (h == s.first_hour) return;
  s.first_hour = h;
  SetScrollPos(GetDlgItem(s.window, kMonthlyHourScroll), SB_CTL, h, TRUE);
  InvalidateRect(s.window, nullptr, FALSE);
}

// MONTHLYINPUTPROC: the hidden button that holds the focus hands every key to the view.
LRESULT MONTHLYINPUTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (message == WM_KEYDOWN) {
    HWND view = GetParent(hwnd);
    UINT post_as = 0;
    switch (wParam) {
      case VK_TAB: post_as = MSG_MONTHLY_TAB; break;
      case VK_RIGHT: post_as = MSG_MONTHLY_DAY_ON; break;
      case VK_LEFT: post_as = MSG_MONTHLY_DAY_BACK; break;
      case VK_UP: post_as = MSG_MONTHLY_LINE_UP; break;
      case VK_DOWN: post_as = MSG_MONTHLY_LINE_DOWN; break;
      default: break;
    }
    PostMessage(view, post_as ? post_as : WM_KEYDOWN, wParam, lParam);
    if (post_as) return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// MSG_RELOAD_USER: the current user alone is shown, without a zoom.
void reload_user(MonthlyViewState& s) {
  Session& session = session_of(s);
  CLEAR_USER_SET(session.edit.item.guests);
  CLEAR_USER_SET(session.edit.info_guests);
  TEST_AND_SET_BIT(session.edit.item.guests, session.client.current_user);
  s.zoom = 0;
}

void create(MonthlyViewState& s) {
  const HINSTANCE instance = HINSTANCE(GetWindowWord(s.window, GWW_HINSTANCE));
  for (int d = 0; d < 7; ++d) s.weekday_names[static_cast<std::size_t>(d)] = text_of(s, kTextWeekdays + d);
  fill_month_box(s);
  Session& session = session_of(s);
  if (session.hooks.refresh_name_list) session.hooks.refresh_name_list(session);
  reload_user(s);
  s.first_hour = std::clamp(s.host->top_hour, 0, 23);
  Brushes& b = s.brushes;
  b.background = CreateSolidBrush(s.host->background);
  b.navy = CreateSolidBrush(kNavy);
  b.cyan = CreateSolidBrush(kCyan);
  b.red = CreateSolidBrush(kRed);
  b.dark = HBRUSH(GetStockObject(DKGRAY_BRUSH));
  b.both_bitmap = LoadBitmap(instance, "MnthBrush");
  b.both = b.both_bitmap ? CreatePatternBrush(b.both_bitmap) : CreateSolidBrush(RGB(0, 128, 128));
  int pattern = s.host->nonwork_pattern;
  b.nonwork_bitmap = LOAD_NONWORK_BRUSH(instance, pattern);
  b.nonwork = b.nonwork_bitmap ? CreatePatternBrush(b.nonwork_bitmap) : CreateSolidBrush(kLightGrey);
  s.view.monthly_view_open = true;
  s.view.current_user = session.client.current_user;
  s.drawing = make_view_drawing(DescriptionFont{});
  s.drawing_made = true;
  s.texts.session = &session;
  use_heap_reader(s.texts);
  MonthlyViewState* self = &s;
  s.drawing.bitmap = [self, instance](const std::string& name) {
    auto [at, added] = self->pictures.try_emplace(name);
    if (added) at->second = LoadBitmap(instance, name.c_str());
    return at->second;
  };
  SetScrollRange(GetDlgItem(s.window, kMonthlyHourScroll), SB_CTL, 0, 23, FALSE);
  SetScrollPos(GetDlgItem(s.window, kMonthlyHourScroll), SB_CTL, s.first_hour, FALSE);
  for (int id : {kMonthlyFeedbackOwner, kMonthlyFeedbackDate, kMonthlyFeedbackTime}) ShowWindow(GetDlgItem(s.window, id), SW_HIDE);
  RECT client{};
  GetClientRect(GetParent(s.window), &client);
  MoveWindow(s.window, 0, 0, client.right, client.bottom, TRUE);
  RECT mine{};
  GetClientRect(s.window, &mine);
  layout(s, mine.right, mine.bottom);
  SetWindowLong(GetDlgItem(s.window, kMonthlyFocus), GWL_WNDPROC, static_cast<LONG>(WNDPROC(MONTHLYINPUTPROC)));
  SetFocus(GetDlgItem(s.window, kMonthlyFocus));
}

void destroy(MonthlyViewState& s) {
  Brushes& b = s.brushes;
  for (HBRUSH brush : {b.background, b.navy, b.cyan, b.red, b.both, b.nonwork})
    if (brush) DeleteObject(brush);
  for (HBITMAP bitmap : {b.both_bitmap, b.nonwork_bitmap})
    if (bitmap) DeleteObject(bitmap);
  b = Brushes{};
  if (s.drawing_made) delete_view_drawing(s.drawing);
  s.drawing_made = false;
  for (auto& [name, bitmap] : s.pictures)
    if (bitmap) DeleteObject(bitmap);
  s.pictures.clear();
  restore_sets(s);
  RemovePropObject(s.window, kMonthlyProperty);
}

POINT point_of(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
}

}  // namespace

BOOL MONTHLYDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    MonthlyViewState* s = ParamPtr<MonthlyViewState>(static_cast<DWORD>(lParam));
    if (!s) return TRUE;
    s->window = dlg;
    SetPropObject(dlg, kMonthlyProperty, s);
    create(*s);
    return FALSE;
  }
  MonthlyViewState* s = state_of(dlg);
  if (!s) return FALSE;
  switch (message) {
    case WM_SIZE: layout(*s, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))); return TRUE;
    case WM_SETFOCUS: SetFocus(GetDlgItem(dlg, kMonthlyFocus)); return TRUE;
    case WM_PAINT: paint(*s); return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = ParamPtr<DRAWITEMSTRUCT>(static_cast<DWORD>(lParam));
      if (d) draw_item(*s, *d);
      return TRUE;
    }
    case WM_CTLCOLOR:
      if (HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_DLG || HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_STATIC) {
        SetBkMode(HDC(wParam), TRANSPARENT);
        return static_cast<BOOL>(static_cast<WORD>(GetStockObject(LTGRAY_BRUSH)));
      }
      return FALSE;
    case WM_COMMAND: command(*s, static_cast<int>(wParam), lParam); return TRUE;
    case WM_VSCROLL: scroll_hours(*s, static_cast<WORD>(wParam), static_cast<short>(LOWORD(static_cast<DWORD>(lParam)))); return TRUE;
    case WM_LBUTTONDOWN: press(*s, point_of(lParam)); return TRUE;
    case WM_MOUSEMOVE:
      if (s->marking) drag_to(*s, point_of(lParam));
      return TRUE;
    case WM_LBUTTONUP:
      if (s->marking) release(*s, point_of(lParam));
      return TRUE;
    case WM_LBUTTONDBLCLK:
      if (in(s->grid, point_of(lParam))) PostMessage(dlg, WM_COMMAND, kCmdAddItem, 0);
      return TRUE;
    case MSG_MONTHLY_LINE_DOWN: SendMessage(dlg, WM_VSCROLL, SB_LINEDOWN, 0); return TRUE;
    case MSG_MONTHLY_LINE_UP: SendMessage(dlg, WM_VSCROLL, SB_LINEUP, 0); return TRUE;
    case MSG_MONTHLY_DAY_BACK: PostMessage(dlg, WM_COMMAND, kCmdDayBack, 0); return TRUE;
    case MSG_MONTHLY_DAY_ON:
    case MSG_MONTHLY_TAB: PostMessage(dlg, WM_COMMAND, kCmdDayOn, 0); return TRUE;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_PRIOR: SendMessage(dlg, WM_VSCROLL, SB_PAGEUP, 0); break;
        case VK_NEXT: SendMessage(dlg, WM_VSCROLL, SB_PAGEDOWN, 0); break;
        case VK_END: SendMessage(dlg, WM_VSCROLL, SB_BOTTOM, 0); break;
        case VK_HOME: SendMessage(dlg, WM_COMMAND, kCmdTodayKey, 0); break;
        case VK_INSERT: PostMessage(dlg, WM_COMMAND, kCmdAddItem, 0); break;
        case VK_DELETE: PostMessage(dlg, WM_COMMAND, kCmdDeleteItem, 0); break;
        case VK_F1:
          if (s->host->main_window) PostMessage(s->host->main_window, kShowHelp, 1, kMonthlyHelpContext);
          break;
        default: break;
      }
      return TRUE;
    case WM_DESTROY: destroy(*s); return FALSE;
    case MSG_MONTHLY_CAPTURE: capture(*s); return TRUE;
    case MSG_MONTHLY_REBUILD: rebuild(*s); return TRUE;
    case MSG_MONTHLY_RELOAD:
    case MSG_REFRESH_VIEW: rebuild(*s); return TRUE;
    case MSG_MONTHLY_REPAINT: InvalidateRect(dlg, nullptr, FALSE); return TRUE;
    case MSG_MONTHLY_MENU_DONE: menu_done(*s); return TRUE;
    case MSG_RELOAD_USER:
      reload_user(*s);
      rebuild(*s);
      return TRUE;
    case MSG_SET_DATE: {
      const DosDate date = UNPACK_DATE(lParam);
      if (!IS_VALID_DATE(session_of(*s).range, date)) {
        MessageBeep(0);
        return TRUE;
      }
      session_of(*s).client.selected_date = date;
      rebuild(*s);
      return TRUE;
    }
    default: return FALSE;
  }
}

MonthlyViewHost::MonthlyViewHost() = default;
MonthlyViewHost::~MonthlyViewHost() = default;

win::HWND open_monthly_view(MonthlyViewHost& host, win::HINSTANCE instance, win::HWND parent) {
  host.view = std::make_unique<MonthlyViewState>();
  host.view->host = &host;
  ParamRef<MonthlyViewState> state(host.view.get());
  HWND w = CreateDialogParam(instance, "MonthlyDlg", parent, MONTHLYDLG, state);
  if (w) ShowWindow(w, SW_SHOWNA);
  return w;
}

}  // namespace mrv::views

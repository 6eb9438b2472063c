/*
 * Runs a modal dialog that shows one year as twelve month grids and hands the picked day or range
 * back through the caller's pointers. YEARNAVIGATORDLG finds the shared YearNavigatorState through
 * a window property and passes each message it handles to a small function. Opening settles the
 * year first, then loads the day flags and month rectangles that painting relies on; the mouse
 * handlers use those rectangles to turn points into dates. Mouse handlers change only the picks
 * and invalidate months, so the drawing follows in a later WM_PAINT. Nothing reaches the caller
 * until WM_CLOSE, and the GDI objects go at WM_DESTROY.
 */
#include "win/views/year_navigator/year_navigator.h"

#include <algorithm>
#include <cstdio>

#include "platform/win/win16.h"
#include "store/base/kept_value.h"
#include "store/base/text_format.h"
#include "store/books/book_format.h"
#include "store/books/day_queries.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/base/texts.h"

namespace mrv::views {
namespace {

constexpr const char* kStateProperty = "MrvYearNavigator";
// Month numbers 1 to 12 are added to kMonthNames, so January's text is 475 and December's 486.
constexpr int kMonthNames = 474, kDayNames = 364, kLegendTexts[] = {630, 631, 632, 633, 620};
constexpr int kNoCode = 960;  // a range code that matches no day
constexpr win::COLORREF kBlack = win::RGB(0, 0, 0), kWhite = win::RGB(255, 255, 255);
constexpr win::COLORREF kGrey = win::RGB(128, 128, 128), kLightGrey = win::RGB(192, 192, 192);
constexpr win::COLORREF kCyan = win::RGB(0, 255, 255), kBlue = win::RGB(0, 0, 255), kYellow = win::RGB(255, 255, 0);
constexpr win::COLORREF kMaroon = win::RGB(128, 0, 0), kVacationText = win::RGB(192, 192, 0);

std::string text(const YearNavigatorState& s, int n) { return s.host->text ? s.host->text(n) : std::string(); }

DosDate first_of(int year, int month) {
  DosDate d{};
  d.day = 1;
  d.month = static_cast<std::uint8_t>(month);
  d.year = static_cast<std::uint16_t>(year);
  return d;
}

bool picked(const DosDate& d) { return d.year.get() != 0; }

// Packs month and day into one number that sorts in calendar order: a day needs at most 31 of the
// 64 steps, so 5 March is 3 * 64 + 5 = 197. The year is left out, and the largest code, 31
// December, is 799, below kNoCode.
int code_of(const DosDate& d) { return d.month * 64 + d.day; }

bool before(const DosDate& a, const DosDate& b) {
  return a.year.get() != b.year.get() ? a.year.get() < b.year.get()
         : a.month != b.month        ? a.month < b.month
                                     : a.day < b.day;
}

// The caller owns the brush and has to delete it, after selecting it out of any device context.
win::HBRUSH solid(win::COLORREF c) { return win::CreateSolidBrush(c); }

void fill(win::HDC dc, const win::RECT& r, win::COLORREF c) {
  win::HBRUSH b = solid(c);
  win::FillRect(dc, &r, b);
  win::DeleteObject(b);
}

void centred(win::HDC dc, win::RECT r, const std::string& t, win::COLORREF colour) {
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, colour);
  win::DrawText(dc, t.c_str(), int(t.size()), &r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX);
}

// A control absent from the dialog template is skipped. The move asks for no repaint.
void place(win::HWND dialog, int id, int x, int y, int w, int h) {
  if (win::HWND c = win::GetDlgItem(dialog, id)) win::MoveWindow(c, x, y, w, h, win::FALSE);
}

// Four months a row in three rows, the year list above them and the legend in its frame below.
void lay_out(YearNavigatorState& s, win::HWND d) {
  win::RECT c{};
  win::GetClientRect(d, &c);
  const int width = c.right - c.left, height = c.bottom - c.top;
  place(d, kYearFrame, c.left + 2, c.bottom - 18, width - 4, 17);
  place(d, kYearLegend, c.left + 3, c.bottom - 17, width - 6, 15);
  place(d, kYearCombo, c.left + (width - 120) / 2, 10, 120, 180);
  // Dividing by 28 before multiplying by 7 makes a month's width a multiple of seven, one equal
  // share per weekday column. A client width of 640 gives 590 / 28 = 21, so 147 pixels; the 50
  // taken off covers the margins and gaps of 10.
  const int w = (width - 50) / 28 * 7, h = (height - 79) / 3;
  int x = c.left + 10, y = c.top + 50;
  for (int m = 0; m < 12; ++m) {
    s.areas[static_cast<std::size_t>(m)] = win::RECT{x, y, x + w, y + h};
    place(d, kFirstMonthArea + m, x, y, w, h);
    // Starts a new row when another month would not fit. At width 640 the months begin at 10, 167,
    // 324 and 481; after the fourth, 481 + 147 + 60 = 688 passes the right edge and x returns to
    // 10.
    if (x + w + 60 > c.right) {
      x = c.left + 10;
      y += h + 1;
    } else {
      x += w + 10;
    }
  }
}

// Years are added in ascending order without gaps, so a list index is the year less
// kFirstListedYear. show_year relies on the same relation to turn the selection back into a year.
void fill_years(YearNavigatorState& s, win::HWND d) {
  win::HWND combo = win::GetDlgItem(d, kYearCombo);
  if (!combo) return;
  for (int y = kFirstListedYear; y <= kLastListedYear; ++y) {
    const std::string year = std::to_string(y);
    win::SendMessage(combo, win::CB_ADDSTRING, 0, win::ParamRef<const char>(year.c_str()));
  }
  win::SendMessage(combo, win::CB_SETCURSEL, static_cast<win::WPARAM>(s.year - kFirstListedYear), 0);
  win::SendMessage(combo, win::WM_SETFONT, s.combo_font, 0);
}

void open(YearNavigatorState& s, win::HWND d) {
  s.picked_start = s.picked_end = DosDate{};
  s.day_names = LOAD_DAY_NAMES(kDayNames);
  if (s.host->read_today) s.host->read_today();
  s.combo_font = win::CreateFont(22, 0, 0, 0, 0, 0, 0, 0, 1, 7, 0, 1, 22, "Arial");
  s.grid_font = win::CreateFont(12, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  s.grey = solid(kGrey);
  s.cyan = solid(kCyan);
  s.blue = solid(kBlue);
  s.yellow = solid(kYellow);
  s.maroon = solid(kMaroon);
  // The clamp keeps the year inside the list, so the index selected in fill_years exists: a
  // selected date in 1940 opens on 1950, index 0. It has to come before fill_years and
  // LOAD_YEAR_MARKS, which both read s.year.
  s.year = std::clamp<int>(s.host->session->client.selected_date.year.get(), kFirstListedYear, kLastListedYear);
  fill_years(s, d);
  LOAD_YEAR_MARKS(s);
  lay_out(s, d);
}

// The caller's dates from the picked ones, a range with its start first.
void close(YearNavigatorState& s, win::HWND d) {
  DosDate from = s.picked_start, to = s.picked_end;
  // A drag may run backwards: a press on 20 May released on 3 May comes back as 3 May to 20 May.
  // Without an end pointer there is nothing to order, and a date that was not picked leaves the
  // caller's value untouched.
  if (s.end && picked(from) && picked(to) && before(to, from)) std::swap(from, to);
  if (s.start && picked(from)) *s.start = from;
  if (s.end && picked(to)) *s.end = to;
  win::EndDialog(d, 0);
}

// The handles are cleared after deletion, so a repeated call finds nothing left to delete.
void destroy(YearNavigatorState& s) {
  for (win::HGDIOBJ o : {win::HGDIOBJ(s.combo_font), win::HGDIOBJ(s.grid_font), win::HGDIOBJ(s.grey),
                         win::HGDIOBJ(s.cyan), win::HGDIOBJ(s.blue), win::HGDIOBJ(s.yellow), win::HGDIOBJ(s.maroon)})
    if (o) win::DeleteObject(o);
  s.combo_font = s.grid_font = win::HFONT{};
  s.grey = s.cyan = s.blue = s.yellow = s.maroon = win::HBRUSH{};
}

void paint(YearNavigatorState& s, win::HWND d) {
  win::PAINTSTRUCT ps;
  win::HDC dc = win::BeginPaint(d, &ps);
  win::HGDIOBJ old_font = win::SelectObject(dc, s.grid_font);
  for (int m = 1; m <= 12; ++m) {
    win::RECT area = s.areas[static_cast<std::size_t>(m - 1)];
    area.left += 1;
    area.top += 1;
    area.right -= 2;
    area.bottom -= 2;
    win::RECT meet{};
    // Only months touching the update rectangle are redrawn, which is why the mouse handlers can
    // invalidate single months cheaply.
    if (win::IntersectRect(&meet, &area, &ps.rcPaint)) DRAW_YEAR_MONTH(s, dc, area, m);
  }
  // The old font goes back before the context is released, because grid_font is deleted later in
  // destroy and must not still be selected then.
  win::SelectObject(dc, old_font);
  win::EndPaint(d, &ps);
}

void draw_legend(YearNavigatorState& s, const win::DRAWITEMSTRUCT& di) {
  win::HDC dc = di.hDC;
  const win::RECT& r = di.rcItem;
  win::FillRect(dc, &r, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)));
  win::HGDIOBJ old_font = win::SelectObject(dc, s.grid_font);
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, kBlack);
  // Paired by index with kLegendTexts; both need the same order and length as the loop below.
  static constexpr win::COLORREF kSwatches[] = {kGrey, kCyan, kBlue, kYellow, kMaroon};
  int x = r.left + 2;
  for (int i = 0; i < 5; ++i) {
    const win::RECT swatch{x, r.top, x + 12, r.bottom};
    fill(dc, swatch, kSwatches[i]);
    win::HBRUSH white = solid(kWhite), grey = solid(kGrey);
    win::FrameRect(dc, &swatch, white);
    const win::RECT inner{swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1};
    win::FrameRect(dc, &inner, grey);
    win::DeleteObject(white);
    win::DeleteObject(grey);
    const std::string t = text(s, kLegendTexts[i]);
    win::RECT tr{x + 16, r.top, r.right, r.bottom};
    win::DrawText(dc, t.c_str(), int(t.size()), &tr, win::DT_LEFT | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX);
    // The next entry starts after the swatch and its gap (16), the text's width and another 15: a
    // text 40 pixels wide moves x by 71. The low word of the extent is the width.
    x += 16 + win::LOWORD(win::GetTextExtent(dc, t.c_str(), int(t.size()))) + 15;
  }
  win::SelectObject(dc, old_font);
}

void show_year(YearNavigatorState& s, win::HWND d) {
  const int index = static_cast<int>(win::SendDlgItemMessage(d, kYearCombo, win::CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL answers with a negative value when nothing is selected; the shown year then
  // stays.
  if (index < 0) return;
  s.year = kFirstListedYear + index;
  // This only marks the window for repainting; WM_PAINT comes later through the message loop, by
  // which time the marks below belong to the new year.
  win::InvalidateRect(d, nullptr, win::TRUE);
  LOAD_YEAR_MARKS(s);
}

void press(YearNavigatorState& s, win::HWND d, win::POINT p) {
  DosDate date{};
  if (!YEAR_POINT_TO_DATE(p, s, date)) return;
  if (!IS_VALID_DATE(s.host->session->range, date)) {
    win::MessageBeep(0);
    return;
  }
  // Both ends start on the pressed day, so a range is one day long until the mouse moves, and a
  // single pick has a start to compare with at the release.
  s.picked_start = s.picked_end = date;
  s.held = true;
  // With the capture set, moves and the release still arrive here when the pointer leaves the
  // dialog.
  win::SetCapture(d);
  INVALIDATE_YEAR_MONTHS(d, s, date.month, date.month);
}

// The months between the picked start and the given ends, in either order.
void invalidate_span(YearNavigatorState& s, win::HWND d, const DosDate& a, const DosDate& b) {
  // The old end is included so that months dropped from a shrinking range lose their black days.
  // With the start in March, the old end in June and the new one in April, months 3 to 6 are
  // redrawn.
  const int lo = std::min({int(s.picked_start.month), int(a.month), int(b.month)});
  const int hi = std::max({int(s.picked_start.month), int(a.month), int(b.month)});
  INVALIDATE_YEAR_MONTHS(d, s, lo, hi);
}

void move(YearNavigatorState& s, win::HWND d, win::POINT p) {
  // Dragging matters only when a range was asked for; for one date the pressed day stays marked
  // until the release.
  if (!s.held || !s.end) return;
  DosDate date{};
  if (!YEAR_POINT_TO_DATE(p, s, date) || date == s.picked_end) return;
  // Has to run before picked_end is overwritten, since it needs the old end as well as the new
  // one.
  invalidate_span(s, d, s.picked_end, date);
  s.picked_end = date;
}

void release(YearNavigatorState& s, win::HWND d, win::POINT p) {
  if (!s.held) return;
  s.held = false;
  // The capture may already have passed to another window, so it is released only while this
  // dialog still holds it.
  if (win::GetCapture() == d) win::ReleaseCapture();
  DosDate date{};
  if (!YEAR_POINT_TO_DATE(p, s, date)) return;
  if (!IS_VALID_DATE(s.host->session->range, date)) {
    win::MessageBeep(0);
    return;
  }
  if (s.end) {
    invalidate_span(s, d, s.picked_end, date);
    s.picked_end = date;
    // Posted rather than sent, so the dialog closes after this handler has returned and picked_end
    // is already set.
    win::PostMessage(d, win::WM_COMMAND, win::IDOK, 0);
  } else if (date == s.picked_start) {
    win::PostMessage(d, win::WM_COMMAND, win::IDOK, 0);
  } else {
    // For one date, letting go on another day cancels the pick. The month is invalidated first
    // because clearing picked_start loses it.
    INVALIDATE_YEAR_MONTHS(d, s, s.picked_start.month, s.picked_start.month);
    s.picked_start = s.picked_end = DosDate{};
  }
}

}  // namespace

// The area is split into 7 columns and 8 rows: row 0 the name, row 1 the weekday names, rows 2 to
// 7 the days. In an area of 140 by 80 at the origin, cell 17 falls in column 16 % 7 = 2 and row 23
// / 7 = 3, giving the rectangle 40, 30, 61, 41.
win::RECT YEAR_CELL_RECT(const win::RECT& area, int cell) {
  const int cw = (area.right - area.left) / 7, ch = (area.bottom - area.top) / 8;
  if (cell <= 0) return win::RECT{area.left, area.top, area.right, area.top + ch};
  const int column = (cell - 1) % 7, row = (cell + 6) / 7;
  const int x = area.left + column * cw, y = area.top + row * ch;
  return win::RECT{x, y, x + cw + 1, y + ch + 1};
}

// Later choices override earlier ones: a picked day is black even if it is today, and today is
// maroon whatever its flags. Among the flags vacation wins over special day, and special day over
// multi-day. The vacation flag alone colours nothing, as one of the three flags in the outer test
// must be set too, with kMarkForceTitle clear.
YearDayLook YEAR_DAY_LOOK(std::uint8_t flags, bool valid, bool today, bool in_range) {
  YearDayLook look{kWhite, kBlack};
  if (valid && (flags & (kMarkDayMark | kMarkSpecialDay | kMarkMultiDay)) && !(flags & kMarkForceTitle)) {
    if (flags & kMarkVacation) look = {kBlue, kVacationText};
    else if (flags & kMarkSpecialDay) look = {kCyan, kBlack};
    else if (flags & kMarkMultiDay) look = {kYellow, kBlack};
    else look = {kGrey, kWhite};
  }
  if (today) look = {kMaroon, kWhite};
  if (in_range) look = {kBlack, kWhite};
  return look;
}

// Compares codes, taking the smaller end as the lower bound because a drag may run backwards. From
// 30 January (94) to 2 February (130), 31 January is 95 and lies inside. With no end picked the
// start alone counts; with no start nothing does.
bool YEAR_DAY_PICKED(const YearNavigatorState& s, int month, int day) {
  const int start = picked(s.picked_start) ? code_of(s.picked_start) : kNoCode;
  const int end = picked(s.picked_end) ? code_of(s.picked_end) : start;
  const int code = month * 64 + day;
  return code >= std::min(start, end) && code <= std::max(start, end) && start != kNoCode;
}

std::optional<DosDate> YEAR_AREA_DATE(const win::RECT& area, int year, int month, win::POINT p) {
  const int cw = (area.right - area.left) / 7, ch = (area.bottom - area.top) / 8;
  // Tiny areas would make a cell zero pixels wide or high, and the divisions below would fail.
  if (cw <= 0 || ch <= 0 || !win::PtInRect(&area, p)) return std::nullopt;
  const int column = (p.x - area.left) / cw, row = (p.y - area.top) / ch - 2;
  // Rows -2 and -1 are the name and weekday rows. The upper limits drop pixels left over by the
  // division: in an area 146 wide a cell is 20, so x offsets 140 to 145 would give column 7.
  if (row < 0 || row > 5 || column < 0 || column > 6) return std::nullopt;
  DosDate d = first_of(year, month);
  // Counts days from the first of the month. If that falls in column 3, row 2 column 4 gives 18 -
  // 3 = 15, the 16th, while row 0 column 1 gives -2, two days before the first.
  const int offset = row * 7 + column - GET_WEEKDAY(d);
  if (offset >= 0) STEP_DATE_FORWARD(d, offset);
  else STEP_DATE_BACK(d, -offset);
  return d;
}

// The first area containing a day cell under the point decides; when none does, out keeps its
// value.
bool YEAR_POINT_TO_DATE(win::POINT p, const YearNavigatorState& s, DosDate& out) {
  for (int m = 1; m <= 12; ++m) {
    if (const std::optional<DosDate> d = YEAR_AREA_DATE(s.areas[static_cast<std::size_t>(m - 1)], s.year, m, p)) {
      out = *d;
      return true;
    }
  }
  return false;
}

void LOAD_YEAR_MARKS(YearNavigatorState& s) {
  Session& session = *s.host->session;
  const KeptValue<std::array<MonthTitleRow, 31>> kept(session.day_list.month_titles);  // the client's month
  for (int m = 1; m <= 12; ++m) {
    // Each call refills the session's month_titles, so the flags are copied out before the next
    // month is loaded.
    LOAD_MONTH_DAY_TITLES(session, session.client.current_user, first_of(s.year, m));
    auto& row = s.marks[static_cast<std::size_t>(m - 1)];
    // Marks are indexed by the day itself, so slot 0 stays zero while day d comes from title d -
    // 1.
    row.fill(0);
    for (int d = 1; d <= 31; ++d)
      row[static_cast<std::size_t>(d)] = static_cast<std::uint8_t>(session.day_list.month_titles[d - 1].flags.get());
  }
}

std::array<std::string, 3> year_date_info(const YearNavigatorState& s, const DosDate& date) {
  // Counts from 1 January of the date's own year, not the shown one, so a neighbouring year's day
  // in the January or December grid gets its right number. For 1 February it is 31 + 1 = 32.
  const int day = GET_DAY_NUMBER(date) - GET_DAY_NUMBER(first_of(date.year.get(), 1)) + 1;
  return {"Date:\t" + FORMAT_DATE_TEXT(s.host->session->intl, date), "Day:\t" + std::to_string(day),
          "Week:\t" + std::to_string(week_of_year(date))};
}

// Paints all 50 cells, blank ones included, so a month can be redrawn without erasing its
// background first. It expects the grid font to be selected in dc already.
void DRAW_YEAR_MONTH(YearNavigatorState& s, win::HDC dc, const win::RECT& area, int month) {
  const DosDate first = first_of(s.year, month);
  const win::RECT name = YEAR_CELL_RECT(area, 0);
  fill(dc, name, kLightGrey);
  centred(dc, name, text(s, kMonthNames + month), kBlack);
  for (int c = 1; c <= 7; ++c) {
    const win::RECT r = YEAR_CELL_RECT(area, c);
    fill(dc, r, kLightGrey);
    centred(dc, r, s.day_names[static_cast<std::size_t>(c - 1)].substr(0, 2), kBlack);
  }
  const int weekday = GET_WEEKDAY(first), days = GET_DAYS_IN_MONTH(first);
  // With the first in weekday column 3, cells 8 to 10 are blank and day 1 goes into cell 11. A
  // month of 31 days then ends in cell 41, and the loop at the end blanks 42 to 49.
  for (int c = 8; c < 8 + weekday; ++c) fill(dc, YEAR_CELL_RECT(area, c), kLightGrey);
  win::HGDIOBJ old_pen = win::SelectObject(dc, win::GetStockObject(win::BLACK_PEN));
  for (int day = 1; day <= days; ++day) {
    DosDate date = first;
    date.day = static_cast<std::uint8_t>(day);
    const bool today = s.host->today && *s.host->today == date;
    const YearDayLook look =
        YEAR_DAY_LOOK(s.marks[static_cast<std::size_t>(month - 1)][static_cast<std::size_t>(day)],
                      IS_VALID_DATE(s.host->session->range, date), today, YEAR_DAY_PICKED(s, month, day));
    win::RECT r = YEAR_CELL_RECT(area, 8 + weekday + day - 1);
    win::HBRUSH brush = solid(look.fill);
    win::HGDIOBJ old_brush = win::SelectObject(dc, brush);
    win::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // The brush must be out of the context before it can be deleted.
    win::SelectObject(dc, old_brush);
    win::DeleteObject(brush);
    // Shrinks the rectangle so that the number is centred inside the black outline.
    win::InflateRect(&r, -1, -1);
    centred(dc, r, std::to_string(day), look.text);
  }
  win::SelectObject(dc, old_pen);
  for (int c = 8 + weekday + days; c <= 49; ++c) fill(dc, YEAR_CELL_RECT(area, c), kLightGrey);
}

// Months outside 1 to 12 are clipped, and a first month after the last invalidates nothing. The
// background is not erased, since DRAW_YEAR_MONTH covers the grid itself.
void INVALIDATE_YEAR_MONTHS(win::HWND dialog, const YearNavigatorState& s, int first_month, int last_month) {
  for (int m = std::max(1, first_month); m <= std::min(12, last_month); ++m)
    win::InvalidateRect(dialog, &s.areas[static_cast<std::size_t>(m - 1)], win::FALSE);
}

void SHOW_DATE_INFO_MENU(YearNavigatorState& s, win::HWND dialog, win::POINT p, const DosDate& date) {
  win::HMENU menu = win::CreatePopupMenu();
  int id = 1;
  for (const std::string& line : year_date_info(s, date))
    win::AppendMenu(menu, win::MF_STRING | win::MF_GRAYED, static_cast<win::UINT>(0x7000 + id++), line.c_str());
  win::AppendMenu(menu, win::MF_SEPARATOR, 0, nullptr);
  // Choosing this sends a command number that the WM_COMMAND branch matches with nothing, so the
  // menu simply closes.
  win::AppendMenu(menu, win::MF_STRING, 0x7000, "&Cancel");
  win::POINT at{p.x + 2, p.y + 2};
  // TrackPopupMenu expects screen coordinates, while the mouse message gave client ones.
  win::ClientToScreen(dialog, &at);
  win::TrackPopupMenu(menu, win::TPM_LEFTALIGN | win::TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr);
  win::DestroyMenu(menu);
}

YearNavigatorState* year_navigator_state(win::HWND dialog) {
  return win::GetPropObject<YearNavigatorState>(dialog, kStateProperty);
}

win::BOOL YEARNAVIGATORDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_INITDIALOG)
    win::SetPropObject(hwnd, kStateProperty, win::ParamPtr<YearNavigatorState>(static_cast<win::DWORD>(lParam)));
  // Read after WM_INITDIALOG has stored the pointer and before WM_NCDESTROY removes it. Messages
  // that arrive before WM_INITDIALOG find no state and are left to the default handling.
  YearNavigatorState* s = win::GetPropObject<YearNavigatorState>(hwnd, kStateProperty);
  if (message == win::WM_NCDESTROY) win::RemovePropObject(hwnd, kStateProperty);
  if (!s) return win::FALSE;
  const win::POINT p = win::MAKEPOINT(static_cast<win::DWORD>(lParam));
  switch (message) {
    case win::WM_INITDIALOG:
      open(*s, hwnd);
      return win::TRUE;
    case win::WM_PAINT:
      paint(*s, hwnd);
      return win::TRUE;
    case win::WM_DRAWITEM:
      if (wParam != kYearLegend) return win::FALSE;
      draw_legend(*s, *win::ParamPtr<const win::DRAWITEMSTRUCT>(static_cast<win::DWORD>(lParam)));
      return win::TRUE;
    case win::WM_COMMAND:
      if (wParam == win::IDOK || wParam == win::IDCANCEL) {
        // OK and Cancel take the same way out through close, so what has been picked is handed
        // over in both cases.
        win::SendMessage(hwnd, win::WM_CLOSE, 0, 0);
      } else if (wParam == kYearCombo && win::HIWORD(static_cast<win::DWORD>(lParam)) == win::CBN_SELCHANGE) {
        show_year(*s, hwnd);
      }
      return win::TRUE;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:  // a second press soon after the first is a press all the same
      press(*s, hwnd, p);
      return win::TRUE;
    case win::WM_MOUSEMOVE: move(*s, hwnd, p); return win::TRUE;
    case win::WM_LBUTTONUP: release(*s, hwnd, p); return win::TRUE;
    case win::WM_RBUTTONDOWN: {
      DosDate date{};
      if (YEAR_POINT_TO_DATE(p, *s, date)) SHOW_DATE_INFO_MENU(*s, hwnd, p, date);
      return win::TRUE;
    }
    case win::WM_CLOSE:
      close(*s, hwnd);
      return win::TRUE;
    case win::WM_DESTROY:
      destroy(*s);
      return win::TRUE;
    case win::WM_CTLCOLOR: {
      const win::WORD kind = win::HIWORD(static_cast<win::DWORD>(lParam));
      // Only the dialog's own background gets the grey brush; controls keep their default colours.
      // A stock brush needs no deleting.
      if (kind != win::CTLCOLOR_DLG) return win::FALSE;
      win::SetBkColor(win::HDC(wParam), win::RGB(255, 255, 128));
      return static_cast<win::BOOL>(static_cast<win::WORD>(win::GetStockObject(win::LTGRAY_BRUSH)));
    }
  }
  return win::FALSE;
}

// The state can live on this stack frame because DialogBoxParam returns only once the dialog has
// ended. A null end selects single-date mode. The result is 0 whether or not a day was picked, so
// a caller can learn of a pick only from the dates themselves.
int RUN_YEAR_NAVIGATOR(NavigatorHost& host, win::HINSTANCE instance, win::HWND owner, DosDate* start, DosDate* end) {
  YearNavigatorState state;
  state.host = &host;
  state.start = start;
  state.end = end;
  win::ParamRef<YearNavigatorState> param(&state);
  win::DialogBoxParam(instance, "YearNavigator", owner, YEARNAVIGATORDLG, param);
  return 0;
}

}  // namespace mrv::views

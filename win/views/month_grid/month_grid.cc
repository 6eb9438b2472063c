/*
 * Draws a month as a grid of seven columns, a row of weekday letters above six weeks, and turns
 * clicks and keys into messages to the parent window. The grids share one MonthGridData, which
 * points to the selected date and holds the press under way and each window's cell size and font.
 * WM_SIZE sets that size, which painting and hit testing both build on. A grid never changes the
 * selected date itself: it reports a date to the parent and repaints when told. The control ID
 * decides which month a grid shows, counted from the selected one.
 */
#include "win/views/month_grid/month_grid.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/win16.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "win/views/month_grid/packed_date.h"

namespace mrv::views {
namespace {

thread_local MonthGridData* grid_data = nullptr;  // the program's (see the header)

// The superclass keeps the base class's procedure in its class bytes.
constexpr int kBaseProcAt = 0, kCalendarClassExtra = 4;

constexpr win::COLORREF kDarkRed = win::RGB(128, 0, 0), kNavy = win::RGB(0, 0, 128),
                        kLightGrey = win::RGB(192, 192, 192), kYellow = win::RGB(255, 255, 0),
                        kWhite = win::RGB(255, 255, 255), kBlack = win::RGB(0, 0, 0), kGrey = win::RGB(128, 128, 128);
// A day with at least one of these marks gets its number in yellow.
constexpr std::uint16_t kTitleShown = kMarkDayMark | kMarkSpecialDay | kMarkMultiDay;

DosDate first_of(const DosDate& d) {
  DosDate f = d;
  f.day = 1;
  return f;
}

bool same_month(const DosDate& a, const DosDate& b) { return a.month == b.month && a.year.get() == b.year.get(); }

MonthGridCells& cells_of(win::HWND hwnd) { return grid_data->cells[static_cast<win::WORD>(hwnd)]; }

win::RECT cell_rect(const MonthGridCells& c, const DosDate& first, const DosDate& day) {
  int w = GET_WEEKDAY(first);
  int x = GRID_CELL_X(w, day.day, c.width), y = GRID_CELL_Y(w, day.day, c.height);
  // The extra pixel at the bottom covers the lower border of the painted box, which reaches into
  // the next row.
  return win::RECT{x, y, x + c.width, y + c.height + 1};
}

// The cell of a date, when the grid shows it in its own month.
void invalidate_date(win::HWND hwnd, const DosDate& date) {
  const MonthGridCells& c = cells_of(hwnd);
  DosDate first = grid_shown_month(win::GetDlgCtrlID(hwnd), *grid_data->selected_date);
  // cell_rect works from the day number within the shown month. A date of a neighbouring month
  // would give the cell of the same day number here, so it is left out.
  if (!same_month(first, date)) return;
  win::RECT r = cell_rect(c, first, date);
  win::InvalidateRect(hwnd, &r, win::TRUE);
}

void box(win::HDC dc, const win::RECT& r, win::HPEN pen, win::HBRUSH brush) {
  win::HGDIOBJ old_pen = win::SelectObject(dc, win::HGDIOBJ(pen));
  win::HGDIOBJ old_brush = win::SelectObject(dc, win::HGDIOBJ(brush));
  win::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  // The old objects go back into the device context, so that the caller can delete its pen and
  // brush afterwards.
  win::SelectObject(dc, old_pen);
  win::SelectObject(dc, old_brush);
}

void line(win::HDC dc, win::COLORREF colour, int x0, int y0, int x1, int y1) {
  win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, colour);
  win::HGDIOBJ old = win::SelectObject(dc, win::HGDIOBJ(pen));
  win::MoveTo(dc, x0, y0);
  win::LineTo(dc, x1, y1);
  win::SelectObject(dc, old);
  win::DeleteObject(pen);
}

void paint(win::HWND hwnd) {
  win::PAINTSTRUCT ps;
  win::HDC dc = win::BeginPaint(hwnd, &ps);
  MonthGridData& data = *grid_data;
  const MonthGridCells& c = cells_of(hwnd);
  int id = win::GetDlgCtrlID(hwnd);
  const DosDate selected = *data.selected_date;
  DosDate first = grid_shown_month(id, selected);
  // Grids with an ID above 2000 show later months and get numbers only, with no boxes for the
  // selection, the press or today.
  bool offset_grid = id > 2000;
  win::HGDIOBJ old_font = c.font ? win::SelectObject(dc, win::HGDIOBJ(c.font)) : win::HGDIOBJ{};
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, kBlack);
  int W = c.width, H = c.height;
  for (int col = 0; col < 7 && col < static_cast<int>(data.letters.size()); ++col) {
    std::string letter = std::string(1, data.letters[static_cast<std::size_t>(col)]) + "  ";
    win::RECT r{col * W + 4, 2, (col + 1) * W + 4, H + 2};
    win::DrawText(dc, letter.c_str(), -1, &r, win::DT_RIGHT | win::DT_NOCLIP | win::DT_NOPREFIX);
  }
  win::HPEN black = win::HPEN(win::GetStockObject(win::BLACK_PEN));
  win::HPEN navy_pen = win::CreatePen(win::PS_SOLID, 1, kNavy);
  win::HBRUSH navy = win::CreateSolidBrush(kNavy), dark_red = win::CreateSolidBrush(kDarkRed);
  win::COLORREF colour = kBlack;
  // The walk supplies the printed number and the month it belongs to, date the full date for
  // comparisons. Both advance together in the loop's header; if one fell behind, numbers and
  // highlights would part.
  GridCellWalk walk = start_grid_walk(first);
  DosDate date = grid_cell_date(first, 1, 0);
  // Six weeks always suffice: at most 6 days before the first and 31 days of the month make 37 of
  // the 42 cells.
  for (int row = 1; row <= 6; ++row) {
    for (int col = 0; col < 7; ++col, NEXT_GRID_CELL_DATE(walk), ADD_DAYS(date, 1)) {
      bool is_today = data.today && *data.today == date;
      if (!offset_grid) {
        bool pressed = data.pressed_flag && data.pressed == date;
        if (date == selected || pressed) {
          win::RECT r{col * W, row * H + 1, (col + 1) * W - 1, (row + 1) * H + 1};
          box(dc, r, black, dark_red);
          line(dc, kLightGrey, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1);
          line(dc, kLightGrey, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
          line(dc, kNavy, r.right - 1, r.top, r.right - 1, r.bottom);
          // Remembered for MSG_MONTH_GRID_SELECT, which erases the old selection by this
          // rectangle. A cell that is only pressed must not replace it.
          if (date == selected) data.selected_cell = r;
        } else if (is_today) {
          box(dc, {col * W, row * H + 1, (col + 1) * W - 1, (row + 1) * H + 1}, black,
              win::HBRUSH(win::GetStockObject(win::GRAY_BRUSH)));
        } else if (same_month(date, selected)) {
          box(dc, {col * W, row * H + 1, (col + 1) * W, (row + 1) * H + 1}, navy_pen, navy);
        }
      }
      // The titles belong to the selected date's month and are indexed by day - 1, so the month is
      // tested before the lookup.
      bool titled = same_month(date, selected) && data.titles &&
                    ((*data.titles)[static_cast<std::size_t>(date.day - 1)].flags.get() & kTitleShown);
      // The first match wins: a title goes before the shown month, and today's black is used only
      // outside that month.
      win::COLORREF want = titled                                     ? kYellow
                           : walk.phase == GridPhase::kShownMonth     ? kWhite
                           : is_today                                 ? kBlack
                                                                      : kGrey;
      if (want != colour) win::SetTextColor(dc, colour = want);
      std::string number = std::to_string(walk.day);
      win::RECT r = number.size() == 1 ? win::RECT{col * W + 1, row * H + 2, (col + 1) * W + 1, (row + 1) * H + 2}
                                       : win::RECT{col * W + 2, row * H + 2, (col + 1) * W - 2, (row + 1) * H};
      win::DrawText(dc, number.c_str(), -1, &r, win::DT_CENTER | win::DT_NOCLIP | win::DT_NOPREFIX);
    }
  }
  win::DeleteObject(navy_pen);
  win::DeleteObject(navy);
  win::DeleteObject(dark_red);
  // The font belongs to the window's cells and is used again at the next paint, so it is only
  // taken out of the context here.
  if (c.font) win::SelectObject(dc, old_font);
  win::EndPaint(hwnd, &ps);
}

void pick(win::HWND hwnd, const DosDate& date) {
  win::HWND parent = win::GetParent(hwnd);
  int id = win::GetDlgCtrlID(hwnd);
  // Cleared before the parent hears of the pick, so that a following MSG_MONTH_GRID_SELECT doesn't
  // take the new date for the pressed one and skip its repaint. For the same reason date must not
  // be a reference to this field.
  grid_data->pressed = DosDate{};
  // The date goes first, so the parent already has it when the command arrives.
  win::SendMessage(parent, MSG_SET_DATE, 0, PACK_DATE(date));
  win::SendMessage(parent, win::WM_COMMAND, static_cast<win::WPARAM>(id),
                   win::MAKELONG(static_cast<win::WORD>(hwnd), kCmdPicked));
}

void mouse(win::HWND hwnd, win::UINT message, win::LPARAM lParam) {
  MonthGridData& data = *grid_data;
  const MonthGridCells& c = cells_of(hwnd);
  // Before the first WM_SIZE, or in a window less than 7 pixels wide or high, a cell measures 0
  // and the divisions below would fail.
  if (c.width <= 0 || c.height <= 0) return;
  win::POINT p = win::MAKEPOINT(static_cast<win::DWORD>(lParam));
  if (p.x < 0 || p.y < 0) return;
  // The size is rounded down, so pixels can be left over at the edge: 100 wide gives cells of 14,
  // and x = 99 would be column 7. They count as the last column or row.
  int col = std::min(p.x / c.width, 6), row = std::min(p.y / c.height, 6);
  if (row == 0) return;  // the letters
  DosDate first = grid_shown_month(win::GetDlgCtrlID(hwnd), *data.selected_date);
  DosDate date = grid_cell_date(first, row, col);
  if (message == win::WM_LBUTTONDOWN) {
    win::WORD answer = 0;
    {
      win::ParamRef<win::WORD> ref(&answer);
      win::SendMessage(win::GetParent(hwnd), MSG_QUERY_PICK_AT_PRESS, ref, 0);
    }
    // Kept for the release. With a non-zero answer the press picks at once, and the release picks
    // again at the cell it is over; with 0 only a release in the pressed cell picks.
    data.answer = answer;
    if (answer) {
      pick(hwnd, date);
      return;
    }
    data.pressed = date;
    data.pressed_flag = true;
    win::PostMessage(hwnd, MSG_MONTH_GRID_PRESS, 0, 0);
    return;
  }
  bool had_press = data.pressed_flag;
  data.pressed_flag = false;
  if ((had_press && data.pressed == date) || data.answer) {
    pick(hwnd, date);
  } else if (had_press) {
    // Released over another cell: the press is dropped, and the pressed cell is repainted without
    // its highlight, as the flag is already off.
    invalidate_date(hwnd, data.pressed);
  }
}

// Returns 0 for keys the grid has no use for, which then go on to DefWindowProc.
int command_of_key(win::WPARAM key) {
  switch (key) {
    case win::VK_HOME: return kCmdToday;
    case win::VK_LEFT: return kCmdPreviousDay;
    case win::VK_UP: return kCmdPreviousMonth;
    case win::VK_RIGHT: return kCmdNextDay;
    case win::VK_DOWN: return kCmdNextMonth;
    case win::VK_RETURN: return kCmdPicked;
    default: return 0;
  }
}

}  // namespace

// The pointer is kept, not the data: the caller's object has to outlive the grids. The variable is
// thread_local, so this must run on the thread that handles their messages.
void set_month_grid_data(MonthGridData* data) { grid_data = data; }
MonthGridData* month_grid_data() { return grid_data; }

// Steps one month for each ID above 2000: with 31 January selected, 2003 gives 1 April. Starting
// from the first of the month avoids days that a shorter month lacks. IDs up to 2000 show the
// selected month.
DosDate grid_shown_month(int id, const DosDate& selected) {
  DosDate first = first_of(selected);
  for (int n = 2000; n < id; ++n) GO_NEXT_MONTH(first);
  return first;
}

// w is the weekday of the first, from 0. With w = 6, day 1 gives column 6 in the first week, and
// day 2 gives 7 % 7 = 0 and 7 / 7 = 1, the start of the second. The Y version adds one height for
// the letters.
int GRID_CELL_X(int w, int day, int cell_width) { return cell_width * ((w + day - 1) % 7); }
int GRID_CELL_Y(int w, int day, int cell_height) { return cell_height + cell_height * ((w + day - 1) / 7); }

DosDate grid_cell_date(const DosDate& first, int row, int column) {
  DosDate d = first;
  // With w = 3, row 1 and column 0 give -3, three days before the first; column 3 gives 0, the
  // first itself.
  int offset = (row - 1) * 7 + column - GET_WEEKDAY(first);
  if (offset > 0) ADD_DAYS(d, offset);
  if (offset < 0) SUBTRACT_DAYS(d, -offset);
  return d;
}

GridCellWalk start_grid_walk(const DosDate& first) {
  GridCellWalk walk;
  DosDate before = first;
  SUBTRACT_DAYS(before, 1);
  walk.days_before = GET_DAYS_IN_MONTH(before);
  walk.days_shown = GET_DAYS_IN_MONTH(first);
  int w = GET_WEEKDAY(first);
  // No days of the month before are needed, so the walk keeps its default members, which have to
  // mean day 1 of the shown month.
  if (w == 0) return walk;
  walk.phase = GridPhase::kPreviousMonth;
  // With w = 3 after a month of 31 days the walk starts at 29, and 29, 30 and 31 fill the three
  // cells before the first.
  walk.day = walk.days_before - w + 1;
  return walk;
}

// The following month needs no limit: at most 14 of its days fit, after 28 days starting in column
// 0.
void NEXT_GRID_CELL_DATE(GridCellWalk& walk) {
  ++walk.day;
  if (walk.phase == GridPhase::kPreviousMonth && walk.day > walk.days_before) {
    walk.phase = GridPhase::kShownMonth;
    walk.day = 1;
  } else if (walk.phase == GridPhase::kShownMonth && walk.day > walk.days_shown) {
    walk.phase = GridPhase::kNextMonth;
    walk.day = 1;
  }
}

win::LRESULT BASECALENDARPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (!grid_data || !grid_data->selected_date) return win::DefWindowProc(hwnd, message, wParam, lParam);
  MonthGridData& data = *grid_data;
  switch (message) {
    case win::WM_CREATE:
      ++data.instances;
      return 0;
    case win::WM_DESTROY: {
      auto it = data.cells.find(static_cast<win::WORD>(hwnd));
      if (it != data.cells.end()) {
        // The font is deleted while the entry still holds its handle; erasing the entry alone
        // would leak it.
        if (it->second.font) win::DeleteObject(it->second.font);
        data.cells.erase(it);
      }
      --data.instances;
      return 0;
    }
    case win::WM_SIZE: {
      MonthGridCells& c = cells_of(hwnd);
      // Seven columns, and seven rows with the letters. The font is made anew for each size, at
      // half the cell's height.
      c.width = win::LOWORD(static_cast<win::DWORD>(lParam)) / 7;
      c.height = win::HIWORD(static_cast<win::DWORD>(lParam)) / 7;
      if (c.font) win::DeleteObject(c.font);
      c.font = win::CreateFont(c.height / 2, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0, 1, 0x26, "Helv");
      return 0;
    }
    case win::WM_PAINT:
      paint(hwnd);
      return 0;
    case win::WM_GETDLGCODE:
      // Without this a dialog would use the arrows and Enter for itself, and they would not reach
      // WM_KEYDOWN here.
      return win::DLGC_WANTALLKEYS;
    case win::WM_SETFOCUS:
      return 1;
    case win::WM_KEYDOWN: {
      int command = command_of_key(wParam);
      if (!command) break;
      win::PostMessage(win::GetParent(hwnd), win::WM_COMMAND, static_cast<win::WPARAM>(win::GetDlgCtrlID(hwnd)),
                       win::MAKELONG(static_cast<win::WORD>(hwnd), static_cast<win::WORD>(command)));
      return 0;
    }
    case win::WM_COMMAND:
      if (wParam == 1 || wParam == 2) {
        win::PostMessage(win::GetParent(hwnd), win::WM_COMMAND, static_cast<win::WPARAM>(win::GetDlgCtrlID(hwnd)),
                         win::MAKELONG(static_cast<win::WORD>(hwnd), wParam));
        return 0;
      }
      break;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
      mouse(hwnd, message, lParam);
      return 0;
    case MSG_MONTH_GRID_SELECT:
      // The rectangle still shows where the selection was last painted, while selected_date is
      // already the new one, so the old and the new cell are both repainted.
      win::InvalidateRect(hwnd, &data.selected_cell, win::TRUE);
      if (!(data.pressed == *data.selected_date)) invalidate_date(hwnd, *data.selected_date);
      return 0;
    case MSG_MONTH_GRID_UPDATE: {
      const MonthGridCells& c = cells_of(hwnd);
      // The cells' boxes reach one pixel below their rows: the last row's pixel line goes too.
      win::RECT r{0, c.height, 7 * c.width, 7 * c.height + 1};
      win::InvalidateRect(hwnd, &r, win::TRUE);
      return 0;
    }
    case MSG_MONTH_GRID_PRESS:
      // The message was posted, so the button may be up again by now; then there is no press to
      // show.
      if (data.pressed_flag) invalidate_date(hwnd, data.pressed);
      return 0;
    default:
      break;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

win::LRESULT CALENDARPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // The first window looks up the base class's procedure and stores it in the class bytes, which
  // all windows of the class share; later ones find it there. Messages that come before it is
  // stored get the default handling.
  if (message == win::WM_NCCREATE && !win::GetClassLong(hwnd, kBaseProcAt)) {
    win::WNDCLASS wc;
    if (win::GetClassInfo(win::HINSTANCE(win::GetWindowWord(hwnd, win::GWW_HINSTANCE)), "BaseCalendarClass", &wc))
      win::SetClassLong(hwnd, kBaseProcAt, static_cast<win::LONG>(wc.lpfnWndProc));
  }
  const win::WNDPROC base(win::GetClassLong(hwnd, kBaseProcAt));
  if (!base) return win::DefWindowProc(hwnd, message, wParam, lParam);
  return win::CallWindowProc(base, hwnd, message, wParam, lParam);
}

void register_month_grid_classes(win::HINSTANCE instance, win::HBRUSH background, win::HCURSOR cursor) {
  win::WNDCLASS wc;
  wc.style = 3;
  wc.hInstance = instance;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpfnWndProc = BASECALENDARPROC;
  wc.lpszClassName = "BaseCalendarClass";
  win::RegisterClass(&wc);
  wc.lpfnWndProc = CALENDARPROC;
  wc.lpszClassName = "CalendarClass";
  // Only the second class needs the extra bytes, for the base procedure. The base class is
  // registered under the same instance, where CALENDARPROC looks it up by name.
  wc.cbClsExtra = kCalendarClassExtra;
  win::RegisterClass(&wc);
}

}  // namespace mrv::views

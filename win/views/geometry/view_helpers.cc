/*
 * Wraps window calls for the views and prepares small pieces of their data. The control helpers
 * look a control up by its number first; a missing one is skipped or gives an empty rectangle.
 * Positions are read in screen coordinates and turned into the dialog's client coordinates, which
 * moving a child window expects. DRAW_ROW_LINE takes its height from GET_GRID_CELL_RECT, so the
 * lines follow the grid's row height.
 */
#include "win/views/geometry/view_helpers.h"

#include <cctype>
#include <cstring>

#include "platform/win/win16.h"
#include "store/users/activity_queue.h"
#include "store/users/namestr_file.h"
#include "win/views/geometry/slots.h"

namespace mrv::views {

void FILL_CELL(win::HDC dc, const win::RECT& rect, win::HBRUSH brush) {
  win::RECT r = rect;
  // FillRect leaves out the bottom edge, so a cell from 40 to 59 needs 60 here to cover pixel row
  // 59. DRAW_ROW_LINE draws on that same pixel row, so a line must be drawn after the fill.
  r.bottom += 1;
  win::FillRect(dc, &r, brush);
}

void DRAW_ROW_LINE(const ViewContext& view, win::HDC dc, const win::RECT& area, int row) {
  win::RECT cell{};
  GET_GRID_CELL_RECT(view, area, cell, kAppointmentCells, 0, row);
  win::HGDIOBJ old = win::SelectObject(dc, win::GetStockObject(win::BLACK_PEN));
  win::MoveTo(dc, area.left, cell.bottom);
  win::LineTo(dc, area.right, cell.bottom);
  win::SelectObject(dc, old);
}

void MOVE_DLG_ITEM_BY(win::HWND dialog, int id, int dx, int dy) {
  win::HWND control = win::GetDlgItem(dialog, id);
  if (!control) return;
  win::RECT r{};
  win::GetWindowRect(control, &r);
  win::POINT corner{r.left, r.top};
  win::ScreenToClient(dialog, &corner);
  win::MoveWindow(control, corner.x + dx, corner.y + dy, r.right - r.left, r.bottom - r.top, win::FALSE);
}

void NORMALIZE_TYPED_TIME(bool off_the_hour, char* text, std::size_t size, char separator) {
  if (!text || size == 0) return;
  text[size - 1] = '\0';
  std::size_t n = std::strlen(text);
  for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  if (n > 0 && text[n - 1] == 'M') text[--n] = '\0';
  if (off_the_hour) {
    std::size_t digits = 0;
    while (digits < n && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    // The + 1 carries the terminating zero along. With ':' as separator, "7:15 pm" is "7:15 P" by
    // now, becomes ":15 P", loses the P to a blank and ends as "  :15  ".
    std::memmove(text, text + digits, n - digits + 1);
    n -= digits;
    if (n > 0 && (text[n - 1] == 'A' || text[n - 1] == 'P')) text[n - 1] = ' ';
  }
  // Blanks in front until the separator stands third; a text without one gets none.
  const char* sep = static_cast<const char*>(std::memchr(text, separator, n));
  if (!sep) return;
  std::size_t at = static_cast<std::size_t>(sep - text);
  // "7:00am" has become "7:00A" and gets one blank, " 7:00A". Padding stops early when the buffer
  // cannot take one more character and the zero.
  while (at < 2 && n + 1 < size) {
    std::memmove(text + 1, text, n + 1);
    text[0] = ' ';
    ++n, ++at;
  }
}

bool MAIN_WINDOW_IN_FRONT(win::HWND main_window) {
  win::HWND active = win::GetActiveWindow();
  if (!active || active == main_window) return true;
  // Climbs from the active window through its parents or owners; a chain that never meets the main
  // window counts as in front.
  for (win::HWND w = active; w; w = win::GetParent(w))
    if (w == main_window) return false;
  return true;
}

win::RECT DLG_ITEM_RECT(win::HWND dialog, int id) {
  win::RECT r{};
  win::HWND control = win::GetDlgItem(dialog, id);
  if (!control) return r;
  win::GetWindowRect(control, &r);
  win::POINT a{r.left, r.top}, b{r.right, r.bottom};
  win::ScreenToClient(dialog, &a);
  win::ScreenToClient(dialog, &b);
  return win::RECT{a.x, a.y, b.x, b.y};
}

win::RECT shown_item_rect(win::HWND dialog, int id) {
  win::HWND control = win::GetDlgItem(dialog, id);
  if (!control || !win::IsWindowVisible(control)) return win::RECT{};
  return DLG_ITEM_RECT(dialog, id);
}

bool accessory_tool_shown(int id, std::uint16_t system_options) {
  switch (id) {
    case 2803: return !(system_options & kOptionNamboxOff);
    case 2804: return !(system_options & kOptionPinkpadOff);
    case 2805: return !(system_options & kOptionZapchatOff);
    default: return true;
  }
}

void REPAINT_DLG_CONTROL(win::HWND dialog, int id, bool erase) {
  static constexpr int kOwnerDrawn[] = {202, 302, 304, 402, 601, 602, 604, 2806, 2809};
  win::HWND control = win::GetDlgItem(dialog, id);
  if (!control) return;
  for (int drawn : kOwnerDrawn)
    if (drawn == id) {
      char text[101] = {};
      win::GetWindowText(control, text, 100);
      win::SetWindowText(control, text);
      return;
    }
  win::InvalidateRect(control, nullptr, erase ? win::TRUE : win::FALSE);
}

void VIEW_ACTIVITY_WORDS(Session& session, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                         std::uint16_t& word, std::uint16_t& extra) {
  const ClientState& c = session.client;
  word = extra = 0;
  // The message's words are taken when all three conditions hold. Otherwise a current user of 1 or
  // more has the pending kinds looked up, and below 1 both words stay 0.
  if (message == 1065 && c.current_user == c.logon_user && !c.guest_access) {
    word = static_cast<std::uint16_t>(wParam);
    extra = win::LOWORD(static_cast<win::DWORD>(lParam));
  } else if (c.current_user >= 1) {
    int lists = 0;
    word = GET_PENDING_KINDS(session, c.current_user, lists);
    extra = static_cast<std::uint16_t>(lists);
  }
}

}  // namespace mrv::views

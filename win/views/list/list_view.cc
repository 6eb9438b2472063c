/*
 * Runs the list window: its dialog procedure, painting, selection, scrolling and control layout.
 * RARERARDLG finds the ListViewState stored on the window and hands messages to the functions
 * above it; what it does not handle goes on to the reload and command handlers. Items live in the
 * session's day list, and the row slots in rings.items say which of them are on screen, with
 * selected_row counting screen rows and scroll_pos counting list items. Most changes to slots or
 * selection just invalidate rows, and paint then draws from the slots. On creation the font must
 * be measured before any size is worked out, since rows and columns are multiples of it.
 */
#include "win/views/list/list_view.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/win16.h"
#include "store/answers/status_codes.h"
#include "store/base/intl_settings.h"
#include "store/base/store_ui.h"
#include "store/books/book_format.h"
#include "win/kit/buttons/bitmap_button.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/navigator/navigator.h"

namespace mrv::views {
namespace {

constexpr const char* kStateProperty = "MrvListView";
constexpr win::COLORREF kListColour = win::RGB(255, 255, 198);
constexpr win::COLORREF kSelectionColour = win::RGB(0, 0, 128);
constexpr win::COLORREF kMarkText = win::RGB(192, 192, 0);
constexpr win::COLORREF kMaroon = win::RGB(128, 0, 0);
// Two sets of buttons for the same strip; LAYOUT_LIST_TOOL_BUTTONS shows one and hides the other.
constexpr int kLabelButtons[] = {600, 610, 680, 670, 650};
constexpr int kBitmapButtons[] = {700, 701, 702, 703, 705, 706};

struct ToolPicture {
  int id;
  const char* enabled;
  const char* disabled;
};
constexpr ToolPicture kToolPictures[] = {
    {700, "AddBMP", "AddDisabledBMP"},   {701, "DelBMP", "DelDisabledBMP"},
    {702, "YesBMP", "YesDisabledBMP"},   {703, "NoBMP", "NoDisabledBMP"},
    {705, "DoneBMP", "DoneDisabledBMP"}, {706, "GuestsBMP", "GuestsDisabledBMP"},
};

Session& session_of(ListViewState& s) { return *s.host->session; }
DayList& day_list(ListViewState& s) { return session_of(s).day_list.current; }
ItemRows& rows(ListViewState& s) { return session_of(s).rings.items; }

void move_control(win::HWND dialog, int id, int x, int y, int w, int h) {
  if (win::HWND c = win::GetDlgItem(dialog, id)) win::MoveWindow(c, x, y, w, h, win::TRUE);
}

void show_control(win::HWND dialog, int id, bool shown) {
  if (win::HWND c = win::GetDlgItem(dialog, id)) win::ShowWindow(c, shown ? win::SW_SHOWNA : win::SW_HIDE);
}

bool is_selected_row(ListViewState& s, int row) { return row == s.selected_row; }

bool same_day(const DosDate& a, const DosDate& b) { return a.day == b.day && a.month == b.month && a.year == b.year; }

std::string ansi(std::string text) {
  // Converted in place, which works because each OEM byte becomes one ANSI byte; an empty string
  // has nothing to convert.
  if (!text.empty()) win::OemToAnsi(text.c_str(), text.data());
  return text;
}

// The brush and colours of a cell or status-bar control (SET_LIST_CELL_COLOURS).
win::HBRUSH cell_colours(ListViewState& s, win::HDC dc, int id) {
  Session& session = session_of(s);
  // These control numbers lie below 100, where cell ids start, so they must be answered before the
  // id is split into row and column.
  if (id == 58 || id == 66 || id == 67 || id == 68 || id == 71) {
    win::SetTextColor(dc, win::RGB(0, 0, 0));
    win::SetBkColor(dc, win::RGB(192, 192, 192));
    return win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH));
  }
  const int row = list_cell_row(id), column = list_cell_column(id);
  ItemRecord* item = list_item_of_row(s, row);
  const bool mark = item && (item->flags & kItemDayMark);
  // Selection is tested first and wins over the red due date and the day mark; a marked
  // description keeps only its text colour when selected.
  if (is_selected_row(s, row)) {
    win::SetTextColor(dc, mark && column == 2 ? kMarkText : win::RGB(255, 255, 255));
    win::SetBkColor(dc, kSelectionColour);
    win::SetBkMode(dc, win::TRANSPARENT);
    return s.selection_brush;
  }
  win::SetBkColor(dc, kListColour);
  win::SetBkMode(dc, win::TRANSPARENT);
  // The whole kind is compared, so new-items mode shows no red. days_due gets a null text because
  // only its result counts here.
  if (item && session.client.item_kind == kTasks && column == 1 && !(item->flags & kItemDone) && s.host->days_due &&
      s.host->days_due(*item, nullptr)) {
    win::SetTextColor(dc, win::RGB(255, 0, 0));
    return s.list_brush;
  }
  if (mark && column == 2) {
    win::SetTextColor(dc, kMarkText);
    // Opaque mode paints maroon just behind the characters, while the returned brush leaves the
    // rest of the cell in the list colour.
    win::SetBkMode(dc, win::OPAQUE);
    win::SetBkColor(dc, kMaroon);
    return s.list_brush;
  }
  win::SetTextColor(dc, win::RGB(0, 0, 0));
  return s.list_brush;
}

void DRAW_LIST_CELL(ListViewState& s, win::HDC dc, int id, const std::string& text, win::UINT format, bool separator) {
  win::RECT r = GET_LIST_CELL_RECT(s.geometry, id);
  // cell_colours also sets the text colour and background mode on dc, so it must run before
  // DrawText.
  win::HBRUSH brush = cell_colours(s, dc, id);
  win::FillRect(dc, &r, brush);
  win::RECT t = r;
  t.left += 1;
  t.right -= 1;
  std::string shown = ansi(text);
  win::DrawText(dc, shown.c_str(), int(shown.size()), &t, format);
  if (separator) {
    // The pen is dotted, and opaque mode with a white background fills its gaps. Mode, colour and
    // pen are put back for the caller.
    const int mode = win::SetBkMode(dc, win::OPAQUE);
    const win::COLORREF back = win::SetBkColor(dc, win::RGB(255, 255, 255));
    win::HGDIOBJ old = win::SelectObject(dc, s.separator_pen);
    win::MoveTo(dc, r.left, r.top);
    win::LineTo(dc, r.right, r.top);
    win::SelectObject(dc, old);
    win::SetBkColor(dc, back);
    win::SetBkMode(dc, mode);
  }
}

void DRAW_STATUS_CELL(ListViewState& s, win::HDC dc, int id, int code, bool separator) {
  // A code without a text still draws, which wipes what the cell showed before.
  const int n = list_status_text(code);
  DRAW_LIST_CELL(s, dc, id, n && s.host->text ? s.host->text(n) : std::string(), win::DT_WORDBREAK, separator);
}

void DRAW_LIST_ROW(ListViewState& s, win::HDC dc, ItemRecord& item, int row) {
  ItemRecord* above = row > 0 ? list_item_of_row(s, row - 1) : nullptr;
  // A dotted line marks a change of day: it is drawn when the row above has another date or no
  // item, and never on row 0.
  const bool separator = row != 0 && !(above && same_day(above->date, item.date));
  ListRowTexts t = list_row_texts(s.texts, item);
  const win::UINT right = win::DT_RIGHT | win::DT_WORDBREAK;
  DRAW_LIST_CELL(s, dc, list_cell_id(row, 0), t.cells[0], right, separator);
  DRAW_LIST_CELL(s, dc, list_cell_id(row, 1), t.cells[1], right, separator);
  DRAW_LIST_CELL(s, dc, list_cell_id(row, 2), t.cells[2], win::DT_LEFT | win::DT_WORDBREAK, separator);
  DRAW_LIST_CELL(s, dc, list_cell_id(row, 3), t.cells[3], win::DT_LEFT | win::DT_SINGLELINE, separator);
  DRAW_STATUS_CELL(s, dc, list_cell_id(row, 4), t.status, separator);
}

void DRAW_LIST_HEADER(ListViewState& s, win::HDC dc) {
  Session& session = session_of(s);
  const ListGeometry& g = s.geometry;
  const int top = DLG_ITEM_RECT(s.window, 73).bottom - 1, bottom = DLG_ITEM_RECT(s.window, 72).top;
  win::HGDIOBJ old = win::SelectObject(dc, win::GetStockObject(win::BLACK_PEN));
  for (int column = 1; column < kListColumns; ++column) {
    // One pixel left of a column lies the gap between columns, which no cell fill covers; with the
    // default font x is 71, 142, 472 and 613.
    const int x = GET_COLUMN_LEFT(g, column) - 1;
    win::MoveTo(dc, x, top);
    win::LineTo(dc, x, bottom);
  }
  const auto first = list_header_texts(session.client.item_kind, session.intl.intl_flags & kIntlLookAheadOff);
  const int numbers[] = {first[0], first[1], 173, 174, 175};
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, win::RGB(0, 0, 0));
  for (int column = 0; column < kListColumns; ++column) {
    win::RECT r = GET_HEADER_CELL_RECT(g, column);
    win::FillRect(dc, &r, s.list_brush);
    std::string text = s.host->text ? s.host->text(numbers[column]) : std::string();
    win::DrawText(dc, text.c_str(), int(text.size()), &r, win::DT_CENTER | win::DT_WORDBREAK);
  }
  // Falls between the header cells, which end at 3 * h + 3, and row 0, which starts at 3 * h + 7:
  // with h = 16 that is 53, between 51 and 55.
  win::MoveTo(dc, 0, 3 * g.row_height + 5);
  win::LineTo(dc, g.last_width, 3 * g.row_height + 5);
  win::SelectObject(dc, old);
}

void paint(ListViewState& s) {
  win::PAINTSTRUCT ps;
  win::HDC dc = win::BeginPaint(s.window, &ps);
  win::HGDIOBJ old_font = win::SelectObject(dc, s.font);
  win::HGDIOBJ old_brush = win::SelectObject(dc, s.list_brush);
  DRAW_LIST_HEADER(s, dc);
  for (int row = 0; row < s.geometry.rows; ++row) {
    // Rows outside the invalid rectangle are skipped, so a single invalidated row costs one row of
    // drawing.
    win::RECT r = GET_LIST_ROW_RECT(s.geometry, row), meet{};
    if (!win::IntersectRect(&meet, &r, &ps.rcPaint)) continue;
    if (ItemRecord* item = list_item_of_row(s, row)) DRAW_LIST_ROW(s, dc, *item, row);
    else CLEAR_LIST_ROW(s, dc, row);
  }
  win::SelectObject(dc, old_brush);
  win::SelectObject(dc, old_font);
  win::EndPaint(s.window, &ps);
  // Every repaint also refreshes the status line and an open item window, so code that changes a
  // shown item only needs to invalidate the list.
  SHOW_ITEM_STATUS_LINE(s, s.selected_row);
  if (s.host->view_item_window && *s.host->view_item_window && win::IsWindow(*s.host->view_item_window))
    win::SendMessage(*s.host->view_item_window, MSG_VIEW_ITEM_REFRESH, 0, 0);
}

void draw_field(ListViewState& s, const win::DRAWITEMSTRUCT& di) {
  char buffer[81] = {};
  win::GetWindowText(di.hwndItem, buffer, sizeof buffer);
  const bool guest = di.CtlID == 68 && session_of(s).client.guest_access;
  win::HBRUSH fill = guest ? win::CreateSolidBrush(kMaroon) : win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH));
  win::FillRect(di.hDC, &di.rcItem, fill);
  // Only the created brush is deleted; the light grey one is a stock object.
  if (guest) win::DeleteObject(fill);
  win::SetBkMode(di.hDC, win::TRANSPARENT);
  win::SetTextColor(di.hDC, guest ? win::RGB(255, 255, 255) : win::RGB(0, 0, 0));
  win::RECT r = di.rcItem;
  win::DrawText(di.hDC, buffer, int(std::strlen(buffer)), &r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
}

void draw_tool_button(ListViewState& s, const win::DRAWITEMSTRUCT& di) {
  if (s.host->text_buttons && s.host->text_buttons()) return;
  for (const ToolPicture& p : kToolPictures) {
    if (p.id != int(di.CtlID)) continue;
    const bool enabled = !s.host->tool_button_state || s.host->tool_button_state(p.id) != 0;
    win::HINSTANCE instance = win::HINSTANCE(win::GetWindowWord(s.window, win::GWW_HINSTANCE));
    // Loaded for this one drawing and deleted below, so repeated repaints do not pile up bitmaps.
    win::HBITMAP picture = win::LoadBitmap(instance, enabled ? p.enabled : p.disabled);
    kit::DRAW_BITMAP_BUTTON(di.hDC, di.rcItem, 1, (di.itemState & win::ODS_SELECTED) != 0, picture, !enabled);
    if (picture) win::DeleteObject(picture);
  }
}

void resize(ListViewState& s, int width, int height) {
  LAYOUT_LIST_TOOL_BUTTONS(s, s.host->text_buttons && s.host->text_buttons());
  // The row count must be known before the slots are counted out, and MSG_RELAYOUT must come after
  // both: it runs step D, which fills the new slots from the day list.
  RESIZE_LIST_GEOMETRY(s.geometry, width, height);
  rows(s).set_count(s.geometry.rows);
  for (int id : {72, 68, 74, 76, 75, 71, 58, 70, 67}) {
    win::RECT r = DLG_ITEM_RECT(s.window, id);
    const int h = r.bottom - r.top;
    // Only the vertical place changes: control 72 sits on the bottom edge, 74, 75, 76 and 70 end 4
    // pixels above it and the others 5. For height 400 a control 20 high goes to 380, 376 or 375.
    const int y = id == 72 ? height - h : (id == 74 || id == 76 || id == 75 || id == 70) ? height - h - 4 : height - h - 5;
    move_control(s.window, id, r.left, y, r.right - r.left, h);
  }
  win::SendMessage(s.window, MSG_RELAYOUT, 0, 0);
  win::InvalidateRect(s.window, nullptr, win::TRUE);
}

void create(ListViewState& s) {
  ListViewHost& h = *s.host;
  s.list_brush = win::CreateSolidBrush(kListColour);
  s.selection_brush = win::CreateSolidBrush(kSelectionColour);
  s.separator_pen = win::CreatePen(win::PS_DOT, 1, win::RGB(128, 128, 128));
  // The table is measured and drawn with the font of control 66. The handle is borrowed from that
  // control, so destroy must not delete it.
  s.font = win::HFONT(win::SendDlgItemMessage(s.window, 66, win::WM_GETFONT, 0, 0));
  win::HDC dc = win::GetDC(s.window);
  win::HGDIOBJ old = s.font ? win::SelectObject(dc, s.font) : win::HGDIOBJ{};
  win::TEXTMETRIC tm{};
  win::GetTextMetrics(dc, &tm);
  if (old) win::SelectObject(dc, old);
  win::ReleaseDC(s.window, dc);
  SET_LIST_FONT_METRICS(s.geometry, tm.tmAveCharWidth, tm.tmPitchAndFamily, tm.tmHeight, tm.tmExternalLeading);
  s.item_texts.session = h.session;
  use_heap_reader(s.item_texts);
  s.texts.session = h.session;
  // today is a pointer, so a new date is seen at once, whereas the callbacks below are copied and
  // a later change in the host does not reach them.
  s.texts.today = h.today;
  s.texts.text = h.text;
  s.texts.date_text = h.date_text;
  s.texts.time_text = h.time_text;
  s.texts.days_due = h.days_due;
  s.texts.item_texts = &s.item_texts;
  rows(s).set_count(s.geometry.rows);
}

void destroy(ListViewState& s) {
  if (s.host->view_item_window && *s.host->view_item_window && win::IsWindow(*s.host->view_item_window))
    win::SendMessage(*s.host->view_item_window, win::WM_CLOSE, 0, 0);
  win::KillTimer(s.window, kListTimer);
  for (win::HGDIOBJ o : {win::HGDIOBJ(s.list_brush), win::HGDIOBJ(s.selection_brush), win::HGDIOBJ(s.separator_pen)})
    if (o) win::DeleteObject(o);
  if (s.popup) win::DestroyMenu(s.popup);
  s.popup = win::HMENU{};
}

// The selected row follows a click: the old and new rows repainted, the scroll position kept on the index.
void select_by_mouse(ListViewState& s, win::LPARAM lParam) {
  const int cell = list_item_cell_at(s, lParam);
  if (!cell) {
    session_of(s).ui.beep();
    return;
  }
  const int row = list_cell_row(cell);
  const int old = s.selected_row;
  s.selected_row = row;
  // Row and index move by the same amount: from row 4 at index 12, a click on row 2 gives 10.
  s.scroll_pos = std::clamp(s.scroll_pos + (row - old), 0, s.scroll_max);
  win::SetScrollPos(s.window, win::SB_VERT, s.scroll_pos, win::TRUE);
  // Both rows need repainting because cell colours depend on selected_row at the time of drawing.
  INVALIDATE_LIST_ROW(s, old);
  INVALIDATE_LIST_ROW(s, row);
  SHOW_ITEM_STATUS_LINE(s, row);
  Session& session = session_of(s);
  if ((session.client.item_kind & kNewItemsBit) && session.client.item_kind != (kENotes | kNewItemsBit)) {
    if (NavigatorHost* nav = navigator_host(); nav && nav->navigator_window)
      win::SendMessage(nav->navigator_window, MSG_NAVIGATOR_SHOW_DATE, 0, PACK_DATE(list_item_of_row(s, row)->date));
  }
}

}  // namespace

ListViewState* list_view_state(win::HWND view) { return win::GetPropObject<ListViewState>(view, kStateProperty); }

ItemRecord* list_item_of_row(ListViewState& s, int row) {
  if (row < 0 || row >= rows(s).count()) return nullptr;
  return rows(s).GET_ITEM_ROW(row);
}

ItemRecord* list_selected_item(ListViewState& s) { return list_item_of_row(s, s.selected_row); }

int list_item_cell_at(ListViewState& s, win::LPARAM lParam) {
  const int cell = HIT_TEST_LIST(s.geometry, win::POINT{win::LOWORD(lParam), win::HIWORD(lParam)});
  const int row = cell ? list_cell_row(cell) : -1;
  // A click on an empty row counts as outside the table, though the geometry alone would accept
  // it.
  return row >= 0 && row < s.geometry.rows && list_item_of_row(s, row) ? cell : 0;
}

void SHOW_ITEM_IN_ROW(ListViewState& s, ItemRecord* item, int row) {
  rows(s).SET_ITEM_ROW(item, row);
  INVALIDATE_LIST_ROW(s, row);
}

void INVALIDATE_LIST_ROW(ListViewState& s, int row) {
  if (!s.window || row < 0) return;
  win::RECT r = GET_LIST_ROW_RECT(s.geometry, row);
  win::InvalidateRect(s.window, &r, win::FALSE);
}

void CLEAR_LIST_ROW(ListViewState& s, win::HDC dc, int row) {
  rows(s).CLEAR_ITEM_ROW(row);
  // With a null dc only the slot is emptied and nothing is painted.
  if (!dc) return;
  for (int column = 0; column < kListColumns; ++column) {
    win::RECT r = GET_LIST_CELL_RECT(s.geometry, list_cell_id(row, column));
    win::FillRect(dc, &r, s.list_brush);
  }
}

void SHOW_ITEM_STATUS_LINE(ListViewState& s, int row) {
  if (!s.window) return;
  ItemRecord* item = list_item_of_row(s, row);
  win::SetDlgItemText(s.window, 66, ansi(list_status_line(s.texts, item)).c_str());
  win::SetDlgItemText(s.window, 71, ansi(list_time_line(s.texts, item)).c_str());
}

void REDRAW_ROW_STATUS(ListViewState& s, ItemRecord* item, int row) {
  if (!item || !s.window) return;
  win::HDC dc = win::GetDC(s.window);
  win::HGDIOBJ old = win::SelectObject(dc, s.font);
  // Filling the status cell wipes the dotted line along its top, so the separator is worked out
  // again as in DRAW_LIST_ROW.
  ItemRecord* above = row > 0 ? list_item_of_row(s, row - 1) : nullptr;
  DRAW_STATUS_CELL(s, dc, list_cell_id(row, 4), GET_LIST_STATUS(session_of(s), *item),
                   row != 0 && !(above && same_day(above->date, item->date)));
  win::SelectObject(dc, old);
  win::ReleaseDC(s.window, dc);
}

void SHOW_LIST_FROM(ListViewState& s, ItemRecord* item, bool forward, int count) {
  DayList& list = day_list(s);
  int start = 0;
  if (!forward) {
    const int at = list.position_of(item);
    // An item not in the list counts from the end when going back, and from the start when going
    // forward.
    start = std::max(0, (at < 0 ? list.size() : at) - count);
  } else {
    const int at = std::max(0, list.position_of(item));
    // Stops at the last item so that a non-empty list fills at least one row: with 40 items, 14 on
    // from index 28 would be 42 and becomes 39.
    start = std::min(at + count, std::max(0, list.size() - 1));
  }
  rows(s).set_count(s.geometry.rows);
  for (int row = 0; row < s.geometry.rows; ++row) {
    const int i = start + row;
    if (i < list.size()) SHOW_ITEM_IN_ROW(s, &list[i], row);
    else {
      rows(s).CLEAR_ITEM_ROW(row);
      INVALIDATE_LIST_ROW(s, row);
    }
  }
  s.selected_row = 0;
}

ItemRecord* FIND_LIST_NEIGHBOUR(ListViewState& s, ItemRecord* item, bool after) {
  DayList& list = day_list(s);
  const int at = list.position_of(item);  // the list node itself: two owners' items may share an offset
  if (at < 0) return nullptr;
  // Going after expects the item of row 1, not of the last row: with 14 rows and index 1 in row 1
  // the result is 14, just below the last row, which shows 13.
  const int i = after ? at + s.geometry.rows - 1 : at - 1;
  return i >= 0 && i < list.size() ? &list[i] : nullptr;
}

// Returns the row to select and leaves selected_row and scroll_pos to the caller. When the
// selection runs off the top or bottom, the slots shift by one and a neighbour fills the freed
// slot. Moving up from the first item beeps; moving down from the last item returns the row
// silently.
int MOVE_LIST_SELECTION(ListViewState& s, int direction, int row) {
  Session& session = session_of(s);
  DayList& list = day_list(s);
  const bool up = direction == 0 || direction == win::VK_UP, down = direction == 1 || direction == win::VK_DOWN;
  ItemRecord* item = list_item_of_row(s, row);
  if (up) {
    if (!item || list.position_of(item) == 0) {
      session.ui.beep();
      return row;
    }
    if (row > 0) return row - 1;
    ItemRecord* before = FIND_LIST_NEIGHBOUR(s, item, false);
    if (!before) return row;
    // The slots shift first, since SET_ITEM_ROW would otherwise overwrite the item still in row 0.
    rows(s).SCROLL_ITEM_ROWS_UP();
    rows(s).SET_ITEM_ROW(before, 0);
    win::InvalidateRect(s.window, nullptr, win::FALSE);
    return 0;
  }
  if (down) {
    const int last = s.geometry.rows - 1;
    if (row == last) {
      ItemRecord* next = FIND_LIST_NEIGHBOUR(s, list_item_of_row(s, last > 0 ? 1 : 0), last > 0);
      // A window of one row has no row 1 to start from, so the next item is taken directly from
      // the list.
      if (last == 0) next = item && list.position_of(item) + 1 < list.size() ? &list[list.position_of(item) + 1] : nullptr;
      if (!next) return row;
      rows(s).SCROLL_ITEM_ROWS_DOWN();
      rows(s).SET_ITEM_ROW(next, last);
      win::InvalidateRect(s.window, nullptr, win::FALSE);
      return row;
    }
    return list_item_of_row(s, row + 1) ? row + 1 : row;
  }
  session.ui.beep();
  return row;
}

void LIST_VSCROLL(ListViewState& s, int request, int thumb) {
  DayList& list = day_list(s);
  int p = s.scroll_pos;
  const int old = s.selected_row;
  auto line_repaint = [&] {
    INVALIDATE_LIST_ROW(s, old);
    INVALIDATE_LIST_ROW(s, s.selected_row);
  };
  switch (request) {
    case win::SB_LINEUP:
      if (p > 0) {
        p -= 1;
        s.selected_row = MOVE_LIST_SELECTION(s, 0, s.selected_row);
        line_repaint();
      } else {
        MOVE_LIST_SELECTION(s, 0, s.selected_row);  // the first item: the beep
      }
      break;
    case win::SB_LINEDOWN:
      if (list.size() > 1 && p < s.scroll_max) {
        p = std::min(p + 1, s.scroll_max);
        s.selected_row = MOVE_LIST_SELECTION(s, 1, s.selected_row);
        line_repaint();
      }
      break;
    case win::SB_PAGEUP:
      SHOW_LIST_FROM(s, list_item_of_row(s, 0), false, s.geometry.rows);
      p = std::max(0, list.position_of(list_item_of_row(s, 0)));
      break;
    case win::SB_PAGEDOWN:
      // Paging goes on only while the last row is filled; an empty one means that the end of the
      // list is already visible.
      if (list_item_of_row(s, s.geometry.rows - 1)) {
        SHOW_LIST_FROM(s, list_item_of_row(s, 0), true, s.geometry.rows);
        p = std::max(0, list.position_of(list_item_of_row(s, 0)));
      }
      break;
    case win::SB_THUMBPOSITION:
      // thumb is tested against the list size too, because scroll_max is 1 even for a single item.
      if (!list.empty() && thumb <= s.scroll_max && thumb < list.size()) {
        p = thumb;
        SHOW_LIST_FROM(s, &list[0], true, thumb);
      }
      break;
    default: break;
  }
  // The position is the selected item's index in the list, whatever moved it.
  if (ItemRecord* selected = list_selected_item(s)) p = std::max(0, list.position_of(selected));
  s.scroll_pos = std::clamp(p, 0, s.scroll_max);
  win::SetScrollPos(s.window, win::SB_VERT, s.scroll_pos, win::TRUE);
  SHOW_ITEM_STATUS_LINE(s, s.selected_row);
}

void LAYOUT_LIST_TOOL_BUTTONS(ListViewState& s, bool text_buttons) {
  win::HWND d = s.window;
  win::RECT strip = DLG_ITEM_RECT(d, 73);
  if (text_buttons) {
    const int left = DLG_ITEM_RECT(d, 650).right;
    move_control(d, 73, left, strip.top, strip.right - left, strip.bottom - strip.top);
    for (int id : kLabelButtons) show_control(d, id, true);
    for (int id : kBitmapButtons) show_control(d, id, false);
    return;
  }
  // Rounded down to a multiple of 6 so that six buttons of x / 6 fill the space exactly: a strip
  // starting at 500 moves to 498 and each button is 83 wide.
  const int x = strip.left / 6 * 6;
  move_control(d, 73, x, strip.top, strip.right - x, strip.bottom - strip.top);
  for (int id : kLabelButtons) show_control(d, id, false);
  int at = 0;
  for (int id : kBitmapButtons) {
    move_control(d, id, at, strip.top, x / 6, strip.bottom - strip.top - 1);
    show_control(d, id, true);
    at += x / 6;
  }
}

win::BOOL RARERARDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // The state must be attached before the lookup below, or this first use would find none.
  if (message == win::WM_INITDIALOG)
    win::SetPropObject(hwnd, kStateProperty, win::ParamPtr<ListViewState>(static_cast<win::DWORD>(lParam)));
  ListViewState* s = list_view_state(hwnd);
  if (message == win::WM_NCDESTROY) win::RemovePropObject(hwnd, kStateProperty);
  // Messages before WM_INITDIALOG have no state, and after WM_DESTROY the cleared window no longer
  // matches; both are left to default handling.
  if (!s || (message != win::WM_INITDIALOG && s->window != hwnd)) return win::FALSE;
  switch (message) {
    case win::WM_INITDIALOG: {
      s->window = hwnd;
      if (s->host->list_view) *s->host->list_view = hwnd;
      create(*s);
      // Needs the metrics and the text source from create. The resize comes last so that the rows
      // fit the final client area.
      LIST_CREATE_STEPS(*s);
      win::RECT r{};
      win::GetClientRect(hwnd, &r);
      resize(*s, r.right, r.bottom);
      // False keeps the dialog manager from moving the focus that step D has set.
      return win::FALSE;
    }
    case win::WM_SIZE:
      resize(*s, win::LOWORD(lParam), win::HIWORD(lParam));
      return win::TRUE;
    case win::WM_SETFOCUS:
      win::SetFocus(win::GetDlgItem(hwnd, kListFocusButton));
      return win::TRUE;
    case win::WM_GETDLGCODE:
      win::SetWindowLong(hwnd, win::DWL_MSGRESULT, win::DLGC_WANTALLKEYS);
      return win::TRUE;
    case win::WM_PAINT: {
      WaitCursor wait(session_of(*s).ui);
      paint(*s);
      return win::TRUE;
    }
    case win::WM_DRAWITEM: {
      const win::DRAWITEMSTRUCT& di = *win::ParamPtr<const win::DRAWITEMSTRUCT>(static_cast<win::DWORD>(lParam));
      if (di.CtlID == 67 || di.CtlID == 68) draw_field(*s, di);
      else draw_tool_button(*s, di);
      return win::TRUE;
    }
    case win::WM_CTLCOLOR: {
      const win::HDC dc = win::HDC(wParam);
      const win::WORD kind = win::HIWORD(static_cast<win::DWORD>(lParam));
      // The brush handle itself is the return value here; this message does not go through
      // DWL_MSGRESULT.
      if (kind == win::CTLCOLOR_DLG) return static_cast<win::BOOL>(static_cast<win::WORD>(s->list_brush));
      if (kind != win::CTLCOLOR_STATIC) return win::FALSE;
      const int id = win::GetDlgCtrlID(win::HWND(win::LOWORD(static_cast<win::DWORD>(lParam))));
      return static_cast<win::BOOL>(static_cast<win::WORD>(cell_colours(*s, dc, id)));
    }
    case win::WM_VSCROLL:
      LIST_VSCROLL(*s, int(wParam), win::LOWORD(static_cast<win::DWORD>(lParam)));
      return win::TRUE;
    case win::WM_LBUTTONDOWN:
      select_by_mouse(*s, lParam);
      return win::TRUE;
    case win::WM_DESTROY:
      destroy(*s);
      // The host's handle is cleared only if it still names this window, so a newer view keeps its
      // own.
      if (s->host->list_view && *s->host->list_view == hwnd) *s->host->list_view = win::HWND{};
      // Cleared last because destroy needs the handle for KillTimer; from here on
      // INVALIDATE_LIST_ROW and SHOW_ITEM_STATUS_LINE do nothing.
      s->window = win::HWND{};
      return win::TRUE;
  }
  if (list_reload_message(*s, message, wParam, lParam)) return win::TRUE;
  if (list_command_message(*s, message, wParam, lParam)) return win::TRUE;
  return win::FALSE;
}

win::HWND open_list_view(ListViewHost& host, win::HINSTANCE instance, win::HWND parent) {
  // The host owns the state and the window only holds a pointer to it, so the host must outlive
  // the window, and an earlier view must be closed before this replaces its state.
  host.view = std::make_unique<ListViewState>();
  host.view->host = &host;
  win::ParamRef<ListViewState> state(host.view.get());
  return win::CreateDialogParam(instance, "RarErarDlg", parent, RARERARDLG, state);
}

}  // namespace mrv::views

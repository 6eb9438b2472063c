/*
 * Lays out an edit's text afresh for each caret move, scroll, hit test and paint: these build an
 * EditView through edit_view from the window's text, font, style and client size, so no layout is
 * kept between calls. Caret moves and scrolling write the offsets into the EditState they are
 * given; painting and hit testing read them, and must apply them alike or a click lands beside the
 * character drawn there. After the text gets shorter keep_caret_shown has to run, since it also
 * pulls caret and anchor back inside the text.
 */
#include "platform/win/controls/edit_view.h"

#include <algorithm>

#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/core/focus.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_constants.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/gdi/text.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

constexpr int kMargin = 2;
constexpr int kScrollScale = 100;  // the vertical bar's range; its position is the share scrolled

bool wraps(HWND hwnd) { return is_multiline(hwnd) && !(edit_style(hwnd) & (ES_AUTOHSCROLL | WS_HSCROLL)); }

// The largest first line that still fills the control: 10 lines in 4 rows give 6, and 3 lines in 4
// rows give 0.
int max_top(const EditView& v) { return std::max(static_cast<int>(v.lines.size()) - v.rows, 0); }

void follow_with_bar(HWND hwnd, const EditView& v, const EditState& s) {
  if (!is_multiline(hwnd) || !(edit_style(hwnd) & WS_VSCROLL)) return;
  int most = max_top(v);
  // With all lines in sight `most` is 0 and must not become the divisor. Otherwise top 3 of at
  // most 12 gives position 25.
  int pos = most ? MulDiv(std::min<int>(s.top, most), kScrollScale, most) : 0;
  if (GetScrollPos(hwnd, SB_VERT) != pos) SetScrollPos(hwnd, SB_VERT, pos, TRUE);
}

// Draws text[from, to) of a line, the pieces between tabs each at once; a selected tab is a highlighted gap.
void draw_run(HDC hdc, const EditView& v, std::size_t start, std::size_t from, std::size_t to, int x0, int y,
              const RECT& clip, bool selected) {
  // The loop runs on to i == to so that the piece after the last tab is drawn too. "ab\tc" draws
  // "ab" at i = 2 and "c" at i = 4.
  std::size_t piece = from;
  for (std::size_t i = from; i <= to; ++i) {
    if (i < to && v.shown[i] != '\t') continue;
    // Measured from the line's start, not from `from`, because the tab stops count from there.
    int x = x0 + run_width(v.shown, start, piece, v.widths);
    if (i > piece)
      ExtTextOut(hdc, x, y, ETO_CLIPPED, &clip, v.shown.c_str() + piece, static_cast<UINT>(i - piece), nullptr);
    if (i < to && selected) {
      int left = x0 + run_width(v.shown, start, i, v.widths);
      RECT gap{left, y, std::min(left + advance_at(v.widths, '\t', left - x0), clip.right), clip.bottom};
      HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
      FillRect(hdc, &gap, highlight);
      DeleteObject(highlight);
    }
    piece = i + 1;
  }
}

}  // namespace

DWORD edit_style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
bool is_multiline(HWND hwnd) { return (edit_style(hwnd) & ES_MULTILINE) != 0; }
std::string& edit_text(HWND hwnd) { return find_window(hwnd)->text; }

std::size_t EditView::line_of(std::size_t pos) const {
  auto after =
      std::upper_bound(lines.begin(), lines.end(), pos, [](std::size_t p, const EditLine& l) { return p < l.start; });
  return after == lines.begin() ? 0 : static_cast<std::size_t>(after - lines.begin()) - 1;
}

int EditView::x_of(std::size_t pos) const {
  const EditLine& l = lines[line_of(pos)];
  // A pos between the CR and LF of a hard break is measured as the end of the line's text.
  return run_width(shown, l.start, std::min(pos, l.end), widths);
}

// The nearest gap between characters: with characters 10 wide, x = 14 gives the gap before the
// second one and x = 16 the gap after it.
std::size_t EditView::pos_at(std::size_t line, int x) const {
  const EditLine& l = lines[std::min(line, lines.size() - 1)];
  int left = 0;
  std::size_t i = l.start;
  for (; i < l.end; ++i) {
    int w = advance_at(widths, shown[i], left);
    if (x < left + w / 2) break;
    left += w;
  }
  // A soft break's end is the next line's start: a caret there stands on the next line.
  if (l.soft && i == l.end && i > l.start && line + 1 < lines.size()) --i;
  return i;
}

std::size_t EditView::line_at(const EditState& s, int y) const {
  // A y above the lines gives the line before the first in sight; plain division would round a
  // small negative offset to 0 and stay on the first.
  int k = s.top + (y >= format.top ? (y - format.top) / line_height : -1);
  return static_cast<std::size_t>(std::clamp(k, 0, static_cast<int>(lines.size()) - 1));
}

EditView edit_view(HWND hwnd, const EditState& s, const std::string* text) {
  EditView v;
  const std::string& t = text ? *text : edit_text(hwnd);
  bool multi = is_multiline(hwnd);
  // The mask is as long as the text, so a position in `shown` is the same position in the text.
  v.shown = s.password && !multi ? std::string(t.size(), static_cast<char>(s.password)) : t;
  HDC hdc = GetDC(hwnd);
  HFONT old = select_control_font(hdc, hwnd);
  GetCharWidth(hdc, 0, 255, v.widths.data());
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, old);
  ReleaseDC(hwnd, hdc);
  // Has to follow GetCharWidth, which fills this entry with the font's own width.
  v.widths['\t'] = 8 * tm.tmAveCharWidth;  // the stops of Windows: every 32 dialog units
  v.line_height = std::max(tm.tmHeight, 1);
  RECT client;
  GetClientRect(hwnd, &client);
  int top = multi ? 1 : (rect_height(client) - v.line_height) / 2;
  // Keeps the rectangle at least one pixel wide and high. A width of 0 would make break_lines stop
  // wrapping in a very narrow control.
  v.format = {kMargin, top, std::max(client.right - kMargin, kMargin + 1), std::max(client.bottom, top + 1)};
  v.rows = multi ? std::max(rect_height(v.format) / v.line_height, 1) : 1;
  if (multi)
    v.lines = break_lines(v.shown, v.widths, rect_width(v.format), wraps(hwnd));
  else
    v.lines = {EditLine{0, v.shown.size(), v.shown.size(), false}};
  return v;
}

void keep_caret_shown(HWND hwnd, EditState& s) {
  EditView v = edit_view(hwnd, s);
  std::size_t length = edit_text(hwnd).size();
  s.caret = static_cast<WORD>(std::min<std::size_t>(s.caret, length));
  s.anchor = static_cast<WORD>(std::min<std::size_t>(s.anchor, length));
  int line = static_cast<int>(v.line_of(s.caret));
  int top = std::min<int>(s.top, max_top(v));
  if (line < top) top = line;
  if (line >= top + v.rows) top = line - v.rows + 1;
  s.top = static_cast<WORD>(top);
  if (wraps(hwnd)) {
    s.left = 0;
  } else {
    int x = v.x_of(s.caret), room = rect_width(v.format);
    int left = s.left;
    if (x < left) left = x;
    // Leaves the last column for the caret, one pixel wide: with room 100 and x = 120, left
    // becomes 21 and the caret is drawn at 99.
    if (x > left + room - 1) left = x - room + 1;
    s.left = static_cast<WORD>(std::max(left, 0));
  }
  follow_with_bar(hwnd, v, s);
}

void scroll_lines(HWND hwnd, EditState& s, int lines) {
  EditView v = edit_view(hwnd, s);
  // The caret stays where it is and may go out of sight.
  s.top = static_cast<WORD>(std::clamp(s.top + lines, 0, max_top(v)));
  follow_with_bar(hwnd, v, s);
}

std::size_t edit_pos_at(HWND hwnd, const EditState& s, POINT client) {
  EditView v = edit_view(hwnd, s);
  return v.pos_at(v.line_at(s, client.y), client.x - v.format.left + s.left);
}

void paint_edit(HWND hwnd, HDC hdc) {
  EditState s = control_state<EditState>(hwnd);
  EditView v = edit_view(hwnd, s);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(hdc, &client, control_brush(hwnd, hdc, CTLCOLOR_EDIT));
  HFONT old = select_control_font(hdc, hwnd);
  bool focused = GetFocus() == hwnd;
  std::size_t sel_from = std::min(s.caret, s.anchor), sel_to = std::max(s.caret, s.anchor);
  // Without the focus the selection is kept but not drawn, unless ES_NOHIDESEL asks for it.
  if (!focused && !(edit_style(hwnd) & ES_NOHIDESEL)) sel_from = sel_to = 0;
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  // Read after the grey of a disabled control is set, as each unselected part goes back to this
  // colour.
  COLORREF ink = GetTextColor(hdc);
  SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
  // One line more than `rows`, for the line cut off by the bottom edge.
  std::size_t last = std::min<std::size_t>(s.top + v.rows + 1, v.lines.size());
  for (std::size_t k = s.top; k < last; ++k) {
    const EditLine& l = v.lines[k];
    int y = v.format.top + static_cast<int>(k - s.top) * v.line_height;
    RECT clip{v.format.left, y, v.format.right, std::min(y + v.line_height, client.bottom)};
    int x0 = v.format.left - s.left;
    std::size_t cuts[4] = {l.start, std::clamp(sel_from, l.start, l.end), std::clamp(sel_to, l.start, l.end), l.end};
    for (int part = 0; part < 3; ++part) {
      if (cuts[part + 1] <= cuts[part]) continue;
      bool selected = part == 1;
      SetBkMode(hdc, selected ? OPAQUE : TRANSPARENT);
      SetTextColor(hdc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
      draw_run(hdc, v, l.start, cuts[part], cuts[part + 1], x0, y, clip, selected);
    }
  }
  std::size_t caret_line = v.line_of(s.caret);
  if (focused && caret_line >= s.top && caret_line < s.top + static_cast<std::size_t>(v.rows)) {
    // Blanks hanging past the right edge would otherwise take the caret out of the control.
    int x = std::min(v.format.left - s.left + v.x_of(s.caret), client.right - 1);
    int y = v.format.top + static_cast<int>(caret_line - s.top) * v.line_height;
    RECT caret{x, y, x + 1, y + v.line_height};
    FillRect(hdc, &caret, HBRUSH(GetStockObject(BLACK_BRUSH)));
  }
  SelectObject(hdc, old);
}

}  // namespace mrv::win

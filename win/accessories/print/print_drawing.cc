/*
 * Turns page units into device calls on the job's printer context, scaling through the job and,
 * for pattern rectangles, on into dots. Text and shades start at the current position, so a move
 * has to come before them. Output is held back while the job cannot draw, but column_no and
 * line_no are updated outside that test, so layout that depends on them stays the same. Fonts and
 * colours stay selected on the device until another call replaces them.
 */
#include "win/accessories/print/print_drawing.h"

#include <algorithm>

#include "platform/win/win16.h"

namespace mrv::accessories {
namespace {

bool drawing(const PrintJob& job) { return job.active && job.state != kNoJob && job.printer_dc; }

win::POINT position(const PrintJob& job) {
  // The position comes back packed, x in the low word and y in the high one. Going through short
  // keeps the sign: 0xFFF6 is -10, not 65526.
  win::DWORD p = win::GetCurrentPosition(job.printer_dc);
  return {static_cast<short>(win::LOWORD(p)), static_cast<short>(win::HIWORD(p))};
}

void text_out(PrintJob& job, std::string_view text) {
  // With the update-current-position alignment the 0, 0 is ignored and the text begins where the
  // last move or text ended.
  if (drawing(job) && !text.empty()) win::TextOut(job.printer_dc, 0, 0, text.data(), static_cast<int>(text.size()));
}

void select(PrintJob& job, PrintFont font) {
  if (!drawing(job)) return;
  // A font that was not made falls back to the body font; if that is missing too, the font already
  // selected stays.
  win::HFONT f = job.fonts[font] ? job.fonts[font] : job.fonts[kFontBody];
  if (f) win::SelectObject(job.printer_dc, f);
}

void text_colour(PrintJob& job, win::COLORREF c) {
  if (drawing(job) && job.colour) win::SetTextColor(job.printer_dc, c);
}

// A pattern rectangle in dots at the page rectangle's scaled place, raised to 0 where it lies left of or above
// the page.
void pattern_rect(PrintJob& job, int x, int y, int w, int h, int style, int percent) {
  win::PRECT_STRUCT r;
  // Only the corner is raised to 0; the size is converted by itself and keeps its full value. So x
  // -240 with w 480 starts at dot 0 and is still 480 units wide.
  r.prPosition = {static_cast<int>(std::max(0L, TWIPS_TO_DOTS_X(job.SCALE_PRINT_X(x)))),
                  static_cast<int>(std::max(0L, TWIPS_TO_DOTS_Y(job.SCALE_PRINT_Y(y))))};
  r.prSize = {static_cast<int>(TWIPS_TO_DOTS_X(job.SCALE_PRINT_X(w))), static_cast<int>(TWIPS_TO_DOTS_Y(job.SCALE_PRINT_Y(h)))};
  r.prStyle = static_cast<win::WORD>(style);
  r.prPattern = static_cast<win::WORD>(percent);
  win::Escape(job.printer_dc, win::DRAWPATTERNRECT, sizeof r, &r, nullptr);
}

}  // namespace

void PRINT_MOVE_TO_X(PrintJob& job, int x) {
  // The y read back is already in device coordinates, so only x is scaled; scaling y again would
  // move the line.
  if (drawing(job)) win::MoveTo(job.printer_dc, job.SCALE_PRINT_X(x), position(job).y);
}

void PRINT_MOVE_BY(PrintJob& job, int dx, int dy) {
  if (!drawing(job)) return;
  win::POINT p = position(job);
  win::MoveTo(job.printer_dc, p.x + job.SCALE_PRINT_X(dx), p.y + job.SCALE_PRINT_Y(dy));
}

// Without a zero byte find gives npos, and the minimum then picks the whole length.
void PRINT_TEXT(PrintJob& job, std::string_view text) { text_out(job, text.substr(0, std::min(text.find('\0'), text.size()))); }

void PRINT_CHAR(PrintJob& job, char c) {
  // Counted before the drawing test in text_out, so a job without output keeps the same columns; a
  // backspace (8) takes one off.
  job.column_no += c == 8 ? -1 : 1;
  text_out(job, std::string_view(&c, 1));
}

void PRINT_TEXT_N(PrintJob& job, std::string_view text, int n) {
  // Must come before the cast below, where a negative n would become a huge count.
  if (n <= 0) return;
  PRINT_TEXT(job, text.substr(0, std::min(text.size(), static_cast<std::size_t>(n))));
}

void PRINT_BYTES(PrintJob& job, std::string_view bytes, int n) {
  // Unlike PRINT_TEXT this does not stop at a zero byte, and each byte moves column_no.
  for (int i = 0; i < n && i < static_cast<int>(bytes.size()); ++i) PRINT_CHAR(job, bytes[static_cast<std::size_t>(i)]);
}

void PRINT_CHAR_TIMES(PrintJob& job, char c, int n) {
  for (int i = 0; i < n; ++i) PRINT_CHAR(job, c);
}

void PRINT_NEXT_LINE(PrintJob& job) {
  job.column_no = 0;
  ++job.line_no;
  // The baseline is computed from line_no, not from the current position, so moves made within a
  // line do not add up: line_no 2 becomes 3 and y 360.
  job.PRINT_MOVE_TO(job.printer_dc, 0, job.line_no * kPrintLineHeight);
}

void PRINT_VERTICAL_TEXT(PrintJob& job, int x, int y, int n, std::string_view text, int step) {
  for (int i = 0; i < n && i < static_cast<int>(text.size()) && text[static_cast<std::size_t>(i)]; ++i) {
    // The step is added before the first character: y 100 with step 80 prints at 180, 260 and so
    // on. The full move each time also undoes the advance in x that the text made.
    y += step;
    job.PRINT_MOVE_TO(job.printer_dc, x, y);
    char c = text[static_cast<std::size_t>(i)];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    text_out(job, std::string_view(&c, 1));
  }
}

void PRINT_LINE_RULE(PrintJob& job, int x, int y, int w, int h) {
  if (!drawing(job) || job.draft_mode) return;
  if (job.pattern_rects_300) {
    pattern_rect(job, x, y, w, h, 0, 0);
    return;
  }
  // A thin side is flattened to 0 so that the line runs straight: 5 x 300 goes from (x, y) to (x,
  // y + 300) instead of slanting by 5. The pen then sets the thickness.
  if (w <= 10) w = 0;
  if (h <= 10) h = 0;
  win::MoveTo(job.printer_dc, job.SCALE_PRINT_X(x), job.SCALE_PRINT_Y(y));
  win::LineTo(job.printer_dc, job.SCALE_PRINT_X(x + w), job.SCALE_PRINT_Y(y + h));
}

void PRINT_BOX_FRAME(PrintJob& job, int left, int top, int right, int bottom) {
  int t = job.rule_thickness;
  PRINT_LINE_RULE(job, left, top, t, bottom - top);
  PRINT_LINE_RULE(job, left, top, right - left, t);
  // The right and bottom rules lie outside the box and run t longer to close the corner: with left
  // 0, right 100 and t 5 the bottom rule is 105 long, up to the right rule's outer edge.
  PRINT_LINE_RULE(job, right, top, t, bottom + t - top);
  PRINT_LINE_RULE(job, left, bottom, right + t - left, t);
}

void PRINT_SHADE_BOX(PrintJob& job, int w, int h, bool outline) {
  if (!drawing(job) || job.draft_mode) return;
  // The corner is the current position, already scaled, so only w and h are scaled below.
  win::POINT at = position(job);
  if (job.pattern_rects_300) {
    win::PRECT_STRUCT r;
    r.prPosition = {static_cast<int>(std::max(0L, TWIPS_TO_DOTS_X(at.x))), static_cast<int>(std::max(0L, TWIPS_TO_DOTS_Y(at.y)))};
    r.prSize = {static_cast<int>(TWIPS_TO_DOTS_X(job.SCALE_PRINT_X(w))), static_cast<int>(TWIPS_TO_DOTS_Y(job.SCALE_PRINT_Y(h)))};
    r.prStyle = 2;
    r.prPattern = job.dark_shade ? 20 : 10;
    win::Escape(job.printer_dc, win::DRAWPATTERNRECT, sizeof r, &r, nullptr);
    return;
  }
  win::HBRUSH brush = win::SelectObject(job.printer_dc, job.dark_shade ? job.shade_brush : job.fill_brush);
  // Rectangle draws its border with the selected pen: a white one hides it, while with outline the
  // current pen stays and shows. The old pen and brush are put back afterwards.
  win::HPEN pen = outline ? win::HPEN{} : win::SelectObject(job.printer_dc, job.white_pen);
  win::Rectangle(job.printer_dc, at.x, at.y, at.x + job.SCALE_PRINT_X(w), at.y + job.SCALE_PRINT_Y(h));
  if (!outline) win::SelectObject(job.printer_dc, pen);
  win::SelectObject(job.printer_dc, brush);
}

void PRINT_SHADED_HEADER_BOX(PrintJob& job, int left, int top, int band_bottom, int right, int bottom) {
  // The shade needs this move, and it goes down before the frames so that it cannot cover their
  // rules.
  job.PRINT_MOVE_TO(job.printer_dc, left, top);
  PRINT_SHADE_BOX(job, right - left, band_bottom - top, false);
  PRINT_BOX_FRAME(job, left, top, right, bottom);
  PRINT_BOX_FRAME(job, left, top, right, band_bottom);
}

void PRINT_HEADING_BAND(PrintJob& job) {
  int y = job.line_no * kPrintLineHeight;
  PRINT_BOX_FRAME(job, 0, y - 100, 1872, y + 10);
  job.PRINT_MOVE_TO(job.printer_dc, 0, y - 100);
  PRINT_SHADE_BOX(job, 1872, 130, true);
  // Leaves the position on the line's baseline, 200 in, with the heading font selected, so the
  // caller can write the heading at once.
  job.PRINT_MOVE_TO(job.printer_dc, 200, y);
  SELECT_PRINT_HEAD13_FONT(job, true);
}

void PRINT_FULL_BAND(PrintJob& job) {
  int y = job.line_no * kPrintLineHeight;
  job.PRINT_MOVE_TO(job.printer_dc, 0, y - 90);
  PRINT_SHADE_BOX(job, 5740, 110, false);
  // Drawn after the shade, and no move follows, so the caller has to set the text position itself.
  PRINT_BOX_FRAME(job, 0, y - 90, 5740, y + 20);
  SELECT_PRINT_HEAD11_FONT(job, true);
}

void SELECT_PRINT_LARGE_FONT(PrintJob& job) { select(job, kFontLarge); }
void SELECT_PRINT_MEDIUM_FONT(PrintJob& job) { select(job, kFontMedium); }
void SELECT_PRINT_BODY_FONT(PrintJob& job) { select(job, kFontBody); }
void SELECT_PRINT_BODY_STRONG_FONT(PrintJob& job) { select(job, kFontBodyStrong); }
void SELECT_PRINT_COMPRESSED_FONT(PrintJob& job) { select(job, kFontCompressed); }
void SELECT_PRINT_SMALL_FONT(PrintJob& job) { select(job, kFontSmall); }
void SELECT_PRINT_HEAD11_FONT(PrintJob& job, bool bold) { select(job, bold ? kFontHead11Bold : kFontHead11); }
void SELECT_PRINT_HEAD13_FONT(PrintJob& job, bool bold) { select(job, bold ? kFontHead13Bold : kFontHead13); }
void SELECT_PRINT_HEAD15_FONT(PrintJob& job, bool bold) { select(job, bold ? kFontHead15Bold : kFontHead15); }
void SET_PRINT_TEXT_BLUE(PrintJob& job) { text_colour(job, win::RGB(0, 0, 127)); }
void SET_PRINT_TEXT_GREEN(PrintJob& job) { text_colour(job, win::RGB(0, 255, 0)); }
void SET_PRINT_TEXT_RED(PrintJob& job) { text_colour(job, win::RGB(255, 0, 0)); }
void SET_PRINT_TEXT_BLACK(PrintJob& job) { text_colour(job, win::RGB(0, 0, 0)); }

void UPCASE_TEXT(std::string& text) {
  // A plain range test, independent of the locale: accented bytes above 127 stay as they are.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

}  // namespace mrv::accessories

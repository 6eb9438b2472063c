/*
 * Draws and measures text, one byte per character, for device contexts. Each entry point takes a
 * Canvas from canvas_of and gives up if it has no state; font_of then supplies the font at device
 * size, and sizes measured with it are turned back into logical units under a map mode. TextOut
 * and ExtTextOut share text_out, while DrawText breaks its text into lines in draw_text_lines.
 * Both paths end in draw_run, which paints onto a surface or hands the work to a device.
 */
#include "platform/win/gdi/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/font_engine.h"
#include "platform/win/gdi/mapping.h"
#include "platform/win/gdi/raster.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"

namespace mrv::win {
namespace {

// The selected font at its size in device units: a map mode scales its height and width.
const RealFont& font_of(const Canvas& c) {
  FontObject* f = find_gdi_as<FontObject>(c.state->font);
  // A font handle that finds no font object falls back to the system font, so callers always have
  // something to measure with.
  if (!f) f = find_gdi_as<FontObject>(GetStockObject(SYSTEM_FONT));
  const Mapping& m = c.state->mapping;
  if (identity(m)) return sys().fonts().realize(f->log);
  LOGFONT lf = f->log;
  int height = device_height(m, std::abs(lf.lfHeight));
  // The sign is kept because it tells a character height (negative) from a cell height (positive).
  // Zero asks for the default size, so a small font scaled down to nothing is held at 1 to keep it
  // from turning into that request.
  lf.lfHeight = lf.lfHeight < 0 ? -std::max(height, 1) : lf.lfHeight > 0 ? std::max(height, 1) : 0;
  if (lf.lfWidth != 0) lf.lfWidth = std::max(device_width(m, lf.lfWidth), 1);
  return sys().fonts().realize(lf);
}

// The caller's per-character advances in device units.
std::vector<int> device_advances(const Canvas& c, const int* dx, std::size_t n) {
  std::vector<int> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = identity(c.state->mapping) ? dx[i] : device_width(c.state->mapping, dx[i]);
  return out;
}

// Advances given by the caller replace the font's own. The cast keeps characters above 127 from
// becoming negative where char is signed.
int advance_at(const RealFont& font, const std::string& s, std::size_t i, const int* dx) {
  return dx ? dx[i] : font.advance(static_cast<BYTE>(s[i]));
}

int extent(const RealFont& font, const std::string& s, const int* dx = nullptr) {
  int w = 0;
  for (std::size_t i = 0; i < s.size(); ++i) w += advance_at(font, s, i, dx);
  return w;
}

// A device gets the clipped area as a region; a surface is filled through the raster code, with
// the colour first reduced to black or white if it is monochrome.
void fill_box(Canvas& c, const Region& clip, RECT r, COLORREF color) {
  if (c.device) {
    c.device->fill(clip & Region(r), Paint::solid(color & 0xFFFFFF));
    return;
  }
  fill_rect({*c.surface, clip}, r, Paint::solid(c.surface->mono() ? to_mono(color) : color), rop3_of(PATCOPY));
}

void draw_glyphs(Canvas& c, const Region& clip, const RealFont& font, int left, int baseline, const std::string& s,
                 const int* dx) {
  COLORREF color = c.state->text_color;
  // A device takes the whole run at once, with every advance spelled out so that its spacing
  // matches what was measured here.
  if (c.device) {
    std::vector<int> advances(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) advances[i] = advance_at(font, s, i, dx);
    c.device->text({left, baseline}, s, advances, font, color & 0xFFFFFF, clip);
    return;
  }
  int x = left;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const Glyph& g = font.glyph(static_cast<BYTE>(s[i]));
    for (int gy = 0; gy < g.height; ++gy) {
      for (int gx = 0; gx < g.width; ++gx) {
        if (!g.ink[static_cast<std::size_t>(gy) * g.width + gx]) continue;
        // g.top counts rows from the baseline up to the glyph's first row: with the baseline at 20
        // and a top of 9, drawing starts in row 11. Only inked pixels are written, so the
        // background shows through elsewhere, and each one is tested against the clip.
        POINT p{x + g.left + gx, baseline - g.top + gy};
        if (clip.contains(p)) c.surface->set_pixel(p.x, p.y, color);
      }
    }
    x += advance_at(font, s, i, dx);
  }
}

// Draws a run with its cell's top-left corner at (left, top), surface coordinates.
void draw_run(Canvas& c, const Region& clip, const RealFont& font, int left, int top, const std::string& s,
              const int* dx, const std::vector<std::size_t>& underlined = {}) {
  const FontMetrics& m = font.metrics();
  int width = extent(font, s, dx);
  // The background has to go down before the glyphs, or it would cover them.
  if (c.state->bk_mode == OPAQUE) fill_box(c, clip, {left, top, left + width, top + m.height}, c.state->bk_color);
  int baseline = top + m.ascent;
  COLORREF color = c.state->text_color;
  draw_glyphs(c, clip, font, left, baseline, s, dx);
  int x = left;
  for (std::size_t i = 0; i < s.size(); ++i) {
    int adv = advance_at(font, s, i, dx);
    // Lines are drawn character by character so that a prefix can underline a single letter in a
    // font that isn't underlined. The underline takes the row just below the baseline; with an
    // ascent of 12 the strike-out lies 4 rows above it.
    bool line = m.underline || std::find(underlined.begin(), underlined.end(), i) != underlined.end();
    if (line) fill_box(c, clip, {x, baseline + 1, x + adv, baseline + 2}, color);
    if (m.strike_out) fill_box(c, clip, {x, baseline - m.ascent / 3, x + adv, baseline - m.ascent / 3 + 1}, color);
    x += adv;
  }
}

struct Placed {
  int left;
  int top;
};

// Turns the reference point into the top-left corner of the text cell. TA_CENTER contains the bit
// of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider value must be compared in full and
// tested first. Right-aligned text 40 wide at x = 100 starts at 60, centred text at 80.
Placed place(const Canvas& c, const RealFont& font, int x, int y, int width) {
  UINT align = c.state->text_align;
  Placed p{x, y};
  if ((align & TA_CENTER) == TA_CENTER)
    p.left = x - width / 2;
  else if (align & TA_RIGHT)
    p.left = x - width;
  if ((align & TA_BASELINE) == TA_BASELINE)
    p.top = y - font.metrics().ascent;
  else if (align & TA_BOTTOM)
    p.top = y - font.metrics().height;
  return p;
}

bool text_out(HDC hdc, int x, int y, UINT options, const RECT* rect, const std::string& s, const int* dx) {
  Canvas c = canvas_of(hdc);
  if (!c.state) return false;
  DcState& state = find_dc(hdc)->state;
  bool update_cp = (state.text_align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the coordinates passed in are ignored and the current position is used.
  if (update_cp) {
    x = state.position.x;
    y = state.position.y;
  }
  const RealFont& font = font_of(c);
  std::vector<int> advances;
  if (dx) advances = device_advances(c, dx, s.size());
  const int* ddx = dx ? advances.data() : nullptr;
  int width = extent(font, s, ddx);
  if (update_cp) {
    UINT align = state.text_align;
    int logical = identity(state.mapping) ? width : logical_width(state.mapping, width);
    // Right-aligned text moves the position left, centred text leaves it alone. This happens
    // before the test for a drawable canvas, so the position advances even when nothing is
    // painted; x and y still hold the old position for the drawing below.
    if ((align & TA_CENTER) != TA_CENTER) state.position.x = (align & TA_RIGHT) ? x - logical : x + logical;
  }
  if (!c.drawable()) return true;
  // The opaque rectangle is filled whether or not the text is clipped to it, and even when the
  // string is empty.
  if (rect && (options & ETO_OPAQUE)) fill_box(c, c.clip, c.to_surface(*rect), c.state->bk_color);
  Region clip = c.clip;
  if (rect && (options & ETO_CLIPPED)) clip = clip & Region(c.to_surface(*rect));
  POINT at = c.to_surface(POINT{x, y});
  Placed p = place(c, font, at.x, at.y, width);
  draw_run(c, clip, font, p.left, p.top, s, ddx);
  return true;
}

// A line of DrawText with its prefix characters taken out.
struct Line {
  std::string text;
  std::vector<std::size_t> underlined;
};

// Builds the visible text and the indexes of its underlined characters, counted in the stripped
// text. "&File" becomes "File" with index 0 underlined, "A&&B" becomes "A&B" with none, and a
// single & at the very end is kept as it is.
Line strip_prefixes(const std::string& s, bool no_prefix) {
  Line out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!no_prefix && s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&') out.underlined.push_back(out.text.size());
    }
    out.text.push_back(s[i]);
  }
  return out;
}

// A CR LF pair counts as one break, a lone CR or LF as one each. The result has at least one
// entry, and a break at the end of the text adds an empty last line, which counts towards the
// height.
std::vector<std::string> paragraphs(const std::string& s, bool single) {
  if (single) return {s};
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out.emplace_back();
    } else {
      out.back().push_back(s[i]);
    }
  }
  return out;
}

// Breaks a paragraph at blanks so that each line fits the width where it can.
std::vector<std::string> wrap(const std::string& p, const RealFont& font, int width, bool no_prefix) {
  // Prefix characters are stripped before measuring, since they take no room on the line.
  auto fits = [&](std::size_t from, std::size_t to) {
    return extent(font, strip_prefixes(p.substr(from, to - from), no_prefix).text) <= width;
  };
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (true) {
    std::size_t end = i, k = i;
    bool any = false;
    while (k < p.size()) {
      std::size_t word_end = k;
      while (word_end < p.size() && p[word_end] != ' ') ++word_end;
      // Only a line that already has a word may refuse the next one. Taking the first word
      // regardless of its width guarantees progress.
      if (any && !fits(i, word_end)) break;
      end = word_end;
      any = true;
      for (k = word_end; k < p.size() && p[k] == ' ';) ++k;
      if (!fits(i, end)) break;  // a first word wider than the line stands alone
    }
    lines.push_back(p.substr(i, end - i));
    // The blanks at a break belong to neither line. An empty paragraph still yields one empty
    // line, because the line is pushed before the end is tested.
    for (i = end; i < p.size() && p[i] == ' ';) ++i;
    if (i >= p.size()) break;
  }
  return lines;
}

// Splits the text into lines, places them in the rectangle, and either measures or draws. Expects
// the rectangle in the units of the canvas's mapping and the font in device units, which agree
// only when that mapping is the identity.
int draw_text_lines(Canvas& c, const RealFont& font, const std::string& s, RECT* rect, UINT format) {
  const FontMetrics& m = font.metrics();
  int line_height = m.height + ((format & DT_EXTERNALLEADING) ? m.external_leading : 0);
  bool single = (format & DT_SINGLELINE) != 0, no_prefix = (format & DT_NOPREFIX) != 0;
  int width = rect_width(*rect);

  std::vector<Line> lines;
  for (const std::string& p : paragraphs(s, single)) {
    if ((format & DT_WORDBREAK) && !single) {
      for (const std::string& l : wrap(p, font, width, no_prefix)) lines.push_back(strip_prefixes(l, no_prefix));
    } else {
      lines.push_back(strip_prefixes(p, no_prefix));
    }
  }
  int top = rect->top;
  if (single && (format & DT_VCENTER))
    top = rect->top + (rect_height(*rect) - line_height) / 2;
  else if (single && (format & DT_BOTTOM))
    top = rect->bottom - line_height;
  int height = static_cast<int>(lines.size()) * line_height;
  int result = single && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect->top + line_height : height;

  // Measuring moves only the right and bottom edges and returns before the drawable test, so it
  // works on a canvas that can't be painted.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, extent(font, l.text));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return result;
  }
  if (!c.drawable()) return result;
  Region clip = (format & DT_NOCLIP) ? c.clip : c.clip & Region(c.to_surface(*rect));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int w = extent(font, lines[i].text);
    int left = rect->left;
    if (format & DT_CENTER)
      left = rect->left + (width - w) / 2;
    else if (format & DT_RIGHT)
      left = rect->right - w;
    POINT at = c.to_surface(POINT{left, top + static_cast<int>(i) * line_height});
    draw_run(c, clip, font, at.x, at.y, lines[i].text, nullptr, lines[i].underlined);
  }
  return result;
}

// DrawText under a map mode: the layout runs in device units over the rectangle mapped, and what it measured
// goes back in logical units.
int draw_text_mapped(Canvas& c, const RealFont& font, const std::string& s, RECT* rect, UINT format) {
  const Mapping& m = c.state->mapping;
  RECT device = to_device(m, *rect);
  Canvas at_device = c;
  DcState flat = *c.state;
  // The rectangle is already in device units, so the copied state gets an identity mapping to keep
  // to_surface from scaling it again. The canvas points at this local copy, which leaves the real
  // state untouched.
  flat.mapping = Mapping{};
  at_device.state = &flat;
  int result = draw_text_lines(at_device, font, s, &device, format);
  if (format & DT_CALCRECT) {
    RECT measured = to_logical(m, device);
    rect->right = rect->left + rect_width(measured);
    int height = rect_height(measured);
    // When exactly one of the two vertical extents is negative, logical y grows upwards, so the
    // bottom of the text has a smaller y than its top.
    bool upward = (m.viewport_ext.y < 0) != (m.window_ext.y < 0);
    rect->bottom = upward ? rect->top - height : rect->top + height;
  }
  return logical_height(m, result);
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  return text_out(hdc, x, y, 0, nullptr, std::string(text, static_cast<std::size_t>(std::max(count, 0))), nullptr);
}

// Null text counts as an empty string, which still lets a call with ETO_OPAQUE fill its rectangle.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx) {
  return text_out(hdc, x, y, options, rect, std::string(text ? text : "", text ? count : 0), dx);
}

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  Canvas c = canvas_of(hdc);
  if (!c.state) return 0;
  // A negative count means that the text ends at its terminating zero.
  std::string s(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
  const RealFont& font = font_of(c);
  if (!identity(c.state->mapping)) return draw_text_mapped(c, font, s, rect, format);
  return draw_text_lines(c, font, s, rect, format);
}

// Packs the width into the low word and the height into the high word: 40 by 16 gives 0x00100028.
// Prefix characters are measured like any others.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  Canvas c = canvas_of(hdc);
  if (!c.state) return 0;
  const RealFont& font = font_of(c);
  std::string s(text, static_cast<std::size_t>(std::max(count, 0)));
  const Mapping& m = c.state->mapping;
  int width = extent(font, s), height = font.metrics().height;
  if (!identity(m)) width = logical_width(m, width), height = logical_height(m, height);
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height)));
}

// Fills last - first + 1 entries, which the caller must provide. The limit of 255 keeps each code
// within the single byte the font is asked for.
BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths) {
  Canvas c = canvas_of(hdc);
  if (!c.state || first > last || last > 255) return FALSE;
  const RealFont& font = font_of(c);
  const Mapping& m = c.state->mapping;
  for (UINT ch = first; ch <= last; ++ch) {
    int w = font.advance(static_cast<BYTE>(ch));
    widths[ch - first] = identity(m) ? w : logical_width(m, w);
  }
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  Canvas c = canvas_of(hdc);
  if (!c.state) return FALSE;
  const FontMetrics& m = font_of(c).metrics();
  *tm = TEXTMETRIC{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internal_leading;
  tm->tmExternalLeading = m.external_leading;
  tm->tmAveCharWidth = m.ave_width;
  tm->tmMaxCharWidth = m.max_width;
  tm->tmWeight = m.weight;
  tm->tmItalic = m.italic;
  tm->tmUnderlined = m.underline;
  tm->tmStruckOut = m.strike_out;
  tm->tmFirstChar = m.char_set == OEM_CHARSET ? 1 : 32;
  tm->tmLastChar = 255;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  // TMPF_FIXED_PITCH has the reverse of its apparent meaning in Windows: the bit is set for a font
  // of variable pitch.
  tm->tmPitchAndFamily = static_cast<BYTE>(m.family | (m.fixed_pitch ? 0 : TMPF_FIXED_PITCH));
  tm->tmCharSet = m.char_set;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  const Mapping& map = c.state->mapping;
  // The metrics were filled in device units; heights and widths are converted separately because a
  // map mode may scale the two axes differently.
  if (!identity(map)) {
    for (int* v : {&tm->tmHeight, &tm->tmAscent, &tm->tmDescent, &tm->tmInternalLeading, &tm->tmExternalLeading})
      *v = logical_height(map, *v);
    for (int* v : {&tm->tmAveCharWidth, &tm->tmMaxCharWidth}) *v = logical_width(map, *v);
  }
  return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR face) {
  Canvas c = canvas_of(hdc);
  if (!c.state || size <= 0) return 0;
  const std::string& name = font_of(c).metrics().face;
  // One byte of size is kept for the terminating zero, so a longer name is cut. The returned
  // length leaves that zero out.
  std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(face, name.data(), n);
  face[n] = 0;
  return static_cast<int>(n);
}

}  // namespace mrv::win

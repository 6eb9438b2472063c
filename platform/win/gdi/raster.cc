/*
 * Combines pattern, source and existing pixel through a truth-table byte and writes the result to
 * a surface. fill_rect and stretch_blit walk the clip rectangles cut to the surface, fetch the
 * pattern pixel from the Paint, call apply_rop3 and write through store. draw_line turns a line
 * into points or a region and leaves the painting to fill_rect. Two-operand pen codes are widened
 * to the same kind of byte by rop3_of_rop2, so pens and brushes share one path.
 */
#include "platform/win/gdi/raster.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/win/core/rect.h"

namespace mrv::win {

std::optional<COLORREF> Paint::at(int x, int y) const {
  switch (kind) {
    case Kind::kNone: return std::nullopt;
    case Kind::kSolid: return color;
    case Kind::kPattern: {
      // The second modulo keeps the cell within 0 to 7 left of or above the origin: x = 2 with
      // origin 3 gives -1, then 7.
      int px = ((x - origin.x) % 8 + 8) % 8, py = ((y - origin.y) % 8 + 8) % 8;
      int bit = py * 8 + px;
      if ((transparent >> bit) & 1) return std::nullopt;
      return pattern[bit];
    }
  }
  return std::nullopt;
}

COLORREF apply_rop3(BYTE rop3, COLORREF p, COLORREF s, COLORREF d) {
  switch (rop3) {  // the common ones directly
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x00: return kBlack;
    case 0xFF: return kWhite;
  }
  COLORREF r = 0;
  // Bit i of rop3 is the result where the pattern bit is i's bit 2, the source bit its bit 1 and
  // the destination bit its bit 0. For 0x88, bits 3 and 7 are set, and their two terms join to s &
  // d. All bits of the colour are worked out at once.
  for (int i = 0; i < 8; ++i) {
    if (!((rop3 >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  // The complements set the top byte, which is not part of the colour.
  return r & 0xFFFFFF;
}

// Code minus 1 is a four-entry table indexed by pen x 2 + dest. R2_COPYPEN is 13, so the table is
// 12, set at entries 2 and 3 where the pen bit is 1; spread over both source values that gives
// 0xF0.
BYTE rop3_of_rop2(int rop2) {
  int table = (rop2 - 1) & 0xF;
  BYTE out = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, d = i & 1;
    if ((table >> (p << 1 | d)) & 1) out = static_cast<BYTE>(out | (1 << i));
  }
  return out;
}

BYTE rop3_of(DWORD rop) { return static_cast<BYTE>((rop >> 16) & 0xFF); }

// The table does not change when the source bit flips.
bool rop_uses_source(BYTE rop3) { return ((rop3 >> 2) & 0x33) != (rop3 & 0x33); }
// Compares the half of the table for a set pattern bit with the half for a clear one: 0xCC has
// equal halves, 0xF0 does not.
bool rop_uses_pattern(BYTE rop3) { return ((rop3 >> 4) & 0x0F) != (rop3 & 0x0F); }

namespace {

// Pattern pixel for (x, y); when the pattern is transparent there, false.
bool pattern_at(const Paint& paint, bool needed, int x, int y, COLORREF* out) {
  // An unneeded pattern counts as present, so an empty or transparent paint does not stop an
  // operation such as DSTINVERT.
  if (!needed) {
    *out = kBlack;
    return true;
  }
  std::optional<COLORREF> p = paint.at(x, y);
  if (!p) return false;
  *out = *p;
  return true;
}

void store(Surface& s, COLORREF* px, COLORREF value) { *px = s.mono() ? to_mono(value) : value & 0xFFFFFF; }

}  // namespace

void fill_rect(Target t, const RECT& r, const Paint& paint, BYTE rop3) {
  bool uses_pattern = rop_uses_pattern(rop3);
  if (uses_pattern && paint.kind == Paint::Kind::kNone) return;
  RECT area = intersect(r, t.surface.bounds());
  for (const RECT& c : t.clip.rects()) {
    RECT part = intersect(area, c);
    for (int y = part.top; y < part.bottom; ++y) {
      COLORREF* row = t.surface.row(y);
      for (int x = part.left; x < part.right; ++x) {
        COLORREF p;
        if (!pattern_at(paint, uses_pattern, x, y, &p)) continue;
        // The source operand is passed as 0, so the operation should be one that ignores it.
        store(t.surface, &row[x], apply_rop3(rop3, p, 0, row[x]));
      }
    }
  }
}

void stretch_blit(Target t, RECT dst, const Surface& src, RECT src_rect, const Paint& pattern, BYTE rop3) {
  bool uses_pattern = rop_uses_pattern(rop3), uses_source = rop_uses_source(rop3);
  if (uses_pattern && pattern.kind == Paint::Kind::kNone) return;
  // The signs are read before the swaps below lose them. Two negative sizes on one axis cancel out
  // and do not mirror.
  bool flip_x = (rect_width(dst) < 0) != (rect_width(src_rect) < 0);
  bool flip_y = (rect_height(dst) < 0) != (rect_height(src_rect) < 0);
  if (dst.right < dst.left) std::swap(dst.left, dst.right);
  if (dst.bottom < dst.top) std::swap(dst.top, dst.bottom);
  if (src_rect.right < src_rect.left) std::swap(src_rect.left, src_rect.right);
  if (src_rect.bottom < src_rect.top) std::swap(src_rect.top, src_rect.bottom);
  int dw = rect_width(dst), dh = rect_height(dst), sw = rect_width(src_rect), sh = rect_height(src_rect);
  // Besides having nothing to draw, an empty destination would make the divisions below divide by
  // zero.
  if (dw == 0 || dh == 0 || (uses_source && (sw == 0 || sh == 0))) return;

  // The source is read whole first, so a copy within one surface reads the pixels as they were.
  std::vector<COLORREF> source;
  if (uses_source) {
    source.resize(static_cast<std::size_t>(sw) * sh, CLR_INVALID);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) source[static_cast<std::size_t>(y) * sw + x] = src.pixel(src_rect.left + x, src_rect.top + y);
  }
  RECT area = intersect(dst, t.surface.bounds());
  for (const RECT& c : t.clip.rects()) {
    RECT part = intersect(area, c);
    for (int y = part.top; y < part.bottom; ++y) {
      COLORREF* row = t.surface.row(y);
      // The offset is taken from the whole destination, not the clipped part, so clipping does not
      // shift the image. Two source rows over four give 0, 0, 1, 1.
      int sy = static_cast<int>(static_cast<long>(y - dst.top) * (uses_source ? sh : 1) / dh);
      if (flip_y) sy = sh - 1 - sy;
      for (int x = part.left; x < part.right; ++x) {
        COLORREF s = 0;
        if (uses_source) {
          int sx = static_cast<int>(static_cast<long>(x - dst.left) * sw / dw);
          if (flip_x) sx = sw - 1 - sx;
          s = source[static_cast<std::size_t>(sy) * sw + sx];
          if (s == CLR_INVALID) continue;  // outside the source: left alone
        }
        COLORREF p;
        if (!pattern_at(pattern, uses_pattern, x, y, &p)) continue;
        store(t.surface, &row[x], apply_rop3(rop3, p, s, row[x]));
      }
    }
  }
}

void draw_line(Target t, POINT a, POINT b, int width, const Paint& pen, BYTE rop3) {
  if (pen.kind == Paint::Kind::kNone) return;
  std::vector<POINT> points;
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  // Bresenham's steps, leaving before b is stored; equal ends give no points. From (0, 0) to (3,
  // 1) err starts at 2 and the points are (0, 0), (1, 0) and (2, 1).
  for (POINT p = a; !(p == b);) {
    points.push_back(p);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.y += sy;
    }
  }
  if (width <= 1) {
    for (POINT p : points)
      if (t.clip.contains(p)) fill_rect(t, {p.x, p.y, p.x + 1, p.y + 1}, pen, rop3);
    return;
  }
  // A wide line is the union of squares, each pixel combined once.
  Region covered;
  for (POINT p : points) {
    // For width 3 the square runs from one pixel before the point to one after it; an even width
    // has its extra pixel on the left and top.
    int left = p.x - width / 2, top = p.y - width / 2;
    covered = covered | Region({left, top, left + width, top + width});
  }
  Region clipped = covered & t.clip;
  fill_rect({t.surface, clipped}, t.surface.bounds(), pen, rop3);
}

}  // namespace mrv::win

/*
 * Draws lines, rectangles, regions, pixels and bitmap transfers on a device context. Each drawing
 * call takes a fresh Canvas from canvas_of, maps its logical coordinates to surface units, picks a
 * paint and a raster operation, and then draws on the pixel surface or on the vector device. Area
 * fills mostly meet in fill_region, which applies the clip; BitBlt and StretchBlt share transfer.
 * A Canvas without state means a bad DC and failure, while one with state but nothing to draw on
 * mostly counts as success.
 */
#include "platform/win/gdi/draw.h"

#include <algorithm>

#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/gdi/raster.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

// Puts the edges in order, so that negative widths and heights from callers still describe an
// area.
RECT normalized(int left, int top, int right, int bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// On a vector device only the raster operations that put a colour down draw (a page cannot be inverted).
bool paints(BYTE rop3) {
  return rop3 == rop3_of(PATCOPY) || rop3 == rop3_of(BLACKNESS) || rop3 == rop3_of(WHITENESS) ||
         rop3 == rop3_of(SRCCOPY) || rop3 == rop3_of(MERGECOPY) || rop3 == rop3_of(PATPAINT);
}

// Needs a drawable canvas: without a vector device the surface is used unchecked, so callers test
// first.
void fill_region(Canvas& c, const Region& area, const Paint& paint, BYTE rop3) {
  Region clipped = c.clip & area;
  if (c.device) {
    if (!paints(rop3) || paint.kind == Paint::Kind::kNone) return;
    // These two operations ignore the brush, but the device's fill is given no raster operation,
    // so the colour has to be put into the paint.
    Paint p = rop3 == rop3_of(BLACKNESS) ? Paint::solid(kBlack) : rop3 == rop3_of(WHITENESS) ? Paint::solid(kWhite) : paint;
    c.device->fill(clipped, p);
    return;
  }
  // The clipped region serves as the clip and its bounds as the rectangle, so an area of odd shape
  // is filled exactly.
  fill_rect({*c.surface, clipped}, clipped.bounds(), paint, rop3);
}

// A missing pen counts as width 1. Widths of 0 or 1 pass unchanged when the mapping is the
// identity; others are scaled and kept at 1 or more, so a thin pen does not vanish in a reducing
// map mode.
int pen_width(const Canvas& c, const PenObject* pen) {
  int w = pen ? pen->log.lopnWidth.x : 1;
  return w <= 1 && identity(c.state->mapping) ? w : std::max(1, device_width(c.state->mapping, w));
}

// The part of a source DC's surface that a transfer reads, in the destination's colour format; pixels beyond
// the source stay CLR_INVALID, and the transfer leaves the destination alone there.
Surface source_pixels(const Canvas& src, const Canvas& dst, const RECT& area) {
  Surface out(rect_width(area), rect_height(area), false);
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      COLORREF v = src.surface->pixel(area.left + x, area.top + y);
      // From monochrome to colour, black becomes the destination's text colour and white its
      // background colour. The other way, pixels equal to the source's background colour turn
      // white and the rest black, which is how masks are made. The AND drops the high byte of a
      // COLORREF so that plain RGB values are compared.
      if (v != CLR_INVALID && src.surface->mono() && !dst.surface->mono())
        v = (v == kBlack ? dst.state->text_color : dst.state->bk_color) & 0xFFFFFF;
      else if (v != CLR_INVALID && !src.surface->mono() && dst.surface->mono())
        v = v == (src.state->bk_color & 0xFFFFFF) ? kWhite : kBlack;
      out.row(y)[x] = v;
    }
  }
  return out;
}

bool transfer(HDC hdc, RECT dst, HDC src, RECT src_rect, DWORD rop) {
  Canvas c = canvas_of(hdc);
  if (!c.drawable()) return c.state != nullptr;
  BYTE rop3 = rop3_of(rop);
  Paint pattern = brush_paint(c, c.state->brush);
  RECT device = c.to_surface(dst);
  // Operations without a source finish here, before src is looked up, so its handle does not
  // matter for them.
  if (!rop_uses_source(rop3)) {
    RECT area = normalized(device.left, device.top, device.right, device.bottom);
    if (c.device)
      fill_region(c, Region(area), pattern, rop3);
    else
      fill_rect(c.target(), area, pattern, rop3);
    return true;
  }
  Canvas s = canvas_of(src);
  if (!s.surface) return false;
  // The screen as a source is what the user sees: the windows over the desktop.
  Surface screen;
  DeviceContext* source = find_dc(src);
  if (source && source->kind == DeviceContext::Kind::kScreen) {
    screen = composed_screen();
    s.surface = &screen;
  }
  // Reads from an ordered rectangle; the direction of the source is put back further down.
  RECT read = s.to_surface(normalized(src_rect.left, src_rect.top, src_rect.right, src_rect.bottom));
  if (c.device) {
    // A device canvas has no surface, yet source_pixels asks the destination whether it is
    // monochrome. The 1 x 1 surface stands in to answer that and is not drawn on.
    Canvas colour = c;
    Surface target(1, 1, false);
    colour.surface = &target;
    if (paints(rop3)) c.device->image(device, source_pixels(s, colour, read), c.clip);
    return true;
  }
  // The pixels are copied out before anything is drawn, so source and destination may overlap on
  // one surface, as in scrolling.
  Surface pixels = source_pixels(s, c, read);
  RECT local{0, 0, pixels.width(), pixels.height()};
  // Swapped edges make the blit mirror. A source from x 20 with width -10 is read as 10 to 20, and
  // local then runs from 10 to 0.
  if (src_rect.right < src_rect.left) std::swap(local.left, local.right);
  if (src_rect.bottom < src_rect.top) std::swap(local.top, local.bottom);
  stretch_blit(c.target(), device, pixels, local, pattern, rop3);
  return true;
}

}  // namespace

BOOL LineTo(HDC hdc, int x, int y) {
  Canvas c = canvas_of(hdc);
  if (!c.state) return FALSE;
  // Taken before the position is overwritten on the next line, as the line starts from the old
  // one.
  POINT from = c.state->position;
  // The position moves even when there is nothing to draw on, so a following LineTo starts in the
  // right place.
  find_dc(hdc)->state.position = {x, y};
  if (!c.drawable()) return TRUE;
  PenObject* pen = find_gdi_as<PenObject>(c.state->pen);
  int width = pen_width(c, pen);
  if (c.device) {
    Paint p = pen_paint(c);
    // A vector device gets the line as a plain colour: the ROP2 mode is not passed on, and a pen
    // whose paint is not solid draws nothing.
    if (p.kind == Paint::Kind::kSolid) c.device->line(c.to_surface(from), c.to_surface(POINT{x, y}), width, p.color, c.clip);
    return TRUE;
  }
  draw_line(c.target(), c.to_surface(from), c.to_surface(POINT{x, y}), width, pen_paint(c), rop3_of_rop2(c.state->rop2));
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Canvas c = canvas_of(hdc);
  if (!c.state) return FALSE;
  if (!c.drawable()) return TRUE;
  RECT r = c.to_surface(normalized(left, top, right, bottom));
  BYTE rop3 = rop3_of_rop2(c.state->rop2);
  Paint brush = brush_paint(c, c.state->brush);
  PenObject* pen = find_gdi_as<PenObject>(c.state->pen);
  if (!pen || pen->log.lopnStyle == PS_NULL) {
    // With no outline to draw, the fill stops one pixel short at the right and bottom.
    fill_region(c, Region({r.left, r.top, r.right - 1, r.bottom - 1}), brush, rop3);
    return TRUE;
  }
  int w = std::max(pen_width(c, pen), 1);
  RECT outer = r;
  if (pen->log.lopnStyle != PS_INSIDEFRAME) {
    // Centres the pen on the edge, whose last pixel is right - 1. For left 10, right 20 and w 3
    // the outline spans 9 to 21, so the pen covers 9-11 and 18-20. With w 1 the rectangle is
    // unchanged; PS_INSIDEFRAME keeps the whole pen within it.
    outer = {r.left - w / 2, r.top - w / 2, r.right - 1 - w / 2 + w, r.bottom - 1 - w / 2 + w};
  }
  RECT inner{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
  Region inside(inner);
  fill_region(c, inside, brush, rop3);
  // The frame leaves out the inside, so no pixel is painted twice; with an inverting ROP2 mode an
  // overlap would undo itself.
  fill_region(c, Region(outer) - inside, pen_paint(c), rop3);
  return TRUE;
}

// Fills with PATCOPY, so the DC's ROP2 mode has no effect. A bad DC returns 0.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  Canvas c = canvas_of(hdc);
  if (!c.drawable()) return c.state != nullptr;
  fill_region(c, Region(c.to_surface(*rect)), brush_paint(c, resolve_brush(brush)), rop3_of(PATCOPY));
  return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  Canvas c = canvas_of(hdc);
  if (!c.drawable()) return c.state != nullptr;
  RECT r = c.to_surface(*rect);
  // Taken after mapping, so the frame is one device pixel thick in any map mode: 0 to 10 loses its
  // inside, 1 to 9.
  Region frame = Region(r) - Region({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
  fill_region(c, frame, brush_paint(c, resolve_brush(brush)), rop3_of(PATCOPY));
  return TRUE;
}

void InvertRect(HDC hdc, const RECT* rect) {
  Canvas c = canvas_of(hdc);
  // DSTINVERT uses the destination alone, so the paint is just a filler argument. Doing it twice
  // restores the pixels; a vector device is skipped.
  if (c.surface) fill_region(c, Region(c.to_surface(*rect)), Paint::solid(kBlack), rop3_of(DSTINVERT));
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  Canvas c = canvas_of(hdc);
  if (!c.state) return FALSE;
  if (!c.drawable()) return TRUE;
  RECT r = c.to_surface(normalized(x, y, x + width, y + height));
  fill_region(c, Region(r), brush_paint(c, c.state->brush), rop3_of(rop));
  return TRUE;
}

BOOL BitBlt(HDC hdc, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop) {
  // Both rectangles have the same logical size, but each goes through its own DC's map mode, so
  // differing modes still stretch.
  return transfer(hdc, {x, y, x + width, y + height}, src, {src_x, src_y, src_x + width, src_y + height}, rop);
}

BOOL StretchBlt(HDC hdc, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                int src_height, DWORD rop) {
  return transfer(hdc, {x, y, x + width, y + height}, src, {src_x, src_y, src_x + src_width, src_y + src_height},
                  rop);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Canvas c = canvas_of(hdc);
  if (!c.surface) return CLR_INVALID;
  POINT p = c.to_surface(POINT{x, y});
  // Checks the surface as well as the clip region: pixel gives CLR_INVALID outside the surface.
  if (!c.clip.contains(p) || c.surface->pixel(p.x, p.y) == CLR_INVALID) return CLR_INVALID;
  c.surface->set_pixel(p.x, p.y, color);
  // Reads the pixel back, so the caller learns the colour the surface really holds.
  return c.surface->pixel(p.x, p.y);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Canvas c = canvas_of(hdc);
  if (!c.surface) return CLR_INVALID;
  POINT p = c.to_surface(POINT{x, y});
  return c.clip.contains(p) ? c.surface->pixel(p.x, p.y) : CLR_INVALID;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  Canvas c = canvas_of(hdc);
  Region* r = find_region(region);
  if (!r || !c.state) return FALSE;
  if (!c.drawable()) return TRUE;
  // Moves a copy, leaving the caller's region as it was. The region is in device units, so just
  // the origin is added and the map mode is not applied.
  Region area = *r;
  area.offset(c.origin.x, c.origin.y);
  fill_region(c, area, brush_paint(c, resolve_brush(brush)), rop3_of(PATCOPY));
  return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN region) {
  Canvas c = canvas_of(hdc);
  Region* r = find_region(region);
  if (!r || !c.state) return FALSE;
  if (!c.surface) return TRUE;
  Region area = *r;
  area.offset(c.origin.x, c.origin.y);
  fill_region(c, area, Paint::solid(kBlack), rop3_of(DSTINVERT));
  return TRUE;
}

// Inverts every second pixel along the border, so a second call with the same rectangle erases it.
// That works only if each pixel is visited once: the horizontal loop owns the corners, the
// vertical one covers the rows between, and the tests inside skip the second edge when the
// rectangle is one pixel high or wide.
void DrawFocusRect(HDC hdc, const RECT* rect) {
  Canvas c = canvas_of(hdc);
  if (!c.surface || rect_empty(*rect)) return;
  RECT r = c.to_surface(*rect);
  auto dot = [&](int x, int y) {
    // The pattern follows surface coordinates, not the rectangle's corner: a rectangle from 0,0 to
    // 4,3 inverts 0 and 2 in its top and bottom rows, and 3 in the middle one.
    if ((x + y) % 2 == 0) fill_rect(c.target(), {x, y, x + 1, y + 1}, Paint::solid(kBlack), rop3_of(DSTINVERT));
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
}

}  // namespace mrv::win

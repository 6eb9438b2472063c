/*
 * Creates, finds, describes and deletes the graphics objects behind GDI handles. Each object is a
 * GdiObject holding one variant, such as a pen, brush or bitmap, and is owned by the handle table
 * in the system state. The Create functions check their input, build the variant and pass it to
 * add, returning an empty handle for input they refuse. create_stock_objects fills the table with
 * permanent objects, and DeleteObject uses the stock flag and the selection marks to decide what
 * may go.
 */
#include "platform/win/gdi/gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/win/gdi/dc.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"

namespace mrv::win {
namespace {

// The table takes ownership, so callers hold nothing but the handle.
HGDIOBJ add(GdiObject object) {
  return HGDIOBJ(sys().gdi().table.add(std::make_unique<GdiObject>(std::move(object))));
}

LOGFONT stock_font(int height, int width, int weight, BYTE charset, BYTE pitch_family, const char* face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfWeight = weight;
  lf.lfCharSet = charset;
  lf.lfPitchAndFamily = pitch_family;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

}  // namespace

// The position in the list is the colour's index in the default palette, from black at 0 to white
// at 19, so the order must stay.
std::vector<COLORREF> static_colours() {
  return {RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
          RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
          RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
          RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
}

// Works on the table passed in, not through add, which goes to sys(). The stock flag set on each
// object lets DeleteObject report success and still keep it.
void create_stock_objects(GdiTable& gdi) {
  auto make = [&](int index, GdiObject o) {
    o.stock = true;
    gdi.stock[index] = HGDIOBJ(gdi.table.add(std::make_unique<GdiObject>(std::move(o))));
  };
  auto brush = [](UINT style, COLORREF c) { return GdiObject{BrushObject{LOGBRUSH{style, c, 0}}}; };
  auto pen = [](int style, COLORREF c) { return GdiObject{PenObject{LOGPEN{static_cast<UINT>(style), {1, 0}, c}}}; };
  auto font = [](LOGFONT lf) { return GdiObject{FontObject{lf}}; };
  make(WHITE_BRUSH, brush(BS_SOLID, RGB(255, 255, 255)));
  make(LTGRAY_BRUSH, brush(BS_SOLID, RGB(192, 192, 192)));
  make(GRAY_BRUSH, brush(BS_SOLID, RGB(128, 128, 128)));
  make(DKGRAY_BRUSH, brush(BS_SOLID, RGB(64, 64, 64)));
  make(BLACK_BRUSH, brush(BS_SOLID, RGB(0, 0, 0)));
  make(NULL_BRUSH, brush(BS_NULL, 0));
  make(WHITE_PEN, pen(PS_SOLID, RGB(255, 255, 255)));
  make(BLACK_PEN, pen(PS_SOLID, RGB(0, 0, 0)));
  make(NULL_PEN, pen(PS_NULL, 0));
  make(OEM_FIXED_FONT, font(stock_font(12, 8, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal")));
  make(ANSI_FIXED_FONT, font(stock_font(13, 8, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier")));
  // Width 0 leaves the face at its natural average width; the other stock fonts fix theirs.
  make(ANSI_VAR_FONT, font(stock_font(13, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "Helv")));
  make(SYSTEM_FONT, font(stock_font(16, 7, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System")));
  make(DEVICE_DEFAULT_FONT, font(stock_font(16, 7, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System")));
  make(SYSTEM_FIXED_FONT, font(stock_font(16, 8, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys")));
  make(DEFAULT_PALETTE, GdiObject{PaletteObject{static_colours()}});
  // One monochrome pixel. It has no stock index, so it is flagged by hand and kept in a field of
  // its own.
  GdiObject bitmap{BitmapObject{Surface(1, 1, true), HDC{}}};
  bitmap.stock = true;
  gdi.default_bitmap = HBITMAP(gdi.table.add(std::make_unique<GdiObject>(std::move(bitmap))));
  // Entry i holds the colour GetSysColor gives for index i at this moment, so the system colours
  // must be set up before.
  for (std::size_t i = 0; i < gdi.sys_color_brushes.size(); ++i) {
    GdiObject o = brush(BS_SOLID, GetSysColor(static_cast<int>(i)));
    o.stock = true;
    gdi.sys_color_brushes[i] = HBRUSH(gdi.table.add(std::make_unique<GdiObject>(std::move(o))));
  }
}

// Accepts a system colour index plus one in place of a brush handle: 6 gives entry 5. A real
// handle takes precedence, and 0 or a number beyond the table comes back unchanged.
HBRUSH resolve_brush(HBRUSH brush) {
  WORD v = brush;
  auto& table = sys().gdi().sys_color_brushes;
  if (!find_gdi(brush) && v >= 1 && v <= table.size()) return table[v - 1];
  return brush;
}

GdiObject* find_gdi(HGDIOBJ h) { return sys().gdi().table.get(h); }

// The pointer leads into the stored object, so it must not be kept past the deletion of the
// region.
Region* find_region(HRGN h) {
  RegionObject* r = find_gdi_as<RegionObject>(h);
  return r ? &r->region : nullptr;
}

HBITMAP create_bitmap(Surface surface) { return HBITMAP(add(GdiObject{BitmapObject{std::move(surface), HDC{}}})); }

HPALETTE create_palette(std::vector<COLORREF> colours) {
  return HPALETTE(add(GdiObject{PaletteObject{std::move(colours)}}));
}

HRGN create_region(Region region) { return HRGN(add(GdiObject{RegionObject{std::move(region)}})); }

// Widths below 1 become 1 here, whereas CreatePenIndirect takes the width as given. A negative
// style turns into a huge unsigned number and is refused there.
HPEN CreatePen(int style, int width, COLORREF color) {
  LOGPEN lp{static_cast<UINT>(style), {std::max(width, 1), 0}, color};
  return CreatePenIndirect(&lp);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (pen->lopnStyle > PS_INSIDEFRAME) return {};
  return HPEN(add(GdiObject{PenObject{*pen}}));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  LOGBRUSH lb{BS_HATCHED, color, hatch};
  return CreateBrushIndirect(&lb);
}

// The pattern is copied, so the bitmap can be deleted afterwards. A larger bitmap gives its top
// left 8 by 8 pixels and a smaller one repeats: 3 columns are read as 0, 1, 2, 0, 1, 2, 0, 1. The
// mono flag is kept with the copy.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  BitmapObject* b = find_gdi_as<BitmapObject>(bitmap);
  if (!b || b->surface.width() == 0 || b->surface.height() == 0) return {};
  BrushObject brush{LOGBRUSH{BS_PATTERN, 0, 0}, {}, b->surface.mono()};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      brush.pattern[y * 8 + x] = b->surface.pixel(x % b->surface.width(), y % b->surface.height());
  return HBRUSH(add(GdiObject{brush}));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  // Must come before the other checks, since lbHatch is then a bitmap handle and
  // CreatePatternBrush validates it.
  if (brush->lbStyle == BS_PATTERN) return CreatePatternBrush(HBITMAP(static_cast<WORD>(brush->lbHatch)));
  if (brush->lbStyle == BS_HATCHED && (brush->lbHatch < HS_HORIZONTAL || brush->lbHatch > HS_DIAGCROSS)) return {};
  if (brush->lbStyle > BS_PATTERN) return {};
  return HBRUSH(add(GdiObject{BrushObject{*brush, {}, false}}));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strike_out, BYTE char_set, BYTE out_precision, BYTE clip_precision, BYTE quality,
                 BYTE pitch_and_family, LPCSTR face) {
  // The values are matched to the fields by position, so they must follow the order of LOGFONT.
  LOGFONT lf{height, width, escapement, orientation, weight, italic, underline, strike_out, char_set,
             out_precision, clip_precision, quality, pitch_and_family, {}};
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  LOGFONT lf = *font;
  // The caller's array may be filled to the end, so the copy is terminated here and 32 characters
  // are cut to 31.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return HFONT(add(GdiObject{FontObject{lf}}));
}

// One plane with one bit makes a monochrome bitmap; every other combination makes a colour one,
// whose bits are read as one COLORREF per pixel. Without bits, a monochrome bitmap starts black
// and a colour one white.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  if (width <= 0 || height <= 0) return {};
  bool mono = planes == 1 && bits_per_pixel == 1;
  Surface s(width, height, mono, mono ? kBlack : kWhite);
  if (bits) {
    if (mono) {
      const BYTE* data = static_cast<const BYTE*>(bits);
      // Monochrome rows are padded to 16 bits: a width of 10 takes 2 bytes and 17 takes 4. The
      // leftmost pixel is the top bit, so column 10 is bit 5 of byte 1, and a set bit means white.
      int row_bytes = (width + 15) / 16 * 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          s.set_pixel(x, y, ((data[y * row_bytes + x / 8] >> (7 - x % 8)) & 1) ? kWhite : kBlack);
    } else {
      const COLORREF* data = static_cast<const COLORREF*>(bits);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.set_pixel(x, y, data[static_cast<std::size_t>(y) * width + x]);
    }
  }
  return create_bitmap(std::move(s));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc || width <= 0 || height <= 0) return {};
  Canvas c = canvas_of(hdc);
  // Monochrome only for a memory context with no surface or a monochrome one, so a program wanting
  // colour must pass another kind of context or select a colour bitmap first.
  bool mono = dc->kind == DeviceContext::Kind::kMemory && (!c.surface || c.surface->mono());
  return create_bitmap(Surface(width, height, mono, kBlack));
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
  return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= static_cast<int>(sys().gdi().stock.size())) return {};
  return sys().gdi().stock[index];
}

// An object still selected is kept and the call fails, because a device context still refers to
// it. Selection is recorded in two places, the selections count and, for bitmaps, selected_into,
// and both must be clear.
BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = find_gdi(object);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  if (o->selections > 0) return FALSE;
  if (auto* b = std::get_if<BitmapObject>(&o->data); b && b->selected_into) return FALSE;
  sys().gdi().table.remove(object);
  return TRUE;
}

BOOL UnrealizeObject(HGDIOBJ object) { return find_gdi(object) != nullptr; }

// Copies at most size bytes and returns the number copied, so a short buffer gets the start of the
// structure. A palette yields only its colour count as a WORD, and a region yields 0.
int GetObject(HGDIOBJ object, int size, void* out) {
  GdiObject* o = find_gdi(object);
  if (!o || size <= 0) return 0;
  auto copy = [&](const auto& value) {
    int n = std::min(size, static_cast<int>(sizeof value));
    std::memcpy(out, &value, static_cast<std::size_t>(n));
    return n;
  };
  if (auto* p = std::get_if<PenObject>(&o->data)) return copy(p->log);
  if (auto* b = std::get_if<BrushObject>(&o->data)) return copy(b->log);
  if (auto* f = std::get_if<FontObject>(&o->data)) return copy(f->log);
  if (auto* b = std::get_if<BitmapObject>(&o->data)) {
    bool mono = b->surface.mono();
    // The bytes per row follow the padding CreateBitmap expects: 17 monochrome pixels take 4
    // bytes, 17 colour pixels 68. The bits pointer is null, as the pixels are not exposed.
    BITMAP bm{0, b->surface.width(), b->surface.height(),
              mono ? (b->surface.width() + 15) / 16 * 2 : b->surface.width() * 4, 1,
              static_cast<BYTE>(mono ? 1 : 32), nullptr};
    return copy(bm);
  }
  if (auto* p = std::get_if<PaletteObject>(&o->data)) return copy(static_cast<WORD>(p->colours.size()));
  return 0;
}

}  // namespace mrv::win

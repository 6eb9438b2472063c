// GDI objects: pens, brushes, fonts, bitmaps and regions, with the stock objects. They live in one handle table,
// so SelectObject and DeleteObject can take any of them. A stock object is never deleted; an object selected
// into a device context is not deleted either (DeleteObject returns FALSE).
#pragma once

#include <array>
#include <variant>
#include <vector>

#include "platform/win/gdi/gdi_constants.h"
#include "platform/win/core/handle_table.h"
#include "platform/win/gdi/region.h"
#include "platform/win/gdi/surface.h"
#include "platform/win/core/types.h"

namespace mrv::win {

struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  POINT lopnWidth;  // x is the width
  COLORREF lopnColor = 0;
};

struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  int lbHatch = 0;
};

struct LOGFONT {
  int lfHeight = 0;
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfOrientation = 0;
  int lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};

struct BITMAP {
  int bmType = 0;
  int bmWidth = 0;
  int bmHeight = 0;
  int bmWidthBytes = 0;
  BYTE bmPlanes = 1;
  BYTE bmBitsPixel = 1;
  void* bmBits = nullptr;
};

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);  // the brush keeps a copy of the first 8 x 8 pixels
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strike_out, BYTE char_set, BYTE out_precision, BYTE clip_precision, BYTE quality,
                 BYTE pitch_and_family, LPCSTR face);
HFONT CreateFontIndirect(const LOGFONT* font);
// Monochrome (1 plane, 1 bit) from word-aligned rows, most significant bit first, a set bit white; any other
// format is a colour bitmap, filled from 32-bit COLORREF values when bits are given.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// In the device's format: colour for a window or the screen, a memory DC's like the bitmap selected into it.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
BOOL UnrealizeObject(HGDIOBJ object);
// LOGPEN, LOGBRUSH, LOGFONT or BITMAP (the bytes copied), or a palette's WORD count of entries.
int GetObject(HGDIOBJ object, int size, void* out);

struct PenObject {
  LOGPEN log;
};
struct BrushObject {
  LOGBRUSH log;
  std::array<COLORREF, 64> pattern{};  // BS_PATTERN: 8 x 8 pixels
  bool mono_pattern = false;           // drawn in the text (black) and background (white) colours
};
struct FontObject {
  LOGFONT log;
};
struct BitmapObject {
  Surface surface;
  HDC selected_into;
};
struct RegionObject {
  Region region;
};
struct PaletteObject {
  std::vector<COLORREF> colours;
};

struct GdiObject {
  std::variant<PenObject, BrushObject, FontObject, BitmapObject, RegionObject, PaletteObject> data;
  bool stock = false;
  int selections = 0;  // device contexts it is selected into
};

struct GdiTable {
  HandleTable<GdiObject> table{32};
  std::array<HGDIOBJ, 17> stock{};
  HBITMAP default_bitmap;  // the 1 x 1 monochrome bitmap of a new memory DC; it may be in many at once
  std::array<HBRUSH, 21> sys_color_brushes{};
};

// Helpers for the layer's own code.
void create_stock_objects(GdiTable& gdi);
// The 20 static colours of the system palette: its first ten entries and its last ten.
std::vector<COLORREF> static_colours();
GdiObject* find_gdi(HGDIOBJ h);
template <class T>
T* find_gdi_as(HGDIOBJ h) {
  GdiObject* o = find_gdi(h);
  return o ? std::get_if<T>(&o->data) : nullptr;
}
HBITMAP create_bitmap(Surface surface);
HRGN create_region(Region region);
HPALETTE create_palette(std::vector<COLORREF> colours);
// A brush, or a system colour index + 1 given as a brush (as in a class background): the brush to paint with.
HBRUSH resolve_brush(HBRUSH brush);
Region* find_region(HRGN h);

}  // namespace mrv::win

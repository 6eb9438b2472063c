// Device-independent bitmaps and palettes. A DIB is a BITMAPINFOHEADER, a colour table of RGBQUADs and rows
// from the bottom up, each padded to four bytes, in 1, 4, 8 or 24 bits a pixel, uncompressed. GetDIBits reads a
// bitmap into that form (a colour bitmap, 32 bits on this layer, read as the bits asked: 24 keep every colour,
// 8 and 4 take the nearest of the system palette's or the 16 standard colours); StretchDIBits draws one on any
// device context, a printer's page too. The screen is a true-colour device: it has no palette of its own
// (SIZEPALETTE 0), so palettes only carry colours and selecting or realizing one changes nothing on it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = 0;  // BI_RGB
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};

struct LOGPALETTE {
  WORD palVersion = 0x300;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[1];
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;
inline constexpr DWORD CBM_INIT = 4;

// The colours a header's table holds: biClrUsed, else 2, 16 or 256 for 1, 4 and 8 bits, none for 24.
int dib_colours(const BITMAPINFOHEADER& h);
// The bytes of the bits: rows padded to four bytes.
DWORD dib_image_size(const BITMAPINFOHEADER& h);

// With bits 0 only the header (its size of image) and the colour table are filled. The header must give the
// width, height, planes 1 and a bit count of 1, 4, 8 or 24 (32 is read as 24). Returns the rows copied.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
// The source rectangle counts its rows from the bottom of the DIB, as Windows does. Returns the rows drawn,
// 0 on failure.
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int src_x, int src_y, int src_width, int src_height,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC hdc);
// The entries of the system palette: the 20 static colours at 0-9 and 246-255, black between.
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);

}  // namespace mrv::win

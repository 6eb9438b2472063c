/*
 * Converts between bitmaps and packed DIB rows, and keeps the palette calls working on a
 * true-colour screen. Incoming DIBs go through packed, which checks and normalises the header, and
 * decode, which turns the block into a Surface; CreateDIBitmap wraps that surface in a bitmap,
 * while StretchDIBits selects it into a temporary memory DC and hands it to StretchBlt. GetDIBits
 * goes the other way, matching each pixel to a fixed colour table below 24 bits. Palettes carry
 * colours that can be read back but play no part in these conversions.
 */
#include "platform/win/gdi/dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/res/picture_formats.h"
#include "platform/win/res/byte_writer.h"

namespace mrv::win {
namespace {

// 32 bits is absent here, so an incoming 32-bit DIB is refused; GetDIBits rewrites 32 to 24 before
// it asks.
bool known_bits(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

RGBQUAD quad_of(COLORREF c) { return {GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// The first ten static colours go to 0-9 and the other ten to 246-255. The copy relies on
// static_colours returning 20 entries: more would run past the end of the 256.
std::vector<COLORREF> system_palette() {
  std::vector<COLORREF> out(256, RGB(0, 0, 0));
  std::vector<COLORREF> fixed = static_colours();
  std::copy(fixed.begin(), fixed.begin() + 10, out.begin());
  std::copy(fixed.begin() + 10, fixed.end(), out.begin() + 246);
  return out;
}

// The position of a colour in this table is the pixel value GetDIBits writes, so the order matters
// as much as the colours. For 4 bits, static entries 0-7 and 12-19 make the 16; entries 8-11 are
// left out.
std::vector<COLORREF> table_for(int bits, bool mono) {
  if (bits == 1) return {RGB(0, 0, 0), RGB(255, 255, 255)};
  if (bits == 4) {
    std::vector<COLORREF> fixed = static_colours();
    std::vector<COLORREF> out(fixed.begin(), fixed.begin() + 8);
    out.insert(out.end(), fixed.begin() + 12, fixed.end());  // grey 128 and the eight bright ones
    out[7] = RGB(192, 192, 192);
    return out;
  }
  (void)mono;
  return system_palette();
}

// Takes the smallest squared distance over red, green and blue. The comparison is strict, so of
// two equally near entries the lower index wins; the starting distance of -1 makes the first entry
// a candidate whatever its distance.
int nearest(const std::vector<COLORREF>& table, COLORREF c) {
  int best = 0;
  long best_distance = -1;
  for (std::size_t i = 0; i < table.size(); ++i) {
    long dr = GetRValue(table[i]) - GetRValue(c), dg = GetGValue(table[i]) - GetGValue(c),
         db = GetBValue(table[i]) - GetBValue(c);
    long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) best = static_cast<int>(i), best_distance = d;
  }
  return best;
}

// Rounds the row up to whole 32-bit units: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32 = 2
// units, so 8 bytes.
DWORD row_bytes(int width, int bits) { return static_cast<DWORD>((bits * width + 31) / 32 * 4); }

// The DIB as one packed block (header, table, bits), the form the picture decoder reads.
std::vector<BYTE> packed(const BITMAPINFO* info, const void* bits, UINT usage) {
  // Works on a copy, since the caller's header is const and its original biSize is still needed
  // below to find the colour table.
  BITMAPINFOHEADER h = info->bmiHeader;
  // An empty result means refused. Heights of zero or less fail here, so top-down DIBs are not
  // taken, and the 32767 limit keeps the size arithmetic below within range.
  if (h.biSize < 40 || h.biCompression != BI_RGB || !known_bits(h.biBitCount) || h.biWidth <= 0 || h.biHeight <= 0 ||
      h.biWidth > 32767 || h.biHeight > 32767 || usage != DIB_RGB_COLORS)
    return {};
  // Must be read before biClrUsed is cleared, as the count depends on it.
  int colours = dib_colours(h);
  // The decoder takes the full table of the bit count: a shorter one (biClrUsed) is padded with black.
  int full = h.biBitCount == 24 ? 0 : 1 << h.biBitCount;
  h.biSize = 40;
  h.biClrUsed = 0;
  h.biSizeImage = dib_image_size(h);
  std::vector<BYTE> out(sizeof h + static_cast<std::size_t>(full) * 4 + h.biSizeImage);
  std::memcpy(out.data(), &h, sizeof h);
  // The table follows the caller's header at its own size, which may be more than 40 bytes; the
  // extra header fields are dropped from the block.
  const BYTE* table = reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize;
  // Copies no more entries than the bit count can index. A 4-bit DIB with biClrUsed 10 gives 10
  // entries, and the remaining 6 stay zero from the vector; a 24-bit one copies none.
  std::memcpy(out.data() + sizeof h, table, static_cast<std::size_t>(std::min(colours, full)) * 4);
  std::memcpy(out.data() + sizeof h + static_cast<std::size_t>(full) * 4, bits, h.biSizeImage);
  return out;
}

// On failure *out is left as it was. A block the decoder rejects arrives as BadResource and
// becomes false, so callers deal with a plain result and no exception of that kind.
bool decode(const BITMAPINFO* info, const void* bits, UINT usage, Surface* out) {
  if (!info || !bits) return false;
  std::vector<BYTE> block = packed(info, bits, usage);
  if (block.empty()) return false;
  Picture p;
  try {
    p = decode_bitmap(block.data(), block.size());
  } catch (const BadResource&) {
    return false;
  }
  *out = Surface(p.width, p.height, false);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) out->set_pixel(x, y, p.at(x, y));
  return true;
}

}  // namespace

int dib_colours(const BITMAPINFOHEADER& h) {
  if (h.biClrUsed) return static_cast<int>(std::min<DWORD>(h.biClrUsed, 256));
  switch (h.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
  }
  return 0;
}

DWORD dib_image_size(const BITMAPINFOHEADER& h) {
  return row_bytes(h.biWidth, h.biBitCount) * static_cast<DWORD>(std::max<LONG>(h.biHeight, 0));
}

// The caller's header is both request and answer: planes and bit count are read, then size,
// compression and image size are overwritten from the bitmap. Below 24 bits the colour table is
// written too, even when bits is null, so info needs room for 2, 16 or 256 entries.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  BitmapObject* b = find_gdi_as<BitmapObject>(bitmap);
  if (!find_dc(hdc) || !b || !info || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount == 32) h.biBitCount = 24;
  if (h.biPlanes != 1 || !known_bits(h.biBitCount)) return 0;
  const Surface& s = b->surface;
  h.biSize = 40;
  h.biWidth = s.width();
  h.biHeight = s.height();
  h.biCompression = BI_RGB;
  h.biSizeImage = dib_image_size(h);
  std::vector<COLORREF> table = table_for(h.biBitCount, s.mono());
  if (h.biBitCount != 24) {
    h.biClrUsed = 0;
    for (std::size_t i = 0; i < table.size(); ++i) info->bmiColors[i] = quad_of(table[i]);
  }
  if (!bits) return s.height();
  UINT first = std::min<UINT>(start, static_cast<UINT>(s.height()));
  UINT count = std::min<UINT>(lines, static_cast<UINT>(s.height()) - first);
  DWORD stride = row_bytes(s.width(), h.biBitCount);
  BYTE* out = static_cast<BYTE*>(bits);
  for (UINT i = 0; i < count; ++i) {
    int y = s.height() - 1 - static_cast<int>(first + i);  // rows from the bottom
    // Rows are packed from the start of the buffer whatever the value of start, so a caller
    // reading in bands can reuse one small buffer.
    BYTE* row = out + static_cast<std::size_t>(i) * stride;
    // The 1 and 4 bit cases below OR their pixels into the row, so it must start at zero; this
    // also clears the padding bytes.
    std::memset(row, 0, stride);
    for (int x = 0; x < s.width(); ++x) {
      COLORREF c = s.pixel(x, y);
      if (h.biBitCount == 24) {
        row[x * 3] = GetBValue(c);
        row[x * 3 + 1] = GetGValue(c);
        row[x * 3 + 2] = GetRValue(c);
        continue;
      }
      // The leftmost pixel takes the highest bits. At 4 bits an even x fills the high half of its
      // byte; at 1 bit, x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
      int index = nearest(table, c);
      if (h.biBitCount == 8)
        row[x] = static_cast<BYTE>(index);
      else if (h.biBitCount == 4)
        row[x / 2] |= static_cast<BYTE>(index << ((x % 2) ? 0 : 4));
      else if (index)
        row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  }
  return static_cast<int>(count);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header || header->biWidth <= 0 || header->biHeight <= 0 || header->biWidth > 32767 || header->biHeight > 32767)
    return {};
  Surface s(header->biWidth, header->biHeight, false);
  // Without CBM_INIT neither bits nor info is looked at. With it, a DIB that cannot be decoded
  // yields no bitmap at all.
  if ((init & CBM_INIT) && !decode(info, bits, usage, &s)) return {};
  (void)hdc;
  return create_bitmap(std::move(s));
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int src_x, int src_y, int src_width, int src_height,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  Surface picture;
  if (!find_dc(hdc) || !decode(info, bits, usage, &picture)) return 0;
  // The source rectangle from the top of the picture.
  int top = picture.height() - (src_y + src_height);
  RECT src{src_x, top, src_x + src_width, top + src_height};
  HBITMAP b = create_bitmap(std::move(picture));
  HDC memory = CreateCompatibleDC(hdc);
  HBITMAP old = SelectObject(memory, b);
  BOOL done = StretchBlt(hdc, x, y, width, height, memory, src.left, src.top, src_width, src_height, rop);
  // The old bitmap goes back first so that b is no longer selected in a DC when it is deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(b);
  return done ? std::abs(src_height) : 0;
}

int SetStretchBltMode(HDC hdc, int mode) {
  DeviceContext* dc = find_dc(hdc);
  // Valid modes start above 0, so a return of 0 tells failure apart from a previous mode.
  if (!dc || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
  int old = dc->state.stretch_mode;
  dc->state.stretch_mode = mode;
  return old;
}

int GetStretchBltMode(HDC hdc) {
  DeviceContext* dc = find_dc(hdc);
  return dc ? dc->state.stretch_mode : 0;
}

// The entry array runs on past its declared length of one, so the caller must supply palNumEntries
// entries. Their flags are not kept.
HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) return {};
  std::vector<COLORREF> colours;
  for (WORD i = 0; i < palette->palNumEntries; ++i) {
    const PALETTEENTRY& e = palette->palPalEntry[i];
    colours.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
  }
  return create_palette(std::move(colours));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc || !find_gdi_as<PaletteObject>(palette)) return {};
  // A DC with no palette chosen reports the stock default, so the caller gets a real handle to
  // select back later.
  HPALETTE old = dc->state.palette ? dc->state.palette : HPALETTE(GetStockObject(DEFAULT_PALETTE));
  dc->state.palette = palette;
  return old;
}

// Reports 0 entries changed, and the largest UINT for an unknown DC.
UINT RealizePalette(HDC hdc) { return find_dc(hdc) ? 0 : static_cast<UINT>(-1); }

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
  if (!find_dc(hdc)) return 0;
  std::vector<COLORREF> table = system_palette();
  if (!entries) return static_cast<UINT>(table.size());
  UINT n = 0;
  // Stops at the end of the table or at count, whichever comes first: start 250 with count 20
  // copies 6. A null entries asks for the size of the table instead.
  for (UINT i = start; i < table.size() && n < count; ++i, ++n)
    entries[n] = {GetRValue(table[i]), GetGValue(table[i]), GetBValue(table[i]), 0};
  return n;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  PaletteObject* p = find_gdi_as<PaletteObject>(palette);
  if (!p) return 0;
  if (!entries) return static_cast<UINT>(p->colours.size());
  UINT n = 0;
  // Has the same limits as GetSystemPaletteEntries; peFlags reads back as 0.
  for (UINT i = start; i < p->colours.size() && n < count; ++i, ++n)
    entries[n] = {GetRValue(p->colours[i]), GetGValue(p->colours[i]), GetBValue(p->colours[i]), 0};
  return n;
}

}  // namespace mrv::win

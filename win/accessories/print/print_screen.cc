/*
 * Captures the active window from the screen and prints it fitted to one page. PRINT_SCREEN
 * controls the sequence: CAPTURE_SCREEN_DIB copies the pixels into a bitmap, pack_bitmap turns
 * that into a packed DIB in a global block, and PRINT_DIB draws the block on the printer, band by
 * band where the driver asks for it. The block belongs to the caller from capture until
 * FREE_GLOBAL_BLOCK. A null block stands for a failed capture and is accepted by both PRINT_DIB
 * and FREE_GLOBAL_BLOCK.
 */
#include "win/accessories/print/print_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win/win16.h"

namespace mrv::accessories {
namespace {

const win::BITMAPINFOHEADER& header_of(const void* packed) { return *static_cast<const win::BITMAPINFOHEADER*>(packed); }

// In a packed DIB the bits follow the header and a colour table of 4-byte entries, so the offset
// depends on how many colours the header implies.
const void* bits_of(const void* packed) {
  const auto& h = header_of(packed);
  return static_cast<const win::BYTE*>(packed) + h.biSize + static_cast<std::size_t>(win::dib_colours(h)) * 4;
}

// Rounds up to a depth that a DIB here may have: 4 planes of 1 bit give 4, and a 16-bit screen
// gives 24.
int bit_count_for(int planes_times_bits) {
  if (planes_times_bits <= 1) return 1;
  if (planes_times_bits <= 4) return 4;
  if (planes_times_bits <= 8) return 8;
  return 24;
}

// The captured bitmap as a packed DIB in a block of its own; 0 on any failure.
win::HGLOBAL pack_bitmap(win::HBITMAP bitmap, win::HPALETTE palette) {
  win::BITMAP bm{};
  if (!win::GetObject(bitmap, sizeof bm, &bm)) return {};
  win::BITMAPINFOHEADER h;
  h.biWidth = bm.bmWidth;
  h.biHeight = bm.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = static_cast<win::WORD>(bit_count_for(bm.bmPlanes * bm.bmBitsPixel));
  win::HDC screen = win::GetDC(win::HWND{});
  // The palette must be selected and realized before GetDIBits, which works out the colours
  // through this context.
  win::HPALETTE old = palette ? win::SelectPalette(screen, palette, win::FALSE) : win::HPALETTE{};
  if (palette) win::RealizePalette(screen);
  std::size_t table = static_cast<std::size_t>(win::dib_colours(h)) * 4;
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, static_cast<win::DWORD>(sizeof h + table));
  bool ok = false;
  if (block) {
    auto* info = static_cast<win::BITMAPINFO*>(win::GlobalLock(block));
    info->bmiHeader = h;
    // With no buffer for the bits, this call only completes the header, including the image size
    // needed to enlarge the block.
    ok = win::GetDIBits(screen, bitmap, 0, static_cast<win::UINT>(h.biHeight), nullptr, info, win::DIB_RGB_COLORS) != 0;
    // Copied out while the block is locked, because the block may move when it is enlarged and
    // info is then no longer valid.
    h = info->bmiHeader;
    win::GlobalUnlock(block);
    // Some drivers leave the size at 0. Rows are padded to 4 bytes: 5 pixels in 24 bits are 120
    // bits, which gives 16 bytes a row.
    if (h.biSizeImage == 0) h.biSizeImage = static_cast<win::DWORD>((h.biBitCount * h.biWidth + 31) / 32 * 4 * h.biHeight);
    // A failed GlobalReAlloc leaves the old block allocated, so the result is kept apart and block
    // still names what has to be freed.
    win::HGLOBAL bigger = ok ? win::GlobalReAlloc(block, static_cast<win::DWORD>(sizeof h + table + h.biSizeImage), win::GHND) : win::HGLOBAL{};
    ok = bigger;
    if (ok) {
      block = bigger;
      auto* full = static_cast<win::BYTE*>(win::GlobalLock(block));
      ok = win::GetDIBits(screen, bitmap, 0, static_cast<win::UINT>(h.biHeight), full + sizeof h + table,
                          reinterpret_cast<win::BITMAPINFO*>(full), win::DIB_RGB_COLORS) != 0;
      win::GlobalUnlock(block);
    }
    if (!ok) {
      win::GlobalFree(block);
      block = {};
    }
  }
  if (palette) {
    // The old palette goes back before the screen context is released, since other users share
    // that context.
    win::SelectPalette(screen, old, win::FALSE);
    win::RealizePalette(screen);
  }
  win::ReleaseDC(win::HWND{}, screen);
  return block;
}

}  // namespace

int GET_PALETTE_SIZE(win::HDC dc) {
  int size = win::GetDeviceCaps(dc, win::SIZEPALETTE);
  // NUMCOLORS can be -1 on devices deeper than 8 bits a pixel, so callers must be ready for a
  // result below 1.
  return size > 0 ? size : win::GetDeviceCaps(dc, win::NUMCOLORS);
}

win::HPALETTE CREATE_SYSTEM_PALETTE() {
  win::HDC screen = win::GetDC(win::HWND{});
  if (!screen) return {};
  int size = GET_PALETTE_SIZE(screen);
  win::HPALETTE palette;
  // Without a usable size the palette stays null, which pack_bitmap and CAPTURE_SCREEN_DIB both
  // allow for. Otherwise the caller must delete it.
  if (size >= 1) {
    std::vector<win::BYTE> bytes(sizeof(win::LOGPALETTE) + static_cast<std::size_t>(size) * sizeof(win::PALETTEENTRY));
    auto* log = reinterpret_cast<win::LOGPALETTE*>(bytes.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<win::WORD>(size);
    win::GetSystemPaletteEntries(screen, 0, static_cast<win::UINT>(size), log->palPalEntry);
    palette = win::CreatePalette(log);
  }
  win::ReleaseDC(win::HWND{}, screen);
  return palette;
}

win::HGLOBAL CAPTURE_SCREEN_DIB(const win::RECT& r) {
  win::HDC display = win::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Only the visible part is taken: on a screen 1024 wide, a window from -4 to 1028 is captured
  // from 0 to 1024. A window wholly outside gives 0.
  win::RECT clipped{std::max<int>(r.left, 0), std::max<int>(r.top, 0),
                    std::min(r.right, win::GetDeviceCaps(display, win::HORZRES)),
                    std::min(r.bottom, win::GetDeviceCaps(display, win::VERTRES))};
  if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) {
    win::ReleaseDC(win::HWND{}, display);
    return {};
  }
  win::HDC memory = win::CreateCompatibleDC(display);
  int w = clipped.right - clipped.left, h = clipped.bottom - clipped.top;
  win::HBITMAP bitmap = win::CreateCompatibleBitmap(display, w, h);
  win::HBITMAP old = win::SelectObject(memory, bitmap);
  win::BitBlt(memory, 0, 0, w, h, display, clipped.left, clipped.top, win::SRCCOPY);
  // The bitmap must be out of the memory context before pack_bitmap reads it, as GetDIBits
  // requires.
  win::SelectObject(memory, old);
  win::DeleteDC(memory);
  win::ReleaseDC(win::HWND{}, display);
  win::HPALETTE palette = CREATE_SYSTEM_PALETTE();
  win::HGLOBAL block = pack_bitmap(bitmap, palette);
  win::DeleteObject(bitmap);
  if (palette) win::DeleteObject(palette);
  return block;
}

bool STRETCH_DIB_BAND(win::HDC dc, const void* packed, const win::RECT& destination, const win::RECT& band) {
  win::RECT part{std::max(destination.left, band.left), std::max(destination.top, band.top),
                 std::min(destination.right, band.right), std::min(destination.bottom, band.bottom)};
  // Nothing to draw in this band counts as success. An empty destination also leaves here, before
  // its width and height are used as divisors.
  if (part.right <= part.left || part.bottom <= part.top) return true;
  const auto& h = header_of(packed);
  double sx = static_cast<double>(h.biWidth) / (destination.right - destination.left);
  double sy = static_cast<double>(h.biHeight) / (destination.bottom - destination.top);
  // Edges are rounded from the destination's origin, not as widths, so neighbouring bands meet
  // without a gap or an overlap. For 100 rows drawn 300 high, the band from 100 to 200 takes rows
  // 33 to 67 and the next starts at 67.
  int src_left = static_cast<int>(std::lround((part.left - destination.left) * sx));
  int src_right = static_cast<int>(std::lround((part.right - destination.left) * sx));
  int src_top = static_cast<int>(std::lround((part.top - destination.top) * sy));
  int src_bottom = static_cast<int>(std::lround((part.bottom - destination.top) * sy));
  int src_y = h.biHeight - src_bottom;  // rows counted from the picture's bottom
  return win::StretchDIBits(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, src_left, src_y,
                            src_right - src_left, src_bottom - src_top, bits_of(packed),
                            static_cast<const win::BITMAPINFO*>(packed), win::DIB_RGB_COLORS, win::SRCCOPY) != 0;
}

int PRINT_DIB(PrintJob& job, win::HGLOBAL block, int mode, int x, int y, int width, int height) {
  if (!block) return kPrintNoBitmap;
  const void* packed = win::GlobalLock(block);
  if (!packed) return kPrintNoLock;
  win::HDC dc = job.printer_dc;
  if (!dc) {
    win::GlobalUnlock(block);
    return kPrintNoContext;
  }
  win::SetStretchBltMode(dc, win::COLORONCOLOR);
  const auto& h = header_of(packed);
  // Held in 64 bits because the products below can pass the 32-bit limit: 768 * 4800 * 600 is
  // 2211840000.
  std::int64_t horz = win::GetDeviceCaps(dc, win::HORZRES), vert = win::GetDeviceCaps(dc, win::VERTRES);
  std::int64_t px = win::GetDeviceCaps(dc, win::LOGPIXELSX), py = win::GetDeviceCaps(dc, win::LOGPIXELSY);
  win::RECT destination{0, 0, 0, 0};
  if (mode == 1) {
    // The full width, unless the picture is the taller for the page: then the full height.
    std::int64_t fit_h = h.biHeight * horz * py / (std::int64_t{h.biWidth} * px);
    // At equal resolutions on a page of 2400 x 3150, a 640 x 480 picture becomes 2400 x 1800. One
    // of 300 x 600 would need a height of 4800, so it becomes 1575 x 3150 instead.
    if (fit_h <= vert) {
      destination = {0, 0, static_cast<int>(horz), static_cast<int>(fit_h)};
    } else {
      std::int64_t fit_w = h.biWidth * vert * px / (std::int64_t{h.biHeight} * py);
      destination = {0, 0, static_cast<int>(fit_w), static_cast<int>(vert)};
    }
  } else {
    // Here width and height are whole-number magnifications, and anything below 1 counts as 1.
    destination = {x, y, x + h.biWidth * std::max(width, 1), y + h.biHeight * std::max(height, 1)};
  }
  int result = kPrintDone;
  win::WORD next_band = win::NEXTBAND, band_info = win::BANDINFO;
  if (win::Escape(dc, win::QUERYESCSUPPORT, 2, &next_band, nullptr) > 0) {
    bool info = win::Escape(dc, win::QUERYESCSUPPORT, 2, &band_info, nullptr) > 0;
    win::RECT band{};
    // An empty rectangle marks the end of the page, so no NEWFRAME is sent on this path. A failed
    // band is remembered, but the loop goes on to the last band.
    while (win::Escape(dc, win::NEXTBAND, 0, nullptr, &band) > 0 && band.right > band.left && band.bottom > band.top) {
      if (info) {
        struct {
          win::BOOL graphics = 1, text = 1;
          win::RECT area;
        } told;
        told.area = destination;
        win::Escape(dc, win::BANDINFO, sizeof told, &told, nullptr);
      }
      if (!STRETCH_DIB_BAND(dc, packed, destination, band)) result = kPrintStretchFailed;
    }
  } else {
    // Passing the destination as its own band draws the whole picture in one call.
    if (!STRETCH_DIB_BAND(dc, packed, destination, destination)) result = kPrintStretchFailed;
    if (job.active && win::Escape(dc, win::NEWFRAME, 0, nullptr, nullptr) < 0) result = kPrintPageFailed;
  }
  win::GlobalUnlock(block);
  return result;
}

int FREE_GLOBAL_BLOCK(win::HGLOBAL block) {
  if (block) win::GlobalFree(block);
  return 0;
}

void PRINT_SCREEN(kit::Shell& shell, PrintJob& job) {
  win::UpdateWindow(shell.main_window);
  win::HWND active = win::GetActiveWindow();
  if (!active) active = shell.main_window;
  win::RECT r{};
  win::GetWindowRect(active, &r);
  // Captured before the run begins, so that the dialog shown during printing is not in the
  // picture.
  win::HGLOBAL picture = CAPTURE_SCREEN_DIB(r);
  {
    PrintRun run(shell, job, active);
    if (run.started()) {
      BEGIN_PRINT_JOB(shell, job, 1);
      if (job.state != kNoJob) {
        // One logical unit must equal one device pixel, because PRINT_DIB computes its rectangle
        // from device pixel counts.
        win::SetMapMode(job.printer_dc, win::MM_TEXT);
        PRINT_DIB(job, picture, 1, 0, 0, 0, 0);
        END_PRINT_JOB(shell, job);
      }
    }
  }
  FREE_GLOBAL_BLOCK(picture);
}

}  // namespace mrv::accessories

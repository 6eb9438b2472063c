/*
 * Stores and changes the pixels of a surface; each write inside it takes a new stamp and widens
 * the span of changed rows.
 */
#include "platform/win/gdi/surface.h"

#include <algorithm>
#include <atomic>

namespace mrv::win {

// The weights add up to 100, so brightness stays within 0 to 255. Pure green gives 255 * 59 / 100
// = 150 and turns white; pure red gives 76 and turns black.
COLORREF to_mono(COLORREF c) {
  int brightness = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
  return brightness >= 128 ? kWhite : kBlack;
}

Surface::Surface(int width, int height, bool mono, COLORREF fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      mono_(mono),
      pixels_(static_cast<std::size_t>(width_) * height_, mono ? to_mono(fill) : fill & 0xFFFFFF) {}

// One counter serves all surfaces, and being atomic it hands out no number twice across threads.
std::uint64_t Surface::next_stamp() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

COLORREF Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  return row(y)[x];
}

void Surface::set_pixel(int x, int y, COLORREF c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  touch(y, y + 1);
  pixels_[static_cast<std::size_t>(y) * width_ + x] = mono_ ? to_mono(c) : c & 0xFFFFFF;
}

void Surface::resize(int width, int height, COLORREF fill) {
  // The replacement starts with all its rows marked as changed, so moving it in makes the driver
  // copy everything.
  Surface next(width, height, mono_, fill);
  int w = std::min(width_, next.width_), h = std::min(height_, next.height_);
  for (int y = 0; y < h; ++y) std::copy(row(y), row(y) + w, next.row(y));
  *this = std::move(next);
}

}  // namespace mrv::win

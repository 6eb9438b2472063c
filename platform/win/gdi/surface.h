// Surface: the pixels of a bitmap or of a top-level window's back buffer, one COLORREF per pixel.
// A monochrome surface holds only black and white; colours written to it become the nearer of the two.
#pragma once

#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr COLORREF kBlack = 0x000000;
inline constexpr COLORREF kWhite = 0xFFFFFF;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

COLORREF to_mono(COLORREF c);  // black or white by brightness

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, bool mono, COLORREF fill = kWhite);

  int width() const { return width_; }
  int height() const { return height_; }
  bool mono() const { return mono_; }
  RECT bounds() const { return {0, 0, width_, height_}; }

  // CLR_INVALID outside the surface.
  COLORREF pixel(int x, int y) const;
  // Outside the surface nothing happens.
  void set_pixel(int x, int y, COLORREF c);
  const COLORREF* row(int y) const { return &pixels_[static_cast<std::size_t>(y) * width_]; }
  COLORREF* row(int y) { return &pixels_[static_cast<std::size_t>(y) * width_]; }

  // A new size; what both sizes share keeps its pixels, the rest is filled.
  void resize(int width, int height, COLORREF fill);

 private:
  int width_ = 0;
  int height_ = 0;
  bool mono_ = false;
  std::vector<COLORREF> pixels_;
};

}  // namespace mrv::win

// Surface: the pixels of a bitmap or of a top-level window's back buffer, one COLORREF per pixel.
// A monochrome surface holds only black and white; colours written to it become the nearer of the two.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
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
  // For writing: the row counts as changed.
  COLORREF* row(int y) {
    touch(y, y + 1);
    return &pixels_[static_cast<std::size_t>(y) * width_];
  }
  // Changes with every change of the pixels and differs between surfaces, so that a display driver can skip
  // a surface it has shown as it is now.
  std::uint64_t stamp() const { return stamp_; }
  // The rows written since the last call (all of them at first and after a resize), for the one driver that
  // shows the surface: it copies only those.
  struct RowSpan {
    int from = 0, to = 0;
  };
  RowSpan take_changed_rows() { return std::exchange(changed_, RowSpan{}); }

  // A new size; what both sizes share keeps its pixels, the rest is filled.
  void resize(int width, int height, COLORREF fill);

 private:
  int width_ = 0;
  int height_ = 0;
  bool mono_ = false;
  std::vector<COLORREF> pixels_;
  std::uint64_t stamp_ = next_stamp();
  RowSpan changed_{0, height_};

  static std::uint64_t next_stamp();
  void touch(int from, int to) {
    stamp_ = next_stamp();
    if (changed_.from >= changed_.to) changed_ = {from, to};
    changed_ = {std::min(changed_.from, from), std::max(changed_.to, to)};
  }
};

}  // namespace mrv::win

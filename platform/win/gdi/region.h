// Region: a set of pixels kept as a list of rectangles in y-x bands, the form of GDI regions, clip regions and
// update regions. Bands never overlap, rectangles within a band are sorted and apart, and equal neighbouring
// bands are merged, so two regions holding the same pixels have the same list.
#pragma once

#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);

  // RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF.
  static Region combine(const Region& a, const Region& b, int op);

  bool empty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }
  RECT bounds() const;
  int kind() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  bool contains(POINT pt) const;
  bool intersects(const RECT& r) const;
  void offset(int dx, int dy);

  Region operator&(const Region& o) const;
  Region operator|(const Region& o) const;
  Region operator-(const Region& o) const;
  friend bool operator==(const Region&, const Region&) = default;

 private:
  std::vector<RECT> rects_;
};

}  // namespace mrv::win

/*
 * Does set arithmetic on pixel regions by cutting both operands at every top and bottom edge, then
 * cutting each band at every left and right edge, so that one test decides a whole cell. combine
 * rejoins cells that touch within a band and equal bands that touch, which is what keeps the
 * rectangle list in its one normal form. The three operators go through combine, while the queries
 * and offset walk the finished list.
 */
#include "platform/win/gdi/region.h"

#include <algorithm>

#include "platform/win/gdi/gdi_constants.h"
#include "platform/win/core/rect.h"

namespace mrv::win {
namespace {

struct Span {
  int left;
  int right;
  friend bool operator==(const Span&, const Span&) = default;
};

// The spans of a banded rectangle list that cover the band starting at y (bands are cut at every edge).
std::vector<Span> spans_at(const std::vector<RECT>& rects, int y) {
  std::vector<Span> out;
  for (const RECT& r : rects)
    if (r.top <= y && y < r.bottom) out.push_back({r.left, r.right});
  return out;
}

bool covered(const std::vector<Span>& spans, int x) {
  for (const Span& s : spans)
    if (s.left <= x && x < s.right) return true;
  return false;
}

// An op outside the four selects nothing, so combine then returns an empty region.
bool apply(int op, bool a, bool b) {
  switch (op) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
  }
  return false;
}

// Between two neighbouring cuts neither operand can start or stop, so testing the left end settles
// the whole piece. For a = [0,10) and b = [5,15) the cuts are 0, 5, 10, 15: RGN_XOR keeps [0,5)
// and [10,15), while RGN_OR joins all three pieces into [0,15).
std::vector<Span> combine_spans(const std::vector<Span>& a, const std::vector<Span>& b, int op) {
  std::vector<int> xs;
  for (const Span& s : a) xs.insert(xs.end(), {s.left, s.right});
  for (const Span& s : b) xs.insert(xs.end(), {s.left, s.right});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Span> out;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    if (!apply(op, covered(a, xs[i]), covered(b, xs[i]))) continue;
    if (!out.empty() && out.back().right == xs[i])
      out.back().right = xs[i + 1];
    else
      out.push_back({xs[i], xs[i + 1]});
  }
  return out;
}

}  // namespace

// An empty or reversed rectangle leaves the list empty, so empty() and kind() need no check of
// sizes.
Region::Region(const RECT& r) {
  if (!rect_empty(r)) rects_.push_back(r);
}

Region Region::combine(const Region& a, const Region& b, int op) {
  std::vector<int> ys;
  for (const RECT& r : a.rects_) ys.insert(ys.end(), {r.top, r.bottom});
  for (const RECT& r : b.rects_) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  Region out;
  std::vector<Span> last;
  std::size_t last_start = 0;
  int last_bottom = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    std::vector<Span> spans = combine_spans(spans_at(a.rects_, ys[i]), spans_at(b.rects_, ys[i]), op);
    if (spans.empty()) continue;
    // Equal spans are not enough to merge: without the last_bottom test, two like bands with a gap
    // between them would grow over the gap. last_start marks the first rectangle of the latest
    // band, so all its rectangles are extended together.
    if (spans == last && last_bottom == ys[i]) {
      for (std::size_t k = last_start; k < out.rects_.size(); ++k) out.rects_[k].bottom = ys[i + 1];
    } else {
      last_start = out.rects_.size();
      for (const Span& s : spans) out.rects_.push_back({s.left, ys[i], s.right, ys[i + 1]});
      last = std::move(spans);
    }
    last_bottom = ys[i + 1];
  }
  return out;
}

RECT Region::bounds() const {
  if (rects_.empty()) return {};
  RECT b = rects_.front();
  for (const RECT& r : rects_) UnionRect(&b, &b, &r);
  return b;
}

int Region::kind() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::contains(POINT pt) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& r) { return PtInRect(&r, pt) != 0; });
}

bool Region::intersects(const RECT& rect) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& r) { return !rect_empty(intersect(r, rect)); });
}

void Region::offset(int dx, int dy) {
  for (RECT& r : rects_) r = mrv::win::offset(r, dx, dy);
}

Region Region::operator&(const Region& o) const { return combine(*this, o, RGN_AND); }
Region Region::operator|(const Region& o) const { return combine(*this, o, RGN_OR); }
Region Region::operator-(const Region& o) const { return combine(*this, o, RGN_DIFF); }

}  // namespace mrv::win

/*
 * Checks region arithmetic by pixel count, by kind and point by point against plain boolean logic,
 * then the normal form, empty input, moving, and the half-open edges of the rectangle functions
 * that regions rest on.
 */
#include "platform/win/gdi/region.h"

#include <gtest/gtest.h>

#include "platform/win/gdi/gdi_constants.h"
#include "platform/win/core/rect.h"

namespace mrv::win {
namespace {

// Adding up areas counts each pixel once only because a region's rectangles never overlap.
int area(const Region& r) {
  int n = 0;
  for (const RECT& rc : r.rects()) n += rect_width(rc) * rect_height(rc);
  return n;
}

struct CombineCase {
  int op;
  int pixels;
  int kind;
};

// Two 10 x 10 squares overlapping in a 5 x 5 corner.
class CombineTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineTest, CountsPixelsAndKind) {
  Region a({0, 0, 10, 10}), b({5, 5, 15, 15});
  Region r = Region::combine(a, b, GetParam().op);
  EXPECT_EQ(area(r), GetParam().pixels);
  EXPECT_EQ(r.kind(), GetParam().kind);
  // The loops run one pixel past the union of the squares on every side, so a result that is too
  // large fails as well.
  for (int y = -1; y < 16; ++y)
    for (int x = -1; x < 16; ++x) {
      bool in_a = x >= 0 && x < 10 && y >= 0 && y < 10, in_b = x >= 5 && x < 15 && y >= 5 && y < 15;
      bool want = GetParam().op == RGN_AND ? in_a && in_b
                  : GetParam().op == RGN_OR ? in_a || in_b
                  : GetParam().op == RGN_XOR ? in_a != in_b
                                             : in_a && !in_b;
      ASSERT_EQ(r.contains({x, y}), want) << x << "," << y;
    }
}

// Each square has 100 pixels and they share 25, which gives 100 + 100 - 25 = 175 for RGN_OR, 175 -
// 25 = 150 for RGN_XOR and 100 - 25 = 75 for RGN_DIFF. Only the shared corner is a single
// rectangle.
INSTANTIATE_TEST_SUITE_P(Ops, CombineTest,
                         ::testing::Values(CombineCase{RGN_AND, 25, SIMPLEREGION}, CombineCase{RGN_OR, 175, COMPLEXREGION},
                                           CombineCase{RGN_XOR, 150, COMPLEXREGION},
                                           CombineCase{RGN_DIFF, 75, COMPLEXREGION}));

// The first pair needs spans joined within one band, the second needs two bands merged; both must
// end as the same single rectangle.
TEST(Region, SamePixelsMakeEqualRegionsWhateverTheirHistory) {
  Region left({0, 0, 5, 10}), right({5, 0, 10, 10});
  EXPECT_EQ(left | right, Region({0, 0, 10, 10}));
  EXPECT_EQ((left | right).kind(), SIMPLEREGION);
  Region top({0, 0, 10, 5}), bottom({0, 5, 10, 10});
  EXPECT_EQ(top | bottom, left | right);
}

TEST(Region, EmptyRectanglesMakeNothing) {
  EXPECT_TRUE(Region({5, 5, 5, 10}).empty());
  EXPECT_TRUE(Region({5, 5, 2, 10}).empty());
  EXPECT_EQ((Region({0, 0, 4, 4}) - Region({0, 0, 4, 4})).kind(), NULLREGION);
}

// After the move the pieces cover x from 3 to 7 and from 13 to 15. The point at x = 8 lies inside
// the bounds but in the gap, and the last rectangle fills that gap exactly, touching both pieces
// without sharing a pixel.
TEST(Region, OffsetMovesBoundsAndPoints) {
  Region r = Region({0, 0, 4, 4}) | Region({10, 0, 12, 2});
  r.offset(3, -1);
  EXPECT_EQ(r.bounds(), (RECT{3, -1, 15, 3}));
  EXPECT_TRUE(r.contains({13, 0}));
  EXPECT_FALSE(r.contains({8, 0}));
  EXPECT_TRUE(r.intersects({6, 2, 14, 9}));
  EXPECT_FALSE(r.intersects({7, -1, 13, 9}));
}

TEST(Rect, EdgesAreExclusive) {
  RECT r{10, 10, 20, 20};
  EXPECT_TRUE(PtInRect(&r, {10, 10}));
  EXPECT_FALSE(PtInRect(&r, {20, 15}));
  EXPECT_FALSE(PtInRect(&r, {15, 20}));
  RECT out;
  RECT touching{20, 10, 30, 20};
  EXPECT_FALSE(IntersectRect(&out, &r, &touching));
  EXPECT_EQ(out, RECT{});
  RECT empty{};
  EXPECT_TRUE(UnionRect(&out, &r, &empty));
  EXPECT_EQ(out, r);
}

}  // namespace
}  // namespace mrv::win

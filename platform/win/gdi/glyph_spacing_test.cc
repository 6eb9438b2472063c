// The dialog font with the installed faces: neighbouring glyphs keep a blank column between them, as the
// bitmap system font of Windows 3.1 did, and one weight keeps one stroke width.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/gdi/png_writer.h"
#include "platform/win/gdi/text.h"
#include "platform/win/headless/headless.h"

namespace mrv::win {
namespace {

constexpr int kWidth = 400, kHeight = 40;

class GlyphSpacingTest : public ::testing::TestWithParam<int> {
 protected:
  GlyphSpacingTest() {
    dc_ = CreateCompatibleDC(HDC{});
    bitmap_ = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    SelectObject(dc_, bitmap_);
    SetBkMode(dc_, TRANSPARENT);
    // The dialog font: 8-point Helv at 96 dots an inch, in the weight of the parameter.
    font_ = CreateFont(-11, 0, 0, 0, GetParam(), 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    SelectObject(dc_, font_);
  }
  ~GlyphSpacingTest() override {
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    DeleteObject(font_);
  }

  // The ink of the text drawn at (2, 2), column by column: true where a column has any ink.
  std::vector<bool> ink_columns(const std::string& text) {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    TextOut(dc_, 2, 2, text.c_str(), static_cast<int>(text.size()));
    const Surface& s = find_gdi_as<BitmapObject>(bitmap_)->surface;
    std::vector<bool> columns(kWidth);
    for (int x = 0; x < kWidth; ++x)
      for (int y = 0; y < kHeight; ++y)
        if (s.pixel(x, y) != kWhite) columns[x] = true;
    return columns;
  }

  // The number of runs of inked columns, each run ended by a blank column.
  int ink_runs(const std::string& text) {
    std::vector<bool> c = ink_columns(text);
    int runs = 0;
    for (int x = 0; x < kWidth; ++x)
      if (c[x] && (x == 0 || !c[x - 1])) ++runs;
    return runs;
  }

  // The widths of horizontal ink runs in the drawn text, with how often each occurs.
  std::map<int, int> stroke_widths(const std::string& text) {
    ink_columns(text);
    const Surface& s = find_gdi_as<BitmapObject>(bitmap_)->surface;
    std::map<int, int> widths;
    for (int y = 0; y < kHeight; ++y) {
      int run = 0;
      for (int x = 0; x <= kWidth; ++x) {
        bool ink = x < kWidth && s.pixel(x, y) != kWhite;
        if (ink) ++run;
        if (!ink && run) ++widths[run], run = 0;
      }
    }
    return widths;
  }

  const Surface& picture() const { return find_gdi_as<BitmapObject>(bitmap_)->surface; }

  HeadlessDesktop desk_;
  HDC dc_;
  HBITMAP bitmap_;
  HFONT font_;
};

TEST_P(GlyphSpacingTest, EveryDigitPairLeavesABlankColumn) {
  for (char a = '0'; a <= '9'; ++a)
    for (char b = '0'; b <= '9'; ++b) {
      std::string pair{a, b};
      EXPECT_EQ(ink_runs(pair), 2) << pair;
    }
}

TEST_P(GlyphSpacingTest, DatesAndWideLettersKeepTheirGlyphsApart) {
  EXPECT_EQ(ink_runs("WWW"), 3);
  EXPECT_EQ(ink_runs("12/31/93"), 8);
  EXPECT_EQ(ink_runs("MWMW"), 4);
  write_png(picture(), std::string(MRV_WIN_TEST_OUTPUT_DIR) + "/glyphs_" + std::to_string(GetParam()) + ".png");
}

TEST_P(GlyphSpacingTest, OneWeightDrawsItsStemsInOneWidth) {
  // The upright stems of these letters are the line's stroke: one width for all of them (the bars are wider).
  std::map<int, int> widths = stroke_widths("lllIIIiiiHHHLLLEEE");
  int common = 0, count = 0;
  for (auto [w, n] : widths)
    if (n > count) common = w, count = n;
  ASSERT_GT(count, 0);
  for (auto [w, n] : widths) EXPECT_TRUE(w == common || w > 3) << "a stem " << w << " wide among stems " << common << " wide";
}

INSTANTIATE_TEST_SUITE_P(Weights, GlyphSpacingTest, ::testing::Values(FW_NORMAL, FW_BOLD));

}  // namespace
}  // namespace mrv::win

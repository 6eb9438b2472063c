/*
 * Checks text drawing by painting on a 200 by 100 bitmap in memory and reading the pixels back. A
 * pixel test selects a font, clears the bitmap to white, draws in black and probes or counts the
 * result. With nominal fonts the glyphs are plain boxes, so places can be expected to the pixel.
 * The tests on real fonts check cell sizes, family mapping and ink instead, mostly within looser
 * bounds.
 */
#include "platform/win/gdi/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/font_engine.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/headless/headless.h"

namespace mrv::win {
namespace {

constexpr COLORREF B = RGB(0, 0, 0), W = RGB(255, 255, 255);

class TextTest : public ::testing::Test {
 protected:
  explicit TextTest(bool nominal = true) : desk(SystemOptions{.nominal_fonts = nominal}) {
    dc = CreateCompatibleDC(HDC{});
    bitmap = CreateBitmap(200, 100, 1, 32, nullptr);
    SelectObject(dc, bitmap);
    SetBkMode(dc, TRANSPARENT);
  }
  // The device context goes first: a bitmap or font should not be deleted while it is still
  // selected into one.
  ~TextTest() override {
    DeleteDC(dc);
    DeleteObject(bitmap);
    for (HFONT f : fonts) DeleteObject(f);
  }
  void clear() {
    RECT all{0, 0, 200, 100};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  // A positive height is the cell's, a negative one the em's, and width 0 leaves the width to the
  // font. The fixture deletes the font at the end, so tests must not.
  HFONT use_font(int height, int width, int weight, const char* face, BYTE charset = ANSI_CHARSET) {
    HFONT f = CreateFont(height, width, 0, 0, weight, 0, 0, 0, charset, 7, 0, 0, 0, face);
    fonts.push_back(f);
    SelectObject(dc, f);
    return f;
  }
  int ink(int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += GetPixel(dc, x, y) == B;
    return n;
  }

  HeadlessDesktop desk;
  HDC dc;
  HBITMAP bitmap;
  std::vector<HFONT> fonts;
};

// A band of rows with ink: where its ink starts and ends.
struct Band {
  int first_row;
  int left;
  int right;  // last column with ink
  friend bool operator==(const Band&, const Band&) = default;
};

std::ostream& operator<<(std::ostream& os, const Band& b) {
  return os << "{row " << b.first_row << ", x " << b.left << ".." << b.right << "}";
}

struct DrawCase {
  const char* name;
  const char* text;
  UINT format;
  RECT rect;
  // Measured from the rectangle's top to the text's bottom: 16 a line, but 38 for a line centred
  // in 60 rows, (60 - 16) / 2 + 16, and 60 for one at the bottom.
  int height;               // what DrawText returns
  // "Hello" is 40 columns wide and its last box ends at 32 + 6 = 38; centred in 100 columns it
  // starts at (100 - 40) / 2 = 30. With word break, "one two three" would need 104 columns, so the
  // line ends after "two", at column 54.
  std::vector<Band> bands;  // nominal glyphs: a box from the cell's top + 1, 7 of each 8 columns wide
};

class DrawTextTable : public TextTest, public ::testing::WithParamInterface<DrawCase> {};

// Reads the picture as bands of inked rows with blank rows between them. An underline is a band of
// its own, as blank rows part it from the box: "&x" gives row 1 for the box and row 13 for the
// line.
TEST_P(DrawTextTable, BreaksAndPlacesLines) {
  use_font(16, 8, FW_NORMAL, "Arial");
  clear();
  RECT r = GetParam().rect;
  EXPECT_EQ(DrawText(dc, GetParam().text, -1, &r, GetParam().format), GetParam().height);
  std::vector<Band> bands;
  bool in_band = false;
  for (int y = 0; y < 100; ++y) {
    // Start values beyond both ends, so the first black pixel sets both and right stays -1 in a
    // row without ink.
    int left = 200, right = -1;
    for (int x = 0; x < 200; ++x)
      if (GetPixel(dc, x, y) == B) left = std::min(left, x), right = std::max(right, x);
    if (right < 0) {
      in_band = false;
      continue;
    }
    // Only the first row of a band is recorded; the width of its later rows is not compared.
    if (!in_band) bands.push_back({y, left, right});
    in_band = true;
  }
  EXPECT_EQ(bands, GetParam().bands);
}

// Font: cells 16 high, characters 8 wide; a glyph box starts one row below its cell's top.
INSTANTIATE_TEST_SUITE_P(
    Nominal, DrawTextTable,
    ::testing::Values(
        DrawCase{"TopLeft", "Hello", DT_LEFT | DT_TOP, {0, 0, 100, 60}, 16, {{1, 0, 38}}},
        DrawCase{"Centre", "Hello", DT_CENTER | DT_SINGLELINE, {0, 0, 100, 60}, 16, {{1, 30, 68}}},
        DrawCase{"Right", "Hello", DT_RIGHT | DT_SINGLELINE, {0, 0, 100, 60}, 16, {{1, 60, 98}}},
        DrawCase{"VerticalCentre", "Hello", DT_SINGLELINE | DT_VCENTER, {0, 0, 100, 60}, 38, {{23, 0, 38}}},
        DrawCase{"Bottom", "Hello", DT_SINGLELINE | DT_BOTTOM, {0, 0, 100, 60}, 60, {{45, 0, 38}}},
        DrawCase{"VerticalCentreNeedsSingleLine", "a\nb", DT_VCENTER, {0, 0, 100, 60}, 32, {{1, 0, 6}, {17, 0, 6}}},
        DrawCase{"WordBreakAtBlanks", "one two three four", DT_WORDBREAK, {0, 0, 100, 60}, 32,
                 {{1, 0, 54}, {17, 0, 78}}},
        DrawCase{"WordBreakCentred", "one two three four", DT_WORDBREAK | DT_CENTER, {0, 0, 100, 60}, 32,
                 {{1, 22, 76}, {17, 10, 88}}},
        DrawCase{"LongWordStandsAloneClipped", "abcdefghijklmnop qr", DT_WORDBREAK, {0, 0, 100, 60}, 32,
                 {{1, 0, 99}, {17, 0, 14}}},
        DrawCase{"NoClip", "abcdefghijklmnop qr", DT_WORDBREAK | DT_NOCLIP, {0, 0, 100, 60}, 32,
                 {{1, 0, 126}, {17, 0, 14}}},
        DrawCase{"LineBreaks", "a\r\nb\nc", 0, {0, 0, 100, 60}, 48, {{1, 0, 6}, {17, 0, 6}, {33, 0, 6}}},
        DrawCase{"SingleLineIgnoresBreaks", "a\r\nb", DT_SINGLELINE, {0, 0, 100, 60}, 16, {{1, 0, 14}}},
        DrawCase{"DoubleAmpersandIsOne", "&&x", 0, {0, 0, 100, 60}, 16, {{1, 0, 14}}},
        DrawCase{"NoPrefixKeepsAmpersand", "&x", DT_NOPREFIX, {0, 0, 100, 60}, 16, {{1, 0, 14}}},
        DrawCase{"PrefixUnderlines", "&x", 0, {0, 0, 100, 60}, 16, {{1, 0, 6}, {13, 0, 7}}},
        DrawCase{"RectangleOffset", "ab", DT_CENTER | DT_VCENTER | DT_SINGLELINE, {40, 20, 80, 60}, 28,
                 {{33, 52, 66}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, CalcRectMeasuresWithoutDrawing) {
  use_font(16, 8, FW_NORMAL, "Arial");
  clear();
  RECT r{10, 10, 110, 70};
  EXPECT_EQ(DrawText(dc, "one two three four", -1, &r, DT_WORDBREAK | DT_CALCRECT), 32);
  // The top left corner stays; the widest line, "three four", is 10 * 8 = 80 wide, which puts the
  // right edge at 90, and two lines of 16 put the bottom at 42.
  EXPECT_EQ(r, (RECT{10, 10, 90, 42}));
  EXPECT_EQ(ink(0, 0, 200, 100), 0);
}

TEST_F(TextTest, ExtTextOutTakesTheGivenAdvances) {
  use_font(16, 8, FW_NORMAL, "Arial");
  clear();
  // The characters start at 0, 0 + 10 and 10 + 20; the boxes stay 7 wide, so columns 9 and 29 lie
  // in the gaps. The last advance moves no glyph here.
  int dx[3] = {10, 20, 5};
  ExtTextOut(dc, 0, 0, 0, nullptr, "abc", 3, dx);
  EXPECT_EQ(GetPixel(dc, 0, 1), B);
  EXPECT_EQ(GetPixel(dc, 9, 1), W);
  EXPECT_EQ(GetPixel(dc, 10, 1), B);
  EXPECT_EQ(GetPixel(dc, 29, 1), W);
  EXPECT_EQ(GetPixel(dc, 30, 1), B);
}

TEST_F(TextTest, ExtTextOutClipsAndFillsItsRectangle) {
  use_font(16, 8, FW_NORMAL, "Arial");
  clear();
  // The background mode is still TRANSPARENT from the fixture; ETO_OPAQUE fills the rectangle with
  // this colour all the same.
  SetBkColor(dc, RGB(255, 255, 0));
  RECT r{0, 0, 20, 16};
  ExtTextOut(dc, 4, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "abcd", 4, nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(dc, 4, 1), B);
  // From x 4 the boxes start at 4, 12, 20 and 28. The second covers 12 to 18 and is whole; the
  // third would start on 20, the rectangle's exclusive right edge.
  EXPECT_EQ(GetPixel(dc, 18, 1), B);
  EXPECT_EQ(GetPixel(dc, 20, 1), W);  // the third character is cut at the rectangle
}

TEST_F(TextTest, TextAlignmentMovesTheCell) {
  use_font(16, 8, FW_NORMAL, "Arial");
  clear();
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  TextOut(dc, 100, 50, "ab", 2);  // ascent 12: the cell runs from y 38, x 84
  EXPECT_EQ(GetPixel(dc, 84, 39), B);
  EXPECT_EQ(GetPixel(dc, 83, 39), W);
  EXPECT_EQ(GetPixel(dc, 84, 38), W);
  // Replaces the flags set above, and as TA_LEFT and TA_TOP are zero, the text hangs from its top
  // left again. TextOut now ignores its x and y, starts at the current position and moves it on by
  // 3 * 8 = 24.
  SetTextAlign(dc, TA_UPDATECP);
  MoveTo(dc, 0, 60);
  TextOut(dc, 0, 0, "abc", 3);
  EXPECT_EQ(GetCurrentPosition(dc), static_cast<DWORD>(MAKELONG(24, 60)));
}

TEST_F(TextTest, NominalMetricsComeFromTheRequest) {
  use_font(15, 6, 500, "Arial");
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 15);
  EXPECT_EQ(tm.tmAscent, 12);
  EXPECT_EQ(tm.tmAveCharWidth, 6);
  EXPECT_EQ(GetTextExtent(dc, "abcd", 4), static_cast<DWORD>(MAKELONG(24, 15)));
}

class RealFontTest : public TextTest {
 protected:
  RealFontTest() : TextTest(false) {}
};

TEST_F(RealFontTest, MappedFacesKeepTheRequestedCell) {
  struct Case {
    const char* face;
    int height, width, weight;
    BYTE charset;
    const char* family;
    bool fixed;
  } cases[] = {
      {"Arial", 15, 6, 500, ANSI_CHARSET, "Liberation Sans", false},
      {"Helv", 20, 0, 600, ANSI_CHARSET, "Liberation Sans", false},
      {"Courier", 13, 8, 400, ANSI_CHARSET, "DejaVu Sans Mono", true},
      {"Terminal", 12, 8, 400, OEM_CHARSET, "DejaVu Sans Mono", true},
  };
  for (const Case& c : cases) {
    HFONT f = use_font(c.height, c.width, c.weight, c.face, c.charset);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight, c.height) << c.face;
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, c.height) << c.face;
    // Width 0 leaves the choice to the font, so for that row this compares the value with itself
    // and the next check does the work.
    EXPECT_EQ(tm.tmAveCharWidth, c.width ? c.width : tm.tmAveCharWidth) << c.face;
    EXPECT_GT(tm.tmAveCharWidth, 0) << c.face;
    EXPECT_EQ(tm.tmWeight, c.weight) << c.face;
    EXPECT_EQ(tm.tmCharSet, c.charset) << c.face;
    EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed) << c.face;
    LOGFONT lf;
    GetObject(f, sizeof lf, &lf);
    EXPECT_EQ(mapped_family(lf), c.family) << c.face;
    WORD narrow = LOWORD(GetTextExtent(dc, "iiii", 4)), wide = LOWORD(GetTextExtent(dc, "WWWW", 4));
    EXPECT_EQ(narrow == wide, c.fixed) << c.face;
  }
}

TEST_F(RealFontTest, StockFontsHaveTheSystemsSizes) {
  TEXTMETRIC tm;
  SelectObject(dc, HFONT(GetStockObject(SYSTEM_FONT)));
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  SelectObject(dc, HFONT(GetStockObject(SYSTEM_FIXED_FONT)));
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  EXPECT_EQ(LOWORD(GetTextExtent(dc, "12345", 5)), 40);
}

TEST_F(RealFontTest, NegativeHeightAsksForTheEmAndAddsLeading) {
  use_font(-16, 0, 400, "Arial");
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  EXPECT_GT(tm.tmHeight, 16);
  // The cell is the em plus the internal leading, so whatever the height has above 16 must be
  // leading.
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16);
}

TEST_F(RealFontTest, GlyphsHaveNoGreyPixels) {
  use_font(15, 6, 500, "Arial");
  clear();
  TextOut(dc, 0, 0, "Marovane 09:30", 14);
  int black = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      ASSERT_TRUE(c == B || c == W) << x << "," << y;
      black += c == B;
    }
  // Without this, a blank bitmap would pass, since white is an allowed colour.
  EXPECT_GT(black, 50);
}

TEST_F(RealFontTest, OemGlyphsComeFromTheOemFont) {
  SelectObject(dc, HFONT(GetStockObject(OEM_FIXED_FONT)));
  auto draw = [&](BYTE c) {
    clear();
    char s[2] = {static_cast<char>(c), 0};
    TextOut(dc, 0, 0, s, 1);
  };
  draw(219);  // full block: nearly the whole 8 x 12 cell
  EXPECT_GE(ink(0, 0, 8, 12), 80);
  draw(197);  // a cross of box lines: a full-width row and a full-height column
  bool full_row = false, full_column = false;
  for (int y = 0; y < 12; ++y) full_row |= ink(0, y, 8, y + 1) == 8;
  for (int x = 0; x < 8; ++x) full_column |= ink(x, 0, x + 1, 12) >= 11;
  EXPECT_TRUE(full_row);
  EXPECT_TRUE(full_column);
  for (BYTE dot : {BYTE{250}, BYTE{249}}) {  // middle dot and bullet: a little ink in the middle
    draw(dot);
    int n = ink(0, 0, 8, 12);
    EXPECT_GT(n, 0) << int{dot};
    EXPECT_LE(n, 12) << int{dot};
    // The four strips leave only columns 2 to 5 of rows 3 to 8 free for ink. Corners are counted
    // twice, which does no harm to a sum that must be 0.
    EXPECT_EQ(ink(0, 0, 8, 3) + ink(0, 9, 8, 12) + ink(0, 0, 2, 12) + ink(6, 0, 8, 12), 0) << int{dot};
  }
  draw(249);
  int bullet = ink(0, 0, 8, 12);
  draw(250);
  EXPECT_LT(ink(0, 0, 8, 12), bullet);
  // The same byte in an ANSI font is a letter (Û), not a block.
  SelectObject(dc, HFONT(GetStockObject(ANSI_FIXED_FONT)));
  draw(219);
  EXPECT_LT(ink(0, 0, 8, 13), 40);
}

}  // namespace
}  // namespace mrv::win

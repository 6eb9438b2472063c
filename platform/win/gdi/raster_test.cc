// The raster rules, checked through device contexts on memory bitmaps.
#include <gtest/gtest.h>

#include <functional>

#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/gdi/gdi_regions.h"
#include "platform/win/gdi/surface.h"
#include "platform/win/headless/headless.h"

namespace mrv::win {
namespace {

constexpr COLORREF B = RGB(0, 0, 0), W = RGB(255, 255, 255), RED = RGB(255, 0, 0);

// Gives each test a memory DC with a 32 x 32 colour bitmap, painted white, on a headless desktop.
class RasterTest : public ::testing::Test {
 protected:
  RasterTest() {
    dc = CreateCompatibleDC(HDC{});
    bitmap = CreateBitmap(32, 32, 1, 32, nullptr);
    SelectObject(dc, bitmap);
    // The bitmap was made without initial bits, so the tests get their known white background
    // here.
    clear(W);
  }
  ~RasterTest() override {
    // The DC goes first: DeleteObject refuses a bitmap that is still selected into one.
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  void clear(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT all{0, 0, 32, 32};
    FillRect(dc, &all, b);
    // FillRect takes the brush as an argument and it is not selected here, so it can be deleted at
    // once.
    DeleteObject(b);
  }
  COLORREF px(int x, int y) { return GetPixel(dc, x, y); }
  // The pixels of a row that have the colour, as a string of 0 and 1.
  std::string row(int y, int from, int to, COLORREF c) {
    std::string s;
    // Character k stands for column from + k, and column to is left out. A pixel outside the clip
    // region reads as CLR_INVALID and so gives 0.
    for (int x = from; x < to; ++x) s += px(x, y) == c ? '1' : '0';
    return s;
  }

  // Declared ahead of the handles, the desktop exists before the constructor's body creates them
  // and outlives the destructor's body that deletes them.
  HeadlessDesktop desk{SystemOptions{.nominal_fonts = true}};
  HDC dc;
  HBITMAP bitmap;
};

// An 8 x 8 monochrome pattern brush whose column i is white when bit 2 of i is set: the pattern operand of
// pixel i of a row.
HBRUSH pattern_by_column() {
  WORD rows[8];
  // Rows are padded to 16 bits, of which 8 columns use the first byte. Both bytes are equal, so
  // their order in memory does not matter.
  for (WORD& r : rows) r = 0x0F0F;  // bytes 0x0F: columns 4-7 white
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(bm);
  // The brush has its own copy of the pixels, so the bitmap is no longer needed.
  DeleteObject(bm);
  return brush;
}

// A raster operation with its expected result as a function of single bits, where true stands for
// white and false for black.
struct RopCase {
  const char* name;
  DWORD rop;
  std::function<bool(bool, bool, bool)> f;  // pattern, source, dest
};

// Joins the drawing fixture to the parameter, so each operation starts on a fresh white bitmap.
class RopTruthTable : public RasterTest, public ::testing::WithParamInterface<RopCase> {};

TEST_P(RopTruthTable, EveryCombinationOfPatternSourceAndDest) {
  // Pixel i of row 0: pattern bit 2, source bit 1, dest bit 0 of i.
  HDC src = CreateCompatibleDC(HDC{});
  HBITMAP src_bm = CreateBitmap(8, 1, 1, 32, nullptr);
  SelectObject(src, src_bm);
  // The column number counts through all eight operand combinations, so one blit covers the whole
  // truth table: column 5 has pattern 1, source 0 and dest 1.
  for (int i = 0; i < 8; ++i) {
    SetPixel(src, i, 0, (i & 2) ? W : B);
    SetPixel(dc, i, 0, (i & 1) ? W : B);
  }
  HBRUSH brush = pattern_by_column();
  // BitBlt takes its pattern from the selected brush. A monochrome one is drawn in the text and
  // background colours, here still the defaults of black and white.
  HBRUSH old = SelectObject(dc, brush);
  BitBlt(dc, 0, 0, 8, 1, src, 0, 0, GetParam().rop);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(px(i, 0), GetParam().f(i & 4, i & 2, i & 1) ? W : B) << GetParam().name << " pixel " << i;
  // Putting the old brush back releases this one; while it was selected, DeleteObject would refuse
  // it.
  SelectObject(dc, old);
  DeleteObject(brush);
  DeleteDC(src);
  DeleteObject(src_bm);
}

// Each lambda spells out the operation in logic, independent of the table byte that the drawing
// code uses. The last argument names each test after its operation.
INSTANTIATE_TEST_SUITE_P(
    Rops, RopTruthTable,
    ::testing::Values(RopCase{"SRCCOPY", SRCCOPY, [](bool, bool s, bool) { return s; }},
                      RopCase{"SRCPAINT", SRCPAINT, [](bool, bool s, bool d) { return s || d; }},
                      RopCase{"SRCAND", SRCAND, [](bool, bool s, bool d) { return s && d; }},
                      RopCase{"SRCINVERT", SRCINVERT, [](bool, bool s, bool d) { return s != d; }},
                      RopCase{"SRCERASE", SRCERASE, [](bool, bool s, bool d) { return s && !d; }},
                      RopCase{"NOTSRCCOPY", NOTSRCCOPY, [](bool, bool s, bool) { return !s; }},
                      RopCase{"NOTSRCERASE", NOTSRCERASE, [](bool, bool s, bool d) { return !(s || d); }},
                      RopCase{"MERGECOPY", MERGECOPY, [](bool p, bool s, bool) { return p && s; }},
                      RopCase{"MERGEPAINT", MERGEPAINT, [](bool, bool s, bool d) { return !s || d; }},
                      RopCase{"PATCOPY", PATCOPY, [](bool p, bool, bool) { return p; }},
                      RopCase{"PATPAINT", PATPAINT, [](bool p, bool s, bool d) { return p || !s || d; }},
                      RopCase{"PATINVERT", PATINVERT, [](bool p, bool, bool d) { return p != d; }},
                      RopCase{"DSTINVERT", DSTINVERT, [](bool, bool, bool d) { return !d; }},
                      RopCase{"BLACKNESS", BLACKNESS, [](bool, bool, bool) { return false; }},
                      RopCase{"WHITENESS", WHITENESS, [](bool, bool, bool) { return true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The two-operand counterpart of RopCase: a drawing mode and its expected result for pen and
// destination.
struct Rop2Case {
  int rop2;
  std::function<bool(bool, bool)> f;  // pen, dest
};

class Rop2TruthTable : public RasterTest, public ::testing::WithParamInterface<Rop2Case> {};

// Two lines over two pixels cover the four combinations of pen and destination.
TEST_P(Rop2TruthTable, PenAgainstDest) {
  // Row 0 has a black dest pixel then a white one; lines in a black pen (row 0) and a white pen (row 1).
  for (int y = 0; y < 2; ++y) {
    SetPixel(dc, 0, y, B);
    SetPixel(dc, 1, y, W);
  }
  SetROP2(dc, GetParam().rop2);
  for (int y = 0; y < 2; ++y) {
    HPEN pen = CreatePen(PS_SOLID, 1, y ? W : B);
    HPEN old = SelectObject(dc, pen);
    MoveTo(dc, 0, y);
    // The end point is left out, so a line to x = 2 touches just the prepared pixels 0 and 1.
    LineTo(dc, 2, y);
    SelectObject(dc, old);
    DeleteObject(pen);
    for (int x = 0; x < 2; ++x) EXPECT_EQ(px(x, y), GetParam().f(y == 1, x == 1) ? W : B) << "R2 " << GetParam().rop2;
  }
}

// The sixteen modes are every possible truth table of two operands, listed in the order of their
// codes.
INSTANTIATE_TEST_SUITE_P(
    Rops, Rop2TruthTable,
    ::testing::Values(Rop2Case{R2_BLACK, [](bool, bool) { return false; }},
                      Rop2Case{R2_NOTMERGEPEN, [](bool p, bool d) { return !(p || d); }},
                      Rop2Case{R2_MASKNOTPEN, [](bool p, bool d) { return !p && d; }},
                      Rop2Case{R2_NOTCOPYPEN, [](bool p, bool) { return !p; }},
                      Rop2Case{R2_MASKPENNOT, [](bool p, bool d) { return p && !d; }},
                      Rop2Case{R2_NOT, [](bool, bool d) { return !d; }},
                      Rop2Case{R2_XORPEN, [](bool p, bool d) { return p != d; }},
                      Rop2Case{R2_NOTMASKPEN, [](bool p, bool d) { return !(p && d); }},
                      Rop2Case{R2_MASKPEN, [](bool p, bool d) { return p && d; }},
                      Rop2Case{R2_NOTXORPEN, [](bool p, bool d) { return p == d; }},
                      Rop2Case{R2_NOP, [](bool, bool d) { return d; }},
                      Rop2Case{R2_MERGENOTPEN, [](bool p, bool d) { return !p || d; }},
                      Rop2Case{R2_COPYPEN, [](bool p, bool) { return p; }},
                      Rop2Case{R2_MERGEPENNOT, [](bool p, bool d) { return p || !d; }},
                      Rop2Case{R2_MERGEPEN, [](bool p, bool d) { return p || d; }},
                      Rop2Case{R2_WHITE, [](bool, bool) { return true; }}));

// Uses mixed channel values, which black and white operands cannot check: 0xFF ^ 0x0F = 0xF0, 0x00
// ^ 0xF0 = 0xF0 and 0x0F ^ 0x55 = 0x5A.
TEST_F(RasterTest, RopsWorkOnEachBitOfAColour) {
  SetPixel(dc, 0, 0, RGB(0xFF, 0x00, 0x0F));
  HDC src = CreateCompatibleDC(HDC{});
  HBITMAP bm = CreateBitmap(1, 1, 1, 32, nullptr);
  SelectObject(src, bm);
  SetPixel(src, 0, 0, RGB(0x0F, 0xF0, 0x55));
  BitBlt(dc, 0, 0, 1, 1, src, 0, 0, SRCINVERT);
  EXPECT_EQ(px(0, 0), RGB(0xF0, 0xF0, 0x5A));
  DeleteDC(src);
  DeleteObject(bm);
}

// The rectangle (2, 2, 6, 5) covers columns 2 to 5 and rows 2 to 4; the rows just outside are read
// to show that they stay white.
TEST_F(RasterTest, RightAndBottomEdgesAreExclusive) {
  RECT r{2, 2, 6, 5};
  FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(row(1, 0, 8, B), "00000000");
  EXPECT_EQ(row(2, 0, 8, B), "00111100");
  EXPECT_EQ(row(4, 0, 8, B), "00111100");
  EXPECT_EQ(row(5, 0, 8, B), "00000000");
}

// For (2, 2, 7, 6) the default black pen takes columns 2 and 6 and rows 2 and 5, which leaves
// columns 3 to 5 of rows 3 and 4 to the brush.
TEST_F(RasterTest, RectangleFramesWithThePenAndFillsTheRestWithTheBrush) {
  SelectObject(dc, HBRUSH(GetStockObject(GRAY_BRUSH)));
  Rectangle(dc, 2, 2, 7, 6);
  COLORREF grey = RGB(128, 128, 128);
  EXPECT_EQ(row(2, 0, 8, B), "00111110");
  EXPECT_EQ(row(3, 0, 8, B), "00100010");
  EXPECT_EQ(row(3, 0, 8, grey), "00011100");
  EXPECT_EQ(row(5, 0, 8, B), "00111110");
  EXPECT_EQ(row(6, 0, 8, B), "00000000");
  clear(W);
  // The grey brush is still selected, so only the pen changes for the second half.
  SelectObject(dc, HPEN(GetStockObject(NULL_PEN)));
  Rectangle(dc, 2, 2, 7, 6);  // without a pen one column and one row less
  EXPECT_EQ(row(2, 0, 8, grey), "00111100");
  EXPECT_EQ(row(4, 0, 8, grey), "00111100");
  EXPECT_EQ(row(5, 0, 8, grey), "00000000");
}

TEST_F(RasterTest, LinesLeaveOutTheirEndPoint) {
  MoveTo(dc, 0, 0);
  LineTo(dc, 5, 0);
  EXPECT_EQ(row(0, 0, 7, B), "1111100");
  // This line starts where the last one stopped, so the pixel (5, 0) that was left out before is
  // drawn now.
  LineTo(dc, 5, 3);
  EXPECT_EQ(px(5, 0), B);
  EXPECT_EQ(px(5, 2), B);
  EXPECT_EQ(px(5, 3), W);
  MoveTo(dc, 10, 10);
  LineTo(dc, 14, 14);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(px(10 + i, 10 + i), B);
  EXPECT_EQ(px(14, 14), W);
  // The current position moves to the end point even though that pixel is not drawn, which is what
  // lets joined lines meet.
  EXPECT_EQ(GetCurrentPosition(dc), static_cast<DWORD>(MAKELONG(14, 14)));
}

// The rectangle spans columns 10 to 19. The inside-frame pen covers 10 to 12 and 17 to 19, while
// the centred one covers 9 to 11 and 18 to 20.
TEST_F(RasterTest, InsideFramePenStaysInsideTheRectangle) {
  HPEN inside = CreatePen(PS_INSIDEFRAME, 3, RED);
  SelectObject(dc, HBRUSH(GetStockObject(NULL_BRUSH)));
  HPEN old = SelectObject(dc, inside);
  Rectangle(dc, 10, 10, 20, 20);
  EXPECT_EQ(row(15, 8, 22, RED), "00111000011100");
  EXPECT_EQ(row(10, 8, 22, RED), "00111111111100");
  EXPECT_EQ(px(15, 9), W);
  clear(W);
  HPEN centred = CreatePen(PS_SOLID, 3, RED);
  SelectObject(dc, centred);
  Rectangle(dc, 10, 10, 20, 20);  // a plain wide pen is centred on the edge and reaches outside
  EXPECT_EQ(row(15, 8, 22, RED), "01110000001110");
  // Both red pens must be out of the DC before they can be deleted; selecting the second released
  // the first, and this releases the second.
  SelectObject(dc, old);
  DeleteObject(inside);
  DeleteObject(centred);
}

TEST_F(RasterTest, PatternBrushFollowsTheBrushOrigin) {
  // The low byte comes first in memory, so 0x7F holds columns 0 to 7 and its clear top bit is the
  // black column 0.
  WORD rows[8] = {0xFF7F, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};  // one black pixel at (0, 0)
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(bm);
  DeleteObject(bm);
  RECT area{0, 0, 16, 16};
  FillRect(dc, &area, brush);
  EXPECT_EQ(row(0, 0, 16, B), "1000000010000000");
  EXPECT_EQ(row(8, 0, 16, B), "1000000010000000");
  EXPECT_EQ(row(1, 0, 16, B), "0000000000000000");
  clear(W);
  // Moving the origin to (3, 2) moves the black pixel to columns 3 and 11 and rows 2 and 10, with
  // the pattern still repeating to the left and above.
  SetBrushOrg(dc, 3, 2);
  FillRect(dc, &area, brush);
  EXPECT_EQ(row(2, 0, 16, B), "0001000000010000");
  EXPECT_EQ(row(10, 0, 16, B), "0001000000010000");
  EXPECT_EQ(row(0, 0, 16, B), "0000000000000000");
  DeleteObject(brush);
}

TEST_F(RasterTest, MaskedImageKeepsTheBackgroundUnderWhiteAndShowsTheImageUnderBlack) {
  // Background: a different colour in every pixel of an 8 x 1 strip.
  for (int x = 0; x < 8; ++x) SetPixel(dc, x, 0, RGB(x * 30, 255 - x * 20, 100));
  HDC image = CreateCompatibleDC(HDC{});
  HBITMAP image_bm = CreateBitmap(8, 1, 1, 32, nullptr);
  SelectObject(image, image_bm);
  for (int x = 0; x < 8; ++x) SetPixel(image, x, 0, RGB(0, 0, 200 + x));
  // The upper four bits of the byte are set, giving white on the left; equal bytes again make the
  // byte order irrelevant.
  WORD mask_row = 0xF0F0;  // columns 0-3 white, 4-7 black
  HDC mask = CreateCompatibleDC(HDC{});
  HBITMAP mask_bm = CreateBitmap(8, 1, 1, 1, &mask_row);
  SelectObject(mask, mask_bm);
  // Three blits replace a masked copy: XOR with the image, AND with the mask, XOR with the image
  // again. Under white the two XORs cancel, so blue 100 in column 1 becomes 173 and then 100
  // again. Under black the AND leaves 0, and the last XOR puts the plain image there.
  BitBlt(dc, 0, 0, 8, 1, image, 0, 0, SRCINVERT);
  BitBlt(dc, 0, 0, 8, 1, mask, 0, 0, SRCAND);
  BitBlt(dc, 0, 0, 8, 1, image, 0, 0, SRCINVERT);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(px(x, 0), RGB(x * 30, 255 - x * 20, 100)) << x;
  for (int x = 4; x < 8; ++x) EXPECT_EQ(px(x, 0), RGB(0, 0, 200 + x)) << x;
  DeleteDC(image);
  DeleteDC(mask);
  DeleteObject(image_bm);
  DeleteObject(mask_bm);
}

TEST_F(RasterTest, InvertingTwiceGivesThePixelsBack) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, RGB(x * 31, y * 29, (x + y) * 13));
  RECT r{1, 1, 7, 6};
  InvertRect(dc, &r);
  // Pixel (1, 1) started as (31, 29, 26), so each channel becomes 255 minus its value.
  EXPECT_EQ(px(1, 1), RGB(255 - 31, 255 - 29, 255 - 26));
  InvertRect(dc, &r);
  // Checks the whole 8 x 8 block, so pixels outside the inverted rectangle are shown to be
  // untouched too.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(px(x, y), RGB(x * 31, y * 29, (x + y) * 13));
}

TEST_F(RasterTest, RegionDifferenceInvertsOnlyWhatIsLeft) {
  // CombineRgn writes into an existing region, so diff is created empty first.
  HRGN a = CreateRectRgn(0, 0, 8, 8), b = CreateRectRgn(2, 2, 6, 6), diff = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(diff, a, b, RGN_DIFF), COMPLEXREGION);
  InvertRgn(dc, diff);
  EXPECT_EQ(row(0, 0, 9, B), "111111110");
  // Row 3 crosses the hole: columns 0, 1, 6 and 7 are inverted to black and 2 to 5 stay white.
  EXPECT_EQ(row(3, 0, 9, B), "110000110");
  EXPECT_EQ(row(8, 0, 9, B), "000000000");
  for (HRGN r : {a, b, diff}) DeleteObject(r);
}

TEST_F(RasterTest, MonochromeAndColourMeetThroughTextAndBackgroundColours) {
  HDC mono = CreateCompatibleDC(HDC{});
  HBITMAP mono_bm = CreateBitmap(2, 1, 1, 1, nullptr);
  SelectObject(mono, mono_bm);
  SetPixel(mono, 0, 0, B);
  SetPixel(mono, 1, 0, W);
  // In a blit from monochrome to colour, black pixels take the destination's text colour and white
  // ones its background colour.
  SetTextColor(dc, RED);
  SetBkColor(dc, RGB(0, 0, 255));
  BitBlt(dc, 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(px(0, 0), RED);
  EXPECT_EQ(px(1, 0), RGB(0, 0, 255));
  // The strip now holds red and blue, so with red as the background the copy back gives white,
  // then black.
  SetBkColor(dc, RED);  // the source's background colour becomes white, every other colour black
  BitBlt(mono, 0, 0, 2, 1, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), W);
  EXPECT_EQ(GetPixel(mono, 1, 0), B);
  DeleteDC(mono);
  DeleteObject(mono_bm);
}

TEST_F(RasterTest, StretchBltRepeatsPixelsAndMirrorsIntoANegativeWidth) {
  HDC src = CreateCompatibleDC(HDC{});
  HBITMAP bm = CreateBitmap(2, 1, 1, 32, nullptr);
  SelectObject(src, bm);
  SetPixel(src, 0, 0, RED);
  SetPixel(src, 1, 0, B);
  // Doubling both sizes repeats each source pixel in a 2 x 2 block: red in columns 0 and 1, black
  // in 2 and 3, the same in both rows.
  StretchBlt(dc, 0, 0, 4, 2, src, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(row(0, 0, 5, RED), "11000");
  EXPECT_EQ(row(1, 0, 5, B), "00110");
  // Starting at x = 2 with width -2 covers columns 0 and 1 in reverse, so the black right-hand
  // pixel comes first.
  StretchBlt(dc, 2, 4, -2, 1, src, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(row(4, 0, 2, B), "10");
  DeleteDC(src);
  DeleteObject(bm);
}

// The cross hatch has its lines in row 3 and column 3 of each cell, and the pixels between them
// show what the background mode does.
TEST_F(RasterTest, HatchBackgroundFollowsTheBackgroundMode) {
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RED);
  SetBkColor(dc, RGB(0, 255, 0));
  RECT r{0, 0, 8, 8};
  SetBkMode(dc, TRANSPARENT);
  FillRect(dc, &r, hatch);
  EXPECT_EQ(row(3, 0, 8, RED), "11111111");
  EXPECT_EQ(row(0, 0, 8, RED), "00010000");
  // With a transparent background the gap keeps the white that was there; the opaque fill below
  // paints it in the background colour.
  EXPECT_EQ(px(0, 0), W);
  SetBkMode(dc, OPAQUE);
  FillRect(dc, &r, hatch);
  EXPECT_EQ(px(0, 0), RGB(0, 255, 0));
  DeleteObject(hatch);
}

TEST_F(RasterTest, SavedStatesComeBackWithTheirObjects) {
  HPEN red = CreatePen(PS_SOLID, 1, RED);
  // Saved while the default black pen and text colour are in place, which is the state the checks
  // after RestoreDC expect.
  int saved = SaveDC(dc);
  SelectObject(dc, red);
  SetTextColor(dc, RED);
  EXPECT_FALSE(DeleteObject(red));  // selected: kept
  EXPECT_TRUE(RestoreDC(dc, saved));
  EXPECT_EQ(GetTextColor(dc), B);
  MoveTo(dc, 0, 0);
  LineTo(dc, 2, 0);
  // A black pixel shows that the earlier pen is really used for drawing again, not just the colour
  // value restored.
  EXPECT_EQ(px(0, 0), B);
  // The restore took the red pen out of the DC, so the same call that failed above succeeds here.
  EXPECT_TRUE(DeleteObject(red));
  // Deleting a stock object reports success yet does nothing, so the handle can still be found
  // afterwards.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
  EXPECT_NE(find_gdi(GetStockObject(BLACK_PEN)), nullptr);
}

TEST_F(RasterTest, ClipRegionLimitsDrawing) {
  IntersectClipRect(dc, 2, 0, 6, 32);
  // Column 3 is cut out of columns 2 to 5, which leaves 2, 4 and 5 to be painted.
  ExcludeClipRect(dc, 3, 0, 4, 32);
  RECT all{0, 0, 8, 1};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(row(0, 0, 8, B), "00101100");
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  // The box is the bounds of the clip region, so the gap at column 3 does not show in it.
  EXPECT_EQ(box, (RECT{2, 0, 6, 32}));
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
}

}  // namespace
}  // namespace mrv::win

namespace mrv::win {
namespace {

// The display driver skips a surface whose stamp it has shown: every write must give a new stamp, a read none.
TEST(SurfaceStamp, EveryWriteGivesANewStampAndAReadNone) {
  Surface s(8, 8, false), other(8, 8, false);
  EXPECT_NE(s.stamp(), other.stamp()) << "two surfaces never share a stamp";
  // A copy shares the stamp because equal stamps stand for equal pixels; the two separate surfaces
  // above differ although they were built alike.
  const Surface copy = s;
  EXPECT_EQ(copy.stamp(), s.stamp()) << "a copy holds the same pixels";

  const std::uint64_t before = s.stamp();
  // Reading through a const reference picks the const row, as the other one hands out a writable
  // pointer and counts as a write.
  const Surface& read = s;
  (void)read.pixel(1, 1);
  (void)read.row(2);
  EXPECT_EQ(s.stamp(), before);

  // The row entry covers writes made through a plain pointer, which the surface cannot notice
  // itself; the new stamp has to come from the call that gives the pointer out.
  const std::vector<std::pair<const char*, std::function<void(Surface&)>>> writes = {
      {"set_pixel", [](Surface& t) { t.set_pixel(1, 1, kBlack); }},
      {"row", [](Surface& t) { t.row(3)[0] = kBlack; }},
      {"resize", [](Surface& t) { t.resize(4, 4, kWhite); }},
  };
  for (const auto& [name, write] : writes) {
    // The stamp is read again before each write, so each is compared with the state just before it
    // and not with the first one.
    const std::uint64_t was = s.stamp();
    write(s);
    EXPECT_NE(s.stamp(), was) << name;
  }
}

}  // namespace
}  // namespace mrv::win

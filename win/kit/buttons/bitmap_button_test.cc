// The bevels of a bitmap button by the pixels they leave: raised, pressed and disabled.
#include "win/kit/buttons/bitmap_button.h"

#include "win/kit/shell_test_fixture.h"

namespace mrv::kit {
namespace {

using namespace mrv::win;

using BitmapButtonTest = ShellTest;

TEST_F(BitmapButtonTest, BevelsByPixels) {
  // The bitmap is created without contents, so it is blackened through a memory DC before use.
  HBITMAP picture = CreateBitmap(4, 4, 1, 32, nullptr);
  HDC screen = GetDC(shell_.main_window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP old = SelectObject(memory, picture);
  RECT whole{0, 0, 4, 4};
  FillRect(memory, &whole, HBRUSH(GetStockObject(BLACK_BRUSH)));
  // A bitmap can be selected into only one DC at a time, and the drawing code selects it into its
  // own.
  SelectObject(memory, old);
  DeleteDC(memory);
  const RECT button{10, 10, 30, 30};  // 20 x 20, a bevel of 2
  // The bevel leaves 12 to 28, so the picture starts at 12 + (16 - 4) / 2 = 18, and at 20 while
  // pressed.
  struct Case {
    bool pressed;
    COLORREF top_left, bottom_right;
    POINT black;  // a pixel of the picture
  } cases[] = {{false, RGB(255, 255, 255), RGB(128, 128, 128), {18, 18}},
               {true, RGB(128, 128, 128), RGB(192, 192, 192), {20, 20}}};
  for (const Case& c : cases) {
    DRAW_BITMAP_BUTTON(screen, button, 2, c.pressed, picture, false);
    EXPECT_EQ(GetPixel(screen, 10, 10), c.top_left);
    // Column 11 belongs to the inner ring and column 10 to the outer, so both passes of the bevel
    // are checked.
    EXPECT_EQ(GetPixel(screen, 11, 20), c.top_left);
    EXPECT_EQ(GetPixel(screen, 29, 20), c.bottom_right);
    EXPECT_EQ(GetPixel(screen, 20, 28), c.bottom_right);
    EXPECT_EQ(GetPixel(screen, c.black.x, c.black.y), RGB(0, 0, 0)) << c.pressed;
    EXPECT_EQ(GetPixel(screen, 13, 13), RGB(192, 192, 192));
  }
  DRAW_BITMAP_BUTTON(screen, button, 2, false, picture, true);
  EXPECT_EQ(GetPixel(screen, 10, 10), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(screen, 29, 29), RGB(128, 128, 128));
  // Without a bevel the picture is centred in the whole button and covers 18 to 21.
  EXPECT_EQ(GetPixel(screen, 19, 19), RGB(0, 0, 0));
  ReleaseDC(shell_.main_window, screen);
  DeleteObject(picture);
}

}  // namespace
}  // namespace mrv::kit

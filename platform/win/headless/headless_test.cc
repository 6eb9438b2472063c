#include "platform/win/headless/headless.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

constexpr COLORREF kCyan = RGB(0, 255, 255), kNavy = RGB(0, 0, 128), kMaroon = RGB(128, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(192, 192, 192);

// --- A small picture of the kind the views draw: a time grid with an item box, a status icon, OEM text and a
// raised button. ---

constexpr int kRow = 20;
constexpr RECT kBox{60, 39, 190, 100};  // the item box in the grid
constexpr POINT kIcon{172, 42};

void draw_icon(HDC hdc, int x, int y) {
  // 12 x 16: a red disc-like square in the middle, transparent around it.
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP image = CreateBitmap(12, 16, 1, 32, nullptr);
  WORD mask_rows[16];
  for (int r = 0; r < 16; ++r) mask_rows[r] = (r >= 4 && r < 12) ? 0xFFF0 : 0xFFFF;  // black (opaque) in columns 4-7
  HBITMAP mask = CreateBitmap(12, 16, 1, 1, mask_rows);
  HBITMAP old = SelectObject(mem, image);
  RECT all{0, 0, 12, 16}, dot{4, 4, 8, 12};
  FillRect(mem, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(mem, &dot, red);
  DeleteObject(red);
  BitBlt(hdc, x, y, 12, 16, mem, 0, 0, SRCINVERT);
  SelectObject(mem, mask);
  BitBlt(hdc, x, y, 12, 16, mem, 0, 0, SRCAND);
  SelectObject(mem, image);
  BitBlt(hdc, x, y, 12, 16, mem, 0, 0, SRCINVERT);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(image);
  DeleteObject(mask);
}

LRESULT grid_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  // Rows before 8:00 get the non-work pattern: a checkerboard brush aligned to the window.
  WORD checker[8] = {0x55AA, 0xAA55, 0x55AA, 0xAA55, 0x55AA, 0xAA55, 0x55AA, 0xAA55};
  HBITMAP bits = CreateBitmap(8, 8, 1, 1, checker);
  HBRUSH nonwork = CreatePatternBrush(bits);
  DeleteObject(bits);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  SetBrushOrg(hdc, origin.x, origin.y);
  RECT early{0, 0, client.right, kRow};
  FillRect(hdc, &early, nonwork);
  DeleteObject(nonwork);
  HFONT label = CreateFont(14, 0, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, 7, 0, 0, 0, "Arial");
  HFONT old_font = SelectObject(hdc, label);
  SetBkMode(hdc, TRANSPARENT);
  MoveTo(hdc, 51, 0);
  LineTo(hdc, 51, client.bottom);
  const char* times[] = {"7:00", "8:00", "9:00", "10:00", "11:00", "12:00", "13:00", "14:00"};
  for (int r = 0; r * kRow < client.bottom; ++r) {
    MoveTo(hdc, 0, (r + 1) * kRow - 1);
    LineTo(hdc, client.right, (r + 1) * kRow - 1);
    RECT cell{0, r * kRow, 47, (r + 1) * kRow - 1};
    DrawText(hdc, times[r % 8], -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  // The selected item: cyan with a maroon inside frame, a navy marker bar and its text beside the icon.
  HBRUSH item = CreateSolidBrush(kCyan);
  HPEN frame = CreatePen(PS_INSIDEFRAME, 2, kMaroon);
  HBRUSH old_brush = SelectObject(hdc, item);
  HPEN old_pen = SelectObject(hdc, frame);
  Rectangle(hdc, kBox.left, kBox.top, kBox.right, kBox.bottom);
  SelectObject(hdc, old_pen);
  MoveTo(hdc, kBox.left + 8, kBox.top);
  LineTo(hdc, kBox.left + 8, kBox.bottom);
  HBRUSH bar = CreateSolidBrush(kNavy);
  RECT marker{kBox.left + 2, kBox.top + 7, kBox.left + 8, kBox.bottom - 7};
  FillRect(hdc, &marker, bar);
  DeleteObject(bar);
  HFONT description = CreateFont(15, 6, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, 7, 0, 0, 0, "Arial");
  SelectObject(hdc, description);
  RECT text{kBox.left + 11, kBox.top + 3, kBox.right - 15, kBox.bottom - 2};
  DrawText(hdc, "Staff meeting in room 4 with the whole team", -1, &text, DT_WORDBREAK | DT_NOPREFIX);
  draw_icon(hdc, kIcon.x, kIcon.y);
  SelectObject(hdc, HFONT(GetStockObject(OEM_FIXED_FONT)));
  char oem[] = {static_cast<char>(219), ' ', static_cast<char>(250), static_cast<char>(249), ' ',
                static_cast<char>(197), static_cast<char>(196), static_cast<char>(197), 0};
  TextOut(hdc, 60, 120, oem, 8);
  SelectObject(hdc, old_brush);
  SelectObject(hdc, old_font);
  DeleteObject(item);
  DeleteObject(frame);
  DeleteObject(label);
  DeleteObject(description);
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(hdc, &r, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
      SelectObject(hdc, HPEN(GetStockObject(WHITE_PEN)));
      MoveTo(hdc, 0, r.bottom - 1);
      LineTo(hdc, 0, 0);
      LineTo(hdc, r.right, 0);
      HPEN shadow = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
      HPEN old = SelectObject(hdc, shadow);
      MoveTo(hdc, r.right - 1, 0);
      LineTo(hdc, r.right - 1, r.bottom - 1);
      LineTo(hdc, 0, r.bottom - 1);
      SelectObject(hdc, old);
      DeleteObject(shadow);
      char text[16];
      GetWindowText(hwnd, text, sizeof text);
      SetBkMode(hdc, TRANSPARENT);
      DrawText(hdc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONUP:
      PostMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELONG(hwnd, 0));
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// --- The demo program: a main window with the grid and a button; command 100 asks for confirmation in a modal
// loop; a timer counts ticks; typed characters collect in the title. ---

int ticks = 0;
bool confirm_done = false;

LRESULT main_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateWindow("DemoGrid", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 161, hwnd, HMENU(200), HINSTANCE{}, 0);
      CreateWindow("DemoButton", "OK", WS_CHILD | WS_VISIBLE, 230, 10, 60, 24, hwnd, HMENU(1), HINSTANCE{}, 0);
      SetTimer(hwnd, 2, 125, nullptr);
      return 0;
    case WM_TIMER: ++ticks; return 0;
    case WM_CHAR: {
      char title[64];
      GetWindowText(hwnd, title, sizeof title);
      std::string t = std::string(title) + static_cast<char>(wParam);
      SetWindowText(hwnd, t.c_str());
      return 0;
    }
    case WM_COMMAND:
      if (wParam == 100) {
        HWND confirm = CreateWindow("DemoMain", "Confirm", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 80, hwnd,
                                    HMENU{}, HINSTANCE{}, 0);
        EnableWindow(hwnd, FALSE);
        confirm_done = false;
        bool normal = RunModalLoop([] { return confirm_done; });
        EnableWindow(hwnd, TRUE);
        DestroyWindow(confirm);
        SetWindowText(hwnd, normal ? "confirmed" : "quit while asking");
      } else if (wParam == 1 && GetParent(hwnd)) {  // OK in the confirmation window, which has an owner
        confirm_done = true;
      } else if (wParam == 666) {
        throw std::runtime_error("the program failed");
      }
      return 0;
    case WM_DESTROY:
      if (!GetParent(hwnd)) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void register_demo_classes() {
  WNDCLASS wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = main_proc;
  wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
  wc.lpszClassName = "DemoMain";
  RegisterClass(&wc);
  wc.lpfnWndProc = grid_proc;
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "DemoGrid";
  RegisterClass(&wc);
  wc.lpfnWndProc = button_proc;
  wc.lpszClassName = "DemoButton";
  RegisterClass(&wc);
}

int demo_main() {
  register_demo_classes();
  HWND main = CreateWindow("DemoMain", "Marovane", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 320, 220, HWND{},
                           HMENU{}, HINSTANCE{}, 0);
  ShowWindow(main, SW_SHOWNORMAL);
  UpdateWindow(main);
  MSG msg;
  while (GetMessage(&msg, HWND{}, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

class DemoTest : public ::testing::Test {
 protected:
  DemoTest() {
    ticks = 0;
    desk.start(demo_main);
    main = desk.find("DemoMain", "Marovane");
    grid = desk.child(main, 200);
  }
  COLORREF at(int x, int y) { return desk.pixel(grid, {x, y}); }

  HeadlessDesktop desk;
  HWND main;
  HWND grid;
};

TEST_F(DemoTest, DrawsTheGridPictureThatProbesAndPeopleCanCheck) {
  Surface picture = desk.picture(main);
  write_png(picture, MRV_WIN_TEST_OUTPUT_DIR "/win_demo.png");
  ASSERT_EQ(picture.width(), 320);
  EXPECT_EQ(picture.pixel(100, 10), kNavy);  // the active caption
  EXPECT_EQ(picture.pixel(2, 100), kGrey);   // the thick frame
  // Row lines at the bottom of each row, the time column's line, the white cells.
  EXPECT_EQ(at(30, kRow - 1), kBlack);
  EXPECT_EQ(at(30, 2 * kRow - 1), kBlack);
  EXPECT_EQ(at(51, 30), kBlack);
  EXPECT_EQ(at(100, 30), kWhite);
  // The non-work pattern alternates pixels, aligned to the window.
  EXPECT_EQ(at(100, 5), kBlack);
  EXPECT_EQ(at(101, 5), kWhite);
  EXPECT_EQ(at(100, 6), kWhite);
  // The item box: maroon inside frame 2 pixels wide, navy marker bar, cyan body.
  EXPECT_EQ(at(kBox.left, 70), kMaroon);
  EXPECT_EQ(at(kBox.left + 1, 70), kMaroon);
  EXPECT_EQ(at(kBox.right - 1, 70), kMaroon);
  EXPECT_EQ(at(kBox.right, 70), kWhite);
  EXPECT_EQ(at(kBox.left + 4, 70), kNavy);
  EXPECT_EQ(at(kBox.left + 8, 70), kBlack);
  EXPECT_EQ(at(kBox.left + 60, kBox.bottom - 4), kCyan);
  // The icon: its red middle, and the cyan background kept where the mask is white.
  EXPECT_EQ(at(kIcon.x + 5, kIcon.y + 8), RGB(255, 0, 0));
  EXPECT_EQ(at(kIcon.x + 1, kIcon.y + 8), kCyan);
  EXPECT_EQ(at(kIcon.x + 10, kIcon.y + 8), kCyan);
  EXPECT_EQ(at(kIcon.x + 5, kIcon.y + 1), kCyan);
  // Text ink inside the box and the time column, none spilling out of the text rectangle.
  int ink = 0;
  for (int y = kBox.top + 3; y < kBox.bottom - 2; ++y)
    for (int x = kBox.left + 11; x < kBox.right - 15; ++x) ink += at(x, y) == kBlack;
  EXPECT_GT(ink, 100);
  for (int y = kBox.top + 3; y < kBox.bottom - 2; ++y) EXPECT_NE(at(kBox.right - 15, y), kBlack);
  // The OEM line (cells 8 x 12): a full block filling its cell, box lines reaching the cell edges.
  EXPECT_EQ(at(60, 120), kBlack);
  EXPECT_EQ(at(67, 131), kBlack);
  EXPECT_EQ(at(60, 132), kWhite);
  EXPECT_EQ(at(60 + 5 * 8 + 3, 120), kBlack);
  EXPECT_EQ(at(60 + 5 * 8 + 3, 131), kBlack);
  for (int x = 60 + 5 * 8; x < 60 + 8 * 8; ++x) EXPECT_EQ(at(x, 125), kBlack) << x;
  // The button is raised: white top-left, grey bottom-right edges.
  HWND ok = desk.child(main, 1);
  EXPECT_EQ(desk.pixel(ok, {0, 10}), kWhite);
  EXPECT_EQ(desk.pixel(ok, {59, 10}), RGB(128, 128, 128));
  EXPECT_EQ(desk.pixel(ok, {2, 2}), kGrey);
}

TEST_F(DemoTest, ScreenShowsTheWindowOverTheDesktop) {
  Surface screen = desk.screen();
  EXPECT_EQ(screen.width(), 640);
  EXPECT_EQ(screen.pixel(100, 10), kNavy);
  EXPECT_EQ(screen.pixel(500, 400), GetSysColor(COLOR_BACKGROUND));
}

TEST_F(DemoTest, ModalLoopHandsControlBackToTheTest) {
  desk.post(main, WM_COMMAND, 100, 0);
  ASSERT_TRUE(desk.running());
  HWND confirm = desk.find("DemoMain", "Confirm");
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(IsWindowVisible(confirm));
  EXPECT_EQ(GetActiveWindow(), confirm);
  EXPECT_FALSE(IsWindowEnabled(main));
  desk.click(main, {5, 5});  // the disabled main window takes no clicks
  EXPECT_EQ(GetActiveWindow(), confirm);
  HWND ok = desk.child(confirm, 1);
  desk.click(ok, {5, 5});
  EXPECT_FALSE(IsWindow(confirm));
  EXPECT_EQ(desk.text(main), "confirmed");
  EXPECT_EQ(GetActiveWindow(), main);
  desk.post(main, WM_CLOSE, 0, 0);
  EXPECT_FALSE(desk.running());
  EXPECT_EQ(desk.exit_code(), 0);
}

TEST_F(DemoTest, QuitWhileModalEndsBothLoops) {
  desk.post(main, WM_COMMAND, 100, 0);
  desk.post(main, WM_CLOSE, 0, 0);  // the main window goes: WM_QUIT arrives in the modal loop
  EXPECT_FALSE(desk.running());
}

TEST_F(DemoTest, TimersRunOnTheVirtualClock) {
  desk.advance(1000);
  EXPECT_EQ(ticks, 8);
  std::vector<Timer> timers = desk.timers(main);
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].id, 2);
  EXPECT_EQ(timers[0].elapse, 125);
  desk.advance(62);
  EXPECT_EQ(ticks, 8);
  desk.advance(63);
  EXPECT_EQ(ticks, 9);
}

TEST_F(DemoTest, TypedTextAndDragsReachTheProgram) {
  SetWindowText(main, "");
  desk.settle();
  desk.type("Hi 5!");
  EXPECT_EQ(desk.text(main), "Hi 5!");
  EXPECT_EQ(GetFocus(), main);
  desk.drag(grid, {10, 10}, {50, 90});
  POINT p;
  GetCursorPos(&p);
  POINT o = client_origin(grid);
  EXPECT_EQ(p, (POINT{o.x + 50, o.y + 90}));
}

TEST_F(DemoTest, AnExceptionThatEndsTheProgramReachesTheTest) {
  EXPECT_THROW(desk.post(main, WM_COMMAND, 666, 0), std::runtime_error);
  EXPECT_FALSE(desk.running());
}

TEST(Headless, DesktopStopsAWaitingProgramWhenItGoes) {
  bool unwound = false;
  {
    HeadlessDesktop desk;
    desk.start([&] {
      struct Guard {
        bool& flag;
        ~Guard() { flag = true; }
      } guard{unwound};
      MSG msg;
      while (GetMessage(&msg, HWND{}, 0, 0)) DispatchMessage(&msg);
      return 0;
    });
    EXPECT_TRUE(desk.running());
  }
  EXPECT_TRUE(unwound);
}

TEST(Headless, WithoutAProgramTheTestThreadIsThePump) {
  HeadlessDesktop desk;
  PostQuitMessage(3);
  desk.settle();
  EXPECT_EQ(desk.quit_code(), 3);
  MSG msg;
  EXPECT_THROW(GetMessage(&msg, HWND{}, 0, 0), std::logic_error);  // nobody could ever give it work
}

}  // namespace
}  // namespace mrv::win

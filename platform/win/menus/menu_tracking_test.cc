/*
 * Drives the menu loop from outside, as a user would, and checks what the owner window hears and
 * what is on the screen. The fixture starts a small program on a headless desktop: its message
 * loop feeds owner_proc, which writes the messages of interest to the global list heard. Tests
 * then send clicks and keys through desk_, find the open pop-up by its window class, and compare
 * heard or single pixels with what they expect. The globals steer owner_proc, so a test sets them
 * before the input that opens a menu.
 */
#include "platform/win/menus/menu_tracking.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/menus/accelerators.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_layout.h"
#include "platform/win/menus/menu_paint.h"
#include "platform/win/menus/menu_table.h"
#include "platform/win/menus/menu_test_resources.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

// What the owner window heard, in order.
std::vector<std::string> heard;
// The pop-up that a right press opens. The program fills it at start and destroys it when its loop
// ends; a test may put another menu here before pressing.
HMENU context_menu;
UINT context_flags = TPM_RIGHTBUTTON;
bool change_file_menu = false;  // the owner changes the File pop-up as it opens

void note(const char* format, unsigned a, unsigned b = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, b);
  heard.push_back(buf);
}

// Notes messages and, except where a case returns, still passes them to DefWindowProc.
// WM_MENUSELECT is not noted, so exact comparisons of heard need not list selections.
LRESULT owner_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITMENU: note("init", 0); break;
    case WM_INITMENUPOPUP:
      note("popup %u system %u", LOWORD(lParam), HIWORD(lParam));
      // The low word is the pop-up's index on the bar and the high word tells the system menu.
      // Index 0 alone would match both File and the system menu.
      if (change_file_menu && LOWORD(lParam) == 0 && !HIWORD(lParam)) {
        for (int i = 0; i < 20; ++i) AppendMenu(HMENU(wParam), MF_STRING, static_cast<UINT>(150 + i), "&Added");
        EnableMenuItem(HMENU(wParam), 100, MF_GRAYED);
      }
      break;
    // The high word of lParam tells the sender: 0 for a menu choice, 1 for an accelerator.
    case WM_COMMAND: note("command %u hi %u", wParam, HIWORD(lParam)); return 0;
    case WM_SYSCOMMAND:
      // Commands from 0xF000 up are the system's own and must reach DefWindowProc, or Close in the
      // system menu would do nothing. Smaller ones are items the program added.
      if (wParam < 0xF000) {
        note("syscommand %u", wParam);
        return 0;
      }
      break;
    case WM_CHAR: note("char %u", wParam); return 0;
    case WM_RBUTTONDOWN: {
      POINT at = MAKEPOINT(static_cast<DWORD>(lParam));
      // The message gives client coordinates, while TrackPopupMenu takes screen coordinates.
      ClientToScreen(hwnd, &at);
      TrackPopupMenu(context_menu, context_flags, at.x, at.y, 0, hwnd, nullptr);
      // Reached only once the menu has closed, so its place in heard shows whether a command came
      // before or after the call returned.
      note("tracked", 0);
      return 0;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

SystemOptions nominal() {
  SystemOptions o;
  o.nominal_fonts = true;
  return o;
}

class MenuTrackingTest : public ::testing::Test {
 protected:
  // Starts the program and finds its window. The options are a parameter so that a derived fixture
  // can run the same program with other fonts.
  explicit MenuTrackingTest(SystemOptions options = nominal()) : desk_(options) {
    // These globals outlive a test, so what the previous one left in them must go.
    heard.clear();
    context_flags = TPM_RIGHTBUTTON;
    change_file_menu = false;
    WNDCLASS wc;
    wc.lpfnWndProc = owner_proc;
    wc.lpszClassName = "MenuOwner";
    wc.lpszMenuName = "Main";
    wc.hInstance = app_;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    desk_.start([this] {
      HWND hwnd = CreateWindow("MenuOwner", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, HWND{},
                               HMENU{}, app_, 0);
      context_menu = CreatePopupMenu();
      AppendMenu(context_menu, MF_STRING, 300, "&Cut");
      AppendMenu(context_menu, MF_STRING, 301, "C&opy");
      AppendMenu(context_menu, MF_STRING | MF_GRAYED, 302, "&Paste");
      HACCEL keys = LoadAccelerators(app_, "Keys");
      MSG msg;
      while (GetMessage(&msg, HWND{}, 0, 0)) {
        // A key taken as an accelerator must go no further, or it would also arrive as a character
        // or start the menu.
        if (TranslateAccelerator(hwnd, keys, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      // This menu belongs to no window, so destroying the window does not free it.
      DestroyMenu(context_menu);
      return static_cast<int>(msg.wParam);
    });
    owner_ = desk_.find("MenuOwner", nullptr);
    // Drops what was heard while the window was being created, so that tests see only the effects
    // of their own input.
    heard.clear();
  }

  // The pop-up in front: with a cascade open this is the cascade and not its parent. Null when no
  // pop-up is open, which is how tests check that the menu has closed.
  HWND popup() { return desk_.find(kPopupMenuClass, nullptr); }
  // The centre of a bar item, in the owner's client coordinates (the bar lies above them).
  POINT bar_item(int index) {
    Window* w = find_window(owner_);
    RECT r = bar_item_rects(GetMenu(owner_), menu_bar_rect(*w))[static_cast<std::size_t>(index)];
    POINT origin = window_origin(owner_), client = client_origin(owner_);
    // The item rectangles count from the window's corner, so the window origin is added and the
    // client origin taken off. If the client area begins 42 below the window's top, an item
    // centred at 30 gives y = 30 - 42 = -12.
    return {origin.x + (r.left + r.right) / 2 - client.x, origin.y + (r.top + r.bottom) / 2 - client.y};
  }
  // Reads the menu handle from the pop-up window itself, so it works for a cascade as well. The
  // window must still be open.
  POINT popup_item(HWND pop, int index) {
    RECT r = popup_layout(HMENU(GetWindowWord(pop, kPopupMenuWord))).items[static_cast<std::size_t>(index)];
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A point inside a bar item beside its text, where the highlight shows.
  POINT bar_item_edge(int index) {
    POINT p = bar_item(index);
    Window* w = find_window(owner_);
    RECT r = bar_item_rects(GetMenu(owner_), menu_bar_rect(*w))[static_cast<std::size_t>(index)];
    // Half the width back from the centre is the left edge, plus 1 to be inside: an item from 10
    // to 50 has its centre at 30, and 30 - 20 + 1 = 11.
    return {p.x - (r.right - r.left) / 2 + 1, p.y};
  }
  // Keeps only the outcomes, in order. "tracked" is among them so that the return of
  // TrackPopupMenu can be placed against the commands.
  std::vector<std::string> commands() {
    std::vector<std::string> out;
    for (const std::string& h : heard)
      if (h.rfind("command", 0) == 0 || h.rfind("syscommand", 0) == 0 || h == "tracked") out.push_back(h);
    return out;
  }

  // Members are built in this order: the desktop exists before the module is added, and both
  // before the constructor body registers the class and starts the program.
  HeadlessDesktop desk_;
  HINSTANCE app_ = add_program_module("MENUAPP", {&menu_test_resources()});
  HWND owner_;
};

// The pop-up stays open after the first click is released, and a second click chooses Week (201).
// The bar item is highlighted just as long as the menu is open.
TEST_F(MenuTrackingTest, ClickOnTheBarOpensThePopupAndAClickChooses) {
  desk_.click(owner_, bar_item(1));
  HWND pop = popup();
  ASSERT_TRUE(pop);
  EXPECT_EQ(heard, (std::vector<std::string>{"init", "popup 1 system 0"}));
  EXPECT_EQ(desk_.pixel(owner_, bar_item_edge(1)), GetSysColor(COLOR_HIGHLIGHT));
  desk_.click(pop, popup_item(pop, 1));
  EXPECT_FALSE(popup());
  EXPECT_EQ(commands(), (std::vector<std::string>{"command 201 hi 0"}));
  EXPECT_NE(desk_.pixel(owner_, bar_item_edge(1)), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(MenuTrackingTest, GreyItemsAndSeparatorsAreNotChosenAndAClickOutsideDismisses) {
  desk_.click(owner_, bar_item(1));
  HWND pop = popup();
  desk_.click(pop, popup_item(pop, 2));  // Month, greyed
  ASSERT_TRUE(popup());
  desk_.click(owner_, {200, 200});
  EXPECT_FALSE(popup());
  desk_.click(owner_, bar_item(0));
  pop = popup();
  desk_.click(pop, popup_item(pop, 2));  // the separator
  ASSERT_TRUE(popup());
  // The first Esc closes the pop-up, the second leaves the bar.
  desk_.key(VK_ESCAPE);
  desk_.key(VK_ESCAPE);
  EXPECT_FALSE(popup());
  EXPECT_TRUE(commands().empty());
  desk_.type("x");
  EXPECT_EQ(heard.back(), "char 120");  // the menu let go of the keyboard
}

TEST_F(MenuTrackingTest, CascadeOpensUnderTheMouseAndItsItemIsChosen) {
  desk_.click(owner_, bar_item(1));
  HWND view = popup();
  // Moving over the item is enough to open its cascade; no button is pressed.
  desk_.move_mouse(view, popup_item(view, 3));  // Zoom
  HWND zoom = desk_.find(kPopupMenuClass, nullptr);
  ASSERT_NE(zoom, view);
  desk_.click(zoom, popup_item(zoom, 1));
  EXPECT_FALSE(popup());
  EXPECT_EQ(commands(), (std::vector<std::string>{"command 211 hi 0"}));
}

// The pop-up must be laid out after WM_INITMENUPOPUP: File then has 4 + 20 = 24 items, and a size
// taken earlier would be too small for them.
TEST_F(MenuTrackingTest, OwnerMayChangeAPopupAsItOpens) {
  change_file_menu = true;
  desk_.key('F', {VK_MENU});
  HWND pop = popup();
  ASSERT_TRUE(pop);
  RECT r;
  GetWindowRect(pop, &r);
  EXPECT_EQ(rect_height(r), popup_layout(GetSubMenu(GetMenu(owner_), 0)).size.cy);  // measured after the change
  desk_.key('N');  // greyed now
  EXPECT_TRUE(popup());
  // All twenty added items share this mnemonic; the first of them, 150, is chosen.
  desk_.key('A');
  EXPECT_EQ(commands(), (std::vector<std::string>{"command 150 hi 0"}));
}

// The cases run one after another on the same window, so each must end with the menu closed. Of
// the keys held only the first is used.
TEST_F(MenuTrackingTest, KeyboardWalksTheBarAndThePopups) {
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, std::vector<UINT>>> keys;  // key, keys held
    std::string command;
  };
  // In the first case Alt makes File active, Right goes to View without opening it, the first Down
  // opens it with Day selected and the second reaches Week, 201. Once a pop-up is open, Right
  // opens the neighbour's too, so the last case needs no Down and gives Day, 200.
  const Case cases[] = {
      {"Alt alone, Right, Down, Down, Enter",
       {{VK_MENU, {}}, {VK_RIGHT, {}}, {VK_DOWN, {}}, {VK_DOWN, {}}, {VK_RETURN, {}}},
       "command 201 hi 0"},
      {"Alt+V, then W", {{'V', {VK_MENU}}, {'W', {}}}, "command 201 hi 0"},
      {"Alt+V, Z opens the cascade, O", {{'V', {VK_MENU}}, {'Z', {}}, {'O', {}}}, "command 211 hi 0"},
      {"F10, Left to the system menu, Left wraps to Help, Enter",
       {{VK_F10, {}}, {VK_LEFT, {}}, {VK_LEFT, {}}, {VK_RETURN, {}}},
       "command 998 hi 0"},
      {"Alt+F, Up wraps to Exit, Enter", {{'F', {VK_MENU}}, {VK_UP, {}}, {VK_RETURN, {}}}, "command 102 hi 0"},
      {"Alt+F, Right moves to View and opens it, Enter",
       {{'F', {VK_MENU}}, {VK_RIGHT, {}}, {VK_RETURN, {}}},
       "command 200 hi 0"},
  };
  for (const Case& c : cases) {
    heard.clear();
    for (const auto& [vk, held] : c.keys) {
      if (held.empty())
        desk_.key(vk);
      else
        desk_.key(vk, {held[0]});
    }
    EXPECT_EQ(commands(), (std::vector<std::string>{c.command})) << c.what;
    EXPECT_FALSE(popup()) << c.what;
  }
}

TEST_F(MenuTrackingTest, EscapeClosesOnePopupThenTheBar) {
  desk_.key('F', {VK_MENU});
  ASSERT_TRUE(popup());
  desk_.key(VK_ESCAPE);
  EXPECT_FALSE(popup());
  desk_.key(VK_DOWN);  // the bar is still active: Down opens File again
  EXPECT_TRUE(popup());
  desk_.key(VK_MENU);  // Alt leaves the menu
  EXPECT_FALSE(popup());
  desk_.type("q");
  EXPECT_EQ(heard.back(), "char 113");
  EXPECT_TRUE(commands().empty());
}

TEST_F(MenuTrackingTest, PopupChoiceArrivesAfterTrackPopupMenuReturns) {
  struct Case {
    UINT flags;
    HeadlessDesktop::Button button;
    bool chosen;
  };
  // TPM_RIGHTBUTTON lets either button choose, TPM_LEFTBUTTON only the left one.
  const Case cases[] = {{TPM_RIGHTBUTTON, HeadlessDesktop::Button::kRight, true},
                        {TPM_RIGHTBUTTON, HeadlessDesktop::Button::kLeft, true},
                        {TPM_LEFTBUTTON, HeadlessDesktop::Button::kRight, false},
                        {TPM_LEFTBUTTON, HeadlessDesktop::Button::kLeft, true}};
  for (const Case& c : cases) {
    heard.clear();
    context_flags = c.flags;
    // A press without a release: the owner opens the menu on the button going down, with its top
    // left corner at that point.
    desk_.press(owner_, {50, 60}, HeadlessDesktop::Button::kRight);
    HWND pop = popup();
    ASSERT_TRUE(pop);
    RECT r;
    GetWindowRect(pop, &r);
    POINT at{50, 60};
    ClientToScreen(owner_, &at);
    EXPECT_EQ(r.left, at.x);
    EXPECT_EQ(r.top, at.y);
    desk_.move_mouse(pop, popup_item(pop, 1));
    desk_.press(pop, popup_item(pop, 1), c.button);
    desk_.release(pop, popup_item(pop, 1), c.button);
    if (!c.chosen) {
      EXPECT_TRUE(popup());
      // The refused button has left the menu open. One Esc is enough, as there is no bar to leave.
      desk_.key(VK_ESCAPE);
    }
    EXPECT_FALSE(popup());
    // The choice is posted, so it waits until TrackPopupMenu has returned and the program's loop
    // runs again.
    std::vector<std::string> expected{"tracked"};
    if (c.chosen) expected.push_back("command 301 hi 0");
    EXPECT_EQ(commands(), expected) << c.flags << " " << static_cast<int>(c.button);
  }
}

TEST_F(MenuTrackingTest, EditedSystemMenuOpensWithAltSpaceAndGivesItsCommand) {
  HMENU sys_menu = GetSystemMenu(owner_, FALSE);
  DeleteMenu(sys_menu, SC_SIZE, MF_BYCOMMAND);
  AppendMenu(sys_menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(sys_menu, MF_STRING, 101, "Run &Dos Marovane...");
  AppendMenu(sys_menu, MF_STRING | MF_GRAYED, 113, "Run Zapcha&t");
  desk_.key(VK_SPACE, {VK_MENU});
  HWND pop = popup();
  ASSERT_TRUE(pop);
  EXPECT_EQ(heard, (std::vector<std::string>{"init", "popup 0 system 1"}));
  EXPECT_EQ(GetMenuState(sys_menu, SC_RESTORE, MF_BYCOMMAND), MF_GRAYED);  // the window is not minimized
  desk_.key('T');                                                          // greyed: nothing
  EXPECT_TRUE(popup());
  // The added item's command comes as WM_SYSCOMMAND with its own id, because it was chosen from
  // the system menu.
  desk_.key('D');
  EXPECT_FALSE(popup());
  EXPECT_EQ(commands(), (std::vector<std::string>{"syscommand 101"}));
}

TEST_F(MenuTrackingTest, SystemMenuBoxOpensTheSystemMenuWhoseCloseClosesTheWindow) {
  POINT box{GetSystemMetrics(SM_CXSIZE) / 2 + 4, GetSystemMetrics(SM_CYCAPTION) / 2 + 4};
  POINT origin = window_origin(owner_), client = client_origin(owner_);
  // The box is worked out from the window's corner, so it is turned into client coordinates as in
  // bar_item.
  desk_.click(owner_, {origin.x + box.x - client.x, origin.y + box.y - client.y});
  HWND pop = popup();
  ASSERT_TRUE(pop);
  EXPECT_EQ(heard, (std::vector<std::string>{"init", "popup 0 system 1"}));
  // SC_CLOSE passes through owner_proc to DefWindowProc, which destroys the window; owner_ is a
  // dead handle from here on.
  desk_.key('C');
  EXPECT_FALSE(IsWindow(owner_));
  EXPECT_FALSE(popup());
}

TEST_F(MenuTrackingTest, AltAloneInAWindowWithoutABarLeavesTheKeysAlone) {
  SetMenu(owner_, HMENU{});
  desk_.key(VK_MENU);
  EXPECT_FALSE(popup());
  // Had Alt started the menu loop, this letter would be taken as a mnemonic and no WM_CHAR would
  // arrive.
  desk_.type("k");
  EXPECT_EQ(heard.back(), "char 107");
}

TEST_F(MenuTrackingTest, ColumnBreakLineIsDrawn) {
  HMENU columns = CreatePopupMenu();
  AppendMenu(columns, MF_STRING, 1, "One");
  AppendMenu(columns, MF_STRING, 2, "Two");
  AppendMenu(columns, MF_STRING | MF_MENUBARBREAK, 3, "Three");
  context_menu = columns;
  desk_.press(owner_, {50, 60}, HeadlessDesktop::Button::kRight);
  HWND pop = popup();
  ASSERT_TRUE(pop);
  PopupLayout l = popup_layout(columns);
  // Looked at beside "Two", where the second column has no item: the line runs the height of the
  // pop-up, not just beside "Three". Two pixels to its right the background shows again.
  EXPECT_EQ(desk_.pixel(pop, {l.breaks[0], l.items[1].top + 2}), GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(desk_.pixel(pop, {l.breaks[0] + 2, l.items[1].top + 2}), GetSysColor(COLOR_MENU));
  desk_.key(VK_ESCAPE);
  EXPECT_FALSE(popup());
  DestroyMenu(columns);
}

TEST_F(MenuTrackingTest, AcceleratorsSendTheirCommandWithHighWordOne) {
  struct Case {
    UINT vk;
    std::vector<UINT> held;
    std::vector<std::string> commands;
  };
  // Alt+W and Alt+M are accelerators here, so they must not open the menu even though Alt is held.
  const Case cases[] = {
      {'O', {VK_CONTROL}, {"command 101 hi 1"}},
      {VK_F1, {}, {"command 998 hi 1"}},
      {'W', {VK_MENU}, {"command 201 hi 1"}},
      {'N', {VK_CONTROL}, {"command 100 hi 1"}},
      {'M', {VK_MENU}, {}},     // its item is greyed
      {'O', {}, {}},            // without Ctrl
      {VK_F1, {VK_SHIFT}, {}},  // with a Shift the entry does not have
  };
  for (const Case& c : cases) {
    heard.clear();
    if (c.held.empty())
      desk_.key(c.vk);
    else
      desk_.key(c.vk, {c.held[0]});
    EXPECT_EQ(commands(), c.commands) << c.vk;
    EXPECT_FALSE(popup());
  }
  heard.clear();
  desk_.key('O', {VK_CONTROL});
  EXPECT_EQ(heard.front(), "init");  // the program may update its menu first
}

TEST_F(MenuTrackingTest, CheckBitmapsShowInBothStates) {
  HMENU view = GetSubMenu(GetMenu(owner_), 1);
  auto solid = [](COLORREF c) {
    std::vector<COLORREF> bits(kMenuCheckSize * kMenuCheckSize, c);
    return CreateBitmap(kMenuCheckSize, kMenuCheckSize, 1, 32, bits.data());
  };
  HBITMAP off = solid(RGB(255, 0, 0));
  HBITMAP on = solid(RGB(0, 0, 255));
  // The first bitmap is for the unchecked state, the second for the checked one.
  ASSERT_TRUE(SetMenuItemBitmaps(view, 201, MF_BYCOMMAND, off, on));
  // Opens View, reads the middle of the item's check area and closes the menu again, so every call
  // sees a freshly painted pop-up.
  auto check_area = [&](int item) {
    desk_.click(owner_, bar_item(1));
    HWND pop = popup();
    RECT r = popup_layout(view).items[static_cast<std::size_t>(item)];
    COLORREF c = desk_.pixel(pop, {r.left + 2 + kMenuCheckSize / 2, (r.top + r.bottom) / 2});
    desk_.key(VK_ESCAPE);
    desk_.key(VK_ESCAPE);
    return c;
  };
  EXPECT_EQ(check_area(1), RGB(255, 0, 0));
  CheckMenuItem(view, 201, MF_CHECKED);
  EXPECT_EQ(check_area(1), RGB(0, 0, 255));
  SetMenuItemBitmaps(view, 201, MF_BYCOMMAND, HBITMAP{}, on);
  CheckMenuItem(view, 201, MF_UNCHECKED);
  EXPECT_EQ(check_area(1), GetSysColor(COLOR_MENU));  // no picture for this state
}

// In the installed fonts, to be looked at.
class MenuPictureTest : public MenuTrackingTest {
 protected:
  // Default options in place of the nominal fonts the other tests use.
  MenuPictureTest() : MenuTrackingTest(SystemOptions{}) {}
};

TEST_F(MenuPictureTest, BarWithAnOpenCascade) {
  desk_.key('V', {VK_MENU});
  desk_.key('Z');
  HWND cascade = popup();
  ASSERT_TRUE(cascade);
  Surface screen = desk_.screen();
  write_png(screen, MRV_WIN_TEST_OUTPUT_DIR "/win_menus.png");
  RECT r;
  GetWindowRect(cascade, &r);
  EXPECT_EQ(screen.pixel(r.left, r.top), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(desk_.pixel(owner_, bar_item_edge(1)), GetSysColor(COLOR_HIGHLIGHT));
  // Three levels to leave: the cascade, View and the bar.
  desk_.key(VK_ESCAPE);
  desk_.key(VK_ESCAPE);
  desk_.key(VK_ESCAPE);
  EXPECT_FALSE(popup());
  desk_.key('F', {VK_MENU});
  write_png(desk_.screen(), MRV_WIN_TEST_OUTPUT_DIR "/win_menus_file.png");
  desk_.key(VK_ESCAPE);
}

}  // namespace
}  // namespace mrv::win

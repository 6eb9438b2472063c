/*
 * Checks the menu functions by calling them directly, without any input or menu loop. Menus come
 * from the test module's resources or are built on the spot; texts turns one into a list of
 * strings, so a whole menu can be compared at once. Layout is checked through the computed
 * rectangles. Several tests keep the handle of a pop-up and ask for its item count later: -1 means
 * the menu has been destroyed, which shows who owned it.
 */
#include "platform/win/menus/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/menus/menu_layout.h"
#include "platform/win/menus/menu_test_resources.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

SystemOptions nominal() {
  SystemOptions o;
  o.nominal_fonts = true;
  return o;
}

// The item texts in order, with "-" for a separator. A destroyed menu counts -1 items, so it gives
// an empty list.
std::vector<std::string> texts(HMENU menu) {
  std::vector<std::string> out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char buf[64];
    GetMenuString(menu, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
    out.push_back(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR ? "-" : buf);
  }
  return out;
}

class MenuTest : public ::testing::Test {
 protected:
  HeadlessDesktop desk_{nominal()};
  HINSTANCE app_ = add_program_module("MENUAPP", {&menu_test_resources()});
};

TEST_F(MenuTest, LoadedMenuHasTheTemplatesShape) {
  // The resource is named "Main" elsewhere, so the lookup must ignore case.
  HMENU bar = LoadMenu(app_, "main");
  ASSERT_TRUE(bar);
  EXPECT_EQ(texts(bar), (std::vector<std::string>{"&File", "&View", "&Help"}));
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(texts(file), (std::vector<std::string>{"&New", "&Open...\tCtrl+O", "-", "E&xit"}));
  EXPECT_EQ(GetMenuItemID(file, 1), 101u);
  // A pop-up item has no command id; the answer is -1 in 16 bits.
  EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFu);  // a pop-up
  EXPECT_EQ(GetMenuItemID(bar, 2), 998u);
  EXPECT_FALSE(GetSubMenu(bar, 2));
  // For a pop-up the high byte holds its number of items: Day, Week, Month and Zoom make 4.
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), MF_POPUP | (4u << 8));
  EXPECT_FALSE(LoadMenu(app_, "Missing"));
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_EQ(GetMenuItemCount(file), -1);  // the pop-ups went with it
}

TEST_F(MenuTest, StateChangesAnswerWithThePreviousState) {
  HMENU bar = LoadMenu(app_, "Main");
  HMENU view = GetSubMenu(bar, 1);
  struct Step {
    const char* what;
    std::function<int()> act;
    int answer;
    UINT item;
    UINT state_after;
  };
  // The steps run in order on one menu and build on each other: Month is greyed at first, the
  // third step enables it, and so the fourth gets MF_ENABLED as the previous state. Ids are looked
  // up through the pop-ups below the given menu, so bar reaches In inside the cascade, while a
  // position counts only in the menu itself. A missing item answers -1, and its state reads
  // 0xFFFF.
  const Step steps[] = {
      {"uncheck Day", [&] { return CheckMenuItem(bar, 200, MF_UNCHECKED); }, MF_CHECKED, 200, 0},
      {"check Week", [&] { return CheckMenuItem(view, 201, MF_CHECKED); }, MF_UNCHECKED, 201, MF_CHECKED},
      {"enable Month", [&] { return EnableMenuItem(bar, 202, MF_ENABLED); }, MF_GRAYED, 202, 0},
      {"disable Month", [&] { return EnableMenuItem(bar, 202, MF_DISABLED); }, MF_ENABLED, 202, MF_DISABLED},
      {"grey In, inside the cascade", [&] { return EnableMenuItem(bar, 210, MF_GRAYED); }, MF_ENABLED, 210, MF_GRAYED},
      {"grey Help by position", [&] { return EnableMenuItem(bar, 2, MF_BYPOSITION | MF_GRAYED); }, MF_ENABLED, 998,
       MF_GRAYED | MF_HELP},
      {"check a missing item", [&] { return CheckMenuItem(bar, 555, MF_CHECKED); }, -1, 555, 0xFFFF},
      {"enable past the end", [&] { return EnableMenuItem(bar, 9, MF_BYPOSITION); }, -1, 555, 0xFFFF},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.act(), s.answer) << s.what;
    EXPECT_EQ(GetMenuState(bar, s.item, MF_BYCOMMAND), s.state_after) << s.what;
  }
}

TEST_F(MenuTest, InsertModifyDeleteAndRemove) {
  HMENU bar = LoadMenu(app_, "Main");
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_TRUE(InsertMenu(bar, 102, MF_BYCOMMAND, 103, "&Save"));  // before Exit, inside File
  EXPECT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
  // Modifying replaces the id too, so the item must be looked up as 105 afterwards.
  EXPECT_TRUE(ModifyMenu(bar, 101, MF_BYCOMMAND | MF_GRAYED, 105, "&Load"));
  EXPECT_EQ(texts(file), (std::vector<std::string>{"-", "&New", "&Load", "-", "&Save", "E&xit"}));
  EXPECT_EQ(GetMenuState(file, 105, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_TRUE(DeleteMenu(bar, 100, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(bar, 100, MF_BYCOMMAND));
  EXPECT_FALSE(InsertMenu(bar, 4242, MF_BYCOMMAND, 1, "Nowhere"));

  // Fetched before the removal, as afterwards the bar no longer leads to it.
  HMENU view = GetSubMenu(bar, 1);
  // RemoveMenu only detaches the pop-up, so the same handle can be appended again, now after Help.
  // DeleteMenu below destroys File along with its item.
  EXPECT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(view), 4);  // still there, the caller's now
  EXPECT_TRUE(AppendMenu(bar, MF_POPUP, view, "&View"));
  EXPECT_EQ(texts(bar), (std::vector<std::string>{"&File", "&Help", "&View"}));
  EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(file), -1);
  // A handle that is no menu is refused and nothing is appended.
  EXPECT_FALSE(AppendMenu(bar, MF_POPUP, 0x0BAD, "Stale"));
}

TEST_F(MenuTest, BarBreakStartsAColumnWithALineBeforeIt) {
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 1, "One");
  AppendMenu(popup, MF_STRING, 2, "Two");
  AppendMenu(popup, MF_STRING | MF_MENUBARBREAK, 3, "Three");
  AppendMenu(popup, MF_STRING, 4, "Four");
  AppendMenu(popup, MF_STRING | MF_MENUBREAK, 5, "Five");
  // Three columns come out: One and Two, then Three and Four, then Five. Each column starts again
  // at the top.
  PopupLayout l = popup_layout(popup);
  ASSERT_EQ(l.items.size(), 5u);
  EXPECT_EQ(l.items[2].top, l.items[0].top);
  EXPECT_EQ(l.items[3].top, l.items[1].top);
  EXPECT_EQ(l.items[4].top, l.items[0].top);
  ASSERT_EQ(l.breaks.size(), 1u);  // a plain break has no line
  EXPECT_GE(l.breaks[0], l.items[0].right);
  EXPECT_LT(l.breaks[0], l.items[2].left);
  EXPECT_GT(l.items[4].left, l.items[2].right - 1);
  // The tallest column sets the height, with 1 more for the border below it.
  EXPECT_EQ(l.size.cy, l.items[1].bottom + 1);
  DestroyMenu(popup);
}

TEST_F(MenuTest, SystemMenuIsEditedForOneWindowOnly) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Plain";
  RegisterClass(&wc);
  HWND monitor = CreateWindow("Plain", "Mrvwin", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, HWND{}, HMENU{}, HINSTANCE{}, 0);
  HWND other = CreateWindow("Plain", "Other", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, HWND{}, HMENU{}, HINSTANCE{}, 0);
  const std::vector<std::string> standard{
      "&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "-", "&Close\tAlt+F4", "-", "S&witch To...\tCtrl+Esc"};
  HMENU sys_menu = GetSystemMenu(monitor, FALSE);
  EXPECT_EQ(texts(sys_menu), standard);
  // The first call makes the window's own copy; later calls return that same handle.
  EXPECT_EQ(GetSystemMenu(monitor, FALSE), sys_menu);
  DeleteMenu(sys_menu, SC_SIZE, MF_BYCOMMAND);
  DeleteMenu(sys_menu, SC_MINIMIZE, MF_BYCOMMAND);
  DeleteMenu(sys_menu, SC_MAXIMIZE, MF_BYCOMMAND);
  // Runs from the end down, so a removal shifts only items already looked at. After the three
  // deletions the separators are at 4 and 2.
  for (int i = GetMenuItemCount(sys_menu) - 1; i >= 0; --i)
    if (GetMenuState(sys_menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)
      RemoveMenu(sys_menu, static_cast<UINT>(i), MF_BYPOSITION);
  ModifyMenu(sys_menu, SC_RESTORE, MF_BYCOMMAND, SC_RESTORE, "Run Marovane");
  AppendMenu(sys_menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(sys_menu, MF_STRING | MF_GRAYED, 112, "Run Pinkpa&d");
  EXPECT_EQ(texts(sys_menu), (std::vector<std::string>{"Run Marovane", "&Move", "&Close\tAlt+F4",
                                                       "S&witch To...\tCtrl+Esc", "-", "Run Pinkpa&d"}));
  EXPECT_EQ(texts(GetSystemMenu(other, FALSE)), standard);
  // TRUE drops the edited copy and returns null; the next call with FALSE makes a fresh one. The
  // old handle must not be used any more.
  EXPECT_FALSE(GetSystemMenu(monitor, TRUE));
  EXPECT_EQ(texts(GetSystemMenu(monitor, FALSE)), standard);
  EXPECT_EQ(GetMenuItemCount(sys_menu), -1);  // the edited copy is gone
}

TEST_F(MenuTest, ClassMenuIsLoadedAndGoesWithTheWindow) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "WithMenu";
  wc.lpszMenuName = "Main";
  wc.hInstance = app_;
  RegisterClass(&wc);
  // No menu is passed, so the window gets the one its class names, loaded from the module in
  // hInstance.
  HWND hwnd = CreateWindow("WithMenu", "Menus", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, HWND{}, HMENU{}, app_, 0);
  HMENU bar = GetMenu(hwnd);
  ASSERT_TRUE(bar);
  RECT client, frame;
  GetClientRect(hwnd, &client);
  GetWindowRect(hwnd, &frame);
  RECT expected = client;
  // Working back from the client area with TRUE for the menu must give the frame's height, so both
  // sides count the bar alike. Only heights are compared, as the adjusted rectangle has a
  // different origin.
  AdjustWindowRect(&expected, WS_OVERLAPPEDWINDOW, TRUE);
  EXPECT_EQ(rect_height(expected), rect_height(frame));
  RECT area = menu_bar_rect(*find_window(hwnd));
  std::vector<RECT> items = bar_item_rects(bar, area);
  EXPECT_EQ(items[2].right, area.right);  // Help stands at the right end
  EXPECT_LT(items[1].right, items[2].left);
  EXPECT_TRUE(SetMenu(hwnd, HMENU{}));
  RECT without;
  GetClientRect(hwnd, &without);
  // Without a bar the client area grows by the height of one menu row.
  EXPECT_EQ(rect_height(without), rect_height(client) + GetSystemMetrics(SM_CYMENU));
  // Taking the menu off did not destroy it. It must be attached again for DestroyWindow to free
  // it, which the last check relies on.
  EXPECT_TRUE(SetMenu(hwnd, bar));
  DestroyWindow(hwnd);
  EXPECT_EQ(GetMenuItemCount(bar), -1);
}

}  // namespace
}  // namespace mrv::win

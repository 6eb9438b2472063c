// The menu tables against the screen they are drawn on: every hot letter where its label shows it, every label
// and title inside its bar, every box inside the menus' area, each menu at its own index.
#include "dos/mrv/menus/menu_tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace mrv::dos::menus {
namespace {

// The label as shown, and the column (1-based) that escape 1 marks.
struct ShownLabel {
  std::string text;
  int marked_column = 0;
};

ShownLabel show(const char* label) {
  ShownLabel shown;
  for (const char* p = label; *p != 0; ++p) {
    if (*p != '`') {
      shown.text += *p;
      continue;
    }
    if (*++p == '1') shown.marked_column = static_cast<int>(shown.text.size()) + 1;
  }
  return shown;
}

TEST(MenuTablesTest, EveryHotLetterStandsMarkedAtItsColumn) {
  for (const MenuHeader* menu : kAllMenus) {
    std::set<char> letters;
    for (int i = 0; i < menu->item_count; ++i) {
      const MenuItem& item = menu->items[i];
      const ShownLabel shown = show(item.label);
      SCOPED_TRACE(std::string(menu->title) + " / " + shown.text);
      ASSERT_EQ(shown.marked_column, hot_column(item));
      EXPECT_EQ(std::toupper(static_cast<unsigned char>(shown.text[hot_column(item) - 1])), hot_letter(item));
      EXPECT_EQ(shown.text.substr(0, 2), "  ") << "the marker's place";
      EXPECT_TRUE(letters.insert(hot_letter(item)).second) << "a hot letter twice";
      EXPECT_TRUE(item.sub_menu != nullptr || item.action != nullptr);
    }
  }
}

TEST(MenuTablesTest, LabelsAndTitlesFitTheirBarsAndBoxesTheMenuArea) {
  for (const MenuHeader* menu : kAllMenus) {
    SCOPED_TRACE(menu->title);
    EXPECT_LE(std::string(menu->title).size(), static_cast<std::size_t>(menu->bar_width()));
    for (int i = 0; i < menu->item_count; ++i)
      EXPECT_LE(show(menu->items[i].label).text.size(), static_cast<std::size_t>(menu->bar_width()));
    EXPECT_EQ(menu->top + 2 + menu->item_count - 1, menu->bottom - 2) << "the items fill the frame";
    EXPECT_GE(menu->left, 2);
    EXPECT_LE(menu->right - 1, 46);
    EXPECT_LE(menu->bottom - 1, 11);
  }
}

TEST(MenuTablesTest, EachMenuStandsAtItsIndexAndTheMainMenuEndsWithExit) {
  for (int i = 0; i < kMenuCount; ++i) EXPECT_EQ(kAllMenus[static_cast<std::size_t>(i)]->index, i);
  EXPECT_EQ(kMainMenu.item_count, kMainMenuItemCount);
  EXPECT_EQ(show(kMainMenu.items[kMainMenuItemCount - 1].label).text, "  Exit");
  EXPECT_EQ(kAppointmentsMenu.spare, 27);
}

}  // namespace
}  // namespace mrv::dos::menus

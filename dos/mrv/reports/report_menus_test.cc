/*
 * Checks what the report menus' enter and exit hooks do to the resident notifier's pop-up stack.
 * The first test walks the whole order: pop-up entered, menu entered, menu left, pop-up left, with
 * the stack top compared after each step. The second compares the resident's memory before and
 * after both hooks when the client has no link.
 */
#include <gtest/gtest.h>

#include "dos/mrv/menus/menu_engine.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/mrv/print/print_fixture.h"
#include "dos/runtime/notifier/notifier_test_support.h"

namespace mrv::dos::reports {
namespace {

// The menus running over the client (no menu open, so leaving one draws the main menu's box).
class ReportMenuLinkTest : public rt::testing::WithResidentNotifier<print::testing::PrintTest> {
 protected:
  std::string row(int r) {
    std::string s;
    // The low byte of a screen cell is its character.
    for (int c = 0; c < 80; ++c) s += static_cast<char>(screen_cells()[static_cast<std::size_t>(r * 80 + c)] & 0xFF);
    return s;
  }
  menus::MenuEngine engine{*client};
};

TEST_F(ReportMenuLinkTest, AReportMenuGivesTheNotifierItsOwnStackTopUntilItIsLeft) {
  attach_to_resident();
  files->notifier_link = &link_;
  ASSERT_EQ(rt::ENTER_NOTIFIER_POPUP(*rt_, link_, nullptr), 1);
  const std::uint16_t empty = kStackFloor + rt::kNotifierStackBytes;
  ASSERT_EQ(stack().popup_top, empty);
  menus::REPORT_MENU_ENTER(*client);
  EXPECT_EQ(stack().popup_top, kStackTop);
  // Blanked so that the MAIN MENU found below can only come from the redraw on exit.
  rt::CLEAR_SCREEN_WINDOW(*rt_, 0, 0, 79, 24);
  menus::REPORT_MENU_EXIT(*client);
  EXPECT_EQ(stack().popup_top, empty);
  EXPECT_NE(row(2).find("MAIN MENU"), std::string::npos) << "the menus still open are drawn again";
  EXPECT_EQ(rt::LEAVE_NOTIFIER_POPUP(*rt_, link_), 1);
  EXPECT_EQ(stack().popup_top, kStackTop);
}

TEST_F(ReportMenuLinkTest, OnItsOwnTheClientTouchesNoNotifierWord) {
  make_resident();
  const std::vector<std::uint8_t> before = resident_memory();
  files->notifier_link = nullptr;
  menus::REPORT_MENU_ENTER(*client);
  menus::REPORT_MENU_EXIT(*client);
  EXPECT_EQ(resident_memory(), before);
}

}  // namespace
}  // namespace mrv::dos::reports

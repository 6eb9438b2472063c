// The text form and the inter-user security form on it: the geometry, the wrapping moves, one column without
// second headings, and key scripts over the picker and the form: what is stored, what is shown with nobody
// selected, a guest refused, and the key line given back.
#include "dos/mrv/setup/inter_user_security.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/mrv/entry/entry_fixture.h"
#include "dos/mrv/menus/menu_routines.h"
#include "store/directory/name_list.h"
#include "store/users/access_rights.h"

namespace mrv::dos::ui::testing {
namespace {

using menus::TextForm;

constexpr std::uint16_t kSpace = 0x3920;

class InterUserSecurityTest : public DayViewTest {
 protected:
  InterUserSecurityTest() { BUILD_NAME_LIST(inst.session); }
  std::uint16_t grant(int to) { return GET_ACCESS_RIGHTS(inst.session, to, anna); }
  char letter(int column, int row) { return cells(row, column, 1)[0]; }
  // Keys, then where the cursor stands once they are taken (-1: no wait). A move between fields drops what
  // was typed ahead of it, so each move waits until the cursor has arrived before the next keys.
  struct Step {
    std::vector<std::uint16_t> keys;
    int column = -1, row = -1;
  };
  bool cursor_reaches(int column, int row) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto want = static_cast<std::uint16_t>(row << 8 | column);
    while (std::chrono::steady_clock::now() < until) {
      if (machine().bda().cursor_position[0] == want) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  void security_with(const std::vector<Step>& steps, void (*action)(Client&) = menus::EDIT_INTER_USER_SECURITY) {
    while (vpc::take_key(machine())) {
    }
    std::thread worker([&] { action(*client); });
    bool arrived = true;
    for (const Step& step : steps) {
      for (std::uint16_t k : step.keys)
        while (!vpc::push_key(machine(), k)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (step.row >= 0 && !(arrived = cursor_reaches(step.column, step.row))) break;
    }
    if (!arrived)
      for (int i = 0; i < 4; ++i) vpc::push_key(machine(), kEsc);
    worker.join();
    EXPECT_TRUE(arrived) << "the cursor did not reach a step's place";
  }
};

TEST_F(InterUserSecurityTest, TheFieldsStandWhereTheirColumnsAndLabelsPutThem) {
  TextForm form = menus::inter_user_security_form();
  const struct {
    int field, label, value, row;
  } cases[] = {
      {0, 2, 34, 15},   // the widest label of the first column
      {7, 16, 34, 22},  // right-aligned under it
      {8, 51, 68, 15},  // the second column after the first's labels and its offset
      {12, 52, 68, 19},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(menus::FORM_LABEL_COLUMN(form, c.field), c.label) << c.field;
    EXPECT_EQ(menus::FORM_VALUE_COLUMN(form, c.field), c.value) << c.field;
    EXPECT_EQ(menus::FORM_FIELD_ROW(form, c.field), c.row) << c.field;
  }
  EXPECT_EQ(menus::FORM_LABEL_WIDTH(form, 3), 29);
  EXPECT_EQ(menus::FORM_LABEL_WIDTH(form, 9), 19);

  form.current = 0;
  EXPECT_EQ(menus::MOVE_FORM_FIELD(form, 72), 12);  // Up on the first goes to the last
  EXPECT_EQ(menus::MOVE_FORM_FIELD(form, 80), 0);   // Down on the last to the first
  EXPECT_EQ(menus::MOVE_FORM_FIELD(form, 80), 1);
  EXPECT_EQ(menus::MOVE_FORM_FIELD(form, 0x4B), 1);  // Left leaves it
}

TEST_F(InterUserSecurityTest, AFormOfOneColumnHasNoSecondHeadings) {
  TextForm form;
  form.title = "Title";
  form.heading1 = "Head";
  form.heading3 = "Sub";
  form.left = 1;
  form.top = 5;
  form.right = 40;
  form.bottom = 10;
  form.gap = 2;
  form.fields = {{"First:", nullptr, nullptr, 0, 0}, {"Second one:", nullptr, nullptr, 0, 0}};
  form.split = 2;
  menus::DRAW_TEXT_FORM(*client, form);
  EXPECT_EQ(cells(6, 2, 5), "Title");
  EXPECT_EQ(cells(6, 13, 4), "Head");
  EXPECT_EQ(cells(6, 17, 23).find("Head"), std::string::npos);
  EXPECT_EQ(cells(7, 13, 3), "Sub");
  EXPECT_EQ(cells(7, 16, 24).find("Sub"), std::string::npos);
  EXPECT_EQ(cells(8, 2, 6), "First:");
  EXPECT_EQ(cells(9, 2, 11), "Second one:");
}

// Carl picked: "n" on Appointments takes the right from him, Right and "n" from new users; "y" on the
// full-descriptions field grants it, which is stored as the bit cleared. Eva keeps what she had.
TEST_F(InterUserSecurityTest, EachLetterIsStoredForTheSelectedPeopleOrForNewUsers) {
  SET_ACCESS_RIGHTS(inst.session, carl, anna, 0x00FF);
  SET_ACCESS_RIGHTS(inst.session, 0, anna, 0x00FF);
  const std::uint16_t eva_before = grant(eva);
  const int depth = client->stacks.key_depth;
  security_with({{{kDown, kSpace, kF10}, 34, 15},  // the picker: Carl; the form opens on the first field
                 {{kDown}, 34, 16},
                 {{'n', kEnter, kRight, 'n', kEnter}},  // Appointments, then its new-users column
                 {{kDown}, 34, 17},
                 {{kDown}, 34, 18},
                 {{kDown}, 34, 19},
                 {{'y', kEnter}},  // View Full Descriptions, in the selected column again after the moves
                 {{kUp}, 34, 18},
                 {{kUp}, 34, 17},
                 {{kUp}, 34, 16},
                 {{kUp}, 34, 15},
                 {{kUp}, 72, 19},  // wrapped to the last field: a WAN right, for new users only
                 {{'Y', kEnter, kF10}}});
  EXPECT_EQ(grant(carl), 0x00FF & ~0x0002 & ~0x0010);
  EXPECT_EQ(grant(0), (0x00FF & ~0x0002) | 0x2000);
  EXPECT_EQ(grant(eva), eva_before);
  EXPECT_EQ(client->stacks.key_depth, depth);
  EXPECT_EQ(vpc::ring_count(machine()), 0u);
}

TEST_F(InterUserSecurityTest, WithNobodySelectedTheSelectedColumnShowsEveryRightButTheLockOut) {
  SET_ACCESS_RIGHTS(inst.session, 0, anna, 0x0010);  // new users: nothing shown
  TextForm form = menus::inter_user_security_form();
  type({kF10});
  menus::RUN_TEXT_FORM(*client, form);
  for (int row = 15; row <= 22; ++row) {
    EXPECT_EQ(letter(34, row), 'Y') << row;
    EXPECT_EQ(letter(42, row), 'N') << row;
  }
  EXPECT_EQ(letter(68, 15), 'Y');  // Vantix access
  EXPECT_EQ(letter(68, 16), 'N');  // Selection Lock-Out
  EXPECT_EQ(letter(72, 18), 'N');  // a WAN right: one letter, four columns further
  EXPECT_EQ(letter(68, 18), ' ');
}

TEST_F(InterUserSecurityTest, AGuestIsRefusedAndNothingIsStored) {
  client->run.batch = true;
  inst.session.client.guest_access = true;
  const std::uint16_t before = grant(0);
  menus::EDIT_INTER_USER_SECURITY(*client);
  EXPECT_NE(batch_log.str().find("Insufficient security privileges"), std::string::npos);
  EXPECT_EQ(grant(0), before);
}

TEST_F(InterUserSecurityTest, EscOnTheFormEndsItAndEscInThePickerRunsNoForm) {
  const int depth = client->stacks.key_depth;
  security_with({{{kEsc}}});
  EXPECT_EQ(client->stacks.key_depth, depth);
  security_with({{{kDown, kSpace, kF10}, 34, 15}, {{kDown}, 34, 16}, {{kEsc}}});
  EXPECT_EQ(client->stacks.key_depth, depth);
  EXPECT_EQ(vpc::ring_count(machine()), 0u);
}

// The manager names Carl: the form is Carl's, over Anna picked; afterwards the manager is current again.
TEST_F(InterUserSecurityTest, TheManagerEditsTheSecurityOfAUserHeNames) {
  const int manager = kLastUserNumber + 1;  // any number that is no user's
  inst.session.client.current_user = manager;
  SET_ACCESS_RIGHTS(inst.session, anna, carl, 0x00FF);
  inst.ui.prompt_answers.push_back("CARL DAHL");
  security_with({{{kSpace, kF10}, 34, 15}, {{kDown}, 34, 16}, {{'n', kEnter, kF10}}}, menus::EDIT_SYSTEM_SECURITY);
  EXPECT_EQ(GET_ACCESS_RIGHTS(inst.session, anna, carl), 0x00FF & ~0x0002);
  EXPECT_EQ(inst.session.client.current_user, manager);
  EXPECT_FALSE(inst.session.client.guest_access);

  client->run.batch = true;
  for (int i = 0; i < 3; ++i) inst.ui.prompt_answers.push_back("NOBODY");
  menus::EDIT_SYSTEM_SECURITY(*client);
  EXPECT_NE(batch_log.str().find("Invalid User Name"), std::string::npos);
  EXPECT_EQ(inst.session.client.current_user, manager);
}

}  // namespace
}  // namespace mrv::dos::ui::testing

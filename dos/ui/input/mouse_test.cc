/*
 * Drives the mouse code with a test driver whose motion and buttons each test sets, and checks the
 * events, the keys made from them and what stays in the counters. The expected remainders rest on
 * a step of 75, that is 150 sideways.
 */
#include "dos/ui/input/mouse.h"

#include <gtest/gtest.h>

#include "dos/ui/input/client_keys.h"
#include "dos/ui/testing/client_fixture.h"
#include "dos/ui/testing/test_mouse.h"

namespace mrv::dos::ui {
namespace {

class MouseTest : public testing::ClientTest {
 protected:
  // Runs after the members are built, so the test driver is already there when the mouse is looked
  // for.
  void SetUp() override { DETECT_MOUSE(*client); }
  testing::TestMouse mouse{kernel()};
};

TEST_F(MouseTest, WithoutADriverThereAreNoEvents) {
  kernel().set_vector(0x33, vpc::FarPtr{0xF000, 0x33});
  // Needed after the vector changes, because polls go by the stored flag and do not ask for the
  // driver again.
  DETECT_MOUSE(*client);
  EXPECT_FALSE(client->input.mouse.present);
  EXPECT_EQ(READ_MOUSE_EVENT(*client), 0);
}

TEST_F(MouseTest, MotionBecomesArrowKeysAndKeepsItsRemainder) {
  ASSERT_TRUE(client->input.mouse.present);
  // 160 passes 150 and leaves 160 % 150 = 10 once read. The 80 down further on passes 75 and
  // leaves 5.
  mouse.move(160, 0);
  EXPECT_EQ(PEEK_MOUSE_EVENT(*client), kMouseMoveRight) << "peeking takes nothing";
  EXPECT_EQ(READ_MOUSE_EVENT(*client), kMouseMoveRight);
  EXPECT_EQ(client->input.mouse.horizontal, 10);
  EXPECT_EQ(READ_MOUSE_EVENT(*client), 0);
  mouse.move(0, 80);
  EXPECT_EQ(READ_CLIENT_KEY(*client), 0x5000);
  EXPECT_EQ(client->input.mouse.vertical, 5);
  EXPECT_EQ(client->input.mouse.horizontal, 0) << "a vertical event clears the sideways count";
  mouse.move(-151, 0);
  EXPECT_EQ(READ_CLIENT_KEY(*client), 0x4B00);
  // 5 - 81 = -76 is just past -75; a move of -80 would end at -75 and give no event.
  mouse.move(0, -81);  // 5 were left over
  EXPECT_EQ(READ_CLIENT_KEY(*client), 0x4800);
}

TEST_F(MouseTest, TheVerticalMotionWeighsFourTimes) {
  mouse.move(100, 30);  // 4 x 30 >= 100: the sideways part is dropped
  POLL_MOUSE(*client);
  EXPECT_EQ(client->input.mouse.horizontal, 0);
  EXPECT_EQ(client->input.mouse.vertical, 30);
}

TEST_F(MouseTest, ButtonsGiveTheirKeysAndASecondButtonWithin50msGivesF3) {
  struct Case {
    std::uint16_t first, later;
    std::uint16_t key;
  };
  // In the third case the right button is seen first and both at the poll after the delay, which
  // makes it the key for both. The state is reset for each case so that no reported button or
  // leftover motion carries over.
  for (const Case& c : {Case{1, 0, 0x1C0D}, Case{2, 0, 0x4400}, Case{2, 3, 0x3D00}, Case{3, 0, 0x3D00}}) {
    RESET_MOUSE_STATE(*client);
    mouse.buttons = c.first;
    mouse.button_reads = 0;
    mouse.press_later_after = 1;
    mouse.later_buttons = c.later;
    EXPECT_EQ(READ_CLIENT_KEY(*client), c.key) << c.first << " then " << c.later;
    EXPECT_EQ(READ_MOUSE_EVENT(*client), 0) << "a button held down is one event";
    mouse.buttons = 0;
    EXPECT_EQ(READ_MOUSE_EVENT(*client), 0);
  }
}

TEST_F(MouseTest, AButtonEventWinsOverMotion) {
  // The 400 stays in the counter while the button is reported. After the release it gives a single
  // move to the right and leaves 400 % 150 = 100.
  mouse.move(400, 0);
  mouse.buttons = 1;
  EXPECT_EQ(READ_MOUSE_EVENT(*client), kMouseLeft);
  mouse.buttons = 0;
  EXPECT_EQ(READ_MOUSE_EVENT(*client), kMouseMoveRight);
}

}  // namespace
}  // namespace mrv::dos::ui

/*
 * Checks the two stacks through their guards and direct calls, and reads row 24 of the simulated
 * screen to see that the drawn line follows the stack. Leaving by scope end, by exception and by a
 * jump to an outer point must all bring back the former line and topic. The rest covers blinking,
 * batch runs and the pause.
 */
#include "dos/ui/keylines/key_line_stack.h"

#include <gtest/gtest.h>

#include "dos/runtime/base/jump_point.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/testing/client_fixture.h"

namespace mrv::dos::ui {
namespace {

using KeyLineStackTest = testing::ClientTest;

TEST_F(KeyLineStackTest, ThirtyHelpPushesAndPopsComeBackInOrderToTopicZero) {
  // The first push saves topic 0 and the thirtieth saves 29, which fills the stack exactly; the
  // pops therefore run from 29 down to 0.
  for (int topic = 1; topic <= 30; ++topic) PUSH_HELP_TOPIC(*client, topic);
  EXPECT_EQ(client->stacks.topic, 30);
  for (int topic = 29; topic >= 0; --topic) {
    POP_HELP_TOPIC(*client);
    EXPECT_EQ(client->stacks.topic, topic);
  }
  POP_HELP_TOPIC(*client);
  EXPECT_EQ(client->stacks.topic, 0) << "an empty stack gives topic 0";
  // The last push finds the stack full and saves 30 over the 29 in the top slot, so one pop gives
  // 30.
  for (int topic = 1; topic <= 31; ++topic) PUSH_HELP_TOPIC(*client, topic);
  POP_HELP_TOPIC(*client);
  EXPECT_EQ(client->stacks.topic, 30) << "a push on a full stack replaces the top";
}

TEST_F(KeyLineStackTest, KeyLinesFollowTheScreensAndAreDrawnOnRow24) {
  {
    KeyLineGuard main(*client, 1);
    EXPECT_EQ(row_text(24).substr(0, 7), "F1Help ");
    {
      KeyLineGuard inner(*client, 51);
      EXPECT_EQ(row_text(24), "EscExit");
      // "Esc" fills columns 0 to 2 in the key's colour, and column 3 starts the description in the
      // line's own.
      EXPECT_EQ(attribute_at(0, 24), client->colours.key_line_key);
      EXPECT_EQ(attribute_at(3, 24), client->colours.key_line);
    }
    EXPECT_EQ(client->stacks.key_line, 1);
    EXPECT_EQ(row_text(24).substr(0, 7), "F1Help ");
  }
  EXPECT_EQ(client->stacks.key_line, 0);
}

TEST_F(KeyLineStackTest, AnExceptionPopsWhatTheScreenPushed) {
  try {
    KeyLineGuard line(*client, 48);
    HelpTopicGuard topic(*client, 12);
    // Caught within the test, so the stack unwinds and both guards pop before the checks.
    throw std::runtime_error("back to the menus");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(client->stacks.key_line, 0);
  EXPECT_EQ(client->stacks.topic, 0);
}

TEST_F(KeyLineStackTest, AJumpBackToTheMenusPopsWhatTheScreensPushed) {
  KeyLineGuard menu(*client, 1);
  rt::JumpContext menus;
  int runs = 0;
  rt::SET_JUMP_POINT(menus, [&](int value) {
    ++runs;
    if (value != 0) return 0;
    KeyLineGuard screen(*client, 48);
    HelpTopicGuard topic(*client, 12);
    KeyLineGuard inner(*client, 26);
    rt::JUMP_TO_POINT(menus, 1);
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(client->stacks.key_line, 1);
  EXPECT_EQ(client->stacks.topic, 0);
  EXPECT_EQ(client->colours.blink, 0x80) << "the wait line's pop gave the blink state back";
  EXPECT_EQ(row_text(24).substr(0, 6), "F1Help");
}

TEST_F(KeyLineStackTest, TheWaitLineBlinksAndItsPopRestoresTheBlinkState) {
  // Starts from off, the opposite of what the wait line sets, so that the restoring can be seen.
  client->colours.blink = 0;
  {
    KeyLineGuard line(*client, kWaitLine);
    EXPECT_EQ(client->colours.blink, 0x80);
    EXPECT_TRUE(vpc::take_snapshot(machine()).blink);
    EXPECT_TRUE(row_text(24).find("Working -- Please Wait") != std::string::npos);
    // Finds the first letter of the wait text, whose attribute must carry the blink bit 0x80.
    const std::size_t at = row_text(24).find('W');
    EXPECT_EQ(attribute_at(static_cast<int>(at), 24) & 0x80, 0x80);
  }
  EXPECT_EQ(client->colours.blink, 0);
  EXPECT_FALSE(vpc::take_snapshot(machine()).blink);
}

TEST_F(KeyLineStackTest, ABatchRunKeepsAndDrawsNoKeyLine) {
  client->run.batch = true;
  PUSH_KEY_LINE(*client, 1);
  EXPECT_EQ(client->stacks.key_line, 0);
  EXPECT_EQ(row_text(24), "");
}

TEST_F(KeyLineStackTest, APauseTakesAWaitingF2) {
  // Typed beforehand, so the pause ends at once instead of running to its time-out.
  type({0x3C00});
  PAUSE_WITH_KEY_LINE(*client, 2);
  EXPECT_EQ(PEEK_CLIENT_KEY(*client), 0);
  EXPECT_EQ(client->stacks.key_line, 0);
  type({0x011B});
  PAUSE_WITH_KEY_LINE(*client, 2);
  EXPECT_EQ(TAKE_CLIENT_KEY(*client), 0x011B) << "any other key stays for the menu";
}

}  // namespace
}  // namespace mrv::dos::ui

/*
 * Types key words into the simulated keyboard and checks what the look-ahead hands out, in which
 * order, and how key words become key codes. The last two tests count speaker use and check how a
 * wait ends and its count is restored.
 */
#include "dos/ui/input/client_keys.h"

#include <gtest/gtest.h>

#include "dos/ui/input/wait.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dos/vpc/machine_layout.h"

namespace mrv::dos::ui {
namespace {

using ClientKeysTest = testing::ClientTest;

TEST_F(ClientKeysTest, CtrlPPrintsTheScreenAndIsNeverSeen) {
  int prints = 0;
  client->parts.print_screen = [&] { ++prints; };
  type({kCtrlP, 0x1E61, kCtrlP});
  // The peek prints for the first Ctrl-P and stops at 0x1E61. The second one stays on the keyboard
  // until the peek after the take, which prints again and finds nothing.
  EXPECT_EQ(PEEK_CLIENT_KEY(*client), 0x1E61);
  EXPECT_EQ(prints, 1);
  EXPECT_EQ(TAKE_CLIENT_KEY(*client), 0x1E61);
  EXPECT_EQ(PEEK_CLIENT_KEY(*client), 0);
  EXPECT_EQ(prints, 2);
}

TEST_F(ClientKeysTest, AKeyPutBackIsReadNext) {
  type({0x1E61});
  PUT_BACK_CLIENT_KEY(*client, 0x3062);
  EXPECT_EQ(READ_CLIENT_KEY(*client), 0x3062);
  EXPECT_EQ(READ_CLIENT_KEY(*client), 0x1E61);
  type({0x1E61, 0x3062});
  // Moves 0x1E61 into the look-ahead and leaves 0x3062 on the keyboard, so the flush has to clear
  // both.
  PEEK_CLIENT_KEY(*client);
  FLUSH_CLIENT_KEYS(*client);
  EXPECT_FALSE(IS_CLIENT_KEY_WAITING(*client));
}

TEST_F(ClientKeysTest, KeyCodesTellTypedCharactersFromKeys) {
  struct Case {
    std::uint16_t key, code;
  };
  // 0x4737 lies right on the limit of scan code 0x47 and is kept whole.
  for (const Case& c : {Case{0x0082, 0xFE82}, Case{0x1E61, 0x61}, Case{0x1C0D, 0x0D}, Case{0x4800, 0x4800},
                        Case{0x4838, 0x4838}, Case{0x3B00, 0x3B00}, Case{0x4737, 0x4737}}) {
    type({c.key});
    EXPECT_EQ(WAIT_FOR_KEY_CODE(*client), c.code) << std::hex << c.key;
  }
}

TEST_F(ClientKeysTest, TheTwoToneIsTwoTonesAndTheErrorToneTwoOfThem) {
  const std::uint32_t before = machine().control().speaker_count;
  SOUND_TWO_TONE(*client);
  const std::uint32_t one = machine().control().speaker_count - before;
  EXPECT_GT(one, 0u);
  SOUND_ERROR_TONE(*client);
  // One two-tone before and two in the error tone make three.
  EXPECT_EQ(machine().control().speaker_count - before, 3 * one);
}

TEST_F(ClientKeysTest, TheWaitEndsAtAKeyOrAHotKey) {
  // 16384 steps of 10 ms are nearly three minutes, so a quick return shows that the key ended the
  // wait. The inner scope's 3 steps run out after about 30 ms.
  WaitCountScope wait(*client, 16384);
  type({0x1E61});
  WAIT_KEY_OR_TIMEOUT(*client);
  EXPECT_EQ(TAKE_CLIENT_KEY(*client), 0x1E61);
  {
    WaitCountScope shorter(*client, 3);
    EXPECT_EQ(WAIT_KEY_OR_TIMEOUT(*client), 0);
  }
  EXPECT_EQ(client->input.wait_count, 16384);
}

}  // namespace
}  // namespace mrv::dos::ui

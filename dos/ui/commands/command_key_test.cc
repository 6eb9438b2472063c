/*
 * Checks the sorting of input at two levels. Plain tests run classify_key and translate_hot_key
 * over tables of key words; fixture tests queue typed keys, put a word in the hot-key slot or
 * drive a simulated mouse, then compare the class READ_COMMAND_KEY returns and the key it stores.
 * The reader and the message boxes take from the same typed queue, so the order of its words
 * matters.
 */
#include "dos/ui/commands/command_key.h"

#include <gtest/gtest.h>

#include "dos/runtime/keys/hot_keys.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/input/mouse.h"
#include "dos/ui/testing/client_fixture.h"
#include "dos/ui/testing/test_mouse.h"
#include "platform/dos/vpc/machine_layout.h"
#include "store/users/system_activity.h"

namespace mrv::dos::ui {
namespace {

TEST(ClassifyKey, KeyWordsFallIntoTheirClasses) {
  struct Case {
    std::uint16_t word;
    std::uint8_t shift;
    std::uint16_t key;
    int key_class;
  };
  for (const Case& c : {
           // Words with the same scan code show which byte decides: 0x2D18 gives its character 24,
           // while 0x2D00 has no character and gives the scan code 45. 0x4737 carries Home's scan
           // code but the character 7, so it stays a character and does not move.
           Case{0x1C0D, 0, 13, kClassEnter},         Case{0x011B, 0, 27, kClassEscape},
           Case{0x0E08, 0, 0x0E08, kClassEscape},    Case{0x3920, 0, 0x3920, kClassCharacter},
           Case{0x3920, 0x02, 0x0839, kClassCharacter}, Case{0x3920, 0x04, 0x0439, kClassCharacter},
           Case{0x3920, 0x08, 0x0839, kClassCharacter}, Case{0x1E61, 0, 0x1E61, kClassCharacter},
           Case{0x0F09, 0, 9, kClassCommand},        Case{0x2106, 0, 6, kClassCommand},
           Case{0x1205, 0, 5, kClassCommand},        Case{0x1011, 0, 17, kClassCommand},
           Case{0x1312, 0, 18, kClassCommand},       Case{0x1615, 0, 21, kClassCommand},
           Case{0x2D18, 0, 24, kClassCommand},       Case{0x2D00, 0, 45, kClassCommand},
           Case{0x1100, 0, 0x1100, kClassCommand},   Case{0x0E7F, 0, 0x0E7F, kClassCommand},
           Case{0x3B00, 0, 0x3B, kClassCommand},     Case{0x4400, 0, 0x44, kClassCommand},
           Case{0x4800, 0, 0x48, kClassCommand},     Case{0x5000, 0, 0x50, kClassCommand},
           Case{0x0F00, 0, 15, kClassShiftTab},      Case{0x4700, 0, 0x47, kClassMove},
           Case{0x4B00, 0, 0x4B, kClassMove},        Case{0x4D00, 0, 0x4D, kClassMove},
           Case{0x7300, 0, 0x73, kClassMove},        Case{0x7400, 0, 0x74, kClassMove},
           Case{0x2004, 0, 0x77, kClassDate},        Case{0x260C, 0, 12, kClassCtrlL},
           Case{0x3D00, 0, 0x3D, kClassView},        Case{0x4737, 0, 0x4737, kClassCharacter},
       }) {
    const CommandKey k = classify_key(c.word, c.shift);
    EXPECT_EQ(k.key, c.key) << std::hex << c.word;
    EXPECT_EQ(k.key_class, c.key_class) << std::hex << c.word;
  }
}

TEST(ClassifyKey, EveryInstalledHotKeyHasItsClass) {
  for (std::uint16_t hot : kClientHotKeys) {
    const std::uint16_t key = translate_hot_key(hot);
    // Hot keys that become none of the listed keys must end in Space's scan code 0x39, so a grey
    // arrow word such as 0x0748 left untranslated would fail here.
    EXPECT_TRUE(key == 0x0448 || key == 0x0450 || key == kCtrlW || key == kCtrlY || key == 45 || (key & 0xFF) == 0x39)
        << std::hex << hot;
  }
}

TEST(ClassifyKey, HotKeysBecomeTheKeysTheyStandFor) {
  struct Case {
    std::uint16_t hot, key;
  };
  for (const Case& c : {Case{0x0748, 0x0448}, Case{0x0750, 0x0450}, Case{0x0617, 23}, Case{0x0618, 25},
                        Case{0x082D, 45}, Case{0x0439, 0x0439}, Case{0x0839, 0x0839}, Case{0x0739, 0x0739},
                        Case{0x0B39, 0x0B39}, Case{0x0448, 0x0448}}) {
    EXPECT_EQ(translate_hot_key(c.hot), c.key) << std::hex << c.hot;
  }
}

class CommandKeyTest : public testing::ClientTest {
 protected:
  // Writes the pending word straight into the keyboard's words, in place of the keyboard handler,
  // so no key press has to be simulated.
  void set_hot_key(std::uint16_t word) {
    vpc::atomic_word(rt_->words().keyboard.pending_hot_key).store(word);
  }
};

TEST_F(CommandKeyTest, HotKeysAndTypedKeysAreSorted) {
  std::uint16_t key = 0;
  set_hot_key(0x0748);
  EXPECT_EQ(READ_COMMAND_KEY(*client, key), kClassMove);
  EXPECT_EQ(key, 0x0448);
  EXPECT_EQ(rt::pending_hot_key(*rt_), 0) << "the hot key is taken";
  set_hot_key(0x0439);
  EXPECT_EQ(READ_COMMAND_KEY(*client, key), kClassCharacter);
  EXPECT_EQ(key, 0x0439);
  set_hot_key(0x082D);
  EXPECT_EQ(READ_COMMAND_KEY(*client, key), kClassCommand);
  EXPECT_EQ(key, 45);
  int prints = 0;
  client->parts.print_screen = [&] { ++prints; };
  // Ctrl-P goes first: the read has to pass over it and return F3, with the replaced print_screen
  // counting one call.
  type({kCtrlP, 0x3D00});
  EXPECT_EQ(READ_COMMAND_KEY(*client, key), kClassView);
  EXPECT_EQ(key, 0x3D);
  EXPECT_EQ(prints, 1) << "Ctrl-P printed and was never seen";
}

TEST_F(CommandKeyTest, TheInOutKeysSetAndClearTheUsersInBit) {
  const int user = inst.add("ANNA WEBER");
  client->session.client.current_user = user;
  std::uint16_t key = 0;
  type({0x1117, 0x011B, 0x1E61});  // Ctrl-W, Esc closes the box, then a letter
  EXPECT_EQ(READ_COMMAND_KEY(*client, key), kClassCharacter);
  EXPECT_EQ(key, 0x1E61) << "the in/out key is not returned";
  EXPECT_EQ(GET_USER_NOTIFY_BITS(client->session, user) & kUserIsIn, kUserIsIn);
  EXPECT_EQ(client->input.wait_count, 16384) << "the short wait is given back";
  set_hot_key(0x0618);  // Ctrl with the left Shift and O
  // The hot key is served before typed keys, so Esc is left for the message box and Enter is what
  // the read returns. The other order would return Esc with the escape class.
  type({0x011B, 0x1C0D});
  EXPECT_EQ(READ_COMMAND_KEY(*client, key), kClassEnter);
  EXPECT_EQ(GET_USER_NOTIFY_BITS(client->session, user) & kUserIsIn, 0);
}

TEST_F(CommandKeyTest, TheSystemManagerHasNoInOutWord) {
  const int user = inst.add("ANNA WEBER");
  // Both values lie outside 1 to kLastUserNumber, so the status call is skipped; the added user is
  // there to show that an ordinary user's word stays as it was.
  for (int current : {kSystemManager, kNoUser}) {
    client->session.client.current_user = current;
    const std::uint32_t tones = machine().control().speaker_count;
    const std::uint16_t before = GET_USER_NOTIFY_BITS(client->session, user);
    std::uint16_t key = 0;
    // No Esc is queued, as no box should open; a box would take the letter and leave the read
    // without a key.
    type({0x1519, 0x1E61});
    EXPECT_EQ(READ_COMMAND_KEY(*client, key), kClassCharacter);
    EXPECT_EQ(key, 0x1E61) << "no box took the letter";
    EXPECT_GT(machine().control().speaker_count, tones) << "the two-tone";
    EXPECT_EQ(GET_USER_NOTIFY_BITS(client->session, user), before);
  }
}

TEST_F(CommandKeyTest, MouseEventsGiveTheirPairs) {
  testing::TestMouse mouse(kernel());
  DETECT_MOUSE(*client);
  // READ_COMMAND_KEY asks for mouse events only while in_use is set, so the test turns it on
  // itself after detection.
  client->input.mouse.in_use = true;
  std::uint16_t key = 0;
  mouse.buttons = 1;
  EXPECT_EQ(READ_COMMAND_KEY(*client, key), kClassEnter);
  EXPECT_EQ(key, 13);
  mouse.buttons = 0;
  mouse.move(200, 0);
  EXPECT_EQ(READ_COMMAND_KEY(*client, key), kClassMove);
  EXPECT_EQ(key, 0x4D);
}

TEST_F(CommandKeyTest, TheListKeysAreTheCodesTheListsCompare) {
  struct Case {
    std::uint16_t word, code;
  };
  // READ_LIST_KEY leaves 0x4400 and 0x4800 whole, where classify_key would cut them to 0x44 and
  // 0x48.
  for (const Case& c : {Case{0x011B, 27}, Case{0x1C0D, 13}, Case{0x1F73, 83}, Case{0x1F53, 83}, Case{0x3920, 0x3920},
                        Case{0x4400, 0x4400}, Case{0x4800, 0x4800}}) {
    type({c.word});
    std::uint16_t key = 0;
    READ_LIST_KEY(*client, key);
    EXPECT_EQ(key, c.code) << std::hex << c.word;
  }
}

}  // namespace
}  // namespace mrv::dos::ui

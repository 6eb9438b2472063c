/*
 * Feeds byte strings to a KeyDecoder and checks the strokes, reports and deadlines that come out.
 * Times are passed in as plain Millis values, so the timeout tests are exact and never sleep. Two
 * tables cover whole sequences, one for ordinary keys and one for keys held down alone, with a new
 * decoder for each row. The other tests cover releases, terminal answers, split or unfinished
 * input, and several items in one read.
 */
#include "platform/dos/console/key_decoder.h"

#include <gtest/gtest.h>

namespace mrv::vpc {
namespace {

using Millis = KeyDecoder::Millis;

// The bytes end at the first NUL, so the NUL key cannot be a row here and has a test of its own. A
// word of 0 means a key that has a scan code but no BIOS word.
struct DecodeCase {
  const char* bytes;
  std::uint8_t scan;
  bool extended;
  std::uint8_t mask;
  std::uint16_t word;  // its low byte is the character
};

// Rows with the same scan code show what the other columns add: 0x48 with the E0 mark is the grey
// Up key (0x48E0), with Ctrl it becomes 0x8DE0, and without the mark it is the keypad's 8, whose
// word 0x4838 ends in the character '8'.
TEST(KeyDecoderTest, TerminalSequencesBecomeScanCodesShiftsAndWords) {
  const DecodeCase cases[] = {
      {"a", 0x1E, false, 0, 0x1E61},
      {"Z", 0x2C, false, kLeftShift, 0x2C5A},
      {"\r", 0x1C, false, 0, 0x1C0D},
      {"\t", 0x0F, false, 0, 0x0F09},
      {"\x7f", 0x0E, false, 0, 0x0E08},
      {"\x01", 0x1E, false, kCtrl, 0x1E01},
      {"\x18", 0x2D, false, kCtrl, 0x2D18},
      {"\x1b[32;5u", 0x39, false, kCtrl, 0x3920},
      {"\x1bx", 0x2D, false, kAlt, 0x2D00},
      {"\x1b[A", 0x48, true, 0, 0x48E0},
      {"\x1bOB", 0x50, true, 0, 0x50E0},
      {"\x1b[1;5A", 0x48, true, kCtrl, 0x8DE0},
      {"\x1b[1;5B", 0x50, true, kCtrl, 0x91E0},
      {"\x1b[1;2C", 0x4D, true, kLeftShift, 0x4DE0},
      {"\x1b[1;3D", 0x4B, true, kAlt, 0x9B00},
      {"\x1b[H", 0x47, true, 0, 0x47E0},
      {"\x1b[4~", 0x4F, true, 0, 0x4FE0},
      {"\x1b[3~", 0x53, true, 0, 0x53E0},
      {"\x1b[5;5~", 0x49, true, kCtrl, 0x84E0},
      {"\x1bOP", 0x3B, false, 0, 0x3B00},
      {"\x1b[1;2P", 0x3B, false, kLeftShift, 0x5400},
      {"\x1b[15~", 0x3F, false, 0, 0x3F00},
      {"\x1b[21~", 0x44, false, 0, 0x4400},
      {"\x1b[23~", 0x57, false, 0, 0x8500},
      {"\x1b[24~", 0x58, false, 0, 0x8600},
      {"\x1b[24;5~", 0x58, false, kCtrl, 0x8A00},
      {"\x1b[Z", 0x0F, false, kLeftShift, 0x0F00},
      {"\x1b[110;6u", 0x31, false, kCtrl | kLeftShift, 0x310E},
      {"\x1b[27;6;111~", 0x18, false, kCtrl | kLeftShift, 0x180F},
      {"\x1b[99;3u", 0x2E, false, kAlt, 0x2E00},
      {"\xc3\xa9", 0x00, false, 0, 0x0082},  // e acute, code page 437 byte 0x82
      {"\xe2\x95\x94", 0x00, false, 0, 0x00C9},
      {"\x1b[49;5u", 0x02, false, kCtrl, 0},  // Ctrl+1: no word, still a key
      {"\x1b[97;2u", 0x1E, false, kLeftShift, 0x1E41},
      {"\x1b[13u", 0x1C, false, 0, 0x1C0D},
      {"\x1b[27u", 0x01, false, 0, 0x011B},
      {"\x1b[57407u", 0x48, false, 0, 0x4838},
      {"\x1b[57414;5u", 0x1C, true, kCtrl, 0xE00A},
      {"\x1b[57362u", 0x45, true, 0, 0},
  };
  for (const DecodeCase& c : cases) {
    // A decoder per row keeps bytes left over by a failing row out of the next one.
    KeyDecoder d;
    auto keys = d.feed(c.bytes, Millis(0));
    ASSERT_EQ(keys.size(), 1u) << c.bytes;
    EXPECT_EQ(keys[0].scan, c.scan) << c.bytes;
    EXPECT_EQ(keys[0].extended, c.extended) << c.bytes;
    EXPECT_EQ(keys[0].shift_mask, c.mask) << c.bytes;
    EXPECT_EQ(keys[0].word, c.word) << c.bytes;
    // No deadline means that nothing is left pending: the row was consumed to its last byte.
    EXPECT_FALSE(d.deadline()) << c.bytes;
  }
}

// Has no mask or word column because both must be 0 in every row.
struct EdgeCase {
  const char* bytes;
  std::uint8_t scan;
  bool extended;
  KeyEdge edge;
};

// 57441 with modifier 2 reports Shift's own bit, yet the mask must come out 0. Event 2, a repeat,
// counts as a press, and modifier 65 on Caps Lock carries only a bit that the mask has no place
// for.
TEST(KeyDecoderTest, ShiftAndLockKeysAloneComeAsPressAndRelease) {
  const EdgeCase cases[] = {
      {"\x1b[57441;2u", 0x2A, false, KeyEdge::kDown},   {"\x1b[57441;1:3u", 0x2A, false, KeyEdge::kUp},
      {"\x1b[57447;2:2u", 0x36, false, KeyEdge::kDown}, {"\x1b[57448;5u", 0x1D, true, KeyEdge::kDown},
      {"\x1b[57449;1:3u", 0x38, true, KeyEdge::kUp},    {"\x1b[57358;65u", 0x3A, false, KeyEdge::kDown},
      {"\x1b[57360;1:3u", 0x45, false, KeyEdge::kUp},
  };
  for (const EdgeCase& c : cases) {
    KeyDecoder d;
    auto keys = d.feed(c.bytes, Millis(0));
    ASSERT_EQ(keys.size(), 1u) << c.bytes;
    EXPECT_EQ(keys[0].scan, c.scan) << c.bytes;
    EXPECT_EQ(keys[0].extended, c.extended) << c.bytes;
    EXPECT_EQ(keys[0].edge, c.edge) << c.bytes;
    EXPECT_EQ(keys[0].shift_mask, 0) << c.bytes;
    EXPECT_EQ(keys[0].word, 0) << c.bytes;
  }
}

TEST(KeyDecoderTest, ReleasesOfOtherKeysAreDropped) {
  KeyDecoder d;
  // In order: the release of a, the release of Ctrl+Up, and a repeat of a. Only the last makes a
  // key.
  auto keys = d.feed("\x1b[97;1:3u\x1b[1;5:3A\x1b[97;1:2u", Millis(0));
  ASSERT_EQ(keys.size(), 1u) << "the repeat is a key";
  EXPECT_EQ(keys[0].word, 0x1E61);
  EXPECT_EQ(keys[0].edge, KeyEdge::kStroke);
}

TEST(KeyDecoderTest, TerminalAnswersAreReportsNotKeys) {
  KeyDecoder d;
  // The one key is the final x, which shows that each answer ends at its own final byte and
  // swallows nothing after it.
  EXPECT_TRUE(d.feed("\x1b[?11u\x1b[>4;2m\x1b[?62;22cx", Millis(0)).size() == 1);
  auto reports = d.take_reports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].kind, TerminalReport::kKittyFlags);
  EXPECT_EQ(reports[0].value, 11);
  EXPECT_EQ(reports[1].kind, TerminalReport::kModifyOtherKeys);
  EXPECT_EQ(reports[1].value, 2);
  EXPECT_EQ(reports[2].kind, TerminalReport::kDeviceAttributes);
  EXPECT_TRUE(d.take_reports().empty());
}

TEST(KeyDecoderTest, AnAnswerInPiecesWhileAnswersAreDueIsNeverTyped) {
  KeyDecoder d;
  d.expect_answers_until(Millis(1000));
  EXPECT_TRUE(d.feed("\x1b", Millis(0)).empty());
  // The later of 0 + 50 and 1000 wins, so the short Esc timeout does not apply yet.
  EXPECT_EQ(*d.deadline(), Millis(1000));
  EXPECT_TRUE(d.expire(Millis(400)).empty()) << "the Esc waits for the rest of the answer";
  EXPECT_TRUE(d.feed("[?62;22c", Millis(450)).empty());
  ASSERT_EQ(d.take_reports().size(), 1u);
  // Decoding the answer does not end the wait by itself. Without this call the Esc at 500 would be
  // held until 1000 instead of 550.
  d.answers_in();
  d.feed("\x1b", Millis(500));
  EXPECT_EQ(*d.deadline(), Millis(500) + KeyDecoder::kEscTimeout) << "once answered, Esc is Esc again";
  auto keys = d.expire(Millis(550));
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].word, 0x011B);
}

// No answers are announced here, so the 50 ms wait applies and has run out at 60. The shortest
// piece, three bytes, is the least that drain() can recognise as an answer.
TEST(KeyDecoderTest, AnUnfinishedAnswerPastItsWaitIsDroppedNotTyped) {
  for (const char* piece : {"\x1b[?62;", "\x1b[>4;", "\x1b[?"}) {
    KeyDecoder d;
    d.feed(piece, Millis(0));
    EXPECT_TRUE(d.expire(Millis(60)).empty()) << piece;
    EXPECT_FALSE(d.deadline()) << piece;
  }
}

TEST(KeyDecoderTest, NulByteIsCtrlSpace) {
  KeyDecoder d;
  // The explicit length is needed: taken as a C string, the text would be empty.
  auto keys = d.feed(std::string_view("\0", 1), Millis(0));
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].word, 0x3920);
  EXPECT_EQ(keys[0].shift_mask, kCtrl);
}

TEST(KeyDecoderTest, LoneEscWaitsForItsTimeout) {
  KeyDecoder d;
  EXPECT_TRUE(d.feed("\x1b", Millis(100)).empty());
  ASSERT_TRUE(d.deadline());
  EXPECT_EQ(*d.deadline(), Millis(100) + KeyDecoder::kEscTimeout);
  // The wait ends exactly at its deadline: 149 is too early, 150 is enough.
  EXPECT_TRUE(d.expire(Millis(149)).empty());
  auto keys = d.expire(Millis(150));
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].word, 0x011B);
  EXPECT_FALSE(d.deadline());
}

TEST(KeyDecoderTest, SequenceSplitAcrossReadsIsJoinedWithinTheTimeout) {
  KeyDecoder d;
  EXPECT_TRUE(d.feed("\x1b[1;", Millis(0)).empty());
  EXPECT_TRUE(d.expire(Millis(20)).empty());
  // The first four bytes stayed pending, so these two complete Esc [ 1 ; 5 A, which is Ctrl+Up.
  auto keys = d.feed("5A", Millis(30));
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].word, 0x8DE0);
}

// Two bytes are too few to be recognised as an answer, so they are typed: Esc first, then '['
// decoded afresh in the same call.
TEST(KeyDecoderTest, UnfinishedSequenceAfterTimeoutIsTakenAsTyped) {
  KeyDecoder d;
  d.feed("\x1b[", Millis(0));
  auto keys = d.expire(Millis(60));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].word, 0x011B);
  EXPECT_EQ(keys[1].word, 0x1A5B);
}

TEST(KeyDecoderTest, SeveralKeysInOneReadComeInOrder) {
  KeyDecoder d;
  auto keys = d.feed("ab\x1b[Bc", Millis(0));
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].word, 0x1E61);
  EXPECT_EQ(keys[1].word, 0x3062);
  EXPECT_EQ(keys[2].word, 0x50E0);
  EXPECT_EQ(keys[3].word, 0x2E63);
}

TEST(KeyDecoderTest, UnknownSequencesAreDropped) {
  KeyDecoder d;
  // No key has the number 99, but the sequence is still consumed up to its '~', so only x remains.
  auto keys = d.feed("\x1b[99~x", Millis(0));
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].word, 0x2D78);
}

}  // namespace
}  // namespace mrv::vpc

/*
 * Checks the link from both ends on an emulated machine: the client's attach, pop-up and live
 * words, and the notifier's publishing of its block. The client tests build a resident, put a
 * start code in the tail and attach before anything else, in that order, because attaching reads
 * both. Byte-for-byte comparisons of the resident's memory show that nothing was written to a
 * parent that is untrusted or has ended.
 */
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/notifier/notifier_client.h"
#include "dos/runtime/notifier/notifier_side.h"
#include "dos/runtime/notifier/notifier_test_support.h"
#include "dos/runtime/screen/screen_write.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::rt {
namespace {

// A resident notifier of the session, laid out by hand, with the test's process as the child it started.
class NotifierLinkTest : public testing::WithResidentNotifier<> {};

// Follows one complete pop-up, looking at the resident's memory while the client is in control and
// again after it has left.
TEST_F(NotifierLinkTest, PopUpCutsThePathEmptiesTheStackAndLeavingPutsScreenStackAndPathBack) {
  make_resident();
  set_tail(" " + notifier_start_code(7));
  Runtime& rt = runtime();
  rt.screen.column = 0;
  rt.screen.row = 0;
  WRITE_TEXT(rt, "the prompt");
  ASSERT_EQ(ATTACH_NOTIFIER_LINK(rt, link_), 1);
  EXPECT_TRUE(link_.started_by_notifier);
  EXPECT_EQ(link_.user, 7);
  EXPECT_EQ(notifier_flags(rt, link_), kFlagBlackAndWhite | kFlagPasswordEveryCall);
  EXPECT_EQ(link_.copy.colour_set, 3);
  bool continued = false;
  ASSERT_EQ(ENTER_NOTIFIER_POPUP(rt, link_, [&](Runtime&) { continued = true; }), 1);
  EXPECT_TRUE(continued);
  EXPECT_EQ(notifier_path_text(rt, link_), "C:\\MRV\\DATA\\");
  // The empty top is the floor plus 320 bytes, the end of the downward-growing stack.
  EXPECT_EQ(stack().popup_top, kStackFloor + kNotifierStackBytes);
  EXPECT_EQ(GET_CURSOR_SHAPE(rt), 0x0D0E);
  const auto& saved = machine().record_at<PopupScreenBuffer>(link_.buffer_segment);
  // The stack area was filled with each byte's own index, so byte 5 holds 5; the loop at the end
  // relies on the same pattern.
  EXPECT_EQ(saved.notifier_stack[5], 5);  // the notifier's stack area sits in the buffer's tail meanwhile
  EXPECT_EQ(saved.cells[0] & 0xFF, 't');

  // A request raised while the client waits is taken once.
  vpc::atomic_word(block().request).fetch_or(0x0003);
  EXPECT_EQ(TAKE_NOTIFIER_REQUEST(rt, link_), 0x0003);
  EXPECT_EQ(TAKE_NOTIFIER_REQUEST(rt, link_), 0);
  // Black-and-white stays, the password bit goes and guest rights arrive: 0x0006 becomes 0x0044.
  change_notifier_flags(rt, link_, kFlagGuestRights, kFlagPasswordEveryCall);
  EXPECT_EQ(block().flags, kFlagBlackAndWhite | kFlagGuestRights);

  rt.screen.column = 0;
  rt.screen.row = 0;
  // Overwrites the prompt, so finding it again later proves that the screen came from the buffer.
  WRITE_TEXT(rt, "CLIENT....");
  EXPECT_EQ(LEAVE_NOTIFIER_POPUP(rt, link_), 1);
  // The first call reset popup_active, so a second one has nothing to undo and answers 0.
  EXPECT_EQ(LEAVE_NOTIFIER_POPUP(rt, link_), 0);
  EXPECT_EQ(row_text(0), "the prompt");
  EXPECT_EQ(notifier_path_text(rt, link_), kPathText);
  EXPECT_EQ(stack().popup_top, kStackTop);
  for (int i = 0; i < kNotifierStackBytes; ++i) ASSERT_EQ(*machine().at(seg_, kStackFloor + i), i & 0xFF);
}

// One way of breaking the link. A null spoil stands for a tail without a start code, with the
// resident left intact.
struct Forgery {
  const char* name;
  void (*spoil)(NotifierLinkTest&);
};

TEST_F(NotifierLinkTest, AnUntrustedParentLeavesTheClientOnItsOwnAndTheResidentsMemoryAlone) {
  // Apart from the first, each entry breaks a single condition of notifier_link_trustworthy, so a
  // check that was dropped would show up under its own name. The last one, for example, puts the
  // 320-byte area at 0x1F00, from where it would run to 0x2040.
  const Forgery forgeries[] = {
      {"no start code", nullptr},
      {"parent running, not resident",
       [](NotifierLinkTest& t) { vpc::set_slot_state(*t.slot_, vpc::SlotState::kRunning); }},
      {"another parent started us", [](NotifierLinkTest& t) { vpc::find_slot(t.machine(), t.psp())->parent_psp = 0x1234; }},
      {"no library signature", [](NotifierLinkTest& t) { *t.machine().at(t.seg_, 0x102) = 'X'; }},
      {"block beyond the resident",
       [](NotifierLinkTest& t) { t.machine().record_at<NotifierLink>(t.seg_, 0x102).block_offset = 0xFFF0; }},
      {"block in another segment",
       [](NotifierLinkTest& t) { t.machine().record_at<NotifierLink>(t.seg_, 0x102).block_segment = t.psp(); }},
      {"odd block offset",
       [](NotifierLinkTest& t) { t.machine().record_at<NotifierLink>(t.seg_, 0x102).block_offset = kBlock + 1; }},
      {"path cut outside", [](NotifierLinkTest& t) { t.block().path_cut = 0xF000; }},
      {"path text not ended", [](NotifierLinkTest& t) {
         // Fills 0x1F00 to 0x1FFF without a zero byte, so the search for the end of the path runs
         // out of the resident's memory.
         std::memset(t.machine().at(t.seg_, 0x1F00), 'A', 0x100);
         t.block().path_text = 0x1F00;
       }},
      {"stack record outside",
       [](NotifierLinkTest& t) { t.machine().record_at<NotifierLink>(t.seg_, 0x102).stack_record = 0x1FFE; }},
      {"stack area outside", [](NotifierLinkTest& t) { t.stack().popup_floor = 0x1F00; }},
  };
  for (const Forgery& f : forgeries) {
    SCOPED_TRACE(f.name);
    make_resident();
    // Raised beforehand so that a wrongly accepted link would return 0x000F and clear the word.
    block().request = 0x000F;
    set_tail(f.spoil ? " " + notifier_start_code(7) : std::string(" /X"));
    if (f.spoil) f.spoil(*this);
    Runtime& rt = runtime();
    // Taken after the spoiling, so only writes made through the link can cause a difference.
    const std::vector<std::uint8_t> before = resident_memory();
    EXPECT_EQ(ATTACH_NOTIFIER_LINK(rt, link_), 1);
    EXPECT_FALSE(link_.started_by_notifier);
    EXPECT_EQ(notifier_flags(rt, link_), 0);
    EXPECT_EQ(TAKE_NOTIFIER_REQUEST(rt, link_), 0);
    EXPECT_EQ(ENTER_NOTIFIER_POPUP(rt, link_, nullptr), 0);
    change_notifier_flags(rt, link_, 0xFFFF, 0);
    EXPECT_EQ(LEAVE_NOTIFIER_POPUP(rt, link_), 0);
    EXPECT_EQ(notifier_path_text(rt, link_), "");
    EXPECT_TRUE(resident_memory() == before);
    // Releases the resident's slot before the next round builds a new one.
    vpc::set_slot_state(*slot_, vpc::SlotState::kFree);
  }
}

// Ends the resident while the pop-up is open. Leaving still answers 1, because the client's own
// screen and cursor have to be restored, but the stack top, stack area and path cut are not
// written.
TEST_F(NotifierLinkTest, OnceTheResidentHasEndedReadsAnswerZeroAndWritesAreDropped) {
  make_resident();
  set_tail(" " + notifier_start_code(7));
  Runtime& rt = runtime();
  ASSERT_EQ(ATTACH_NOTIFIER_LINK(rt, link_), 1);
  ASSERT_EQ(ENTER_NOTIFIER_POPUP(rt, link_, nullptr), 1);
  block().request = 1;
  vpc::set_slot_state(*slot_, vpc::SlotState::kEnded);
  const std::vector<std::uint8_t> before = resident_memory();
  EXPECT_EQ(notifier_flags(rt, link_), 0);
  EXPECT_EQ(TAKE_NOTIFIER_REQUEST(rt, link_), 0);
  change_notifier_flags(rt, link_, 0xFFFF, 0);
  EXPECT_EQ(LEAVE_NOTIFIER_POPUP(rt, link_), 1);
  EXPECT_TRUE(resident_memory() == before);
}

// A refusal must come before the stack is emptied and the path is cut, which the last two
// expectations confirm.
TEST_F(NotifierLinkTest, AGraphicsSaveThatCannotKeepTheScreenEndsThePopUpUntouched) {
  make_resident();
  set_tail(" " + notifier_start_code(7));
  Runtime& rt = runtime();
  ASSERT_EQ(ATTACH_NOTIFIER_LINK(rt, link_), 1);
  GraphicsScreenRequest seen;
  link_.graphics_save = [&](Runtime&, const GraphicsScreenRequest& r) {
    seen = r;
    return -1;
  };
  block().graphics_flags = 1;  // copied at attach: the copy holds 0
  // Set in the copy, because the request is built from the copy and not from the live block.
  link_.copy.graphics_flags = 1;
  link_.copy.graphics_storage[1] = 0x11;
  link_.copy.graphics_storage[3] = 0x33;
  link_.copy.graphics_size = 0x20000;
  EXPECT_EQ(ENTER_NOTIFIER_POPUP(rt, link_, nullptr), 0);
  // The copied bit 1 combined with the client's own 2 gives 3.
  EXPECT_EQ(seen.flags, 3);
  EXPECT_EQ(seen.storage_a, 0x33);
  EXPECT_EQ(seen.storage_b, 0x11);
  EXPECT_EQ(seen.size, 0x20000u);
  EXPECT_NE(seen.work.data(), machine().at(link_.buffer_segment));  // a buffer of its own
  EXPECT_EQ(notifier_path_text(rt, link_), kPathText);
  EXPECT_EQ(stack().popup_top, kStackTop);
}

// One thread raises bits while another keeps taking them. If the take were a separate read and
// clear, a bit raised in between would vanish and the round would never reach 0xFFFF.
TEST_F(NotifierLinkTest, RacingRaisesAndTakesLoseNoBit) {
  make_resident();
  set_tail(" " + notifier_start_code(7));
  Runtime& rt = runtime();
  ASSERT_EQ(ATTACH_NOTIFIER_LINK(rt, link_), 1);
  std::atomic<std::uint32_t> taken{0};
  std::atomic<bool> stop{false};
  std::thread client([&] {
    while (!stop.load()) taken.fetch_or(TAKE_NOTIFIER_REQUEST(rt, link_));
  });
  // Failure is recorded in a flag instead of asserted in the loop: an early return would destroy a
  // thread that has not been joined, which terminates the program.
  bool all_seen = true;
  for (int round = 0; round < 500 && all_seen; ++round) {
    for (int bit = 0; bit < 16; ++bit) vpc::atomic_word(block().request).fetch_or(1u << bit);
    // The spin limit turns a lost bit into a failed test instead of an endless wait.
    for (int spin = 0; taken.load() != 0xFFFF && spin < 2000000; ++spin) std::this_thread::yield();
    // Resetting here cannot drop a late bit, since all sixteen have arrived when the value is
    // 0xFFFF.
    all_seen = taken.exchange(0) == 0xFFFF;
  }
  stop = true;
  client.join();
  EXPECT_TRUE(all_seen);
}

TEST_F(NotifierLinkTest, TheNotifierPublishesItsBlockAndOrsRequestsIn) {
  Runtime& rt = runtime(ProgramImage{0x200, 0x800, nullptr});
  NotifierBlockSetup setup;
  // With every option bit set, the published flags show the mask at work: 0xFFFF becomes 0x00BF,
  // without the guest-rights bit 0x0040.
  setup.options = 0xFFFF;
  setup.cursor_shape = 0x0607;
  setup.colour_set = 2;
  setup.path_text = kProgramDataOffset + 0x80;
  setup.path_cut = kProgramDataOffset + 0x8C;
  PUBLISH_NOTIFIER_BLOCK(rt, kProgramDataOffset, setup);
  const auto& link = machine().record_at<NotifierLink>(psp(), kNotifierLinkOffset);
  EXPECT_EQ(link.block_offset, kProgramDataOffset);
  EXPECT_EQ(std::memcmp(link.signature, kLibrarySignature, 4), 0);
  EXPECT_EQ(link.block_segment, rt.data_segment());
  NotifierSharedBlock& b = notifier_block(rt);
  EXPECT_EQ(b.flags, kSharedFlagsMask);
  EXPECT_EQ(b.graphics_storage[2], 0xFFFF);
  EXPECT_EQ(b.path_cut, kProgramDataOffset + 0x8C);
  RAISE_NOTIFIER_REQUEST(rt, 0x0001);
  // The second request is added to the first instead of replacing it: 1 and 4 give 5.
  RAISE_NOTIFIER_REQUEST(rt, 0x0004);
  EXPECT_EQ(b.request, 0x0005);
  SET_INTERRUPTED_PSP(rt, 0x0BAD);
  EXPECT_EQ(b.interrupted_psp, 0x0BAD);
}

// Covers both limits of the user number and of the code byte: 1200 and 0xFC are accepted, 1201 and
// 0xFB are not. A missing number, zero and a number too large for 16 bits all give 0.
TEST(NotifierStartCodeTest, TheStartCodeNamesAUserOneTo1200) {
  // The literals below are split after the code byte because a hex escape would otherwise take the
  // following digits as its own.
  struct Case {
    std::string tail;
    std::uint16_t user;
  } cases[] = {
      {"  " + notifier_start_code(1) + " /Ppass", 1},
      {"  " + notifier_start_code(1200), 1200},
      {"  \xFC" "12", 12},
      {"  \xFB" "12", 0},  // 251 is no start code
      {"  " + notifier_start_code(1201), 0},
      {"  \xFF", 0},
      {"  \xFF" "0", 0},
      {" /X 12", 0},
      {"  \xFF" "99999999", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_start_code(c.tail.c_str()), c.user) << c.tail;
  // The number is padded to three digits.
  EXPECT_EQ(notifier_start_code(7), "\xFF" "007");
}

}  // namespace
}  // namespace mrv::rt

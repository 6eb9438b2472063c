/*
 * Starts programs on an emulated machine and compares the PSP, header, control words and memory
 * blocks with what start-up and the two ends should leave. Most tests let the fixture run
 * start-up; those that need the state before it, or expect it to fail, pass false and call
 * start_library themselves. Tests of tight memory arrange the blocks through the kernel first,
 * because sizing acts on the memory it finds. The ends are tested through their prepare functions,
 * which return to the caller instead of ending the process.
 */
#include "dos/runtime/startup/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/memory_chain.h"

namespace mrv::rt {
namespace {

using StartupTest = testing::RuntimeTest;

std::uint16_t block_size(vpc::Machine& m, std::uint16_t psp) {
  return m.record_at<vpc::MemoryControlBlock>(static_cast<std::uint16_t>(psp - 1)).size;
}

TEST_F(StartupTest, StampsThePspAndTheHeaderAsOtherProgramsReadThem) {
  Runtime& rt = runtime();
  const std::uint8_t* p = machine().at(psp());
  EXPECT_EQ(std::memcmp(p + 0x102, "QOVI\xFF\x00", 6), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 0x5C)), kLibraryBanner);
  // At most 31 characters leave room for the closing zero in the 32 bytes that STAMP_PSP clears.
  EXPECT_LE(std::strlen(reinterpret_cast<const char*>(p + 0x5C)), 31u);
  // These bytes lie just past the banner area, which runs from 0x5C to 0x7B, so the stamp leaves
  // them alone.
  EXPECT_EQ(p[0x7D], 0xB0);
  EXPECT_EQ(p[0x7E], 0x03);
  EXPECT_EQ(p[0x7F], 0xCF);
  const RtHeader& h = rt.header();
  EXPECT_EQ(std::memcmp(h.mark, "RT", 2), 0);
  // Sizing replaces the data segment that load_image first put in this word.
  EXPECT_EQ(h.hot_key_segment.get(), psp() + 8);
  EXPECT_EQ(h.data_segment.get(), psp() + kImageParagraphs);
  EXPECT_EQ(h.state, kStateRunning);
  EXPECT_EQ(h.segment_word.get(), 0);
  const SignatureBlock& s = rt.data<SignatureBlock>(h.signature_block);
  EXPECT_EQ(s.length.get(), 12);
  EXPECT_EQ(std::memcmp(s.signature, kLibrarySignature, 6), 0);
  EXPECT_EQ(s.words[0].get(), 0x0100);
  EXPECT_EQ(s.words[1].get(), 0x0200);
  EXPECT_EQ(rt.data<ResidentControlWords>(h.control_words).popup_top.get(), 0);
}

TEST_F(StartupTest, SizesTheBlockForCodeStaticDataAndStackWithTheTailAboveTheStack) {
  ProgramImage image;
  image.static_data_bytes = 0x40;
  image.stack_bytes = 0x400;
  Runtime& rt = runtime(image);
  std::uint32_t data_group = kProgramDataOffset + 0x40 + 0x400;
  EXPECT_EQ(block_size(machine(), psp()), kImageParagraphs + (data_group + 15) / 16);
  // The 128 bytes for the command tail come out of the requested 0x400, leaving 0x380 for the
  // stack itself.
  EXPECT_EQ(rt.control.stack_top, data_group - 128);
  EXPECT_EQ(rt.control.end_of_static_data, kProgramDataOffset + 0x40);
  EXPECT_EQ(rt.control.end_of_used_data, rt.control.end_of_static_data);
  EXPECT_EQ(rt.control.environment_segment, kernel().environment_segment());
}

TEST_F(StartupTest, LargestStackTakesTheWholeDataGroupOf64KiB) {
  ProgramImage image;
  image.stack_bytes = kLargestStack;
  Runtime& rt = runtime(image);
  EXPECT_EQ(rt.control.stack_top, 0xFF80);
  // 0x1000 paragraphs are the full 64 KiB of the data group.
  EXPECT_EQ(block_size(machine(), psp()), kImageParagraphs + 0x1000);
}

TEST_F(StartupTest, ABlockThatCannotGrowStartsWithTheLargestStackDosAllows) {
  // Shrinking first lets the next allocation land directly behind the block, so the resize to the
  // full data group is refused.
  kernel().resize_memory(psp(), 0x200);
  ASSERT_TRUE(kernel().allocate_memory(0x100).ok());  // takes the memory right behind the block
  ProgramImage image;
  image.stack_bytes = kLargestStack;
  Runtime& rt = runtime(image);
  EXPECT_EQ(rt.control.stack_top, (0x200 - kImageParagraphs) * 16 - 128);
  EXPECT_EQ(block_size(machine(), psp()), 0x200);
}

TEST_F(StartupTest, LessThan256BytesOfStackAboveTheStaticDataEndsTheProgramWithCode1) {
  // One byte less than the 256 of stack and 128 of tail that sizing demands; the division rounds
  // down, so the block cannot regain it.
  std::uint16_t tight = kImageParagraphs + (kProgramDataOffset + 255 + 128) / 16;
  kernel().resize_memory(psp(), tight);
  ASSERT_TRUE(kernel().allocate_memory(0x100).ok());
  Runtime& rt = runtime({}, false);
  EXPECT_FALSE(start_library(rt));
}

TEST_F(StartupTest, CommandTailIsCopiedAboveTheStackAndCutTo127Characters) {
  vpc::ProgramSegmentPrefix& p = kernel().psp_record();
  // The masked length is 0x7F, so the top bit is dropped and 127 characters are copied.
  p.tail_length = 0xFF;
  std::memset(p.tail, 'x', sizeof p.tail);
  Runtime& rt = runtime();
  EXPECT_EQ(std::string(command_tail(rt)), std::string(127, 'x'));
  p.tail_length = 6;
  // Seven bytes are written but the length is six, so the carriage return and the leftover x
  // characters stay out of the copy.
  std::memcpy(p.tail, " /U ab\r", 7);
  Runtime& again = runtime();
  EXPECT_EQ(std::string(command_tail(again)), " /U ab");
}

TEST_F(StartupTest, StartUpTableLinksItsCallSitesAndRunsEachOneShotOnceInOrder) {
  // Start-up is held back so that the call site can be seen empty before the capture one-shot
  // fills it.
  Runtime& rt = runtime({}, false);
  EXPECT_EQ(rt.links.video_initialisation, nullptr);
  ASSERT_TRUE(start_library(rt));
  EXPECT_EQ(rt.links.video_initialisation, &INITIALISE_VIDEO);
  EXPECT_EQ(rt.links.video_middle_step, &run_redetect_routine);
  EXPECT_EQ(rt.links.keep_allocated_paragraphs, &keep_allocated_paragraphs);
  for (const OneShot& entry : rt.startup.one_shots) EXPECT_EQ(entry.routine, nullptr) << entry.name;
  // The first free paragraph is the one right behind the block as sized, so allocation must be
  // initialised after sizing.
  EXPECT_EQ(rt.control.allocation_base, psp() + block_size(machine(), psp()));
  // Static because a Routine is a plain function pointer, and a lambda that captures cannot become
  // one.
  static std::vector<int> order;
  order.clear();
  // The first and last entries are filled again after start-up used them up; of the two passes
  // that follow, only the first finds them.
  rt.startup.one_shots[0].routine = [](Runtime&) { order.push_back(0); };
  rt.startup.one_shots[6].routine = [](Runtime&) { order.push_back(6); };
  run_one_shots(rt);
  run_one_shots(rt);
  EXPECT_EQ(order, (std::vector<int>{0, 6}));
}

TEST_F(StartupTest, RedetectVideoRunsTheCapturedInitialisationWithTheRoutineInItsMiddle) {
  Runtime& rt = runtime();
  static int called = 0;
  called = 0;
  vpc::set_video_mode(machine(), 7);
  // Adds 1 only if mode 7 is already recorded when the middle step runs, so a total of 1 proves
  // both a single call and its place after the mode is read.
  REDETECT_VIDEO(rt, [](Runtime& r) { called += r.screen.video_mode == 7 ? 1 : 100; });
  EXPECT_EQ(called, 1);
  EXPECT_EQ(rt.screen.base_segment, vpc::kMonoVideoSegment);
  EXPECT_FALSE(rt.screen.colour);
}

TEST_F(StartupTest, NormalEndFreesTheEnvironmentUnlessKeptAndClearsTheMark) {
  Runtime& rt = runtime();
  std::uint16_t env = rt.control.environment_segment;
  NormalEnd end = prepare_normal_end(rt);
  EXPECT_FALSE(end.resident);
  // Freeing changes the owner word in the control block below the environment segment.
  EXPECT_EQ(machine().record_at<vpc::MemoryControlBlock>(static_cast<std::uint16_t>(env - 1)).owner.get(),
            vpc::kOwnerFree);
  EXPECT_EQ(rt.header().mark[0], 0);
  EXPECT_EQ(rt.header().state, kStateRunning);
}

TEST_F(StartupTest, KeptEnvironmentAndExitProgramLeaveTheEnvironmentAllocated) {
  Runtime& rt = runtime();
  std::uint16_t env = rt.control.environment_segment;
  auto owner = [&] {
    return machine().record_at<vpc::MemoryControlBlock>(static_cast<std::uint16_t>(env - 1)).owner.get();
  };
  // A value that a store of kStateRunning would visibly replace, which tells this way out from the
  // normal end.
  vpc::atomic_byte(rt.header().state).store(0x55);
  prepare_exit_program(rt);
  EXPECT_EQ(owner(), psp());
  EXPECT_EQ(rt.header().mark[0], 0);
  EXPECT_EQ(rt.header().state, 0x55) << "EXIT_PROGRAM leaves the state byte";
  // The environment is still allocated after the exit steps above, so a second runtime can test
  // the keep flag on the same segment.
  Runtime& kept = runtime();
  KEEP_ENVIRONMENT_AT_EXIT(kept);
  prepare_normal_end(kept);
  EXPECT_EQ(owner(), psp());
}

}  // namespace
}  // namespace mrv::rt

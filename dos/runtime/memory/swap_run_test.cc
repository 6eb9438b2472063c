// SWAP_AND_RUN in a session: a large program runs a child that needs 400 KiB through extended memory,
// expanded memory and a file, and gets its memory back unchanged.
#include "dos/runtime/memory/swap_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "dos/runtime/memory/ems.h"
#include "dos/runtime/startup/startup.h"
#include "dos/runtime/services/vectors.h"
#include "dos/runtime/memory/xms.h"
#include "platform/dos/vpc/ems_manager.h"
#include "platform/dos/vpc/xms_driver.h"
#include "platform/dos/console/kernel_session_fixture.h"

namespace mrv::rt {
namespace {

using namespace std::chrono_literals;

constexpr std::uint16_t kPathOffset = kProgramDataOffset;
// The path takes 16 bytes with its terminator, so 20h bytes further on the tail does not touch it.
constexpr std::uint16_t kTailOffset = kProgramDataOffset + 0x20;
// Counted in paragraphs: 25600 x 16 = 409600 bytes.
constexpr std::uint16_t kChildNeeds = 0x6400;  // 400 KiB

// Makes the test program fill nearly all of conventional memory, so a child of this size can only
// run if the program is swapped out. The tests differ mainly in the medium and compare
// program_memory before and after.
class SwapRunTest : public vpc::testing::KernelSessionTest {
 protected:
  void SetUp() override {
    KernelSessionTest::SetUp();
    ProgramImage image;
    image.static_data_bytes = 0x100;
    image.stack_bytes = kLargestStack;
    rt_ = std::make_unique<Runtime>(*kernel_, std::move(image));
    ASSERT_TRUE(start_library(*rt_));
    // A program as large as the client: all memory but a little above it.
    std::uint16_t psp = kernel_->psp();
    // No block can have FFFFh paragraphs, so this request fails and its value is the largest size
    // possible. Taking 100h off leaves 4 KB above the program.
    vpc::ChainResult most = kernel_->resize_memory(psp, 0xFFFF);
    ASSERT_TRUE(kernel_->resize_memory(psp, static_cast<std::uint16_t>(most.value - 0x100)).ok());
    std::strcpy(&rt_->data<char>(kPathOffset), "T:\\VPCPROBE.EXE");
    // The child reads its need from the tail, here " NEED 6400" in hexadecimal.
    std::snprintf(&rt_->data<char>(kTailOffset), 16, " NEED %X", kChildNeeds);
    // Something of the program's own everywhere above its library words.
    std::uint8_t* from = machine().at(static_cast<std::uint16_t>(rt_->data_segment() + 0x30));
    std::uint8_t* end = machine().at(static_cast<std::uint16_t>(psp + block_size()));
    // The bytes run 3, 10, 17 and so on, repeating every 256, so memory that comes back displaced
    // by a few paragraphs shows up as a difference. The path and the tail are already written, so
    // they must lie in the 300h bytes the fill skips.
    for (std::uint8_t* p = from; p < end; ++p) *p = static_cast<std::uint8_t>((p - from) * 7 + 3);
  }
  void TearDown() override {
    // The runtime was built on the session's kernel and has to go before it.
    rt_.reset();
    KernelSessionTest::TearDown();
  }

  std::uint16_t block_size() {
    // Read afresh from the control block each time, so it also shows the shrunken size while the
    // child runs.
    return machine().record_at<vpc::MemoryControlBlock>(static_cast<std::uint16_t>(kernel_->psp() - 1)).size;
  }
  // The program's block but the free gap below its stack, which the child may be given.
  std::vector<std::uint8_t> program_memory() {
    SwapMemory m = current_swap_memory(*rt_);
    const std::uint8_t* p = machine().at(kernel_->psp());
    // The gap's bounds must follow plan_swap's rounding: used data rounded up to a paragraph, the
    // stack less 64 bytes rounded down. Otherwise bytes the child may overwrite would be compared.
    std::size_t gap_start = (m.data_segment - m.psp) * 16u + (m.end_of_used_data + 15u) / 16 * 16;
    std::size_t gap_end = (m.data_segment - m.psp) * 16u + (m.stack_pointer - 64u) / 16 * 16;
    std::vector<std::uint8_t> out(p, p + gap_start);
    out.insert(out.end(), p + gap_end, p + block_size() * 16u);
    return out;
  }
  SwapRunBlock block(std::uint16_t medium, std::uint16_t handle) {
    // The zeros mean no carried area, a copy of the parent's environment and offset 0. With
    // swap_paragraphs still 0, SWAP_AND_RUN refuses a plan that needs swapping until PLAN_SWAP_RUN
    // has filled it in.
    SwapRunBlock b{};
    b.program_path = kPathOffset;
    b.command_tail = kTailOffset;
    b.child_paragraphs = kChildNeeds + 0x100;  // its own block and environment besides
    b.medium = medium;
    b.medium_handle = handle;
    return b;
  }
  std::size_t children_that_got_their_memory() {
    // The transcript may still hold lines of earlier children, so callers compare this count with
    // one taken before the run.
    std::string t = transcript();
    std::size_t n = 0;
    for (std::size_t at = t.find("needed"); at != std::string::npos; at = t.find("needed", at + 1)) ++n;
    return n;
  }

  // Runs the child, checks the program shrunk while it ran, lets it end; the result.
  std::int32_t swap_and_run(SwapRunBlock& b, const std::function<void()>& while_child_runs = {}) {
    // An ended child gives 0 to 255 and failures are negative, so 1000 cannot be mistaken for
    // either.
    std::int32_t result = 1000;
    std::uint16_t before = block_size();
    std::size_t ran = children_that_got_their_memory();
    // SWAP_AND_RUN returns only after the child has ended, so it gets its own thread while this
    // one looks at memory and sends the key.
    std::thread parent([&] { result = SWAP_AND_RUN(*rt_, b); });
    bool child_runs = vpc::testing::eventually([&] { return children_that_got_their_memory() > ran; });
    EXPECT_TRUE(child_runs) << transcript();
    if (child_runs) {
      EXPECT_LE(block_size(), before - kChildNeeds) << "the program keeps only its low part";
      if (while_child_runs) while_child_runs();
      vpc::push_key(machine(), 0x1C0D);
    }
    // Only after the join may result be read, as the other thread writes it.
    parent.join();
    return result;
  }

  std::unique_ptr<Runtime> rt_;
};

TEST_F(SwapRunTest, ChildRunsThroughExtendedMemoryAndTheProgramComesBackUnchanged) {
  // Planning does not look at the handle, so 0 will do until the planned size is known and the
  // block can be allocated.
  SwapRunBlock b = block(kMediumXms, 0);
  std::int32_t planned = PLAN_SWAP_RUN(*rt_, b);
  ASSERT_GT(planned, 0) << "the child does not fit beside the program";
  ASSERT_NE(DETECT_XMS(*rt_), 0);
  ASSERT_GE(GET_XMS_FREE(*rt_), (planned + 63) / 64);
  // XMS blocks are counted in KB, 64 paragraphs each, rounded up: 65 paragraphs take 2 KB.
  b.medium_handle = ALLOCATE_XMS(*rt_, static_cast<std::uint16_t>((planned + 63) / 64));
  ASSERT_NE(b.medium_handle, 0);
  FarPtr handler = kernel_->add_interrupt_handler([](vpc::InterruptFrame&) {});
  rt_->data<FarPtr>(kProgramDataOffset + 0x40) = FarPtr{0xFFFF, 0xFFFF};  // not hooked yet
  HOOK_INTERRUPT(*rt_, 0x60, handler, kProgramDataOffset + 0x40, kProgramDataOffset + 0x48);
  ASSERT_TRUE(kernel_->get_vector(0x60) == handler);
  // Taken after the hook, which changes the program's own data.
  std::vector<std::uint8_t> before = program_memory();
  EXPECT_EQ(swap_and_run(b,
                         [&] {
                           EXPECT_FALSE(kernel_->get_vector(0x60) == handler) << "unhooked meanwhile";
                           // 11h paragraphs above the PSP is where the kept low part begins. The
                           // word is part of what is swapped, so reading the medium back also
                           // restores it.
                           EXPECT_EQ(rt_->header().reserved_10.get(), kernel_->psp() + 0x11) << "the kernel's segment";
                           EXPECT_EQ(rt_->header().state, kStateRunning) << "the header stays readable";
                         }),
            0);
  EXPECT_TRUE(program_memory() == before);
  EXPECT_TRUE(kernel_->get_vector(0x60) == handler) << "hooked again";
  FREE_XMS(*rt_, b.medium_handle);
}

// Reading back fails here, yet the child's exit code is still returned and the memory comes from
// the private copy. The test frees no block at its end because the callback already has.
TEST_F(SwapRunTest, MediumLostWhileTheChildRanIsRepairedFromTheLibrarysCopy) {
  SwapRunBlock b = block(kMediumXms, 0);
  std::int32_t planned = PLAN_SWAP_RUN(*rt_, b);
  ASSERT_GT(planned, 0);
  b.medium_handle = ALLOCATE_XMS(*rt_, static_cast<std::uint16_t>((planned + 63) / 64));
  ASSERT_NE(b.medium_handle, 0);
  std::vector<std::uint8_t> before = program_memory();
  // Another program frees the block while the child runs.
  EXPECT_EQ(swap_and_run(b,
                         [&] {
                           vpc::Registers r{};
                           // Function 0Ah of the XMS driver frees the block whose handle is in DX.
                           r.ax = 0x0A00;
                           r.dx = b.medium_handle;
                           vpc::xms_driver(machine(), r);
                         }),
            0);
  EXPECT_TRUE(program_memory() == before);
}

TEST_F(SwapRunTest, ChildRunsThroughExpandedMemory) {
  ASSERT_EQ(DETECT_EMS(*rt_), 40);
  std::uint16_t frame = GET_EMS_PAGE_FRAME(*rt_);
  // For expanded memory the page frame's segment itself serves as the medium word.
  SwapRunBlock b = block(frame, 0);
  std::int32_t planned = PLAN_SWAP_RUN(*rt_, b);
  ASSERT_GT(planned, 0);
  // An EMS page holds 1024 paragraphs, rounded up: 1025 take two pages.
  b.medium_handle = ALLOCATE_EMS(*rt_, static_cast<std::uint16_t>((planned + 1023) / 1024));
  ASSERT_NE(b.medium_handle, 0);
  std::vector<std::uint8_t> before = program_memory();
  EXPECT_EQ(swap_and_run(b), 0);
  EXPECT_TRUE(program_memory() == before);
  FREE_EMS(*rt_, b.medium_handle);
  EXPECT_EQ(rt_->control.LastEmsStatus, 0);
}

TEST_F(SwapRunTest, ChildRunsThroughASwapFileThatIsThenDeleted) {
  SwapRunBlock b = block(kMediumFile, 0);
  ASSERT_GT(PLAN_SWAP_RUN(*rt_, b), 0);
  vpc::DosResult file = kernel_->create_file("C:\\SWAP.$$$", 0);
  ASSERT_TRUE(file.ok());
  // The file stays open through the whole run, since the same handle writes the memory out and
  // reads it back.
  b.medium_handle = static_cast<std::uint16_t>(file.value);
  std::vector<std::uint8_t> before = program_memory();
  EXPECT_EQ(swap_and_run(b), 0);
  EXPECT_TRUE(program_memory() == before);
  kernel_->close_file(b.medium_handle);
  EXPECT_TRUE(kernel_->delete_file("C:\\SWAP.$$$").ok());
  // Looks at the host directory directly, so the deletion is not judged by the kernel's answer
  // alone.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "SWAP.$$$"));
}

TEST_F(SwapRunTest, MediumThatCannotBeWrittenRunsNothing) {
  vpc::DosResult created = kernel_->create_file("C:\\RO.SWP", 0);
  ASSERT_TRUE(created.ok());
  kernel_->close_file(static_cast<std::uint16_t>(created.value));
  // Access mode 0 opens for reading, so the first write is refused.
  vpc::DosResult read_only = kernel_->open_file("C:\\RO.SWP", 0);
  ASSERT_TRUE(read_only.ok());
  std::vector<std::uint8_t> before = program_memory();
  std::uint16_t size = block_size();
  std::size_t ran = children_that_got_their_memory();
  // The file handle is passed for both media. As an EMS handle it fails when the page map is
  // saved, before any page is mapped.
  for (std::uint16_t medium : {kMediumFile, vpc::kEmsPageFrameSegment}) {  // a read-only file, no EMS handle
    SwapRunBlock b = block(medium, static_cast<std::uint16_t>(read_only.value));
    ASSERT_GT(PLAN_SWAP_RUN(*rt_, b), 0);
    EXPECT_EQ(SWAP_AND_RUN(*rt_, b), -1) << medium;
  }
  EXPECT_EQ(children_that_got_their_memory(), ran);
  EXPECT_EQ(block_size(), size);
  // The gap was already closed when the write failed, so equality here shows that the block was
  // put back.
  EXPECT_TRUE(program_memory() == before);
}

TEST_F(SwapRunTest, PlanThatGrewFailsBeforeAnythingMoves) {
  SwapRunBlock b = block(kMediumXms, 1);
  ASSERT_GT(PLAN_SWAP_RUN(*rt_, b), 0);
  // One paragraph less than the plan needs is enough for a refusal. That check comes before the
  // medium is used, so handle 1 need not exist.
  b.swap_paragraphs = static_cast<std::uint16_t>(b.swap_paragraphs - 1);
  EXPECT_EQ(SWAP_AND_RUN(*rt_, b), -1);
}

}  // namespace
}  // namespace mrv::rt

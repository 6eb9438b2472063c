#include "platform/dos/vpc/memory_chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace mrv::vpc {
namespace {

class MemoryChainTest : public ::testing::Test {
 protected:
  void SetUp() override { power_on(machine_, 0, 0); }

  std::vector<ChainBlock> blocks() {
    std::vector<ChainBlock> out;
    EXPECT_TRUE(walk_chain(machine_, [&](const ChainBlock& b) { out.push_back(b); }).ok());
    return out;
  }

  Machine machine_ = Machine::create_private();
};

constexpr std::uint16_t kWhole = kArenaEndSegment - kFirstMcbSegment - 1;

TEST_F(MemoryChainTest, FreshArenaIsOneFreeLastBlockUpTo640K) {
  auto b = blocks();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].mcb, kFirstMcbSegment);
  EXPECT_EQ(b[0].size, kWhole);
  EXPECT_TRUE(b[0].last);
  EXPECT_EQ(largest_free_block(machine_).value, kWhole);
}

// Each step runs on the chain the steps before it left.
struct Step {
  enum Kind { kAllocate, kFree, kResize } kind;
  int block;  // index into the blocks allocated so far (free and resize)
  std::uint16_t paragraphs;
  std::uint16_t error;
  std::uint16_t value;  // the segment handed out (allocate), or the size offered on error 8
};

TEST_F(MemoryChainTest, AllocateFreeResizeAndCoalesceFollowTheDosRules) {
  constexpr std::uint16_t A = kFirstMcbSegment + 1;
  const Step steps[] = {
      {Step::kAllocate, 0, 0x100, 0, A},                             // 0: first fit at the bottom
      {Step::kAllocate, 0, 0x10, 0, A + 0x101},                      // 1: right behind it
      {Step::kAllocate, 0, 0x20, 0, A + 0x112},                      // 2
      {Step::kAllocate, 0, 0xFFFF, kErrorNoMemory, kWhole - 0x133},  // the rest, less three headers
      {Step::kFree, 0, 0, 0, 0},
      {Step::kFree, 1, 0, 0, 0},
      {Step::kAllocate, 0, 0x111, 0, A},               // 3: the two freed blocks joined with a header
      {Step::kResize, 3, 0x80, 0, A},                  // shrinking leaves a free block behind
      {Step::kAllocate, 0, 0x90, 0, A + 0x81},         // 4: fits exactly into it
      {Step::kResize, 4, 0x91, kErrorNoMemory, 0x90},  // block 2 follows, used: no growth
      {Step::kFree, 2, 0, 0, 0},
      {Step::kResize, 4, 0xB1, 0, A + 0x81},  // grows over the freed block 2 and its header
      {Step::kFree, 4, 0, 0, 0},
      {Step::kResize, 3, 0xFFFF, kErrorNoMemory, kWhole},  // all of it would be offered
      {Step::kFree, 3, 0, 0, 0},
      {Step::kAllocate, 0, kWhole, 0, A},  // everything joined again
  };
  std::vector<std::uint16_t> segs;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    ChainResult r;
    if (s.kind == Step::kAllocate) r = allocate_block(machine_, s.paragraphs, 0x1234);
    if (s.kind == Step::kFree) r = free_block(machine_, segs[s.block]);
    if (s.kind == Step::kResize) r = resize_block(machine_, segs[s.block], s.paragraphs);
    EXPECT_EQ(r.error, s.error) << "step " << i;
    if (s.kind == Step::kAllocate && r.ok()) segs.push_back(r.value);
    if (s.kind != Step::kFree) {
      EXPECT_EQ(r.value, s.value) << "step " << i;
    }
    EXPECT_TRUE(walk_chain(machine_, [](const ChainBlock&) {}).ok()) << "step " << i;
  }
}

TEST_F(MemoryChainTest, FreeingWhatIsNoBlockIsRefused) {
  auto a = allocate_block(machine_, 0x40, 0x1234).value;
  EXPECT_EQ(free_block(machine_, static_cast<std::uint16_t>(a + 1)).error, kErrorInvalidBlock);
  EXPECT_EQ(resize_block(machine_, 0x9000, 1).error, kErrorInvalidBlock);
  EXPECT_TRUE(free_block(machine_, a).ok());
}

TEST_F(MemoryChainTest, BrokenChainIsDetectedByEveryOperation) {
  auto a = allocate_block(machine_, 0x40, 0x1234).value;
  auto b = allocate_block(machine_, 0x40, 0x1234).value;
  machine_.record_at<MemoryControlBlock>(static_cast<std::uint16_t>(b - 1)).type = 'X';
  EXPECT_EQ(walk_chain(machine_, [](const ChainBlock&) {}).error, kErrorChainBroken);
  EXPECT_EQ(allocate_block(machine_, 0x1000, 1).error, kErrorChainBroken);
  EXPECT_EQ(largest_free_block(machine_).error, kErrorChainBroken);
  EXPECT_EQ(free_block(machine_, a).error, kErrorChainBroken);
}

TEST_F(MemoryChainTest, BlockRunningPast640KIsABrokenChain) {
  auto a = allocate_block(machine_, 0x40, 0x1234).value;
  machine_.record_at<MemoryControlBlock>(static_cast<std::uint16_t>(a - 1)).size = 0xF000;
  EXPECT_EQ(walk_chain(machine_, [](const ChainBlock&) {}).error, kErrorChainBroken);
}

TEST_F(MemoryChainTest, FreeBlocksOfAnOwnerLeavesOthersAlone) {
  allocate_block(machine_, 0x40, 0x1111);
  auto b = allocate_block(machine_, 0x40, 0x2222).value;
  allocate_block(machine_, 0x40, 0x1111);
  free_blocks_of(machine_, 0x1111);
  int used = 0;
  walk_chain(machine_, [&](const ChainBlock& c) {
    if (c.owner != kOwnerFree) {
      ++used;
      EXPECT_EQ(c.mcb + 1, b);
    }
  });
  EXPECT_EQ(used, 1);
}

}  // namespace
}  // namespace mrv::vpc

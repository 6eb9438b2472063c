// The interrupted program's memory out to the swap storage the options allow and back, on a machine of the
// test's own with its extended and expanded memory: another program's blocks above the notifier's.
#include "dos/mrvtsr/swap_out.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/machine.h"
#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/vpc/xms_driver.h"

namespace mrv::mrvtsr {
namespace {

class SwapOutTest : public rt::testing::RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    // The test's process keeps what it needs; the other program's two blocks lie above it.
    kernel().resize_memory(psp(), 0x100);
    for (std::uint16_t& b : blocks_) {
      b = kernel().allocate_memory(0x80).value;
      ASSERT_NE(b, 0);
      vpc::set_block_owner(machine(), b, blocks_[0]);
    }
    fill('P');
  }
  void fill(char c) {
    for (std::uint16_t b : blocks_) std::memset(machine().at(b), c, 0x80 * 16);
  }
  bool holds(char c) {
    for (std::uint16_t b : blocks_) {
      for (std::size_t i = 0; i < 0x80 * 16; ++i)
        if (machine().at(b)[i] != static_cast<std::uint8_t>(c)) return false;
    }
    return true;
  }
  std::uint16_t blocks_[2] = {};
};

TEST_F(SwapOutTest, TheProgramGoesToTheStorageTheOptionsAllowAndComesBack) {
  struct Case {
    const char* name;
    std::uint16_t options;
    SwapStorage storage;
  } cases[] = {
      {"extended memory first", kInitialOptions, SwapStorage::kExtended},
      {"expanded memory without /X", kOptionExpandedMemory, SwapStorage::kExpanded},
      {"/ES: expanded memory for the swap", kOptionExpandedSwapOnly, SwapStorage::kExpanded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill('P');
    SwapOut swap(*rt_, c.options, "C:\\");
    ASSERT_TRUE(swap.out(blocks_[0]));
    EXPECT_EQ(swap.storage(), c.storage);
    EXPECT_EQ(swap.paragraphs(), 0x100u);
    fill('c');  // the client's doing
    swap.in();
    EXPECT_TRUE(holds('P'));
  }
}

TEST_F(SwapOutTest, NoStorageLeavesTheProgramAsItWas) {
  // Neither memory allowed, and no drive for a swap file.
  SwapOut swap(*rt_, 0, "Q:\\");
  EXPECT_FALSE(swap.out(blocks_[0]));
  EXPECT_EQ(swap.storage(), SwapStorage::kNone);
  EXPECT_TRUE(holds('P'));
}

TEST_F(SwapOutTest, AStorageThatGivesOtherBytesBackIsRepairedFromTheCopy) {
  SwapOut swap(*rt_, kInitialOptions, "C:\\");
  ASSERT_TRUE(swap.out(blocks_[0]));
  ASSERT_EQ(swap.storage(), SwapStorage::kExtended);
  // Whatever took the extended memory meanwhile.
  std::memset(machine().extended_memory(), 'x', 0x100 * 16 * 4);
  fill('c');
  swap.in();
  EXPECT_TRUE(holds('P'));
}

TEST_F(SwapOutTest, TheNotifiersOwnProgramHasNothingToSwap) {
  SwapOut swap(*rt_, kInitialOptions, "C:\\");
  EXPECT_TRUE(swap.out(psp()));
  EXPECT_EQ(swap.storage(), SwapStorage::kNone);
}

}  // namespace
}  // namespace mrv::mrvtsr

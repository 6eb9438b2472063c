/*
 * Drives the extended-memory driver by register calls, as a program would, and follows one block
 * from allocation through moves and refused requests to its release. Free memory is compared
 * before, during and after, so a block that is not given back shows.
 */
#include "platform/dos/vpc/xms_driver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos/vpc/interrupts.h"

namespace mrv::vpc {
namespace {

class XmsDriverTest : public ::testing::Test {
 protected:
  XmsDriverTest() : m_(Machine::create_private()) { power_on(m_, 0, 0); }
  Registers call(std::uint16_t ax, std::uint16_t dx = 0) {
    Registers r{};
    r.ax = ax;
    r.dx = dx;
    // DS:SI is fixed at 3000:0000, where move() puts its record; other functions ignore it.
    r.ds = 0x3000;
    r.si = 0;
    xms_driver(m_, r);
    return r;
  }
  Registers move(std::uint32_t length, std::uint16_t from_handle, std::uint32_t from, std::uint16_t to_handle,
                 std::uint32_t to) {
    m_.record_at<XmsMove>(0x3000) = XmsMove{length, from_handle, from, to_handle, to};
    return call(0x0B00);
  }
  // Packs a far pointer as a move with handle 0 expects it: segment high, offset low.
  static std::uint32_t far(std::uint16_t segment, std::uint16_t offset) { return (std::uint32_t{segment} << 16) | offset; }
  Machine m_;
};

TEST_F(XmsDriverTest, TheMultiplexInterruptNamesTheDriver) {
  Registers r{};
  r.ax = 0x4300;
  run_builtin_handler(m_, 0x2F, r);
  EXPECT_EQ(r.ax & 0xFF, 0x80);
  r.ax = 0x4310;
  run_builtin_handler(m_, 0x2F, r);
  EXPECT_TRUE((FarPtr{r.bx, r.es}) == kXmsEntry);
}

TEST_F(XmsDriverTest, BlocksHoldWhatIsMovedInUntilFreed) {
  EXPECT_EQ(call(0x0800).ax.get(), kExtendedMemoryKb);
  Registers a = call(0x0900, 400);
  ASSERT_EQ(a.ax.get(), 1);
  std::uint16_t handle = a.dx;
  EXPECT_EQ(call(0x0800).ax.get(), kExtendedMemoryKb - 400);
  std::memcpy(m_.at(0x4000), "parent's memory!", 16);
  EXPECT_EQ(move(16, 0, far(0x4000, 0), handle, 1000).ax.get(), 1);
  // The same buffer is source and destination, so it is cleared in between to prove that the text
  // comes back from the block.
  std::memset(m_.at(0x4000), 0, 16);
  EXPECT_EQ(move(16, handle, 1000, 0, far(0x4000, 0)).ax.get(), 1);
  EXPECT_EQ(std::memcmp(m_.at(0x4000), "parent's memory!", 16), 0);
  // Each case breaks one rule. Handle 9 was never allocated, offset 400 * 1024 - 8 leaves 8 bytes
  // for a move of 16, and FFFF:FFF8 lies past the end of conventional memory.
  struct Case {
    std::uint32_t length;
    std::uint16_t from_handle;
    std::uint32_t from;
    std::uint16_t to_handle;
    std::uint32_t to;
    std::uint8_t error;
  } cases[] = {
      {15, 0, far(0x4000, 0), handle, 0, kXmsBadLength},
      {16, 9, 0, 0, far(0x4000, 0), kXmsBadSourceHandle},
      {16, 0, far(0x4000, 0), 9, 0, kXmsBadDestinationHandle},
      {16, handle, 400 * 1024 - 8, 0, far(0x4000, 0), kXmsBadSourceOffset},
      {16, 0, far(0xFFFF, 0xFFF8), handle, 0, kXmsBadSourceOffset},
  };
  for (const Case& c : cases) {
    Registers r = move(c.length, c.from_handle, c.from, c.to_handle, c.to);
    EXPECT_EQ(r.ax.get(), 0);
    EXPECT_EQ(r.bx & 0xFF, c.error);
  }
  // The whole memory cannot be had while the 400 KB block is held.
  EXPECT_EQ(call(0x0900, kExtendedMemoryKb).bx & 0xFF, kXmsFull);
  EXPECT_EQ(call(0x0A00, handle).ax.get(), 1);
  // Freeing twice must fail, since the first call emptied the entry.
  EXPECT_EQ(call(0x0A00, handle).bx & 0xFF, kXmsBadHandle);
  EXPECT_EQ(call(0x0800).ax.get(), kExtendedMemoryKb);
}

}  // namespace
}  // namespace mrv::vpc

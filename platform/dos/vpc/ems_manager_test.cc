/*
 * Drives the manager through the built-in int 67h handler on a private machine, as a program would
 * with registers. One long test allocates a handle, fills its pages through a single physical
 * page, and then checks the saved map, the error statuses and the release. The steps depend on
 * each other, so their order matters.
 */
#include "platform/dos/vpc/ems_manager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos/vpc/interrupts.h"

namespace mrv::vpc {
namespace {

class EmsManagerTest : public ::testing::Test {
 protected:
  EmsManagerTest() : m_(Machine::create_private()) { power_on(m_, 0, 0); }
  Registers call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t dx = 0) {
    Registers r{};
    r.ax = ax;
    r.bx = bx;
    r.dx = dx;
    run_builtin_handler(m_, 0x67, r);
    return r;
  }
  static std::uint8_t status(const Registers& r) { return static_cast<std::uint8_t>(r.ax >> 8); }
  std::uint8_t* frame(int physical) { return m_.at(kEmsPageFrameSegment) + physical * kEmsPageBytes; }
  Machine m_;
};

TEST_F(EmsManagerTest, PagesMappedInAndOutKeepTheirContents) {
  EXPECT_EQ(status(call(0x4000)), kEmsOk);
  EXPECT_EQ(call(0x4100).bx.get(), kEmsPageFrameSegment);
  EXPECT_EQ(call(0x4600).ax & 0xFF, 0x40);
  Registers a = call(0x4300, 26);  // 400 KiB and a little
  ASSERT_EQ(status(a), kEmsOk);
  std::uint16_t handle = a.dx;
  EXPECT_EQ(call(0x4200).bx.get(), kEmsPages - 26);
  for (std::uint16_t page = 0; page < 26; ++page) {
    ASSERT_EQ(status(call(0x4403, page, handle)), kEmsOk);
    // Each page gets its own value, page + 1, so page 0 holds 1. All 26 pass through physical page
    // 3, so each mapping has to write the previous page back to the pool.
    std::memset(frame(3), page + 1, kEmsPageBytes);
  }
  // Page 25, filled with 26, is mapped at this moment, and that is what the restore below must
  // bring back.
  EXPECT_EQ(status(call(0x4700, 0, handle)), kEmsOk);
  for (std::uint16_t page : {std::uint16_t{0}, std::uint16_t{7}, std::uint16_t{25}}) {
    ASSERT_EQ(status(call(0x4403, page, handle)), kEmsOk);
    EXPECT_EQ(frame(3)[0], page + 1);
    EXPECT_EQ(frame(3)[kEmsPageBytes - 1], page + 1);
  }
  EXPECT_EQ(status(call(0x4800, 0, handle)), kEmsOk);
  EXPECT_EQ(frame(3)[0], 26) << "the saved map: the last page mapped";
  struct Case {
    std::uint16_t ax, bx, dx;
    std::uint8_t status;
  } cases[] = {
      {0x4404, 0, handle, kEmsBadPhysicalPage}, {0x4403, 26, handle, kEmsBadLogicalPage},
      {0x4403, 0, 9, kEmsBadHandle},            {0x4800, 0, handle, kEmsNoSavedMap},
      {0x4300, kEmsPages, 0, kEmsTooFewPages},  {0x4F00, 0, 0, kEmsBadFunction},
  };
  // The second restore fails because the first one used up the saved map, and asking for kEmsPages
  // fails because 26 are still taken.
  for (const Case& c : cases) EXPECT_EQ(status(call(c.ax, c.bx, c.dx)), c.status) << std::hex << c.ax;
  EXPECT_EQ(status(call(0x4500, 0, handle)), kEmsOk);
  EXPECT_EQ(call(0x4200).bx.get(), kEmsPages);
}

}  // namespace
}  // namespace mrv::vpc

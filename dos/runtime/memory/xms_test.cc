/*
 * Runs the XMS services against the emulated machine's driver, following one block from allocation
 * through two moves to its release, and then the case without a driver. Free memory is measured
 * before, during and after, so a leaked block would show.
 */
#include "dos/runtime/memory/xms.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/xms_driver.h"

namespace mrv::rt {
namespace {

class XmsTest : public testing::RuntimeTest {};

TEST_F(XmsTest, AllocatesMovesAndFreesThroughTheDriver) {
  Runtime& rt = runtime();
  ASSERT_NE(DETECT_XMS(rt), 0);
  EXPECT_EQ(rt.control.LastXmsError, 0);
  std::uint16_t free_kb = GET_XMS_FREE(rt);
  EXPECT_GE(free_kb, 400);
  std::uint16_t handle = ALLOCATE_XMS(rt, 400);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(GET_XMS_FREE(rt), free_kb - 400);
  EXPECT_EQ(ALLOCATE_XMS(rt, free_kb), 0) << "one KB too many";
  EXPECT_EQ(rt.control.LastXmsError, vpc::kXmsFull);

  // Four paragraphs give 64 bytes: the move record at offset 0 and the 16-byte text at 0x20.
  auto segment = static_cast<std::uint16_t>(ALLOCATE_PARAGRAPHS(rt, 4));
  std::memcpy(machine().at(segment, 0x20), "kept in extended", 16);
  auto& move = machine().record_at<vpc::XmsMove>(segment);
  // Handle 0 marks conventional memory, whose offset field then holds segment:offset; segment
  // 0x1234 gives 0x12340020.
  move = vpc::XmsMove{16, 0, (std::uint32_t{segment} << 16) | 0x20, handle, 0};
  EXPECT_EQ(MOVE_XMS(rt, FarPtr{0, segment}), 1);
  // Wiped so that the comparison can only succeed with bytes fetched from the block.
  std::memset(machine().at(segment, 0x20), 0, 16);
  move = vpc::XmsMove{16, handle, 0, 0, (std::uint32_t{segment} << 16) | 0x20};
  EXPECT_EQ(MOVE_XMS(rt, FarPtr{0, segment}), 1);
  EXPECT_EQ(std::memcmp(machine().at(segment, 0x20), "kept in extended", 16), 0);
  FREE_XMS(rt, handle);
  EXPECT_EQ(rt.control.LastXmsError, 0);
  EXPECT_EQ(GET_XMS_FREE(rt), free_kb);
}

TEST_F(XmsTest, WithoutAMultiplexVectorThereIsNoDriverAndTheCallsDoNothing) {
  Runtime& rt = runtime();
  machine().vector(0x2F) = FarPtr{0, 0};
  EXPECT_EQ(DETECT_XMS(rt), 0);
  EXPECT_EQ(rt.control.LastXmsError, kNoXmsDriver);
  EXPECT_EQ(ALLOCATE_XMS(rt, 1), 0);
  EXPECT_EQ(GET_XMS_FREE(rt), 0);
  EXPECT_EQ(rt.control.LastXmsError, kNoXmsDriver);
}

}  // namespace
}  // namespace mrv::rt

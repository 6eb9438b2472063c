/*
 * Takes one handle of two pages through its whole life: found, mapped, overrun, freed, then a
 * request too large to grant.
 */
#include "dos/runtime/memory/ems.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/ems_manager.h"

namespace mrv::rt {
namespace {

class EmsTest : public testing::RuntimeTest {};

TEST_F(EmsTest, TheManagerIsFoundByItsDeviceAndMapsPages) {
  Runtime& rt = runtime();
  EXPECT_EQ(DETECT_EMS(rt), 40);
  std::uint16_t frame = GET_EMS_PAGE_FRAME(rt);
  EXPECT_EQ(frame, vpc::kEmsPageFrameSegment);
  std::uint16_t handle = ALLOCATE_EMS(rt, 2);
  ASSERT_NE(handle, 0);
  std::uint8_t* window = machine().at(frame);
  ASSERT_EQ(MAP_EMS_PAGE(rt, handle, 0, 0), 1);
  std::memcpy(window, "page zero", 10);
  // Both logical pages share physical page 0, so the first text can only reappear below if mapping
  // really switches the memory behind the window.
  ASSERT_EQ(MAP_EMS_PAGE(rt, handle, 1, 0), 1);
  std::memcpy(window, "page one", 9);
  ASSERT_EQ(MAP_EMS_PAGE(rt, handle, 0, 0), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(window), "page zero");
  // Two pages were allocated, logical 0 and 1, so 2 is the first number out of range.
  EXPECT_EQ(MAP_EMS_PAGE(rt, handle, 2, 0), 0);
  EXPECT_EQ(rt.control.LastEmsStatus, vpc::kEmsBadLogicalPage);
  FREE_EMS(rt, handle);
  EXPECT_EQ(rt.control.LastEmsStatus, 0);
  EXPECT_EQ(ALLOCATE_EMS(rt, 0xFFFF), 0);
  EXPECT_EQ(rt.control.LastEmsStatus, vpc::kEmsTooFewPages);
}

}  // namespace
}  // namespace mrv::rt

// HAS_BUSY_SLOT on sets with and without members, and none.
#include "dos/store/maintenance/member_choice.h"

#include <gtest/gtest.h>

namespace mrv::dos {
namespace {

TEST(HasBusySlot, ASetWithAnyMemberHasOne) {
  UserSet empty{};
  EXPECT_FALSE(HAS_BUSY_SLOT(nullptr));
  EXPECT_FALSE(HAS_BUSY_SLOT(&empty));
  for (std::size_t byte : {std::size_t{0}, std::size_t{95}, std::size_t{191}}) {
    UserSet one{};
    one.bits[byte] = 0x10;
    EXPECT_TRUE(HAS_BUSY_SLOT(&one)) << byte;
  }
}

}  // namespace
}  // namespace mrv::dos

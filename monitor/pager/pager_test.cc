#include "monitor/pager/tap_sender.h"

#include <gtest/gtest.h>

namespace mrv::monitor {
namespace {

TEST(TapChecksum, SumsTheBlockIntoThreeNibbleCharacters) {
  struct Case {
    std::string block;
    std::string sum;
  } cases[] = {
      {"\x02" "123\r" "ABC\r\x03", "17;"},  // 0x02+0x31+0x32+0x33+0x0D+0x41+0x42+0x43+0x0D+0x03 = 0x17B
      {"", "000"},
      {std::string(16, '\xFF'), "??0"},  // 16 x 255 = 0xFF0
  };
  for (const Case& c : cases) EXPECT_EQ(tap_checksum(c.block), c.sum) << c.block;
}

}  // namespace
}  // namespace mrv::monitor

#include "platform/dos/vpc/fcb_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace mrv::vpc {
namespace {

constexpr std::uint32_t kDrivesAC = 0b101;  // A: and C:

TEST(FcbNames, ParsesAsFunction29hDoes) {
  struct Case {
    const char* text;
    std::uint8_t control;
    const char* block;  // drive digit, then the 11 name characters
    std::uint8_t result;
    std::size_t consumed;
  } cases[] = {
      {"report.txt rest", 0, "0REPORT  TXT", 0, 10},
      {" c:mrv", 0x01, "3MRV        ", 0, 6},
      {"  ;  a:*.d?t", 0x01, "1????????D?T", 1, 12},
      {"b:x.y", 0, "2X       Y  ", 0xFF, 5},        // B: is not mapped
      {"verylongname.text", 0, "0VERYLONGTEX", 0, 17},  // cut to 8.3, the rest passed over
      {"/x", 0, "0           ", 0, 0},           // a delimiter first: no name
      {"name", 0x08, "0NAME    OLD", 0, 4},         // the extension kept
      {"", 0x06, "7OLDNAME    ", 0, 0},           // drive and name kept
  };
  for (const Case& c : cases) {
    std::uint8_t fcb[12];
    fcb[0] = 7;
    std::memcpy(fcb + 1, "OLDNAME OLD", 11);
    ParsedFcbName p = parse_fcb_name(c.text, c.control, fcb, kDrivesAC);
    std::string block = std::to_string(fcb[0]) + std::string(reinterpret_cast<char*>(fcb + 1), 11);
    EXPECT_EQ(block, c.block) << c.text;
    EXPECT_EQ(p.result, c.result) << c.text;
    EXPECT_EQ(p.consumed, c.consumed) << c.text;
  }
}

}  // namespace
}  // namespace mrv::vpc

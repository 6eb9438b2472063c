// The password on an inherited descriptor: read once up to its line end, cut to the caller's longest, the
// descriptor closed afterwards; nothing when the variable is unset or names no descriptor.
#include "platform/common/inherited_password.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace mrv {
namespace {

constexpr const char* kVariable = "MRV_TEST_PASSWORD_FD";

// A pipe holding `text`, its reading end named by the variable.
int hand_over(const std::string& text) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(ends[1]);
  setenv(kVariable, std::to_string(ends[0]).c_str(), 1);
  return ends[0];
}

TEST(InheritedPassword, ReadsTheDescriptorOnceAndClosesIt) {
  const struct {
    std::string written;
    std::size_t longest;
    std::string read;
  } cases[] = {
      {"SECRET\n", 15, "SECRET"},
      {"Secret\r\n", 15, "Secret"},
      {"no line end", 64, "no line end"},
      {"TOOLONGFORTHEFIELD\n", 9, "TOOLONGFO"},
      {"", 15, ""},
  };
  for (const auto& c : cases) {
    const int fd = hand_over(c.written);
    EXPECT_EQ(password_from_descriptor(kVariable, c.longest), c.read) << c.written;
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "closed after the read: " << c.written;
  }
  unsetenv(kVariable);
}

TEST(InheritedPassword, NothingWithoutADescriptor) {
  unsetenv(kVariable);
  EXPECT_EQ(password_from_descriptor(kVariable, 15), "");
  for (const char* named : {"", "three", "3x", "-1", "99999"}) {
    setenv(kVariable, named, 1);
    EXPECT_EQ(password_from_descriptor(kVariable, 15), "") << named;
  }
  unsetenv(kVariable);
}

}  // namespace
}  // namespace mrv

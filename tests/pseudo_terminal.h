// A pseudo-terminal pair for the tests of serial lines: the slave is the device a port is pointed at, the
// master the test's far end (not blocking), which also sees the slave's settings.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace mrv::testing {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    grantpt(master_);
    unlockpt(master_);
    slave_ = ptsname(master_);
  }
  ~PseudoTerminal() { ::close(master_); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int master() const { return master_; }
  const std::string& slave() const { return slave_; }
  termios settings() const {
    termios t{};
    tcgetattr(master_, &t);  // the slave's, as the far end sees them
    return t;
  }
  speed_t speed() const {
    termios t = settings();
    return cfgetospeed(&t);
  }
  std::string read_all() {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    return got;
  }

 private:
  int master_ = -1;
  std::string slave_;
};

}  // namespace mrv::testing

// The host's terminal: raw mode on the alternate screen while the session runs, given back as it was on every
// way out (normal end, a signal that ends the host, a crash), a keyboard protocol that was switched on
// switched off again.
#pragma once

#include <termios.h>

#include <string_view>
#include <utility>

namespace mrv::vpc {

class RawTerminal {
 public:
  RawTerminal(int input_fd, int output_fd);
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  bool active() const { return active_; }
  void restore();
  std::pair<int, int> size() const;  // columns, rows
  void write_all(std::string_view bytes) const;
  // Sends `on`, and `off` when the terminal is given back.
  void switch_on(std::string_view on, std::string_view off);

 private:
  int input_fd_;
  int output_fd_;
  termios saved_{};
  bool active_ = false;
};

}  // namespace mrv::vpc

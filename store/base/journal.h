// The engine's journal: a line for each thing it refused or passed over without asking anyone (an answer from
// someone who is no guest, a marker file it would not trust), so that a puzzled manager or a test can see why.
// It keeps the latest lines only.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace mrv {

class Journal {
 public:
  static constexpr std::size_t kKeptLines = 200;

  void note(std::string line) {
    lines_.push_back(std::move(line));
    if (lines_.size() > kKeptLines) lines_.pop_front();
  }
  const std::deque<std::string>& lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
};

}  // namespace mrv

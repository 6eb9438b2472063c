// The pages waiting for the built-in pager: at most 50, each a text of up to 127 characters and a pager ID of
// up to 31. A page that finds the queue full is dropped. A page's text is made safe for the TAP block: the
// control characters (a CR, ETX or ESC would end the block or forge a field) become blanks.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace mrv::monitor {

inline constexpr std::size_t kPageSlots = 50;
inline constexpr std::size_t kPageTextSize = 128;
inline constexpr std::size_t kPagerIdSize = 32;
inline constexpr std::size_t kSendAtOnce = 48;  // a page beyond this many sends the queue at once

struct QueuedPage {
  char text[kPageTextSize] = {};
  char pager_id[kPagerIdSize] = {};
};

class PageQueue {
 public:
  // False when the queue is full and the page dropped.
  bool add(std::string_view text, std::string_view pager_id);
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const QueuedPage& operator[](std::size_t i) const { return pages_[i]; }
  void clear() { count_ = 0; }

 private:
  std::array<QueuedPage, kPageSlots> pages_{};
  std::size_t count_ = 0;
};

// The text as a TAP field takes it: control characters as blanks, cut at `longest`.
std::string tap_field(std::string_view text, std::size_t longest);

}  // namespace mrv::monitor

/*
 * Fills the page queue's fixed slots, cleaning and cutting both strings with tap_field before they
 * are copied in.
 */
#include "monitor/pager/page_queue.h"

#include <algorithm>
#include <cstring>

namespace mrv::monitor {

std::string tap_field(std::string_view text, std::size_t longest) {
  std::string out(text.substr(0, std::min(text.size(), longest)));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

bool PageQueue::add(std::string_view text, std::string_view pager_id) {
  if (count_ >= kPageSlots) return false;
  QueuedPage& page = pages_[count_++];
  // clear() only resets the count, so a reused slot may still hold a longer text; zeroing it also
  // supplies the terminator the copies leave out.
  page = QueuedPage{};
  const std::string t = tap_field(text, kPageTextSize - 1), id = tap_field(pager_id, kPagerIdSize - 1);
  std::memcpy(page.text, t.data(), t.size());
  std::memcpy(page.pager_id, id.data(), id.size());
  return true;
}

}  // namespace mrv::monitor

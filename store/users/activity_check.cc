/*
 * Follows the four chains of an activity file held in memory and reports broken links, shared
 * nodes and wrong dates as text. The walks share one table of which chain owns which node, so the
 * order of the chains decides which of two is named in a fault. A second function applies this to
 * the files of the users in use and joins the results.
 */
#include "store/users/activity_check.h"

#include <cstring>
#include <vector>

#include "store/users/activity_file.h"
#include "store/dates/day_number.h"
#include "store/files/opener.h"

namespace mrv {

Faults check_activity_bytes(std::span<const std::uint8_t> file, const std::string& name) {
  Faults faults;
  // This test must come first: below 32 bytes the header copy would read past the data and the
  // unsigned subtraction for the node count would wrap.
  if (file.size() < sizeof(ActivityHeader)) {
    faults.push_back(name + ": shorter than its header");
    return faults;
  }
  ActivityHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  const std::uint32_t nodes = static_cast<std::uint32_t>((file.size() - kFirstNodeOffset) / kActivityNodeSize);
  // -1 marks a node that no chain has reached; offset 96 has index (96 - 32) / 32 = 2.
  std::vector<int> owner_chain(nodes, -1);
  static const char* const kChains[] = {"the appointment list", "the task list", "the e-note list", "the free chain"};
  for (int chain = 0; chain < 4; ++chain) {
    const std::uint32_t head = chain < kActivityLists ? header.heads[chain].get() : header.free_head.get();
    int previous_day = -1;
    for (std::uint32_t at = head; at != 0;) {
      const std::string where = std::string(kChains[chain]) + " at offset " + std::to_string(at);
      if (at < kFirstNodeOffset || at % kActivityNodeSize != 0 || at + kActivityNodeSize > file.size()) {
        faults.push_back(name + ": " + where + " is no node of the file");
        break;
      }
      const std::uint32_t index = (at - kFirstNodeOffset) / kActivityNodeSize;
      // A loop shows up here too, as a chain that meets its own node. The walk must stop, or it
      // would go round without end.
      if (owner_chain[index] >= 0) {
        faults.push_back(name + ": " + where + " meets a node of " + kChains[owner_chain[index]]);
        break;
      }
      owner_chain[index] = chain;
      ActivityNode node;
      std::memcpy(&node, file.data() + at, sizeof node);
      if (chain < kActivityLists) {
        if (node.notice & kNoticeFreed) faults.push_back(name + ": " + where + " is marked freed");
        const int day = GET_DAY_NUMBER(node.date);
        // Equal dates pass.
        if (day < previous_day) faults.push_back(name + ": " + where + " is dated before the node ahead of it");
        previous_day = day;
      }
      at = node.next;
    }
  }
  return faults;
}

Faults check_activity_files(const std::string& data_directory) {
  CheckSession check(data_directory);
  Faults faults;
  for (int n : users_in_use(check)) {
    const std::string path = BUILD_DATA_PATH(check.session, kActivityFile, n);
    auto bytes = read_whole_file(path);
    // A file that cannot be read adds no fault.
    if (!bytes) continue;
    Faults found = check_activity_bytes(*bytes, path);
    faults.insert(faults.end(), found.begin(), found.end());
  }
  return faults;
}

}  // namespace mrv

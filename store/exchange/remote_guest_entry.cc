/*
 * Fills one zeroed guest entry from whichever records the caller has; with neither, the name and
 * address stay empty.
 */
#include "store/exchange/remote_guest_entry.h"

#include <algorithm>
#include <cstring>

namespace mrv {

RemoteGuest make_remote_guest(const DirEntry* entry, const UserRecord* user, std::uint32_t dir_id,
                              std::uint16_t state) {
  RemoteGuest g{};
  g.length = kRemoteGuestSize;
  g.dir_id = dir_id;
  g.state = state;
  if (user) std::memcpy(g.name, user->name, sizeof g.name);
  else if (entry) std::memcpy(g.name, entry->name, sizeof g.name);
  if (entry) {
    const std::string_view address = field_text(entry->address);
    // Copying at most 33 characters into the zeroed 34-byte field leaves a closing zero.
    std::memcpy(g.address, address.data(), std::min(address.size(), sizeof g.address - 1));
  }
  return g;
}

}  // namespace mrv

/*
 * Turns the keys that remote_guest_keys gives for an item into pairs of directory id and flags, in
 * their order; without a stored list or index the result is empty.
 */
#include "store/mail/remote_guests.h"

#include "store/directory/dir_keys.h"
#include "store/exchange/remote_guest_index.h"

namespace mrv {

std::vector<MailRemoteGuest> mail_remote_guests(Session& session, const ItemRecord& item) {
  std::vector<MailRemoteGuest> guests;
  if (item.remote_list_offset == 0 && !session.group_files.guest_index_exists) return guests;
  for (const IndexKey& key : remote_guest_keys(session, item))
    guests.push_back({key.record.get(), key_flags(key)});
  return guests;
}

}  // namespace mrv

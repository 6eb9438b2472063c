/*
 * Sorts an item's guests into the lists a report prints. Numbered users come from the item's guest
 * set and are walked upwards, so people and resources stand in number order; a resource is taken
 * as it is, while a person is first looked up in his own book. Remote names come from a separate
 * stored list, which is read even when the item lacks the guest flag.
 */
#include "store/reports/printed_guests.h"

#include "platform/common/le.h"
#include "store/base/bitmap.h"
#include "store/books/item_lookup.h"
#include "store/exchange/guest_chain.h"
#include "store/users/access_rights.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv {
namespace {

std::string user_name(Session& session, int n) {
  UserRecord record{};
  READ_USER_NAME(session, n, &record, false);
  return std::string(field_text(record.name));
}

// A person counts unless his copy is missing, declined or only for his information (the owner always).
bool lists_person(Session& session, const ItemRecord& item, int person) {
  // The owner is settled before the search, so his book is not read.
  if (person == item.owner) return true;
  const FoundItem copy = FIND_ITEM_IN_BOOK(session, person, item);
  return copy.found && !(copy.record.flags & kItemDeclined) && !(copy.record.flags2 & kItem2Fyi);
}

}  // namespace

PrintedGuests printed_guest_lists(Session& session, const ItemRecord& item) {
  PrintedGuests lists;
  const ClientState& client = session.client;
  if (client.guest_access && (client.guest_rights & kRightShortDescriptions)) return lists;
  if (item.flags & kItemHasGuests) {
    if (const std::optional<UserSet> guests = READ_ITEM_GUESTS(session, item)) {
      for (int g = 1; g <= kLastUserNumber; ++g) {
        // The viewer is skipped before the resource test, so a resource that is itself the current
        // user is not listed either. A bit whose number is no longer in use gives no name.
        if (!TEST_BIT(guests->bits, g) || !IS_NUMBER_IN_USE(session, g) || g == client.current_user) continue;
        if (IS_RESOURCE(session, g)) {
          lists.resources.push_back(user_name(session, g));
        } else if (lists_person(session, item, g)) {
          lists.people.push_back(user_name(session, g));
        }
      }
    }
  }
  for (const RemoteGuest& guest : stored_remote_guests(session, item))
    lists.remote.push_back(std::string(field_text(guest.name)));
  return lists;
}

}  // namespace mrv

/*
 * Sets the alarm bit on one user's stored copy of an appointment: it locks the item, reads it
 * afresh, rewrites its header and unlocks it.
 */
#include "store/edit/alarm_given.h"

#include "store/books/book_writer.h"
#include "store/books/item_lookup.h"
#include "store/edit/item_lock.h"

namespace mrv {

bool MARK_ALARM_GIVEN(Session& session, int user, const ItemRecord& item) {
  const int kind = session.client.item_kind;
  const int current = session.client.current_user;
  // LOCK_ITEM looks the item up in the current user's book, so the given user has to be current
  // until the release; both fields are put back at the end.
  session.client.item_kind = kAppointments;
  session.client.current_user = user;
  bool marked = false;
  if (LOCK_ITEM(session, item, kTakeItemLock)) {
    FoundItem found = FIND_ITEM_IN_BOOK(session, user, item);
    if (found.found && found.record.owner == item.owner &&
        found.record.description_offset == item.description_offset) {
      // A bit that is already set counts as success without a second write.
      if (found.record.flags & kItemAlarmGiven) {
        marked = true;
      } else {
        found.record.flags |= kItemAlarmGiven;
        marked = REWRITE_ITEM_HEADER(session, user, found.record);
      }
    }
    LOCK_ITEM(session, item, kReleaseItemLock);
  }
  session.client.item_kind = kind;
  session.client.current_user = current;
  return marked;
}

}  // namespace mrv

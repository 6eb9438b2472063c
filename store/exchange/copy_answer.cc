/*
 * Applies an answer to a guest's own copy while acting as that guest, and works out the counter
 * changes it asks.
 */
#include "store/exchange/copy_answer.h"

#include "store/answers/rsvp_answers.h"
#include "store/books/item_lookup.h"
#include "store/users/name_table.h"

namespace mrv {

std::uint16_t answer_request(Session& session, int guest, const ItemRecord& copy, bool accepted) {
  return answer_request_bits(copy.flags, accepted, IS_RESOURCE(session, guest));
}

bool answer_local_copy(Session& session, int guest, ItemRecord& copy, bool accept) {
  if (!FIND_ITEM_IN_BOOK(session, guest, copy).found) return false;
  const int user = session.client.current_user;
  // The answer routines get no user argument, so the guest is current user while they run.
  session.client.current_user = guest;
  if (accept) ACCEPT_ITEM(session, copy);
  else DECLINE_COPY(session, copy);
  session.client.current_user = user;
  return true;
}

}  // namespace mrv

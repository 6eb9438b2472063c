/*
 * Carries a guest's answer from his copy to the places that depend on it. The flags of the copy
 * are both the old answer and the place of the new one, so the counting step, which compares old
 * with new, has to run before the flags are set. Counts are not changed here directly: request
 * bits go with a lookup of the originator's record in the owner's book. Accepting and declining
 * then rewrite the copy, pass the answer to optional session hooks, clear the activity entry and
 * rebuild the busy map.
 */
#include "store/answers/rsvp_answers.h"

#include "store/books/book_writer.h"
#include "store/books/busy_map.h"
#include "store/books/item_lookup.h"
#include "store/schedule/avail_update.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

constexpr std::uint16_t kSyncAccepted = 0x4100;
constexpr std::uint16_t kSyncDeclined = 0x4200;
// Sent for a refusal from any client, and for an acceptance from any client but the DOS one.
constexpr int kForwardAnswerCode = 0x0002;
constexpr int kDosForwardAcceptCode = 0x0003;  // the DOS client's code for an acceptance
constexpr int kDayMarkListKind = 3;

bool from_other_server(const ItemRecord& copy) { return copy.originator_offset != 0; }

bool is_information_only(const ItemRecord& copy) { return (copy.flags2 & kItem2Fyi) != 0; }

// Both marks are cleared before one is set, so a changed answer cannot leave accepted and declined
// standing together.
void set_answer(ItemRecord& copy, bool accept) {
  copy.flags = static_cast<std::uint16_t>((copy.flags & ~(kItemAccepted | kItemDeclined)) |
                                          (accept ? kItemAccepted : kItemDeclined));
}

// The answer asked of the originator's record in the owner's book.
void request_of_owner(Session& session, const ItemRecord& copy, std::uint16_t request) {
  // The result of the lookup is dropped: callers report that a request was made, not that the
  // record was found.
  FindItemOptions options;
  options.answer_request = request;
  FIND_ITEM_IN_BOOK(session, copy.owner, copy, options);
}

// The hook may be unset; then nothing is queued and the answer goes on as usual.
void queue_for_laptop(Session& session, const ItemRecord& copy, std::uint16_t activity) {
  if (session.hooks.write_sync_record)
    session.hooks.write_sync_record(session, session.client.current_user, copy, activity);
}

void send_to_own_address(Session& session, const ItemRecord& copy, int code) {
  if (session.hooks.send_to_forward_address)
    session.hooks.send_to_forward_address(session, copy, session.client.current_user, code);
}

// The day's busy map follows the answer in the kinds that have one.
void rebuild_busy_map(Session& session, const ItemRecord& copy) {
  // Appointments match with or without the new-items bit, the day-mark kind only without it.
  const int kind = session.client.item_kind;
  if (kind == kAppointments || kind == (kAppointments | kNewItemsBit) || kind == kDayMarkListKind)
    REBUILD_DAY_BUSY_MAP(session, session.client.current_user, copy.date);
}

}  // namespace

// A changed answer takes one count down and puts the other up in a single request: accepted to
// declined gives kRequestAcceptedDown | kRequestDeclinedUp. With no earlier answer there is only
// an up bit. Past the early return, was_accepted implies a refusal and was_declined an acceptance,
// which is why those branches need not look at `accept`.
std::uint16_t answer_request_bits(std::uint16_t answer_flags, bool accept, bool resource) {
  const bool was_accepted = (answer_flags & kItemAccepted) != 0;
  const bool was_declined = (answer_flags & kItemDeclined) != 0;
  if ((accept && was_accepted) || (!accept && was_declined)) return 0;
  std::uint16_t request = 0;
  if (was_accepted) request = kRequestAcceptedDown | kRequestDeclinedUp;
  else if (was_declined) request = kRequestDeclinedDown | kRequestAcceptedUp;
  else request = accept ? kRequestAcceptedUp : kRequestDeclinedUp;
  if (resource) request |= kRequestResource;
  return request;
}

// Reads the earlier answer from copy.flags, so it must be called while they still hold it; after
// set_answer the request would be 0 and nothing would be counted or logged.
int RECORD_RSVP_ANSWER(Session& session, const ItemRecord& copy, bool accept) {
  const bool resource = IS_RESOURCE(session, session.client.current_user);
  const std::uint16_t request = answer_request_bits(copy.flags, accept, resource);
  if (request == 0) return 0;
  ItemUpdate update;
  update.operation = kAvailChanged;
  update.answer_bits = accept ? kItemAccepted : kItemDeclined;
  // The log entry comes before the server check, so a changed answer on a copy from another server
  // is logged here although this returns 0.
  APPEND_ITEM_UPDATE(session, copy, update);
  if (from_other_server(copy)) return 0;
  request_of_owner(session, copy, request);
  return 1;
}

int WITHDRAW_RSVP_ANSWER(Session& session, const ItemRecord& copy) {
  // A copy from another server is the user's own record here: a request would land on his note fields.
  if (from_other_server(copy)) return 0;
  // Only down bits are used, as no new answer takes the old one's place. The flags of the copy
  // stay as they are; clearing them is left to the caller.
  std::uint16_t request = 0;
  if (copy.flags & kItemAccepted) request = kRequestAcceptedDown;
  else if (copy.flags & kItemDeclined) request = kRequestDeclinedDown;
  else return 0;
  if (IS_RESOURCE(session, session.client.current_user)) request |= kRequestResource;
  request_of_owner(session, copy, request);
  return 1;
}

bool rewrite_answered_copy(Session& session, int user, const ItemRecord& copy) {
  // The mark is taken off a local copy, so the caller's record keeps its overlap flag.
  ItemRecord written = copy;
  written.flags &= static_cast<std::uint16_t>(~kItemOverlaps);
  return REWRITE_ITEM_HEADER(session, user, written);
}

void MARK_ITEM_ACCEPTED(Session& session, ItemRecord& copy) {
  // Counting goes before set_answer because it needs the old flags, and the rewrite goes last so
  // that the stored header carries the new answer.
  if (!is_information_only(copy)) RECORD_RSVP_ANSWER(session, copy, true);
  set_answer(copy, true);
  queue_for_laptop(session, copy, kSyncAccepted);
  rewrite_answered_copy(session, session.client.current_user, copy);
}

void ACCEPT_ITEM(Session& session, ItemRecord& copy) {
  const int me = session.client.current_user;
  MARK_ITEM_ACCEPTED(session, copy);
  // The entry is looked up by the item's description offset and owner, not by the answer, so it
  // goes whether or not the answer changed.
  REMOVE_ACTIVITY(session, me, copy.description_offset, copy.owner);
  const bool dos = session.flavour == ClientFlavour::kDos;
  send_to_own_address(session, copy, dos ? kDosForwardAcceptCode : kForwardAnswerCode);
  rebuild_busy_map(session, copy);
}

void DECLINE_COPY(Session& session, ItemRecord& copy) {
  const int me = session.client.current_user;
  // An information-only copy never keeps a refusal (its stored form drops it), so counting one would count
  // it again at every refusal: like accepting, it changes no counts.
  if (!is_information_only(copy)) RECORD_RSVP_ANSWER(session, copy, false);
  // From here on the flags show the refusal; the counting above had to see the earlier answer.
  set_answer(copy, false);
  rewrite_answered_copy(session, me, copy);
  queue_for_laptop(session, copy, kSyncDeclined);
  send_to_own_address(session, copy, kForwardAnswerCode);
  REMOVE_ACTIVITY(session, me, copy.description_offset, copy.owner);
  // A copy from another server is the user's own record: there is no local owner to tell.
  if (copy.owner != me) POST_ACTIVITY(session, copy.owner, copy, kNoticeAnswer, 0);
  rebuild_busy_map(session, copy);
}

int MARK_ORIGINAL_READ(Session& session, const ItemRecord& copy) {
  if (from_other_server(copy)) return 1;
  FindItemOptions options;
  // Uses the same lookup as an answer but asks for the attention mark alone, so no accepted or
  // declined count moves.
  options.answer_request = kRequestAttention;
  return FIND_ITEM_IN_BOOK(session, copy.owner, copy, options).found ? 1 : 0;
}

}  // namespace mrv

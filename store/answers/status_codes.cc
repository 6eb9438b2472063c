/*
 * Turns the flags and counters of a record into a status code in two steps: first an answer kind
 * in StatusParts, then the code for that kind. A user's own local record is judged by comparing
 * its counters with the size of its guest set, any other record by its own flags. Special days,
 * unanswered copies and overlaps are settled before the second step, so the order of the tests
 * decides which state shows. The current user and the current item kind in the session affect the
 * result, and both must be set before a call. Phone messages and remote guests take separate
 * paths, from text marks and state bits.
 */
#include "store/answers/status_codes.h"

#include "store/base/bitmap.h"
#include "store/base/key_letters.h"
#include "store/books/item_lookup.h"
#include "store/exchange/remote_guest_format.h"
#include "store/items/guest_copies.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

constexpr int kLastGuestGroup = 1345;
constexpr std::size_t kHandledMarkAt = 55;
constexpr std::size_t kPhoneMarkAt = 27;

// Without the new-items bit, a comparison with kTasks or kENotes holds in both list modes.
int base_kind(const Session& session) { return session.client.item_kind & ~kNewItemsBit; }

// Both tests are needed: a copy from another server can carry the current user's number as owner,
// yet it is read like a guest's copy.
bool own_local_item(const Session& session, const ItemRecord& record) {
  return record.owner == session.client.current_user && record.originator_offset == 0;
}

// An information-only copy: a record of the current layout marked so.
bool information_only(const ItemRecord& record) {
  return (record.flags & kItemCurrentLayout) && (record.flags2 & kItem2Fyi);
}

UserSet alone(int user) {
  UserSet set{};
  // A number outside 1 to kLastUserNumber gives an empty set instead of touching a bit out of
  // range.
  if (user >= 1 && user <= kLastUserNumber) TOGGLE_BIT(set.bits, user);
  return set;
}

bool any_resource(Session& session, const UserSet& set, int last) {
  for (int n = 1; n <= last; ++n)
    if (TEST_BIT(set.bits, n) && IS_RESOURCE(session, n)) return true;
  return false;
}

int status_of_kind(Session& session, const ItemRecord& record, std::uint16_t kind) {
  switch (kind) {
    case kAnswerAccepted:
      // An owner's information-only item can arrive here as kAnswerAccepted once its counts are
      // complete; it still shows as information.
      if (information_only(record) && record.owner == session.client.current_user) return kStatusInformation;
      return base_kind(session) == kENotes ? kStatusRead : kStatusAccepted;
    case kAnswerDeclined: return kStatusSomeDeclined;
    case kAnswerNone: return kStatusWaiting;
    case kAnswerResourceDeclined: return kStatusResourceDeclined;
    case kAnswerDone: return kStatusDone;
    case kAnswerReopened: return kStatusReopened;
    case kAnswerInformation: return kStatusInformation;
    case kAnswerOriginatorOnly: return kStatusOriginatorOnly;
    default: return kStatusWaiting;
  }
}

// `parts` is filled only on the paths that call GET_ITEM_STATUS_PARTS. A special day, another
// user's information-only copy, an answered overlap and a declined copy return with it untouched.
int guest_status(Session& session, ItemRecord& record, StatusParts& parts) {
  if (record.mark_kind & kMarkSpecialDay) return kStatusInformation;
  const bool info = information_only(record);
  if (info && record.owner != session.client.current_user) return kStatusInformation;
  if (!info) {
    const bool accepted = (record.flags & kItemAccepted) != 0, declined = (record.flags & kItemDeclined) != 0;
    // An owner's record passes this test too: without an accepted or declined flag it shows as
    // unanswered or done, and its counters never decide the code.
    if (!accepted && !declined) {
      parts = GET_ITEM_STATUS_PARTS(session, record);
      if (parts.answer_kind == kAnswerDone) return kStatusDone;
      return (record.flags & kItemOverlaps) ? kStatusUnansweredOverlap : kStatusUnanswered;
    }
    // Overlap is tested before the refusal and before the counters, so a declined copy that
    // overlaps gives 2, not 1.
    if (record.flags & kItemOverlaps) return kStatusAnsweredOverlap;
    if (declined) return kStatusDeclined;
  }
  parts = GET_ITEM_STATUS_PARTS(session, record);
  return status_of_kind(session, record, parts.answer_kind);
}

}  // namespace

StatusParts OWNER_STATUS_PARTS(Session& session, const ItemRecord& record) {
  StatusParts parts;
  parts.overlap = (record.flags & kItemOverlaps) != 0;
  const bool has_guests = (record.flags & kItemHasGuests) != 0;
  // With neither local nor remote guests there is nobody to wait for, so the flags alone decide
  // and the default is accepted.
  if (!has_guests && record.remote_list_offset == 0) {
    if (record.flags & kItemDone) parts.answer_kind = kAnswerDone;
    else if (record.flags2 & kItem2OriginatorOnly) parts.answer_kind = kAnswerOriginatorOnly;
    else if (record.flags2 & kItem2Fyi) parts.answer_kind = kAnswerInformation;
    else parts.answer_kind = kAnswerAccepted;
    return parts;
  }
  if (record.flags2 & kItem2OriginatorOnly) {
    parts.answer_kind = kAnswerOriginatorOnly;
    return parts;
  }
  std::optional<UserSet> set;
  if (has_guests) set = READ_ITEM_GUESTS(session, record);
  // If the guest list cannot be read, the count goes on with the current user as the only local
  // guest.
  if (!set) set = alone(session.client.current_user);
  ItemRecord counted = record;
  // The counters are kept on the owner's record, while a guest's copy uses the same field for his
  // note length. If the owner's record is not found, the given one is used.
  if (record.owner != session.client.current_user) {
    const FoundItem stored = FIND_ITEM_IN_BOOK(session, record.owner, record);
    if (stored.found) counted = stored.record;
  }
  // The people, the owner among them, and the remote guests the sending counted.
  const int guests = COUNT_GUESTS(session, *set, 0) + counted.moved;
  // The owner is in the guest count but not among the awaited answers, hence guests - 1 below.
  // With three people, one acceptance and one informed guest, 2 <= 2 gives accepted. With one
  // acceptance and one refusal, 2 <= 1 fails and the refusal shows. Refusals are not added to
  // `answered`.
  const int answered = counted.accepted_or_note_length + counted.fyi_count;
  const int kind = base_kind(session);
  if ((counted.flags & kItemCurrentLayout) && counted.done_by != 0 && (counted.flags & kItemDone))
    parts.answer_kind = kAnswerDone;
  else if (guests - 1 <= answered) parts.answer_kind = kAnswerAccepted;
  else if (counted.declined_people() != 0) parts.answer_kind = kAnswerDeclined;
  else if (counted.declined_resources() != 0) parts.answer_kind = kAnswerResourceDeclined;
  else if (kind == kTasks && (counted.flags & kItemReopened)) parts.answer_kind = kAnswerReopened;
  else parts.answer_kind = kAnswerNone;
  parts.attention = counted.answer_requested();
  return parts;
}

StatusParts GET_ITEM_STATUS_PARTS(Session& session, const ItemRecord& record) {
  if (own_local_item(session, record)) return OWNER_STATUS_PARTS(session, record);
  StatusParts parts;
  parts.overlap = (record.flags & kItemOverlaps) != 0;
  // The offset is read as a note only on this path; for an own local record `note` stays false.
  parts.note = record.answers_or_note_offset != 0;
  if (information_only(record)) parts.answer_kind = kAnswerInformation;
  else if (record.flags & kItemDone) parts.answer_kind = kAnswerDone;
  else if (record.flags & kItemDeclined) parts.answer_kind = kAnswerDeclined;
  else if (record.flags & kItemAccepted) parts.answer_kind = kAnswerAccepted;
  else parts.answer_kind = kAnswerNone;
  return parts;
}

int GET_GUEST_STATUS(Session& session, ItemRecord& record, StatusParts* parts) {
  // The flag is cleared in the caller's record first, so a mark left by an earlier call under
  // another item kind does not linger.
  record.flags &= static_cast<std::uint16_t>(~kItemTransient);
  StatusParts local;
  const int code = guest_status(session, record, parts ? *parts : local);
  if (code == kStatusInformation && (session.client.item_kind & kNewItemsBit)) record.flags |= kItemTransient;
  return code;
}

char GET_GUEST_STATUS_LETTER(Session& session, ItemRecord& record, StatusParts* parts) {
  return GET_KEY_LETTER(session, GET_GUEST_STATUS(session, record, parts));
}

int GET_LIST_STATUS(Session& session, ItemRecord& record, bool* note) {
  StatusParts parts;
  const int code = GET_GUEST_STATUS(session, record, &parts);
  if (note) *note = parts.note;
  // Tested after the code is worked out, so the transient flag and `note` are brought up to date
  // even when attention replaces the code.
  if (record.owner == session.client.current_user && record.answer_requested() != 0) return kStatusAttention;
  return code;
}

int GET_RESPONSE_CODE(Session& session, const ItemRecord& record, std::string_view text) {
  int code = kStatusUnanswered;
  if (!text.empty()) {
    for (int c = 0; c < kKeyLetterCount; ++c) {
      // The search runs upwards and stops at the first match, so the lowest code wins if two codes
      // share a letter.
      if (GET_KEY_LETTER(session, c) == text.front()) {
        code = c;
        break;
      }
    }
  }
  const bool handled = text.size() > kHandledMarkAt && text[kHandledMarkAt] != '\0' && text[kHandledMarkAt] != ' ';
  if (handled && code != kStatusDone) code = kStatusPhoneHandled;
  // This test comes last and overrides both earlier readings, a done message included. The size
  // check keeps short texts from being read past their end.
  if (own_local_item(session, record) && text.size() > kPhoneMarkAt &&
      text[kPhoneMarkAt] == GET_KEY_LETTER(session, kStatusPhoneMarked))
    code = kStatusPhoneMarked;
  return code;
}

int GET_DISPLAY_STATUS(Session& session, std::uint16_t state) {
  // Done counts only for tasks: done and accepted together give 4 in a task list but 0 among
  // appointments.
  if ((state & kGuestDone) && base_kind(session) == kTasks) return kStatusDone;
  if (state & kGuestAccepted) return kStatusAccepted;
  if (state & kGuestDeclined) return kStatusDeclined;
  if (state & kGuestOwnerEntry) return kStatusAccepted;
  if (state & kGuestInformationOnly) return kStatusInformation;
  return kStatusUnanswered;
}

bool HAS_RESOURCE_GUEST(Session& session, const ItemRecord& record) {
  // When no guest set can be had, the answer is false, the same as for a set without resources.
  const std::optional<UserSet> guests = GET_ITEM_GUESTS(session, record);
  return guests && any_resource(session, *guests, kLastGuestGroup);
}

bool SET_HAS_RESOURCE(Session& session, const UserSet& set) { return any_resource(session, set, kLastGuestGroup + 1); }

}  // namespace mrv

/*
 * Applies a yes or no to one item record and, if the user agrees, to the later copies of its
 * series. ANSWER_INVITATION turns away a guest without the right, then asks about the copies
 * before anything is changed. answer_one then treats each record in the same way, and the day list
 * is marked stale at the end.
 */
#include "store/edit/answer_invitation.h"

#include "store/answers/rsvp_answers.h"
#include "store/base/guest_access.h"
#include "store/base/store_ui.h"
#include "store/base/texts.h"
#include "store/books/book_writer.h"
#include "store/dates/dates.h"
#include "store/edit/series_copies.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_queue.h"

namespace mrv {
namespace {

constexpr int kAffectRepeatedCopiesText = 277;

// A yes to an imported item stops after clearing the mark, so it takes a second yes to reach
// ACCEPT_ITEM. A no skips that branch and declines at once.
void answer_one(Session& session, ItemRecord& record, bool yes) {
  if (yes && (record.flags2 & kItem2OriginatorOnly)) {  // imported, awaiting the user's decision
    record.flags2 = static_cast<std::uint16_t>(record.flags2 & ~kItem2OriginatorOnly);
    REWRITE_ITEM_HEADER(session, session.client.current_user, record, false);
  } else if (!(record.flags & kItemNotice)) {
    if (yes) ACCEPT_ITEM(session, record);
    else DECLINE_COPY(session, record);
  }
  record.flags = static_cast<std::uint16_t>(record.flags & ~(kItemTransient | kItemDone));
  if (!(record.flags2 & kItem2EntryForm))
    REMOVE_ACTIVITY(session, session.client.current_user, record.description_offset.get(), record.owner.get());
}

}  // namespace

int ANSWER_INVITATION(Session& session, ItemRecord& item, bool yes) {
  if (guest_lacks_right(session, kRightRsvp) && session.exchange.sync_in_user == 0) {
    SHOW_GUEST_DENIED(session);
    return kAnswerRefused;
  }
  bool all_copies = false;
  if (item.flags2 & (kItem2Series | kItem2RepeatCopy))
    all_copies = session.ui.show_message(text_by_number(kAffectRepeatedCopiesText), {}, MessageKind::kQuestion) ==
                 kKeyOk;
  answer_one(session, item, yes);
  int result = kAnswerOne;
  if (all_copies) {
    // The walk starts on the day after the item, which has just been answered itself. A count of
    // 0, as for the last copy, leaves the result at kAnswerOne.
    DosDate from = item.date;
    ADD_DAYS(from, 1);
    if (for_each_series_copy(session, item, from, [&](ItemRecord& copy) { answer_one(session, copy, yes); }) > 0)
      result = kAnswerCopiesToo;
  }
  session.day_list.stale = true;
  return result;
}

}  // namespace mrv

/*
 * Flips a task between done and open, carries the change to the other people concerned, and
 * answers whether today's list holds an open item that is due. The toggle changes the record in
 * memory, has it rewritten in the current user's book and only then passes it on. The session's
 * current user decides the route: the owner's task with guests is distributed again, while a
 * change by anyone else is posted to the owner.
 */
#include "store/answers/task_done.h"

#include "store/answers/rsvp_answers.h"
#include "store/books/book_reader.h"
#include "store/books/item_lookup.h"
#include "store/dates/dates.h"
#include "store/items/guest_copies.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"

namespace mrv {

namespace {

constexpr int kForwardTaskCode = 0x0007;

// The owner's task goes to the same guests again, and each guest with a copy is told.
void distribute_task(Session& session, ItemRecord& task, bool reopened) {
  const int me = session.client.current_user;
  const std::optional<UserSet> guests = GET_ITEM_GUESTS(session, task);
  // Without a guest set nothing is distributed and nobody is told.
  if (!guests) return;
  // The previous state is filled from the task as it stands now, after the toggle, and not from
  // its state before.
  session.edit.previous.record = task;
  session.edit.previous.guests = *guests;
  Distribution distribution;
  distribution.identity_offset = task.description_offset;
  distribution.clear_answer = reopened;
  DISTRIBUTE_TO_GUESTS(session, me, task, *guests, *guests, {}, distribution);
  for (int user : local_users_of(session, me, *guests)) {
    if (user == me) continue;
    // A guest in whose book no copy is found gets no notice.
    if (FIND_ITEM_IN_BOOK(session, user, task).found) POST_ACTIVITY(session, user, task, 0, kBookChanged);
  }
}

}  // namespace

void TOGGLE_ITEM_DONE(Session& session, ItemRecord& task) {
  const int me = session.client.current_user;
  ACCEPT_ITEM(session, task);
  task.flags = static_cast<std::uint16_t>(task.flags ^ kItemDone);
  // Read after the flip, so this is the new state: true means the task has just been completed.
  const bool done = (task.flags & kItemDone) != 0;
  const bool own_local = task.owner == me && task.originator_offset == 0;
  if (done) {
    task.done_by = static_cast<std::uint16_t>(me);
    // Done and reopened exclude each other, so each branch settles the reopened flag to match.
    task.flags &= static_cast<std::uint16_t>(~kItemReopened);
  } else {
    task.done_by = 0;
    task.flags |= kItemReopened;
    // Only the owner's task without an originator drops these two fields; in another person's copy
    // they stay as they were.
    if (own_local) {
      task.accepted_or_note_length = 0;
      task.answers_or_note_offset = 0;
    }
  }
  // Set in both directions: a reopened task carries the day of its reopening here, which is why
  // task_report_date tests the done flag before it uses this date.
  task.second_date = session.clock.now().date;
  // The task is written first, so that its guests' copies are made from what its book holds.
  rewrite_answered_copy(session, me, task);
  if (task.owner == me && (task.flags & kItemHasGuests)) {
    distribute_task(session, task, !done);
  } else if (task.owner != me) {
    POST_ACTIVITY(session, task.owner, task, kNoticeENote, 0);
  }
  // An empty hook must be tested for, since calling an empty std::function throws.
  if (task.originator_offset != 0 && session.hooks.forward_to_mail_addresses)
    session.hooks.forward_to_mail_addresses(session, task, kForwardTaskCode);
}

bool HAS_OPEN_ITEM_DUE(Session& session) {
  const DosDate today = session.clock.now().date;
  READ_DAY(session, today);
  bool due = false;
  // The visit runs over the whole list and only ever raises the answer, so an empty list gives
  // false.
  session.day_list.current.for_each([&](const ItemRecord& r) {
    if (!(r.flags & kItemDone) && !COMPARE_DATES(r.date, CompareMode::kAfter, today)) due = true;
  });
  return due;
}

}  // namespace mrv

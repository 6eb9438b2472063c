/*
 * Turns the deletion of a guest's copy into a refusal. A row of early returns sorts out the copies
 * that need no answer; the rest go to DECLINE_COPY and then, in some cases, to the mail hook.
 */
#include "store/answers/decline_before_delete.h"

#include "store/answers/rsvp_answers.h"
#include "store/users/manager_mode.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

constexpr int kForwardWithdrawal = 263;

}  // namespace

void DECLINE_BEFORE_DELETE(Session& session, ItemRecord& copy) {
  if (!holiday_write_allowed(session)) return;
  const int kind = session.client.item_kind & ~kNewItemsBit;
  const int user = session.client.current_user;
  const bool remote_copy = copy.originator_offset.get() != 0;
  if (kind == kENotes) return;
  // An owner equal to the current user marks his own item only on a local copy; a remote one goes
  // on.
  if (copy.owner == user && !remote_copy) return;
  if (copy.flags2 & (kItem2Fyi | kItem2EntryForm | kItem2OriginatorOnly)) return;
  if (kind == kTasks && (copy.flags & kItemDone)) return;
  // A notice stands for an item already withdrawn, and a refusal already given was told to the owner.
  if (copy.flags & (kItemNotice | kItemDeclined)) return;
  DECLINE_COPY(session, copy);
  // The hook may be unset; the refusal then ends with DECLINE_COPY.
  if ((remote_copy || IS_FORWARDING_USER(session, user)) && session.hooks.forward_to_mail_addresses)
    session.hooks.forward_to_mail_addresses(session, copy, kForwardWithdrawal);
}

void install_answer_hooks(EngineHooks& hooks) { hooks.decline_before_delete = DECLINE_BEFORE_DELETE; }

}  // namespace mrv

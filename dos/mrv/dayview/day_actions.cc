/*
 * Carries out the day view's commands on the highlighted entry: the record comes from the row
 * list, the guest's rights are tested, the stored books are changed, and the result tells the
 * caller whether to reload. ANSWER_ENTRY is the widest path, since a typed letter can end in
 * showing, deleting, keeping or answering the entry and then in a message to its owner. Notices
 * are found by values in the entry itself, so the record must still be at hand when they are
 * removed.
 */
#include "dos/mrv/dayview/day_actions.h"

#include <vector>

#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/dayview/item_list.h"
#include "dos/mrv/dayview/item_text.h"
#include "dos/mrv/dayview/preview.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/prompts/prompt.h"
#include "store/answers/decline_before_delete.h"
#include "store/answers/rsvp_answers.h"
#include "store/answers/task_done.h"
#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/books/book_writer.h"
#include "store/books/item_lookup.h"
#include "store/dates/dates.h"
#include "store/edit/item_lock.h"
#include "store/edit/series_copies.h"
#include "store/items/owner_changes.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "store/marks/day_marks.h"
#include "store/phone/phone_messages.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_queue.h"
#include "store/users/name_table.h"

namespace mrv::dos::ui {

namespace {

constexpr std::uint16_t kENoteNotice = 8, kItemNoticeWord = 16;
constexpr int kForwardNoteCode = 7;
constexpr int kReplyNotePrompt = 13, kDeleteMailPrompt = 14;
// The sum of the four values mark_mode_of can return: 16 + 8 + 4 + 1 is 0x1D, so bit 0x02 is
// dropped from a mark's kind.
constexpr std::uint16_t kDayMarkKindBits = 0x1D;
// Key words as the boxes and forms return them: the scan code in the high byte over a zero
// character, so F7 is 0x41 followed by 00.
constexpr std::uint16_t kKeyF7Word = 0x4100, kKeyF8Word = 0x4200;
const char* const kCannotModify = "Sorry, can't be modified";
const char* const kReadMail = " Press <F7> to read mail";
const char* const kAffectCopies = " Affect repeated copies Y/[N]";
const char* const kConfirmPrompt = "      PRESS <Esc> TO ABORT OR <Enter> TO CONTINUE             ";

ItemRecord* highlighted(Client& client) {
  return item_rows(client.session).GET_ITEM_ROW(client.day_view.current_row);
}

bool yes(Client& client, int prompt) {
  client.prompt.kind = prompt;
  char answer[4] = {};
  return ASK_ON_PROMPT_LINE(client, answer, 1) != 0 && (answer[0] == 'Y' || answer[0] == 'y');
}

void remove_notice(Client& client, const ItemRecord& entry) {
  REMOVE_ACTIVITY(client.session, client.session.client.current_user, entry.description_offset, entry.owner);
}

// An entry that leaves the new-entries list: its notice removed, its originator told when he is elsewhere.
void leave_new_list(Client& client, ItemRecord& entry) {
  Session& session = client.session;
  remove_notice(client, entry);
  const bool tell = entry.originator_offset != 0 || IS_INACTIVE_USER(session, session.client.current_user);
  // The hook may be unset, and the 0x0100 bit in flags2 holds the message back; in both cases the
  // entry still leaves the list below.
  if (tell && !(entry.flags2 & 0x0100) && session.hooks.forward_to_mail_addresses)
    session.hooks.forward_to_mail_addresses(session, entry, 3);
  session.day_list.current.unlink(&entry);
}


// F8 in the form: the people it goes to, picked as for any entry's F8, get it with its whole record (the entry
// editor's save would keep only its first text line). Only a confirmed choice drops the user's notice and marks
// it forwarded; Esc in the picker leaves it as it was.
void forward_phone_message(Client& client, const ItemRecord& message) {
  Session& session = client.session;
  const auto& pick = client.day_view.pickers.select_item_guests;
  const std::optional<PhoneMessage> record = READ_PHONE_MESSAGE(session, message);
  if (!pick || !record) {
    SHOW_NOT_AVAILABLE(client);
    return;
  }
  const bool view_only = guest_lacks_right(session, kRightCreateModify);
  const std::optional<UserSet> chosen = pick(client, phone_message_guests(session, message), view_only);
  if (!chosen || view_only) return;
  {
    // The kind is kENotes just for this removal. The block closes before the forwarding, so the
    // caller's kind is back by then.
    KeptValue kind(session.client.item_kind, static_cast<int>(kENotes));
    REMOVE_ACTIVITY(session, session.client.current_user, message.description_offset, message.owner);
  }
  if (!FORWARD_PHONE_MESSAGE(session, message, *record, *chosen)) SHOW_DATA_IN_USE(client);
}
}  // namespace

// The first bit that matches wins: a mark with both the vacation and the multi-day bit gives 16,
// and one with none of the three gives 1.
int mark_mode_of(const ItemRecord& entry) {
  const std::uint16_t k = entry.mark_kind;
  if (k & kMarkVacation) return 16;
  if (k & kMarkSpecialDay) return 4;
  if (k & kMarkMultiDay) return 8;
  return 1;
}

bool refuse_to_guest(Client& client, std::uint16_t right) {
  const ClientState& c = client.session.client;
  if (!c.guest_access) return false;
  // The short-descriptions bit overrides the change right but no other: with rights 0xD0 a
  // deletion (0x80) passes, while a change (0x40) is refused because 0x10 is set too.
  const bool restricted = right == kRightCreateModify && (c.guest_rights & kRightShortDescriptions);
  if ((c.guest_rights & right) && !restricted) return false;
  SOUND_TWO_TONE(client);
  SHOW_INSUFFICIENT_RIGHTS(client);
  return true;
}

bool keep_imported(Session& session, int user, ItemRecord& entry) {
  entry.flags2 &= static_cast<std::uint16_t>(~kItem2OriginatorOnly);
  RewriteOptions options;
  options.header_only = true;
  // A merge would bring the stored mark back into the flags just cleared, and imported() would go
  // on returning true for the entry.
  options.merge_second_flags = false;
  return REWRITE_ITEM(session, user, entry, nullptr, options);
}

bool imported(const ItemRecord& entry) { return (entry.flags2 & kItem2OriginatorOnly) != 0; }

ActionResult KEEP_ENTRY(Client& client, ItemRecord& entry) {
  keep_imported(client.session, client.session.client.current_user, entry);
  remove_notice(client, entry);
  client.session.day_list.current.unlink(&entry);
  return ActionResult::kListChanged;
}

int CONFIRM_DELETE(Client& client, const ItemRecord& entry) {
  if (entry.flags & kItemNotice) return 13;
  client.box.prompt_line = kConfirmPrompt;
  const std::uint16_t key = SHOW_MESSAGE_BOX(client, "Attention: You are about to delete the selected entry. ",
                                             nullptr, client.colours.message);
  // Any key other than Enter, Esc included, becomes 0, so callers can use the result as a plain
  // yes or no.
  return key == 13 ? 13 : 0;
}

// Day marks and ordinary entries part ways here. `confirmed` drops the question for a caller whose
// user has decided already, as when ANSWER_ENTRY gets N on an imported entry.
ActionResult DELETE_ENTRY(Client& client, bool confirmed) {
  Session& session = client.session;
  ItemRecord* entry = highlighted(client);
  if (!entry) return ActionResult::kStay;
  if (refuse_to_guest(client, kRightDelete)) return ActionResult::kStay;
  const bool day_mark = (entry->flags & kItemDayMark) != 0;
  // A day mark is not asked about yet: the tests below come first, or the user would confirm a
  // deletion that is then refused.
  if (!confirmed && !day_mark && !CONFIRM_DELETE(client, *entry)) return ActionResult::kStay;
  if (day_mark) {
    if (day_mark_mode(client) == 0) {
      SHOW_MODIFY_IN_MENU(client, mark_mode_of(*entry));
      return ActionResult::kStay;
    }
    if ((entry->flags & kItemSystemWide) && !client.day_view.manager_mode) {
      SHOW_SYSTEM_WIDE_ONLY(client);
      return ActionResult::kStay;
    }
    if (!confirmed && !CONFIRM_DELETE(client, *entry)) return ActionResult::kStay;
    DELETE_DAY_MARK(session, *entry);
    return ActionResult::kListChanged;
  }
  // The lock stays taken until the entry is gone, so nobody begins a change of it meanwhile.
  ItemLockScope lock(session, *entry);
  if (!lock.held()) {
    SOUND_TWO_TONE(client);
    SHOW_DATA_IN_USE(client);
    return ActionResult::kStay;
  }
  // One call handles an entry of a series. A single entry is declined first, because that step
  // works from the record REMOVE_ITEM then takes away.
  if (entry->flags2 & (kItem2Series | kItem2RepeatCopy)) {
    DELETE_REPEATED_COPIES(session, *entry);
  } else {
    DECLINE_BEFORE_DELETE(session, *entry);
    REMOVE_ITEM(session, *entry);
  }
  return ActionResult::kListChanged;
}

ActionResult QUIET_DELETE_ENTRY(Client& client) {
  Session& session = client.session;
  ItemRecord* entry = highlighted(client);
  if (!entry) return ActionResult::kStay;
  const DosDate current = session.client.selected_date;
  // Tasks keep their own date unless the list is narrowed; the step below would otherwise move
  // them to the selected day.
  const bool wide_tasks = base_kind(client) == kTasks && !client.day_view.narrow_tasks;
  if (appointment_day_form(client) && !(entry->date == current) && !new_items_form(client) && !wide_tasks) {
    // An entry shown on another day than its own is treated as one of the selected day. A mark
    // from the 3rd to the 10th, seen on the 5th, now runs from the 5th to the 10th; the end moves
    // only when the selected day lies after it, so the range does not run backwards.
    entry->date = current;
    if (day_mark_mode(client) != 0) {
      entry->first_date = current;
      if (COMPARE_DATES(current, CompareMode::kAfter, entry->second_date)) entry->second_date = current;
    }
  }
  if (refuse_to_guest(client, kRightDelete)) return ActionResult::kStay;
  if (!CONFIRM_DELETE(client, *entry)) return ActionResult::kStay;
  // Only this entry's notice goes; the other notices of the user's lists stay.
  if (entry->flags & kItemDayMark) {
    // Not in the manager's mode: that would take a system-wide mark out of every user's book.
    KeptValue<int> kind(session.edit.day_mark_kind, entry->mark_kind.get() & kDayMarkKindBits);
    remove_notice(client, *entry);
    DELETE_DAY_MARK(session, *entry);
    return ActionResult::kListChanged;
  }
  ItemLockScope lock(session, *entry);
  if (!lock.held()) {
    SOUND_TWO_TONE(client);
    SHOW_DATA_IN_USE(client);
    return ActionResult::kStay;
  }
  // The notice goes first, while the entry still holds the offset and owner it is found by. Unlike
  // DELETE_ENTRY, this path has no branch for a series: DELETE_ITEM_FOR gets the one record and
  // the current user.
  remove_notice(client, *entry);
  DELETE_ITEM_FOR(session, session.client.current_user, *entry, 0);
  return ActionResult::kListChanged;
}

ActionResult SHOW_ENTRY_DETAILS(Client& client) {
  Session& session = client.session;
  ItemRecord* entry = highlighted(client);
  if (!entry) return ActionResult::kStay;
  if ((session.client.guest_access && (session.client.guest_rights & kRightShortDescriptions)) ||
      client.day_view.resource_mode) {
    SOUND_TWO_TONE(client);
    SHOW_INSUFFICIENT_RIGHTS(client);
    return ActionResult::kStay;
  }
  if (entry->flags2 & kItem2EntryForm) {
    if (!client.parts.run_pinkpad) {
      SHOW_NOT_AVAILABLE(client);
      return ActionResult::kStay;
    }
    // The form and the forwarding get a copy of their own, so they do not depend on the list's
    // record staying as it is while the form is open.
    const ItemRecord message = *entry;
    if (client.parts.run_pinkpad(2, &message) == kKeyF8Word) forward_phone_message(client, message);
    return ActionResult::kListChanged;
  }
  if (!FIND_ITEM_IN_BOOK(session, entry->owner, *entry).found) {
    SHOW_DATA_IN_USE(client);
    return ActionResult::kStay;
  }
  CLEAR_STATUS_LINE(client);
  const std::uint16_t key = SHOW_ITEM_TEXT(client);
  // With 0 nothing below runs: the entry is neither marked accepted nor taken off the new list,
  // though the view still reloads.
  if (key == 0) return ActionResult::kListChanged;
  const bool enote = base_kind(client) == kENotes;
  const int me = session.client.current_user;
  if (enote && key == kKeyF10) POST_ACTIVITY(session, me, *entry, kENoteNotice, 0);
  if (enote && key == 0x3E00) remove_notice(client, *entry);
  const bool received = entry->owner != me;
  // Reading counts as accepting for e-notes and information copies from others; the user's own
  // entries are left as they are.
  if (received && (enote || information_copy(client, *entry))) {
    MARK_ITEM_ACCEPTED(session, *entry);
    // An information copy with an originator offset keeps its notice at this step; in the
    // new-items form leave_new_list then removes it.
    if (information_copy(client, *entry) && entry->originator_offset == 0) remove_notice(client, *entry);
    if (new_items_form(client)) leave_new_list(client, *entry);
  }
  return ActionResult::kListChanged;
}

void ANSWER_REPEATED_COPIES(Client& client, bool accept, ItemRecord& entry) {
  Session& session = client.session;
  bool all = false;
  if (entry.flags2 & (kItem2Series | kItem2RepeatCopy)) {
    const std::uint16_t key = SHOW_MESSAGE_BOX(client, kAffectCopies, nullptr, client.colours.message);
    all = (key & 0xFF) == 'Y' || (key & 0xFF) == 'y';
  }
  const auto answer = [&](ItemRecord& record) {
    if (accept) ACCEPT_ITEM(session, record);
    else DECLINE_COPY(session, record);
  };
  if (!all) {
    answer(entry);
    return;
  }
  ItemRecord copy = entry;
  answer(copy);
  DosDate from = copy.date;
  // The walk starts on the next day: a copy on the 10th has just been answered, so the 11th comes
  // first and earlier copies keep their state.
  ADD_DAYS(from, 1);
  for_each_series_copy(session, copy, from, answer);
  // Both bits are cleared before one is set, so an entry declined earlier and accepted now does
  // not carry both. ANSWER_ENTRY reads these bits next.
  entry.flags = static_cast<std::uint16_t>((entry.flags & ~(kItemAccepted | kItemDeclined)) |
                                           (accept ? kItemAccepted : kItemDeclined));
  if (!appointment_day_form(client)) {
    const HighlightHook kept = client.view.last_hook;
    client.view.last_hook = nullptr;
    RELOAD_DAY_PREVIEW(client);
    client.view.last_hook = kept;
  }
}

ActionResult ANSWER_ENTRY(Client& client, std::uint8_t answer) {
  Session& session = client.session;
  if (refuse_to_guest(client, kRightRsvp)) return ActionResult::kStay;
  ItemRecord* entry = highlighted(client);
  if (!entry) return ActionResult::kStay;
  const bool enote = base_kind(client) == kENotes;
  // An e-note is read, not answered: a typed letter brings up a box, and F7 there opens the text.
  if (enote && !imported(*entry)) {
    if (SHOW_MESSAGE_BOX(client, kReadMail, nullptr, client.colours.message) == kKeyF7Word)
      return SHOW_ENTRY_DETAILS(client);
    return ActionResult::kStay;
  }
  if (information_copy(client, *entry)) return ActionResult::kStay;
  const bool accept = answer == 'Y' || answer == 'y';
  if (!accept && answer != 'N' && answer != 'n') {
    SOUND_TWO_TONE(client);
    return ActionResult::kStay;
  }
  if (imported(*entry)) {
    // N discards without a second question, and neither letter goes on to the owner's message
    // below.
    if (!accept) return DELETE_ENTRY(client, true);
    return KEEP_ENTRY(client, *entry);
  }
  // A notice is merely acknowledged: it is neither accepted nor declined here, but the steps below
  // still apply to it.
  if (!(entry->flags & kItemNotice)) ANSWER_REPEATED_COPIES(client, accept, *entry);
  const int me = session.client.current_user;
  entry->flags &= static_cast<std::uint16_t>(~(kItemTransient | kItemDone));
  if (!(entry->flags2 & kItem2EntryForm)) remove_notice(client, *entry);
  const bool own_local = entry->owner == me && entry->originator_offset == 0;
  if (own_local) return ActionResult::kListChanged;
  const bool answered = (entry->flags & (kItemAccepted | kItemDeclined)) != 0;
  const bool remote = entry->originator_offset != 0;
  const bool inactive = IS_INACTIVE_USER(session, me);
  const auto tell_owner = [&] {
    if (session.hooks.forward_to_mail_addresses)
      session.hooks.forward_to_mail_addresses(session, *entry, kForwardNoteCode);
  };
  // The copy is answered already: an owner who hears of it by mail whatever the note becomes is told before
  // the question, so that a client stopped there leaves no answer he never gets. A note follows on its own.
  const bool told = remote || (base_kind(client) == kAppointments && inactive);
  if (told) tell_owner();
  const bool note = (answered || enote) && yes(client, kReplyNotePrompt);
  if (!note && !told) {
    if (enote && !session.client.guest_access && yes(client, kDeleteMailPrompt)) return DELETE_ENTRY(client, true);
    if (new_items_form(client)) leave_new_list(client, *entry);
    return ActionResult::kListChanged;
  }
  if (note) {
    if (client.day_view.entries.reply_note) client.day_view.entries.reply_note(client, *entry);
    else SHOW_NOT_AVAILABLE(client);
    // The owner hears again after the note: a remote one for the second time, while an inactive
    // user's answer to a local task is reported here first, since `told` was false for it.
    if (remote || inactive) tell_owner();
  }
  return ActionResult::kListChanged;
}

ActionResult TOGGLE_TASK_DONE(Client& client) {
  ItemRecord* entry = highlighted(client);
  if (base_kind(client) != kTasks || !entry) {
    SOUND_TWO_TONE(client);
    return ActionResult::kStay;
  }
  if (refuse_to_guest(client, kRightCreateModify)) return ActionResult::kStay;
  TOGGLE_ITEM_DONE(client.session, *entry);
  return ActionResult::kListChanged;
}

}  // namespace mrv::dos::ui

// The people and resources keys of the day view. The selection a person picks is saved only once the conflict
// test lets it through (the test's own warning is all a refusal shows); a day mark in its own view takes the
// change on every later day it covers. A guest forwarding another owner's entry works as the owner, with his
// grant: the people he adds find a forward line on their copy, and he is then asked whether he takes part.
#include <optional>

#include "dos/mrv/dayview/day_actions.h"
#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/dayview/item_list.h"
#include "dos/mrv/dayview/item_text.h"
#include "dos/mrv/dayview/preview.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/prompts/prompt.h"
#include "store/answers/personal_notes.h"
#include "store/answers/rsvp_answers.h"
#include "store/base/bitmap.h"
#include "store/books/item_lookup.h"
#include "store/items/next_day_copy.h"
#include "store/items/owner_changes.h"
#include "store/items/save_item.h"
#include "store/schedule/conflicts.h"
#include "store/users/access_rights.h"

namespace mrv::dos::ui {

namespace {

constexpr int kInvolvedPrompt = 29;
const char* const kCannotModify = "Sorry, can't be modified";

ItemRecord* highlighted(Client& client) {
  return item_rows(client.session).GET_ITEM_ROW(client.day_view.current_row);
}

// The user's own entry, loaded for the pick: the picked guests saved, once the conflict test passes them, as a
// change of the entry.
void change_own_people(Client& client, const UserSet& chosen) {
  Session& session = client.session;
  const bool mark_view = day_mark_mode(client) != 0;
  EditBuffer& e = session.edit;
  ItemRecord& rec = e.item.record;
  e.item.guests = chosen;
  if (HAS_MEMBER_EXCEPT(rec.owner, chosen)) rec.flags |= kItemHasGuests;
  else rec.flags &= static_cast<std::uint16_t>(~kItemHasGuests);
  e.description = PACK_DESCRIPTION_LINES(e);
  ConflictOptions changed;
  changed.force = true;  // the time stays, the people are new to it
  if (CHECK_CONFLICTS(session, rec, changed) != kConflictGoOn) return;
  if (SAVE_ITEM(session) && mark_view) SAVE_ON_FOLLOWING_DAYS(session, e.item.record);
}

bool same_entry(const ItemRecord& a, const ItemRecord& b) {
  return a.owner == b.owner && a.serial == b.serial && a.date == b.date && a.start_hour == b.start_hour &&
         a.start_minute == b.start_minute;
}

// "Will YOU be involved as well?" after a forward: N declines, Y, I or Enter accept, as the typed answer would;
// Esc leaves the copy unanswered. What the copy was when the key was pressed decides: no question for an
// e-note, an information-only or an imported copy, and in the new-entries form an imported, changed or done
// copy is kept instead. The answer goes to the copy as it is stored now.
ActionResult ask_involvement(Client& client, const ItemRecord& pressed, ItemRecord& now) {
  if (base_kind(client) == kENotes || information_copy(client, pressed)) return ActionResult::kListChanged;
  if (new_items_form(client) && (imported(pressed) || (pressed.flags & (kItemNotice | kItemDone))))
    return KEEP_ENTRY(client, now);
  if (imported(pressed)) return ActionResult::kListChanged;
  client.prompt.kind = kInvolvedPrompt;
  char answer[4] = {};
  if (ASK_ON_PROMPT_LINE(client, answer, 1) == 0) return ActionResult::kListChanged;
  return ANSWER_ENTRY(client, answer[0] == 'N' ? 'N' : 'Y');
}

}  // namespace

bool FORWARD_AS_GUEST(Client& client, const ItemRecord& entry, const UserSet& before, bool resources) {
  Session& session = client.session;
  const int me = session.client.current_user;
  OwnerChangeOptions options;
  options.test_conflicts = true;
  options.following_days = day_mark_mode(client) != 0;
  options.list = resources ? GuestList::kResources : GuestList::kPeople;
  if (!SAVE_OWNER_ITEM_CHANGE(session, entry, options)) return false;
  const ItemRecord saved = session.edit.item.record;
  const UserSet after = session.edit.item.guests;
  FORWARD_ITEM_TO_USERS(session, me, saved, after, before);
  MARK_ORIGINAL_READ(session, saved);
  return true;
}

ActionResult CHANGE_ENTRY_PEOPLE(Client& client, bool resources) {
  Session& session = client.session;
  ItemRecord* entry = highlighted(client);
  if (!entry) return ActionResult::kStay;
  if (entry->flags & kItemNotice) {
    SHOW_MESSAGE_BOX(client, kCannotModify, nullptr, client.colours.message);
    return ActionResult::kStay;
  }
  const ClientState& c = session.client;
  if (c.guest_access &&
      !GET_ENTRY_TEXT(session, c.logon_user, *entry, entry->owner, kDescriptionLines * kDescriptionLineLength).allowed) {
    SOUND_TWO_TONE(client);
    SHOW_INSUFFICIENT_RIGHTS(client);
    return ActionResult::kStay;
  }
  const auto& pick = resources ? client.day_view.pickers.select_group_members
                               : client.day_view.pickers.select_item_guests;
  if (!pick) {
    SHOW_NOT_AVAILABLE(client);
    return ActionResult::kStay;
  }
  // A guest without the change right, or with the restricted bit, sees the selection and changes nothing; so
  // does a guest of another owner's entry whom that owner does not let change his entries.
  const bool view_only =
      (c.guest_access && (!(c.guest_rights & kRightCreateModify) || (c.guest_rights & kRightShortDescriptions))) ||
      (entry->owner != c.current_user && !may_act_for(session, c.current_user, entry->owner, kRightCreateModify));
  std::optional<UserSet> guests;
  if (entry->flags & kItemHasGuests) guests = READ_ITEM_GUESTS(session, *entry);
  if (!guests) {
    guests = UserSet{};
    TOGGLE_BIT(guests->bits, entry->owner);
  }
  CLEAR_STATUS_LINE(client);
  // The pick list shows each guest's answer to the entry in the edit buffer.
  if (view_only || entry->owner == c.current_user) LOAD_EDIT_ITEM(client);
  if (view_only) {
    pick(client, *guests, true);
    return ActionResult::kListChanged;
  }
  if (entry->owner == c.current_user) {
    if (const std::optional<UserSet> chosen = pick(client, *guests, false)) change_own_people(client, *chosen);
    return ActionResult::kListChanged;
  }
  // Another owner's entry changes only through the engine's check of the owner's grant.
  const ItemRecord copy = *entry;
  if (!FORWARD_AS_GUEST(client, copy, *guests, resources) || resources) return ActionResult::kListChanged;
  // The owner's save gave every copy a new identity: the list is read again for the copy as it is stored now.
  const int row = client.day_view.current_row;
  RELOAD_DAY_PREVIEW(client);
  client.day_view.current_row = row;
  ItemRecord* now = highlighted(client);
  if (!now || !same_entry(*now, copy)) return ActionResult::kListChanged;
  return ask_involvement(client, copy, *now);
}

}  // namespace mrv::dos::ui

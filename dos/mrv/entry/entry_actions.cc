/*
 * Opens the entry form for a new entry, the user's own entry or a received one, and tells the day
 * view by an ActionResult what to do next. MODIFY_HIGHLIGHTED_ENTRY picks the path for the row the
 * bar is on, while CREATE_NEW_ENTRY prepares an empty edit buffer and goes by the kind. The paths
 * share the session's one edit buffer: it is loaded first, then the form is drawn, fields are
 * asked and the edit loop runs. The two change paths take the item's lock before loading and hold
 * it until they return. The EntryEdit that comes back says whether something was stored and
 * whether the repeat screens follow.
 */
#include "dos/mrv/entry/entry_actions.h"

#include <utility>

#include "dos/mrv/dayview/day_actions.h"
#include "dos/mrv/dayview/item_list.h"
#include "dos/mrv/dayview/item_text.h"
#include "dos/mrv/dayview/preview.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/mrv/entry/description_editor.h"
#include "dos/mrv/entry/entry_fields.h"
#include "dos/mrv/entry/entry_save.h"
#include "dos/mrv/entry/repeated_changes.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/input/client_keys.h"
#include "store/base/bitmap.h"
#include "store/base/scratch_sets.h"
#include "store/books/book_writer.h"
#include "store/books/edit_buffer.h"
#include "store/edit/item_lock.h"
#include "store/exchange/remote_guest_index.h"
#include "store/users/access_rights.h"
#include "store/users/activity_queue.h"

namespace mrv::dos::ui {

namespace {

constexpr std::uint16_t kENoteNotice = 8, kItemNotice16 = 16;
// Priorities are kept as digit characters, so this is 53 and not 5.
constexpr std::uint8_t kMiddlePriority = '5';

ItemRecord* highlighted(Client& client) {
  return item_rows(client.session).GET_ITEM_ROW(client.day_view.current_row);
}

// Another user holds the entry: the refusal.
ActionResult refuse_in_use(Client& client) {
  SOUND_TWO_TONE(client);
  SHOW_DATA_IN_USE(client);
  return ActionResult::kStay;
}

// The remote-guest index of the entry being edited goes with the edit.
class GuestIndexScope {
 public:
  explicit GuestIndexScope(Session& session) : session_(session) {}
  // Runs at every return of the function that holds the scope, early ones included. Copying is
  // ruled out so that the index is discarded only once.
  ~GuestIndexScope() { DISCARD_GUEST_INDEX(session_); }
  GuestIndexScope(const GuestIndexScope&) = delete;
  GuestIndexScope& operator=(const GuestIndexScope&) = delete;

 private:
  Session& session_;
};

// The entry's repeat answer as it is stored: loading it for the edit leaves the bit out.
void load_entry(Client& client, const ItemRecord& listed) {
  LOAD_EDIT_ITEM(client);
  EditBuffer& e = client.session.edit;
  // The bit goes back into both the edit record and the current item, so that the two agree about
  // it.
  const auto repeat = static_cast<std::uint16_t>(listed.flags2 & kItem2RepeatCopy);
  e.item.record.flags2 |= repeat;
  if (e.current_item) e.current_item->flags2 |= repeat;
  // An old repeat answer must not open the repeat screens by itself. The edit loop asks for them
  // only when this flag is set as well.
  e.repeat_requested = false;
}

// A task's date, priority and repeat answer on row 13: Tab and Enter go on, Shift-Tab back, Esc ends (0).
int ask_task_fields(Client& client) {
  int field = 0;
  for (;;) {
    std::uint16_t key = 0;
    switch (field) {
      case 0: key = EDIT_ENTRY_DATE(client); break;
      case 1: key = EDIT_PRIORITY(client); break;
      default: key = EDIT_REPEAT_ANSWER(client); break;
    }
    if (key == kFieldEsc) return 0;
    // Shift-Tab at the date goes round to the repeat answer. A forward key there ends the
    // questions with 1, even if the priority was never visited.
    if (key == kShiftTabEnds) field = field == 0 ? 2 : field - 1;
    else if (field == 2) return 1;
    else ++field;
  }
}

void draw_form(Client& client) {
  CLEAR_STATUS_LINE(client);
  // With a null entry the panel shows the edit buffer and not a record of the list.
  SHOW_ITEM_DETAILS(client, nullptr);
  DRAW_FORM_JUNCTIONS(client, false);
}

// The view after an entry asked for repeated copies: the entry kept for the repeat screens, the list read
// again, the entry shown, the menu next.
ActionResult hand_over_to_repeats(Client& client, const EntryEdit& edit) {
  // The record and the guests are copied into the day view because the EntryEdit is gone once the
  // action returns. The entry is then shown from that copy, as the list is read again in between.
  client.day_view.repeat_entry = edit.old_entry;
  client.day_view.repeat_guests = edit.stored_guests;
  RELOAD_DAY_PREVIEW(client);
  SHOW_ITEM_DETAILS(client, &client.day_view.repeat_entry);
  client.session.edit.repeat_requested = false;
  client.day_view.open_repeat_menu = true;
  return ActionResult::kEndView;
}

ActionResult change_own(Client& client, ItemRecord& entry) {
  Session& session = client.session;
  const int kind = base_kind(client);
  const bool mark_view = day_mark_mode(client) != 0;
  // Outside the manager mode a system-wide mark is refused before anything is locked or loaded.
  if (mark_view && (entry.flags & kItemSystemWide) && !client.day_view.manager_mode) {
    SHOW_SYSTEM_WIDE_ONLY(client);
    return ActionResult::kStay;
  }
  if (!mark_view && (entry.flags & kItemDayMark)) {
    SHOW_MODIFY_IN_MENU(client, mark_mode_of(entry));
    return ActionResult::kStay;
  }
  // A copy, because entry refers to a row of the list, which can change during the edit. The lock
  // and old_entry both need the values from before.
  const ItemRecord listed = entry;
  // Declared before the index scope and the scratch set, so it is destroyed after them: the entry
  // stays locked until the rest is cleaned up.
  ItemLockScope lock(session, listed);
  if (!lock.held()) return refuse_in_use(client);
  GuestIndexScope index(session);
  ScratchSet scratch = ALLOC_SCRATCH_SET(session);
  load_entry(client, listed);
  draw_form(client);
  EntryEdit edit;
  if (mark_view) {
    MODIFY_DAY_MARK(client);
    return ActionResult::kEndView;
  }
  if (kind == kAppointments) {
    edit = MODIFY_ENTRY(client);
  } else if (kind == kTasks) {
    edit = CHANGE_TASK(client);
  } else {
    // An e-note has no fields to ask, so the loop is run directly. It needs old_entry to see
    // whether the entry belonged to a series and whether its date changed.
    edit.old_entry = listed;
    RUN_ENTRY_EDIT_LOOP(client, edit);
  }
  // Tested before the ordinary result, since the repeat screens need the view to end for every
  // kind.
  if (edit.repeat_wanted) return hand_over_to_repeats(client, edit);
  return kind == kENotes ? ActionResult::kEndView : ActionResult::kListChanged;
}

// A received entry: the guest's alarm and his note on his own copy; the owner hears of a saved change.
ActionResult change_received(Client& client, ItemRecord& entry) {
  Session& session = client.session;
  const ItemRecord listed = entry;
  ItemLockScope lock(session, listed);
  if (!lock.held()) return refuse_in_use(client);
  // The loader is given no row, so the ring's current row is set to the highlighted one first.
  session.rings.items.current_row = client.day_view.current_row;
  EditLoadOptions options;
  options.personal_note = true;
  LOAD_ITEM_FOR_EDIT(session, options);
  EntryEdit edit;
  edit.guest_change = true;
  edit.old_entry = listed;
  SHOW_ITEM_DETAILS(client, nullptr, PanelForm::kGuestNote);
  // Kept to see after the loop whether the lead time was changed. Esc at that field leaves before
  // the loop, and nothing is written.
  const std::uint8_t alarm = session.edit.item.record.alarm;
  if (base_kind(client) == kAppointments && EDIT_ALARM_LEAD_TIME(client) == kFieldEsc) return ActionResult::kListChanged;
  RUN_ENTRY_EDIT_LOOP(client, edit);
  ItemRecord& r = session.edit.item.record;
  // The alarm and the note are settled apart. A changed alarm followed by Esc in the note still
  // rewrites the header, but no activity is posted to the owner.
  if (r.alarm != alarm) REWRITE_ITEM_HEADER(session, session.client.current_user, r);
  if (edit.stored)
    POST_ACTIVITY(session, r.owner, r, base_kind(client) == kENotes ? kENoteNotice : kItemNotice16, 0);
  return ActionResult::kListChanged;
}

}  // namespace

EntryEdit CREATE_TASK(Client& client) {
  Session& session = client.session;
  ItemRecord& r = session.edit.item.record;
  r.date = r.first_date = r.second_date = session.client.selected_date;
  r.start_hour = 0;
  // A task's start_minute holds its priority character. A new entry comes here with 0, which is
  // not a digit character, and so gets '5'.
  if (r.start_minute < '0' || r.start_minute > '9') r.start_minute = kMiddlePriority;
  draw_form(client);
  EntryEdit edit;
  // Esc in the fields skips the loop, and the caller gets an EntryEdit with nothing stored.
  if (ask_task_fields(client) == 1) RUN_ENTRY_EDIT_LOOP(client, edit);
  return edit;
}

EntryEdit CREATE_E_NOTE(Client& client) {
  draw_form(client);
  EntryEdit edit;
  RUN_ENTRY_EDIT_LOOP(client, edit);
  return edit;
}

EntryEdit CHANGE_TASK(Client& client) {
  Session& session = client.session;
  EditBuffer& e = session.edit;
  const ItemRecord old = e.item.record;
  EntryEdit edit;
  edit.old_entry = old;
  if (ask_task_fields(client) == 0) {
    // The fields write straight into the edit record, so Esc has to put the old one back before
    // the panel is drawn again.
    e.item.record = old;
    SHOW_ITEM_DETAILS(client, nullptr);
    return edit;
  }
  // A moved task is stored by the caller's own path; the loop stores the rest.
  const bool moved = !(e.item.record.date == old.date);
  // A task moved from the 3rd to the 5th runs in the modify mode: the loop's store step saves
  // nothing and only reports stored. The old record then goes into previous before
  // SAVE_ENTRY_CHANGE, whose result becomes the final stored. With the date unchanged the loop has
  // done the saving itself.
  edit.modify = moved;
  RUN_ENTRY_EDIT_LOOP(client, edit);
  if (moved && edit.stored && !edit.abandoned) {
    e.previous.record = old;
    edit.stored = SAVE_ENTRY_CHANGE(client, true);
  }
  return edit;
}

ActionResult MODIFY_HIGHLIGHTED_ENTRY(Client& client) {
  Session& session = client.session;
  ItemRecord* entry = highlighted(client);
  // A row without an entry starts a new one.
  if (!entry) return CREATE_NEW_ENTRY(client);
  if (entry->flags & kItemNotice) {
    SOUND_TWO_TONE(client);
    return ActionResult::kStay;
  }
  // A phone message opens in its own form, as Details does.
  if (entry->flags2 & kItem2EntryForm) return SHOW_ENTRY_DETAILS(client);
  // Being the owner is not enough: an entry with an originator offset is handled as received, even
  // if the user owns it.
  const bool own = entry->owner == session.client.current_user && entry->originator_offset == 0;
  return own ? change_own(client, *entry) : change_received(client, *entry);
}

ActionResult CREATE_NEW_ENTRY(Client& client) {
  Session& session = client.session;
  GuestIndexScope index(session);
  EditBuffer& e = session.edit;
  ItemRecord& r = e.item.record;
  // The preset serves once. Reading it also resets it, so the next new entry starts empty.
  if (std::exchange(client.day_view.create_preset, false)) {
    // A view or Suggest Time handed over the date, the start, the length and the guests: the steps begin at the
    // alarm lead time.
    const ItemRecord& preset = client.day_view.preset_entry;
    // The load comes first, since the preset's values are then written over the new entry it sets
    // up.
    LOAD_EDIT_ITEM(client, true);
    session.client.selected_date = preset.date;
    r.start_hour = preset.start_hour;
    r.start_minute = preset.start_minute;
    r.duration = preset.duration;
    e.item.guests = client.day_view.preset_guests;
    // The flag has to follow the preset guests, and the user himself does not count as one.
    if (HAS_MEMBER_EXCEPT(session.client.current_user, e.item.guests)) r.flags |= kItemHasGuests;
    e.start_given = e.end_given = true;
  } else {
    LOAD_EDIT_ITEM(client, true);
    // As the kinds' reset leaves a new entry here: at midnight for a quarter hour, until its fields are asked.
    r.start_hour = r.start_minute = 0;
    r.duration = 1;
  }
  CLEAR_DESCRIPTION_LINES(e);
  r.owner = static_cast<std::uint16_t>(session.client.current_user);
  e.repeat_requested = false;
  CLEAR_USER_SET(e.info_guests);
  EntryEdit edit;
  switch (base_kind(client)) {
    case kTasks: edit = CREATE_TASK(client); break;
    case kENotes: edit = CREATE_E_NOTE(client); break;
    default: edit = CREATE_APPOINTMENT(client); break;
  }
  if (edit.repeat_wanted) return hand_over_to_repeats(client, edit);
  return ActionResult::kListChanged;
}

bool EDIT_REPLY_NOTE(Client& client, ItemRecord& entry) {
  Session& session = client.session;
  const int row = client.day_view.current_row;
  ItemRecord* listed = highlighted(client);
  // Compares addresses and not contents: entry must be the highlighted row itself. For a copy or
  // another row nothing is opened, because the load below goes by the row number.
  if (listed != &entry) return false;
  session.rings.items.current_row = row;
  EditLoadOptions options;
  options.personal_note = true;
  LOAD_ITEM_FOR_EDIT(session, options);
  SHOW_ITEM_DETAILS(client, nullptr, PanelForm::kGuestNote);
  EntryEdit edit;
  edit.guest_change = true;
  edit.old_entry = entry;
  RUN_ENTRY_EDIT_LOOP(client, edit);
  return edit.stored;
}

void install_entry_screens(Client& client) {
  EntryScreens& screens = client.day_view.entries;
  // The table's functions hand the ActionResult on as a plain int.
  screens.modify = [](Client& c) { return static_cast<int>(MODIFY_HIGHLIGHTED_ENTRY(c)); };
  screens.create = [](Client& c) { return static_cast<int>(CREATE_NEW_ENTRY(c)); };
  screens.reply_note = EDIT_REPLY_NOTE;
}

}  // namespace mrv::dos::ui

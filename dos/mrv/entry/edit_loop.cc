/*
 * Runs the description editor again and again and turns the key that ended it into an action,
 * until one of these ends the loop. EditLoop::run gets the key from editor_key, which has by then
 * packed the lines into the edit buffer, and hands it to guest_form_key or ordinary_key.
 * Everything works on the session's single edit buffer, which the caller must have loaded before.
 * The store step goes through the conflict test, the question about repeated copies and the save;
 * in the modify mode it only sets flags in EntryEdit, and the caller acts on them.
 */
#include "dos/mrv/entry/edit_loop.h"

#include <cstring>

#include "dos/mrv/dayview/item_list.h"
#include "dos/mrv/dayview/item_text.h"
#include "dos/mrv/entry/description_editor.h"
#include "dos/mrv/entry/entry_forward.h"
#include "dos/mrv/entry/repeated_changes.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "store/answers/personal_notes.h"
#include "store/answers/rsvp_answers.h"
#include "store/base/bitmap.h"
#include "store/base/user_set.h"
#include "store/books/edit_buffer.h"
#include "store/items/save_item.h"
#include "store/schedule/conflicts.h"
#include "store/schedule/free_time.h"
#include "store/schedule/guest_sets.h"

namespace mrv::dos::ui {

namespace {

// Key words as the PC keyboard BIOS gives them: the scan code in the high byte, the character in
// the low one. Esc is 1 and 27; the function keys have a low byte of 0.
constexpr std::uint16_t kEscWord = 0x011B, kF4Word = 0x3E00, kF5Word = 0x3F00, kF8Word = 0x4200,
                        kF9Word = 0x4300, kF10Word = 0x4400;
// A key word has 16 bits and is never negative, so -1 in an int cannot be mistaken for a key.
constexpr int kAbandon = -1;
constexpr int kEntryTopic = 4;
constexpr int kInvitePrompt = 15, kPrivatePrompt = 28;
constexpr int kInviteRowOffset = 12, kPrivateRowOffset = 10;
constexpr int kForwardNoteCode = 7;
constexpr std::uint8_t kGuideDot = 250;
constexpr std::uint16_t kRepeatBits = kItem2Series | kItem2RepeatCopy;

int key_line_of(const Client& client, bool guest_change) {
  if (guest_change) return 14;
  switch (base_kind(client)) {
    case kTasks: return 12;
    case kENotes: return 13;
    default: return 10;
  }
}

// Only a typed Y or y is a yes. A prompt that returns 0 counts as a no, whatever the answer buffer
// holds.
bool yes_at(Client& client, int kind, int row_offset) {
  client.prompt.kind = kind;
  client.prompt.row_offset = row_offset;
  char answer[4] = {};
  return ASK_ON_PROMPT_LINE(client, answer, 1) != 0 && (answer[0] == 'Y' || answer[0] == 'y');
}

// The user numbers 1 to 1200 the set stands for, groups expanded.
UserSet people_of(Client& client, const UserSet& set) {
  UserSet expanded = EXPAND_GROUPS(client.session, client.session.client.current_user, set);
  // Bits above the last user number are cleared after the expansion, so that two sets can be
  // compared by their people alone. The toggle clears because it runs only on a bit that is set.
  for (int n = kLastUserNumber + 1; n < static_cast<int>(sizeof expanded.bits * 8); ++n)
    if (TEST_BIT(expanded.bits, n)) TOGGLE_BIT(expanded.bits, n);
  return expanded;
}

// Compares the bits as they stand. Both sets must come from people_of, or a group and its own
// members would count as different.
bool same_set(const UserSet& a, const UserSet& b) { return std::memcmp(a.bits, b.bits, sizeof a.bits) == 0; }

// A task's first line starts with its priority character and ">"; a new task's line holds only them.
void put_priority_mark(Client& client, EntryEdit& edit) {
  // A task keeps its priority in start_minute as a digit character: priority 5 is '5', which is
  // 53. If the line already starts with that character, neither the text nor text_changed is
  // touched.
  EditBuffer& e = client.session.edit;
  char* first = description_line(e, 0);
  const char priority = static_cast<char>(e.item.record.start_minute);
  if (first[0] == priority) return;
  const bool fresh = e.current_item == nullptr;
  // A stored line of two or more characters keeps its text and gets only its first two replaced:
  // "3>Call" becomes "5>Call". A new or shorter line is zeroed first, so the mark is followed by
  // the end of the text.
  if (fresh || std::strlen(first) < 2) {
    std::memset(first, 0, kDescriptionLineLength);
  }
  first[0] = priority;
  first[1] = '>';
  if (fresh) first[2] = 0;
  // A new priority alone must count as a change, or store would find nothing to write.
  edit.text_changed = true;
}

// Only the first line is gone through. The cast is needed because char may be signed, and 250
// would then read as -6 and never match.
void blank_guide_dots(EditBuffer& e) {
  char* first = description_line(e, 0);
  for (int i = 0; i < kDescriptionLineLength && first[i]; ++i)
    if (static_cast<std::uint8_t>(first[i]) == kGuideDot) first[i] = ' ';
}

class EditLoop {
 public:
  EditLoop(Client& client, EntryEdit& edit) : client_(client), edit_(edit), e_(client.session.edit) {}

  bool run();

 private:
  bool is_new() const { return e_.current_item == nullptr; }
  bool appointments() const { return base_kind(client_) == kAppointments; }
  int editor_key();
  bool guest_form_key(int key);
  // The ordinary form's key; true when the loop ends, with `result` its value.
  bool ordinary_key(int key, bool& result);
  bool store(bool& result);
  bool confirm_abort(bool& result);
  void pick(bool resources);
  void redraw_panel();

  Client& client_;
  EntryEdit& edit_;
  EditBuffer& e_;
  // Set once the invitation question was answered with yes, so a later F10 in the same run does
  // not ask again. After a no it stays false: if the conflict test then sends the user back to the
  // text, the next F10 asks once more.
  bool invited_ = false;
  bool picked_ = false;
};

int EditLoop::editor_key() {
  // Cleared before each pass, since the flag reports on one pass of the editor only. text_changed
  // gathers the passes and is not reset here.
  client_.editor.modified = false;
  const bool guest_enote = edit_.guest_change && base_kind(client_) == kENotes;
  const std::uint16_t key = EDIT_DESCRIPTION_LINES(client_, nullptr, guest_enote);
  if (client_.editor.modified) edit_.text_changed = true;
  int k = key == kEscWord ? kAbandon : key;
  // F10 or F5 on an empty description is treated like Esc. In the ordinary form confirm_abort then
  // ends the loop without a question; in the guest's form nothing is stored.
  if ((k == kF10Word || k == kF5Word) && DESCRIPTION_IS_EMPTY(e_)) k = kAbandon;
  // The dots are blanked before the lines are packed, so they do not get into the packed
  // description.
  if (is_new() && (k == kF10Word || k == kF5Word)) blank_guide_dots(e_);
  e_.description = PACK_DESCRIPTION_LINES(e_);
  ItemRecord& r = e_.item.record;
  // In the guest's form the lines hold the note and not the entry's text, so the length of the
  // entry's description must stay as it was.
  if (!edit_.guest_change) r.description_length = static_cast<std::uint16_t>(e_.description.size());
  if (is_new()) {
    r.owner = static_cast<std::uint16_t>(client_.session.client.current_user);
    r.flags &= static_cast<std::uint16_t>(~kItemDeleted);
  }
  return k;
}

void EditLoop::redraw_panel() {
  SHOW_ITEM_DETAILS(client_, nullptr, edit_.guest_change ? PanelForm::kGuestNote : PanelForm::kEntry);
  DRAW_FORM_JUNCTIONS(client_, edit_.guest_change);
}

// The guest's note on his own copy: F4 or F10 keep it (private or not), F8 forwards the entry.
bool EditLoop::guest_form_key(int key) {
  Session& session = client_.session;
  if (key == kAbandon) return true;
  if (key == kF4Word || key == kF10Word) {
    ItemRecord& r = e_.item.record;
    // The private bit is settled before SAVE_EDITED_TEXT, so the record already carries the answer
    // when the save runs.
    if (yes_at(client_, kPrivatePrompt, kPrivateRowOffset)) r.flags2 |= kItem2Private;
    else r.flags2 &= static_cast<std::uint16_t>(~kItem2Private);
    edit_.stored = true;
    SAVE_EDITED_TEXT(session);
    // The note's length and offset are copied to the listed record as well. Without this the list
    // would go on with the values from before the save.
    if (e_.current_item) {
      e_.current_item->accepted_or_note_length = r.accepted_or_note_length;
      e_.current_item->answers_or_note_offset = r.answers_or_note_offset;
    }
    MARK_ORIGINAL_READ(session, r);
    // The hook may not be installed, so it is tested before the call.
    if (r.originator_offset != 0 && session.hooks.forward_to_mail_addresses)
      session.hooks.forward_to_mail_addresses(session, r, kForwardNoteCode);
    return true;
  }
  if (key == kF8Word) {
    // The note is saved before the forwarding starts, and the loop then goes on.
    SAVE_EDITED_TEXT(session);
    rt::HIDE_CURSOR(client_.rt);
    FORWARD_ENTRY(client_);
    redraw_panel();
  }
  return false;
}

void EditLoop::pick(bool resources) {
  // Set here, guests_changed means that the guests changed while the text did not. With a changed
  // text, text_changed is enough to make store write.
  if (PICK_ENTRY_GUESTS(client_, resources) && !edit_.text_changed && !picked_) edit_.guests_changed = true;
  picked_ = true;
  redraw_panel();
}

bool EditLoop::confirm_abort(bool& result) {
  // With no text there is nothing to lose, so the loop ends without asking.
  if (DESCRIPTION_IS_EMPTY(e_)) {
    result = false;
    return true;
  }
  const std::uint16_t answer = CONFIRM_ABORT_CHANGES(client_);
  if (answer == 27) {
    // In the modify mode the caller does the storing, and this flag tells it to leave the entry
    // alone.
    if (edit_.modify) edit_.abandoned = true;
    result = false;
    return true;
  }
  if (answer == 13) return store(result);
  return false;
}

// The fields done: the conflict test, then the entry stored (or handed back to the caller in the modify mode).
bool EditLoop::store(bool& result) {
  Session& session = client_.session;
  ItemRecord& r = e_.item.record;
  const int me = session.client.current_user;
  // The test runs only for the user's own entries. In the modify mode it is left to the caller.
  if (!edit_.modify && r.owner == me) {
    ConflictOptions options;
    options.is_new = is_new();
    GuestPass stopped = GuestPass::kPeople;
    options.stopped_by = &stopped;
    if (CHECK_CONFLICTS(session, r, options) != kConflictGoOn) {
      // Set before the pick, so that the next F10 writes the entry whatever the picker returns.
      // The picker opened is the one for the pass that stopped the test, resources or people, and
      // the false result leads back to the editor.
      edit_.text_changed = true;
      pick(stopped == GuestPass::kResources);
      return false;
    }
  }
  const bool day_mark = day_mark_mode(client_) != 0;
  // An unchanged ordinary entry ends the loop with true but with edit_.stored still false, so
  // nothing is written and the caller can tell. New entries, day marks and entries with a repeat
  // bit go on even when unchanged.
  if (!(edit_.text_changed || edit_.stored_once || day_mark || (r.flags2 & kRepeatBits) || is_new() ||
        edit_.guests_changed)) {
    result = true;
    return true;
  }
  edit_.stored = true;
  if (!is_new() && in_series(edit_.old_entry)) {
    // On its old date the entry stays in its series, and the answer about the repeated copies
    // decides whether it counts as stored. Moved, say from the 5th to the 7th, it leaves the
    // series: the bits and the serial are cleared, its dates become the 7th and it is saved as a
    // single entry. A day mark keeps its own first and second date.
    if (r.date == edit_.old_entry.date) {
      if (!edit_.modify) {
        e_.previous.record = edit_.old_entry;
        edit_.stored = ASK_CHANGE_REPEATED_COPIES(client_, false);
      }
      result = true;
      return true;
    }
    r.flags2 &= static_cast<std::uint16_t>(~(kItem2Series | kItem2LastOfSeries | kItem2RepeatCopy));
    r.serial = 0;
    if (!(r.flags & kItemDayMark)) r.first_date = r.second_date = r.date;
  } else if (!(r.flags2 & kRepeatBits)) {
    r.flags2 &= static_cast<std::uint16_t>(~kItem2LastOfSeries);
    r.serial = 0;
  }
  // In the modify mode nothing is saved here and stored stays true as a request to the caller.
  // Otherwise it turns false when the save fails.
  if (!edit_.modify && !SAVE_ITEM_ENTRY(session)) edit_.stored = false;
  // The repeat bit alone is not enough, since an entry may have carried it before this edit; the
  // repeat must also have been asked for. old_entry is then overwritten with the record just
  // stored, because the repeat screens start from that one.
  if (edit_.stored && (r.flags2 & kItem2RepeatCopy) && e_.repeat_requested) {
    edit_.old_entry = r;
    edit_.stored_guests = e_.item.guests;
    edit_.repeat_wanted = true;
  } else if (!(r.flags2 & kItem2RepeatCopy)) {
    r.flags2 &= static_cast<std::uint16_t>(~(kItem2Series | kItem2LastOfSeries));
  }
  result = true;
  return true;
}

bool EditLoop::ordinary_key(int key, bool& result) {
  Session& session = client_.session;
  const int kind = base_kind(client_);
  const bool day_mark = day_mark_mode(client_) != 0;
  if (key == kF10Word) {
    // The owner in his own guest set does not count as company.
    const bool alone = !HAS_MEMBER_EXCEPT(e_.item.record.owner, e_.item.guests);
    // People of other servers picked in the directory count as guests too.
    if (!invited_ && !day_mark && alone && e_.item.record.remote_list_offset == 0 &&
        edited_remote_guests(session).empty()) {
      const bool yes = yes_at(client_, kInvitePrompt, kInviteRowOffset);
      if (yes) {
        invited_ = true;
        rt::HIDE_CURSOR(client_.rt);
        // A yes followed by no selection does not store: the user gets the abort question instead.
        if (!PICK_ENTRY_GUESTS(client_, false)) {
          redraw_panel();
          return confirm_abort(result);
        }
        edit_.guests_changed = edit_.text_changed = true;
        redraw_panel();
      }
    }
    return store(result);
  }
  if (key == kF5Word && (kind == kTasks || kind == kENotes)) {
    if (SAVE_ITEM_ENTRY(session)) {
      // A copy is needed because r below is the same record that clear_edit_item empties. Date,
      // priority and owner are carried over from it, and if the save fails the text stays for more
      // editing.
      const ItemRecord kept = e_.item.record;
      clear_edit_item(session);
      ItemRecord& r = e_.item.record;
      r.date = r.second_date = r.first_date = kept.date;
      r.start_minute = kept.start_minute;
      r.owner = kept.owner;
      // This must come before put_priority_mark, which takes an entry without a current item as
      // new and writes a bare mark on its first line.
      e_.current_item = nullptr;
      CLEAR_DESCRIPTION_LINES(e_);
      edit_.text_changed = false;
      if (kind == kTasks) put_priority_mark(client_, edit_);
      redraw_panel();
    }
    return false;
  }
  if (key == kF8Word || key == kF9Word) {
    if (day_mark && client_.day_view.manager_mode) return false;
    // Resources cannot be picked for tasks or in day mark mode 1; the key is then ignored.
    if (key == kF9Word && (day_mark_mode(client_) == 1 || kind == kTasks)) return false;
    rt::HIDE_CURSOR(client_.rt);
    pick(key == kF9Word);
    return false;
  }
  return confirm_abort(result);
}

bool EditLoop::run() {
  const bool guest = edit_.guest_change;
  // Cleared before put_priority_mark runs, because that may set text_changed.
  edit_.text_changed = edit_.stored = false;
  KeyLineGuard line(client_, key_line_of(client_, guest));
  HelpTopicGuard topic(client_, kEntryTopic);
  // Taken before any key is handled, as the measure for the comparison at the end.
  const UserSet kept_guests = people_of(client_, e_.item.guests);
  DRAW_FORM_JUNCTIONS(client_, guest);
  if (base_kind(client_) == kTasks && !guest) put_priority_mark(client_, edit_);
  bool result = true;
  for (;;) {
    const int key = editor_key();
    if (guest) {
      if (guest_form_key(key)) break;
      continue;
    }
    if (ordinary_key(key, result)) break;
  }
  if (edit_.modify) {
    // In the modify mode the caller needs to know of changed guests even when the text changed
    // too, which pick does not report. The comparison is by people, so swapping a group for
    // exactly its members is not found as a change here.
    if (edit_.abandoned) edit_.guests_changed = false;
    else if (!same_set(kept_guests, people_of(client_, e_.item.guests))) edit_.guests_changed = true;
  }
  rt::HIDE_CURSOR(client_.rt);
  client_.view.last_hook = nullptr;
  return result;
}

}  // namespace

bool PICK_ENTRY_GUESTS(Client& client, bool resources) {
  const GuestPickers& pickers = client.day_view.pickers;
  const auto& pick = resources ? pickers.select_group_members : pickers.select_item_guests;
  // Without an installed picker the user gets a message, and the result is the same as for no
  // selection.
  if (!pick) {
    SHOW_NOT_AVAILABLE(client);
    return false;
  }
  EditBuffer& e = client.session.edit;
  ItemRecord& r = e.item.record;
  const std::optional<UserSet> chosen = pick(client, e.item.guests, false);
  if (!chosen) return false;
  e.item.guests = *chosen;
  // The flag is cleared again when the owner is the only one left in the set.
  if (HAS_MEMBER_EXCEPT(r.owner, e.item.guests)) r.flags |= kItemHasGuests;
  else r.flags &= static_cast<std::uint16_t>(~kItemHasGuests);
  return true;
}

bool RUN_ENTRY_EDIT_LOOP(Client& client, EntryEdit& edit) { return EditLoop(client, edit).run(); }

}  // namespace mrv::dos::ui

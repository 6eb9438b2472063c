/*
 * Turns the dialog's controls and the engine's edit buffer into a stored item, and carries out the
 * buttons that end an opening or start the next item. A press enters at editor_button; the buttons
 * that go by save_path have the pending field taken first, then save_edited_item run, then the
 * result kept as the last saved item. save_edited_item compares the buffer with the previous
 * record, raises the change flags and picks one of three writers: an attached note, a rewritten
 * header for a review, or save_own. The flags have to be settled before that choice, since an
 * existing item without any of them is reported as saved with nothing written. The callers act on
 * the SaveOutcome: kSaved lets them close or go on, kRefused also sets save_refused, and kStayed
 * leaves the editor as it is.
 */
#include "win/shell/editor/item_editor_save.h"

#include <vector>

#include "platform/win/win16.h"
#include "store/answers/personal_notes.h"
#include "store/answers/rsvp_answers.h"
#include "store/answers/task_done.h"
#include "store/base/bitmap.h"
#include "store/base/guest_access.h"
#include "store/base/store_ui.h"
#include "store/base/texts.h"
#include "store/books/book_writer.h"
#include "store/books/edit_buffer.h"
#include "store/dates/dates.h"
#include "store/edit/delete_checked.h"
#include "store/edit/replace_item.h"
#include "store/edit/series_copies.h"
#include "store/items/day_mark_save.h"
#include "store/items/repeat_copies.h"
#include "store/items/save_item.h"
#include "store/marks/day_marks.h"
#include "store/schedule/conflicts.h"
#include "store/schedule/guest_sets.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_queue.h"
#include "store/users/name_table.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/editor/editor_controls.h"
#include "win/shell/editor/editor_support.h"
#include "win/shell/helpers/description_lines.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr int kDatePassedText = 224, kKeepDescriptionText = 1131;
// Nine lines of 75 characters with one closing byte each come to 9 * 76 = 684; a stored text is
// cut one byte below that, at 683.
constexpr std::size_t kDescriptionBytes = 684, kStoredLimit = 683, kLineLength = 75;
constexpr std::uint16_t kNoticeENote = 8, kNoticeItem = 16;

Session& session_of(ItemEditor& e) { return e.client.shell.session; }

bool line_end(char c) { return c == '\r' || c == '\n'; }

// The lines of the text, a run of line ends being one break, each broken at its last blank to fit 75
// characters; with the offset of each line's first character.
std::vector<std::pair<std::size_t, std::string>> fitted_lines(std::string_view text) {
  std::vector<std::pair<std::size_t, std::string>> lines;
  std::size_t i = 0;
  // An empty text gives no line. A run of line ends counts as one break, so blank lines between
  // paragraphs vanish and a break at the very end adds nothing.
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && !line_end(text[end])) ++end;
    std::size_t at = i;
    while (end - at > kLineLength) {
      // The search starts at the character after the 75th, so a blank there still allows a full
      // line. For 70 letters, a blank and 10 letters it finds offset 70. A blank at or before the
      // line's start is no use, and the word is then cut at 75 characters.
      std::size_t cut = text.rfind(' ', at + kLineLength);
      if (cut == std::string_view::npos || cut <= at) cut = at + kLineLength;
      lines.emplace_back(at, std::string(text.substr(at, cut - at)));
      // The blanks at the cut are skipped, so the next line and its recorded offset begin at a
      // word: 71 in the example above.
      at = cut;
      while (at < end && text[at] == ' ') ++at;
    }
    lines.emplace_back(at, std::string(text.substr(at, end - at)));
    while (end < text.size() && line_end(text[end])) ++end;
    i = end;
  }
  return lines;
}

std::uint16_t notice_of(const ItemEditor& e) { return e.kind == kENotes ? kNoticeENote : kNoticeItem; }

bool date_changed(const ItemRecord& a, const ItemRecord& b) { return a.date != b.date; }

}  // namespace

// Star and prefix go in before the tabs are expanded and the lines fitted, so they count towards
// both the 683 bytes and the 75 characters of the first line. The star stands behind the prefix: a
// private task of priority 7 becomes "7> *Report".
std::optional<std::string> stored_description(std::string_view text, int kind, char priority, bool is_private,
                                              std::size_t* lost) {
  std::string body(text);
  std::size_t shift = 0;
  // A star the user typed is not doubled. Then shift stays 0, because that star is a character of
  // the edit's own text and belongs in its offsets.
  if (is_private && (body.empty() || body[0] != '*')) {
    body.insert(body.begin(), '*');
    shift = 1;
  }
  std::string prefix;
  // The mask keeps the low seven bits, so a task kind that carries bit 0x80 gets its prefix too.
  if ((kind & 0x7F) == kTasks) prefix = std::string(1, priority) + "> ";
  std::string full = prefix + body;
  EXPAND_TABS(full, kDescriptionBytes);
  if (full.size() > kStoredLimit) full.resize(kStoredLimit);
  const auto lines = fitted_lines(full);
  if (lines.size() > static_cast<std::size_t>(kDescriptionLines)) {
    if (lost) {
      // Index 9 is the tenth line. Its offset counts the prefix and an added star, which the edit
      // does not show, so they are taken off: with "7> " and "*" an offset of 31 becomes 27.
      const std::size_t at = lines[kDescriptionLines].first;
      const std::size_t skipped = prefix.size() + shift;
      *lost = at > skipped ? at - skipped : 0;
    }
    return std::nullopt;
  }
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\r\n" : "") + lines[i].second;
  return SPLIT_DESCRIPTION_LINES(joined, joined.size());
}

namespace {

// Sets the packed bytes, the lines unpacked from them and the plain order 0 to 8 together, so that
// no lines or order of an earlier text stay beside the new bytes.
void put_description(ItemEditor& e, const std::string& packed) {
  EditBuffer& edit = session_of(e).edit;
  edit.description.assign(packed.begin(), packed.end());
  UNPACK_DESCRIPTION_LINES(edit.description, edit.lines);
  edit.line_order = {0, 1, 2, 3, 4, 5, 6, 7, 8};
}

// The edit's text into EditDescription, or, when it needs more lines than the item has, the editor kept open
// with the caret at the first character that would be lost.
bool take_description(ItemEditor& e, bool is_private) {
  ItemRecord& r = session_of(e).edit.item.record;
  // A task keeps its priority as a digit character in start_minute ('7' is 55); any other value
  // falls back to '4'. For the other kinds the value is passed too, but stored_description ignores
  // it.
  const char priority = r.start_minute >= '0' && r.start_minute <= '9' ? static_cast<char>(r.start_minute) : '4';
  std::size_t lost = 0;
  const std::optional<std::string> packed =
      stored_description(description_text(e.dlg, kEdDescription), e.kind, priority, is_private, &lost);
  if (!packed) {
    MessageBeep(0);
    HWND edit = GetDlgItem(e.dlg, kEdDescription);
    SetFocus(edit);
    // Win16's EM_SETSEL takes both ends in lParam; equal ends give a caret instead of a selection.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(lost, lost));
    return false;
  }
  put_description(e, *packed);
  return true;
}

// Anybody but the user among the guests or the FYI guests: the item keeps a guest set.
bool has_guests(Session& session) {
  // The user's own bit does not count: an item whose only guest is the user gets no guest flag
  // from here.
  const int me = session.client.current_user;
  for (const UserSet* set : {&session.edit.item.guests, &session.edit.info_guests})
    for (int u = 1; u < 1361; ++u)
      if (u != me && TEST_BIT(set->bits, u)) return true;
  return false;
}

// The toggle clears, because the bit has just been found set. Without that test it would invite
// the unused numbers instead.
void drop_unused_guests(Session& session) {
  UserSet& guests = session.edit.item.guests;
  for (int u = 1; u <= kLastUserNumber; ++u)
    if (TEST_BIT(guests.bits, u) && !IS_NUMBER_IN_USE(session, u)) TOGGLE_BIT(guests.bits, u);
}

// A note gets no star, no priority prefix and no refusal for too many lines: its text is cut at
// 683 bytes and split. The notice goes to the item's owner, not to the current user who wrote the
// note.
SaveOutcome save_note(ItemEditor& e) {
  Session& session = session_of(e);
  std::string text = description_text(e.dlg, kEdDescription);
  EXPAND_TABS(text, kDescriptionBytes);
  put_description(e, SPLIT_DESCRIPTION_LINES(text, std::min(text.size(), kStoredLimit)));
  SAVE_EDITED_TEXT(session);
  ItemRecord& r = session.edit.item.record;
  // The list's record is separate from the edit buffer, so the note's length and offset are copied
  // over to keep the two in agreement.
  if (e.item) {
    e.item->accepted_or_note_length = r.accepted_or_note_length;
    e.item->answers_or_note_offset = r.answers_or_note_offset;
  }
  MARK_ORIGINAL_READ(session, r);
  if (r.flags2 & kItem2Remote) e.client.stand_ins.ask("FORWARD_NOTE 7");
  POST_ACTIVITY(session, r.owner, r, notice_of(e), 0);
  return SaveOutcome::kSaved;
}

// The save of the user's own item or a new one.
SaveOutcome save_own(ItemEditor& e, bool existing) {
  Session& session = session_of(e);
  EditBuffer& edit = session.edit;
  ItemRecord& r = edit.item.record;
  // A copy, so that the old date and series flag are still at hand below, whatever the engine
  // calls do to the edit buffer.
  const ItemRecord previous = edit.previous.record;
  const DosDate today = session.clock.now().date;
  if (COMPARE_DATES(r.date, CompareMode::kBefore, today)) {
    // Today itself does not count as past. Esc leaves the editor as it was, No counts as a
    // refusal, and Yes goes on to the save.
    const int key = session.ui.show_message(text_by_number(kDatePassedText), {}, MessageKind::kQuestion);
    if (key == kKeyCancel) return SaveOutcome::kStayed;
    if (key != kKeyYes) return SaveOutcome::kRefused;
  }
  if (e.kind == kAppointments && !session.client.holiday_mode) {
    ConflictOptions conflicts;
    conflicts.is_new = !existing;
    conflicts.force = e.changes.moved || e.changes.guests;
    const int result = CHECK_CONFLICTS(session, r, conflicts);
    // Here the cancelled answer is the refusal, and the remaining answers short of going on merely
    // stay.
    if (result == kConflictCancelled) return SaveOutcome::kRefused;
    if (result != kConflictGoOn) return SaveOutcome::kStayed;
  }
  // The text is taken after the questions, so a save given up at one of them leaves the buffer's
  // description alone.
  if (!take_description(e, IsDlgButtonChecked(e.dlg, kEdPrivateBox) != 0)) return SaveOutcome::kStayed;
  r.owner = static_cast<std::uint16_t>(session.client.current_user);
  r.flags &= static_cast<std::uint16_t>(~kItemDeleted);
  if (has_guests(session)) r.flags |= kItemHasGuests;
  WaitCursor wait(session.ui);
  const bool replaced = existing && e.changes.changed;
  // A new date takes the item out of its series, and this must come before the flag is read for
  // the choice below. A new time on the same date keeps the flag, and the change then goes through
  // the repeated copies.
  if (existing && e.changes.moved && date_changed(r, previous)) {
    r.flags2 &= static_cast<std::uint16_t>(~(kItem2Series | kItem2LastOfSeries | kItem2RepeatCopy));
    r.serial = 0;
  }
  const bool series = existing && (r.flags2 & kItem2Series);
  bool saved = false;
  if (series) {
    saved = APPLY_TO_REPEATED_COPIES(session, r, replaced);
  } else if (replaced) {
    // An existing item whose flag "changed" is not raised, such as one with a new guest list
    // alone, skips this branch and is saved in place below.
    ReplaceOptions options;
    // The previous record is asked because r may just have lost its series flag above.
    options.tell_guests = !(previous.flags2 & kItem2Series);
    const ReplaceResult result = REPLACE_CHANGED_ITEM(session, options);
    if (result == ReplaceResult::kPutBack) {
      // The item is back as it was, under a new record the editor does not hold: it closes.
      e.item = nullptr;
      close_editor(e, kEditorDone);
      // kStayed although the editor is closed: it keeps save_path from recording a last saved item
      // and its callers from closing a second time.
      return SaveOutcome::kStayed;
    }
    saved = result == ReplaceResult::kReplaced;
  } else {
    saved = static_cast<bool>(SAVE_ITEM(session));
  }
  if (!saved) return SaveOutcome::kRefused;
  if (edit.repeat.kind != 0 && !CREATE_REPEATS(session)) return SaveOutcome::kRefused;
  e.changes.saved = true;
  // A kind left here would make the copies again when the same buffer is saved once more after
  // "&Ok New".
  edit.repeat.kind = 0;
  return SaveOutcome::kSaved;
}

}  // namespace

SaveOutcome save_edited_item(ItemEditor& e) {
  Session& session = session_of(e);
  EditBuffer& edit = session.edit;
  ItemRecord& r = edit.item.record;
  const int me = session.client.current_user;
  const bool existing = !e.is_new() && e.item;
  // Comes before anything is touched. Attaching a note to another user's item does not need the
  // right to create and modify.
  if (guest_lacks_right(session, kRightCreateModify) && !e.attached_note_mode) {
    SHOW_GUEST_DENIED(session);
    return SaveOutcome::kStayed;
  }
  // The entry is found by description offset and owner, so it goes while r still holds the values
  // of the stored item.
  if (e.kind != kENotes && existing) REMOVE_ACTIVITY(session, me, r.description_offset, r.owner);
  drop_unused_guests(session);
  if (edit.day_mark_kind == kMarkSpecialDay) {
    // Groups are expanded first because the loop below looks at user numbers alone; then every
    // guest of a special day is an FYI guest as well.
    for (UserSet* set : {&edit.item.guests, &edit.info_guests}) *set = EXPAND_GROUPS(session, me, *set);
    for (int u = 1; u <= kLastUserNumber; ++u)
      if (TEST_BIT(edit.item.guests.bits, u)) TEST_AND_SET_BIT(edit.info_guests, u);
  }
  if (e.kind == kENotes) r.second_date = session.clock.now().date;
  // The start time is compared for appointments alone: a task keeps its priority in start_minute,
  // and a new priority is no move.
  const ItemRecord& previous = edit.previous.record;
  const bool mark = edit.day_mark_kind != 0;
  if (existing && (r.date != previous.date || (mark && r.second_date != previous.second_date) ||
                   (e.kind == kAppointments && (r.start_hour != previous.start_hour ||
                                                r.start_minute != previous.start_minute)) ||
                   r.duration != previous.duration))
    e.changes.moved = e.changes.changed = e.changes.description = true;
  if (mark) {
    // A last day before the first is raised to it: a mark that starts on the 12th and ends on the
    // 10th becomes a mark of the 12th.
    r.second_date = COMPARE_DATES(r.second_date, CompareMode::kBefore, r.date) ? r.date : r.second_date;
    if (CHECK_OVERLAP_RULES(session, me, r.date, r.second_date, mark_first_day(previous), previous.second_date))
      return SaveOutcome::kStayed;
    r.mark_kind = static_cast<std::uint16_t>(edit.day_mark_kind);
    r.flags |= kItemDayMark;
  }
  // TOGGLE_ITEM_DONE flips the state, so it is called just when box and flag differ.
  if (e.kind == kTasks && existing && (IsDlgButtonChecked(e.dlg, kEdDoneBox) != 0) != ((r.flags & kItemDone) != 0))
    TOGGLE_ITEM_DONE(session, r);
  const bool box = IsDlgButtonChecked(e.dlg, kEdPrivateBox) != 0;
  // The private state has two homes: a flag in the record for an attached note, the leading star
  // of the text for an own item. For the star it is enough to raise "changed"; save_own passes the
  // box to stored_description.
  if (e.attached_note_mode) {
    const bool was = (r.flags2 & kItem2Private) != 0;
    if (box != was) {
      r.flags2 = static_cast<std::uint16_t>(r.flags2 ^ kItem2Private);
      e.changes.changed = true;
    }
  } else if (box != e.changes.private_marker) {
    e.changes.changed = true;
  }
  // An existing item without any change needs no write, and the answer kSaved lets the editor
  // close. A new item goes on in any case.
  if (!e.changes.changed && !e.changes.guests && !e.changes.lead_time && !e.changes.description && existing)
    return SaveOutcome::kSaved;
  if (e.attached_note_mode) return save_note(e);
  if (e.review_only_mode) {
    REWRITE_ITEM_HEADER(session, me, r);
    return SaveOutcome::kSaved;
  }
  return save_own(e, existing);
}

namespace {

// The path "&Ok", "Ok-&Done", "&OK-Active" and "Appt." share; true when saved (the editor then closes).
bool save_path(ItemEditor& e) {
  SendMessage(e.dlg, MSG_EDITOR_PRE_SAVE, 0, 0);
  // Taking the focus away sends EN_KILLFOCUS from the field being typed in, on which its value is
  // taken. Without this the save could miss the last entry.
  SetFocus(GetDlgItem(e.dlg, e.kind == kENotes ? kEdOkDone : IDOK));
  e.save_refused = false;
  // The messages above run other handlers, which may have closed the dialog; its controls must not
  // be used after that.
  if (!IsWindow(e.dlg)) return false;
  const SaveOutcome outcome = save_edited_item(e);
  if (outcome == SaveOutcome::kRefused) {
    e.save_refused = true;
    // A new item stays new; an existing one keeps its mode while its old record stands.
    if (e.is_new()) {
      // A refused save may have got part of the way. Its serial and series marks are dropped with
      // the chosen repeat, so that the next try stores a single fresh item.
      EditBuffer& edit = session_of(e).edit;
      edit.current_item = nullptr;
      edit.repeat.kind = 0;
      edit.item.record.serial = 0;
      edit.item.record.flags2 &= static_cast<std::uint16_t>(~(kItem2Series | kItem2RepeatCopy));
      InvalidateRect(GetDlgItem(e.dlg, kEdRepeatShown), nullptr, TRUE);
    }
    return false;
  }
  if (outcome != SaveOutcome::kSaved) return false;
  EditBuffer& edit = session_of(e).edit;
  edit.last_saved = edit.item.record;
  e.client.last_saved.guests = edit.item.guests;
  e.client.last_saved.info_guests = edit.info_guests;
  // The text as the edit shows it, without priority prefix, star or fitted lines.
  e.client.last_saved.description = description_text(e.dlg, kEdDescription);
  return true;
}

void ok_new(ItemEditor& e) {
  Session& session = session_of(e);
  if (IS_DESCRIPTION_BLANK(e.dlg, kEdDescription)) {
    MessageBeep(0);
    return;
  }
  SendMessage(e.dlg, MSG_EDITOR_PRE_SAVE, 0, 0);
  // The answer is asked for before the save but used after it. Anything but Yes, Esc too, clears
  // the text and the guests.
  const bool keep = session.ui.show_message(LOAD_TEXT(e.client.shell, kKeepDescriptionText), {},
                                            MessageKind::kQuestion) == kKeyYes;
  if (!save_path(e)) return;
  // From here the buffer stands for a new item. With the old item, serial or series marks left in
  // it, the next save would be tied to the one just stored.
  e.switches.new_item_mode = true;
  EditBuffer& edit = session.edit;
  edit.current_item = nullptr;
  edit.item.record.serial = 0;
  edit.item.record.flags2 &= static_cast<std::uint16_t>(~(kItem2Series | kItem2RepeatCopy));
  e.item = nullptr;
  if (!keep) {
    reset_editor(e);
    e.switches.new_item_mode = true;
    reload_editor(e);
    return;
  }
  // The kept text belongs to a new item now, so the lock on the old one is given back and other
  // clients can open it.
  edit.lock.drop();
  const UserSet guests = edit.item.guests, info = edit.info_guests;
  e.changes = {};
  e.changes.changed = e.changes.description = true;
  edit.item.guests = guests;
  edit.info_guests = info;
  SetWindowText(e.dlg, e.kind == kTasks ? "Tasks  (Create)" : e.kind == kENotes ? "eNotes  (Create)"
                                                                                 : "Appointments  (Create)");
}

void delete_item(ItemEditor& e) {
  Session& session = session_of(e);
  if (!e.is_new() && e.item) {
    // The previous record names the item as stored; the edited one may already carry another date
    // or time. When nothing is deleted, the editor stays open.
    ItemRecord doomed = session.edit.previous.record;
    if (DELETE_ITEM_CHECKED(session, doomed, true, true) == kNothingDeleted) return;
    e.item = nullptr;
  }
  close_editor(e, e.kind == kENotes ? kEditorActive : kEditorDone);
}

}  // namespace

void editor_button(ItemEditor& e, int id) {
  Session& session = session_of(e);
  const int me = session.client.current_user;
  switch (id) {
    case IDOK:
      if (IS_DESCRIPTION_BLANK(e.dlg, kEdDescription)) {
        MessageBeep(0);
        return;
      }
      if (save_path(e)) close_editor(e, kEditorDone);
      return;
    case kEdOkDone:
      if (IS_DESCRIPTION_BLANK(e.dlg, kEdDescription)) {
        MessageBeep(0);
        return;
      }
      if (!save_path(e)) return;
      // After the save, because the record then holds the description offset under which the item
      // is stored.
      REMOVE_ACTIVITY(session, me, session.edit.item.record.description_offset, session.edit.item.record.owner);
      close_editor(e, kEditorDone);
      return;
    case kEdOkActive:
      if (IS_DESCRIPTION_BLANK(e.dlg, kEdDescription)) {
        MessageBeep(0);
        return;
      }
      if (!save_path(e)) return;
      POST_ACTIVITY(session, me, session.edit.item.record, kNoticeENote, 0);
      close_editor(e, kEditorActive);
      return;
    case kEdTaskAppt:
      // There is no check for a blank description here. The result asks the caller for a new
      // appointment.
      if (save_path(e)) close_editor(e, kEditorFollowUp);
      return;
    case kEdOkNew:
    case kEdOkNewTwin: ok_new(e); return;
    case kEdOkNext:
      // Goes straight to save_edited_item, so the last saved item and save_refused are left alone.
      if (save_edited_item(e) == SaveOutcome::kSaved) close_editor(e, kEditorActive);
      return;
    case kEdDelete: delete_item(e); return;
    case IDCANCEL: close_editor(e, e.kind == kENotes ? kEditorActive : kEditorDone); return;
    default: return;
  }
}

}  // namespace mrv::shell

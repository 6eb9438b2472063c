/*
 * Takes appointments and day marks from the asked fields through the text editor to the stored
 * entry, and answers small questions about work hours, resource groups and originators. The entry
 * routines share the session's one edit buffer: fields are asked first, then the edit loop runs.
 * The loop stores a new appointment itself, while the store of a changed one follows the loop. A
 * change copies the buffer at its start and puts that copy back when the user gives up or the
 * store fails.
 */
#include "dos/mrv/entry/entry_save.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "dos/mrv/dayview/item_list.h"
#include "dos/mrv/dayview/item_text.h"
#include "dos/mrv/entry/description_editor.h"
#include "dos/mrv/entry/entry_steps.h"
#include "dos/mrv/entry/repeated_changes.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "store/base/bitmap.h"
#include "store/base/scratch_sets.h"
#include "store/books/busy_map.h"
#include "store/books/edit_buffer.h"
#include "store/books/text_heap.h"
#include "store/exchange/remote_guest_index.h"
#include "store/dates/calendar.h"
#include "store/items/repeat_copies.h"
#include "store/items/save_item.h"
#include "store/marks/day_marks.h"
#include "store/schedule/conflicts.h"
#include "store/schedule/guest_sets.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/users/group_file.h"
#include "store/users/system_activity.h"

namespace mrv::dos::ui {

namespace {

const char* const kResourceConflict = " Sorry, resource conflicts, review assigned resources. ";
constexpr int kOriginatorNameAt = 12, kOriginatorNameLength = 18;

void show_calendar_at(Client& client, const DosDate& date) {
  client.session.client.selected_date = date;
  DRAW_MONTH_CALENDAR(client, date);
}

// What a change keeps to put back: the fields asked on row 13 and the nine lines.
struct KeptFields {
  explicit KeptFields(const EditBuffer& e)
      : record(e.item.record), guests(e.item.guests), lines(e.lines), order(e.line_order) {}
  void put_back(EditBuffer& e) const {
    e.item.record = record;
    e.item.guests = guests;
    e.lines = lines;
    e.line_order = order;
    // The packed text is not kept but built again from the lines, so the lines and their order
    // must be restored first.
    e.description = PACK_DESCRIPTION_LINES(e);
  }
  ItemRecord record;
  UserSet guests;
  std::array<DescriptionLine, kDescriptionLines> lines;
  std::array<int, kDescriptionLines> order;
};

// The marks of the entry steps end with the entry, however it ends.
class EntryStepMarks {
 public:
  explicit EntryStepMarks(EditBuffer& e) : e_(e) {}
  ~EntryStepMarks() { e_.start_given = e_.end_given = false; }
  EntryStepMarks(const EntryStepMarks&) = delete;
  EntryStepMarks& operator=(const EntryStepMarks&) = delete;

 private:
  EditBuffer& e_;
};

// The repeat bit counts as timing, so a change of the repeat answer alone is still stored. The
// alarm is left out; MODIFY_ENTRY compares it separately.
bool timing_changed(const ItemRecord& a, const ItemRecord& b) {
  return a.start_hour != b.start_hour || a.start_minute != b.start_minute || !(a.date == b.date) ||
         a.duration != b.duration || (a.flags2 & kItem2RepeatCopy) != (b.flags2 & kItem2RepeatCopy);
}

// The change of an appointment stored: its copies asked about when it belongs to a series.
bool store_change(Client& client, const ItemRecord& old, bool timing) {
  EditBuffer& e = client.session.edit;
  ItemRecord& r = e.item.record;
  // The store calls below find the entry as it was here, so it must be set before any of them.
  e.previous.record = old;
  const bool moved = !(r.date == old.date);
  r.flags &= static_cast<std::uint16_t>(~(kItemDeleted | kItemReopened));
  // The old record decides whether this is a series copy, since the edited one may have lost its
  // repeat bit. A copy moved to another date skips the question about the later copies.
  if (in_series(old)) {
    if (moved) return CHANGE_REPEATED_COPIES(client, false, true);
    return ASK_CHANGE_REPEATED_COPIES(client, false);
  }
  (void)timing;
  return SAVE_ENTRY_CHANGE(client, moved);
}

}  // namespace

EntryEdit CREATE_APPOINTMENT(Client& client) {
  Session& session = client.session;
  EditBuffer& e = session.edit;
  EntryStepMarks marks(e);
  EntryEdit edit;
  CLEAR_STATUS_LINE(client);
  ItemRecord& r = e.item.record;
  r.date = r.first_date = r.second_date = session.client.selected_date;
  SHOW_ITEM_DETAILS(client, nullptr);
  DRAW_FORM_JUNCTIONS(client, false);
  const bool day_mark = e.day_mark_kind != 0;
  if (day_mark) {
    r.flags |= kItemDayMark;
    r.mark_kind = static_cast<std::uint16_t>(e.day_mark_kind | kMarkDayMark);
    edit.modify = false;
  }
  // Both routes give 1 when the entry may go on to the editor; a day mark also has to pass the
  // overlap and resource checks.
  const int fields = day_mark ? DAY_MARK_ENTRY(client) : ASK_ENTRY_FIELDS(client);
  if (fields == 1) RUN_ENTRY_EDIT_LOOP(client, edit);
  // Stored or not, the buffer is left with the current user as its only guest, so no picked guests
  // carry over.
  CLEAR_USER_SET(e.item.guests);
  TEST_AND_SET_BIT(e.item.guests, session.client.current_user);
  return edit;
}

int DAY_MARK_ENTRY(Client& client) {
  Session& session = client.session;
  EditBuffer& e = session.edit;
  ItemRecord& r = e.item.record;
  HelpTopicGuard topic(client, kEntryChangeTopic);
  const DosDate first = r.date, last = r.second_date;
  show_calendar_at(client, r.date);
  // Restores the dates and redraws the panel, and returns 0 so that each refusal can return it
  // directly.
  const auto put_back = [&] {
    r.date = r.first_date = first;
    r.second_date = last;
    SHOW_ITEM_DETAILS(client, nullptr);
    return 0;
  };
  if (ASK_ENTRY_FIELDS(client) == 0) return put_back();
  r.first_date = r.date;
  const bool changing = e.current_item != nullptr;
  const DosDate none{};
  // A change passes the mark's old range along: a vacation of three days stretched to five
  // overlaps its own old days and must not be refused for that. A new mark passes empty dates.
  if (CHECK_OVERLAP_RULES(session, session.client.current_user, r.date, r.second_date, changing ? first : none,
                          changing ? last : none) != 0)
    return put_back();
  if (CHECK_GUEST_AVAILABILITY(session, r, e.item.guests) != 0) {
    SHOW_MESSAGE_BOX(client, kResourceConflict, nullptr, client.colours.message);
    return put_back();
  }
  r.flags &= static_cast<std::uint16_t>(~kItemDeleted);
  r.accepted_or_note_length = 0;
  r.answers_or_note_offset = 0;
  return 1;
}

bool MODIFY_DAY_MARK(Client& client) {
  Session& session = client.session;
  EditBuffer& e = session.edit;
  const KeptFields kept(e);
  if (DAY_MARK_ENTRY(client) != 1) return false;
  EntryEdit edit;
  edit.modify = true;
  edit.old_entry = kept.record;
  // DAY_MARK_ENTRY restores the dates itself when it refuses; from here on the text may have
  // changed too, so the whole copy is put back.
  if (!RUN_ENTRY_EDIT_LOOP(client, edit) || edit.abandoned || !edit.stored) {
    kept.put_back(e);
    return false;
  }
  // The new mark goes in as a new one; only then do the old days go, and the old mark comes back if it fails.
  ItemRecord old = kept.record;
  e.current_item = nullptr;
  // With no current item and serial 0 the buffer counts as a new entry instead of a change of the
  // old mark.
  e.item.record.serial = 0;
  DELETE_DAY_MARK(session, old);
  if (SAVE_ITEM_ENTRY(session)) {
    MARK_APPOINTMENTS_CHANGED(session);
    return true;
  }
  // The old mark returns with its own record and text but is saved as a new entry, because its
  // days were already deleted. The result is false, as the change itself was not made.
  kept.put_back(e);
  e.current_item = nullptr;
  SAVE_ITEM_ENTRY(session);
  return false;
}

EntryEdit MODIFY_ENTRY(Client& client) {
  Session& session = client.session;
  EditBuffer& e = session.edit;
  EntryStepMarks marks(e);
  HelpTopicGuard topic(client, kEntryChangeTopic);
  const KeptFields kept(e);
  const ItemRecord old = e.item.record;
  show_calendar_at(client, old.date);
  EntryEdit edit;
  // Set before the fields are asked; the marks object resets it on every way out.
  e.start_given = true;
  if (ASK_ENTRY_FIELDS(client) == 0) {
    kept.put_back(e);
    SHOW_ITEM_DETAILS(client, nullptr);
    return edit;
  }
  const bool timing = timing_changed(e.item.record, old);
  // Each round starts with fresh results but the same buffer, so an answer other than going on at
  // the conflict test returns the user to his text as typed.
  for (;;) {
    edit = EntryEdit{};
    edit.modify = true;
    edit.old_entry = old;
    RUN_ENTRY_EDIT_LOOP(client, edit);
    if (edit.abandoned) {
      kept.put_back(e);
      SHOW_ITEM_DETAILS(client, nullptr);
      return edit;
    }
    const bool edited = edit.text_changed || e.item.record.alarm != old.alarm;
    // Nothing differs from the stored entry, so neither the conflict test nor a store is needed. A
    // change of the alarm alone does go on, through the test above.
    if (!edited && !timing && !edit.guests_changed) return edit;
    ConflictOptions options;
    options.force = true;
    if (CHECK_CONFLICTS(session, e.item.record, options) == kConflictGoOn) break;
  }
  ItemRecord& r = e.item.record;
  // On a guest's copy these two fields hold the length and place of his note; the changed entry
  // starts with both empty.
  r.accepted_or_note_length = 0;
  r.answers_or_note_offset = 0;
  edit.stored = store_change(client, old, timing);
  if (edit.stored) MARK_APPOINTMENTS_CHANGED(session);
  else kept.put_back(e);
  DISCARD_GUEST_INDEX(session);
  return edit;
}

int SAVE_EDITED_ENTRY(Client& client, bool last_copy) {
  return SAVE_REPEAT_COPY(client.session, last_copy) ? 1 : 0;
}

bool IS_IN_WORK_HOURS(Client& client, int user, const ItemRecord& entry) {
  Session& session = client.session;
  WorkHours hours{};
  // A user without stored work hours counts as working at any time.
  if (READ_WORK_HOURS(session, user, hours) == 0) return true;
  // The map marks quarter hours outside work. With work from 9:00 to 17:00 the free slots are 36
  // to 67: 9:00 for 32 quarters fits exactly, while 16:30 for 3 quarters reaches slot 68 and gives
  // false.
  SlotMap map = hours.nonwork[GET_WEEKDAY(entry.date)];
  return TEST_AND_SET_ITEM_SLOTS(session, user, map, make_hour_minute(entry.start_hour, entry.start_minute),
                                 entry.duration, false);
}

bool IS_RESOURCE_GROUP(Client& client, int number) {
  const int index = number - kFirstGroupNumber;
  // The bounds are tested before the table is read, so any number may be passed in.
  if (number <= kLastUserNumber || index < 0 || index >= kGroupTableSize) return false;
  const std::uint16_t flags = client.session.directory.groups.entries[index].flags;
  return (flags & kGroupDefined) && (flags & kGroupResources) && !(flags & kGroupPoolToggle);
}

std::string GET_REMOTE_ORIGINATOR_NAME(Client& client, const ItemRecord& entry) {
  // The name begins at byte 12, so a stored copy of 12 bytes or fewer has none.
  if (entry.originator_offset == 0 || entry.originator_length <= kOriginatorNameAt) return {};
  std::vector<std::uint8_t> copy(entry.originator_length, 0);
  if (!READ_ITEM_TEXT_SCRAMBLED(client.session, entry.owner, entry.originator_offset, copy)) return {};
  const auto from = copy.begin() + kOriginatorNameAt;
  // The name ends at its first zero byte, at 18 characters or at the end of the copy, whichever
  // comes first: a copy of 20 bytes leaves at most 8 characters.
  const auto to = from + std::min<std::ptrdiff_t>(kOriginatorNameLength, copy.end() - from);
  return std::string(from, std::find(from, to, 0));
}

}  // namespace mrv::dos::ui

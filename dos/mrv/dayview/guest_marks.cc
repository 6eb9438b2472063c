/*
 * Works out what a selected guest has answered and draws it as a few characters after his name. A
 * group is summed up over its members, a person is looked up in his own book, and for a new entry
 * the busy map and the information set decide. The resulting status number becomes a letter and
 * detail-line bits, which the draw call stores in the marks. All of this reads the edit buffer and
 * the client's item kind, so both must be set before drawing.
 */
#include "dos/mrv/dayview/guest_marks.h"

#include "dos/mrv/dayview/item_list.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/bitmap.h"
#include "store/base/slot_map.h"
#include "store/books/busy_map.h"
#include "store/books/item_lookup.h"
#include "store/directory/name_walk.h"
#include "store/items/remove_item.h"
#include "store/schedule/guest_sets.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"

namespace mrv::dos::ui {

namespace {

constexpr std::uint8_t kMiddleDot = 250;
constexpr int kAccepted = 1, kDeclined = 2, kNoAnswer = 4, kUnavailable = 8, kDeletedIt = 16, kDoneIt = 32,
              kWillBeInformed = 128, kInformedRead = 512;

// The range is tested before the bit, so 0 or 1361 counts as not in the set instead of reading
// outside it.
bool in_set(const UserSet& set, int n) { return n >= 1 && n <= kLastNameNumber && TEST_BIT(set.bits, n); }

bool fyi_in_use(const NameMarks& marks) { return marks.fyi != nullptr; }
bool in_fyi(const NameMarks& marks, int n) { return marks.fyi != nullptr && in_set(*marks.fyi, n); }

// Status 16, no copy: "deleted" for a stored guest or where no information set decides, else the set's answer.
int missing_copy_status(Session& session, int entry, const NameMarks& marks) {
  const EditBuffer& e = session.edit;
  if (!fyi_in_use(marks) || in_set(e.loaded_guests, entry)) return kDeletedIt;
  return in_fyi(marks, entry) ? kWillBeInformed : kNoAnswer;
}

// A new entry has no copies to sum up, so only the information set is asked. Otherwise two summary
// results are translated and the rest pass through unchanged, which means the summary's numbers
// must agree with the answer codes above.
int group_status(Session& session, int group, const NameMarks& marks) {
  if (marks.new_entry) return in_fyi(marks, group) ? kWillBeInformed : kNoAnswer;
  UserSet members{};
  READ_GROUP_MEMBERS(session, session.edit.item.record.owner, group, members);
  const GuestSummary summary = GET_GUEST_SUMMARY(session, members, session.edit.item.record);
  if (summary.status == kCopiesMissing) return missing_copy_status(session, group, marks);
  return summary.status == kOnlyFyiUnanswered ? kWillBeInformed : summary.status;
}

bool busy_at_entry_time(Session& session, int person) {
  const ItemRecord& r = session.edit.item.record;
  // Only an appointment with a duration takes up time; for anything else the busy map is not even
  // built.
  if ((session.client.item_kind & ~kNewItemsBit) != kAppointments || r.duration == 0) return false;
  const SlotMap map = GET_DAY_BUSY_MAP(session, person, r.date, BusyMode::kBookOnly);
  // The day is cut into quarter hours: a start at 10:30 is slot 10 * 4 + 30 / 15 = 42. A result of
  // 0 means the stretch is not entirely free.
  return TEST_SLOTS_FREE(map.bits, r.start_hour * 4 + r.start_minute / 15, r.duration) == 0;
}

// The note of a guest's copy, as the person at the keyboard may see it: a private note only for the entry's
// owner and its writer.
std::uint8_t note_mark(Session& session, int person, const ItemRecord& copy) {
  const ItemRecord& r = session.edit.item.record;
  if (person == r.owner || copy.accepted_or_note_length == 0) return 0;
  const int viewer = session.client.logon_user;
  if ((copy.flags2 & kItem2Private) && viewer != r.owner && viewer != person) return 0;
  return (copy.flags2 & kItem2NoteRead) ? 14 : 13;
}

// For an entry that is already stored the answer is read from the flags of the person's own copy;
// a copy that cannot be found ends the work early, with no conflict and no note.
GuestAnswer person_answer(Session& session, int person, const NameMarks& marks) {
  GuestAnswer a;
  if (marks.new_entry) {
    a.conflict = busy_at_entry_time(session, person);
    // Without an information set everybody counts as to be informed; with one, only its members do
    // and the others show no answer.
    a.status = fyi_in_use(marks) && !in_fyi(marks, person) ? kNoAnswer : kWillBeInformed;
    return a;
  }
  const ItemRecord& r = session.edit.item.record;
  const FoundItem found = FIND_ITEM_IN_BOOK(session, person, r);
  if (!found.found) {
    a.status = missing_copy_status(session, person, marks);
    return a;
  }
  ItemRecord copy = found.record;
  a.conflict = found.overlap;
  // For the current user the edit buffer's flags replace those found in his book, so the marks
  // agree with the record being edited. The note length and done_by still come from the book copy.
  if (person == session.client.current_user) {
    copy.flags = r.flags;
    copy.flags2 = r.flags2;
  }
  a.note = note_mark(session, person, copy);
  const bool fyi_copy = copy.flags2 & kItem2Fyi;
  // The order of the tests matters: done wins over the rest, and an information copy is tested
  // before a plain acceptance, since the same accepted flag means 512 there and 1 otherwise.
  if ((copy.flags & kItemDone) && copy.done_by == person && (session.client.item_kind & ~kNewItemsBit) == kTasks)
    a.status = kDoneIt;
  else if (fyi_copy && (copy.flags & kItemAccepted)) a.status = kInformedRead;
  else if (fyi_copy) a.status = fyi_in_use(marks) && !in_fyi(marks, person) ? kNoAnswer : kWillBeInformed;
  else if (copy.flags & kItemAccepted) a.status = kAccepted;
  else if (copy.flags & kItemDeclined) a.status = kDeclined;
  else a.status = kNoAnswer;
  // Membership in the information set overrides an ordinary answer, so an accepted copy (1) turns
  // into 128. Done and informed-and-read stay, because they say more than that he will be
  // informed.
  if (in_fyi(marks, person) && a.status != kDoneIt && a.status != kInformedRead) a.status = kWillBeInformed;
  return a;
}

struct MarkText {
  std::uint8_t ch;
  std::uint16_t bits;
};

MarkText answer_mark(const Session& session, int entry, int status, const NameMarks& marks) {
  const bool e_notes = (session.client.item_kind & ~kNewItemsBit) == kENotes;
  const bool group = entry > kLastUserNumber;
  switch (status) {
    case kAccepted: return {static_cast<std::uint8_t>(e_notes ? 'R' : 'Y'), kShownAccepted};
    case kDeclined: return {'N', kShownDeclined};
    // A group without an answer shows a star only while the group column is on; otherwise it gets
    // the question mark a person gets.
    case kNoAnswer: return {static_cast<std::uint8_t>(group && (marks.mode & kGroupColumn) ? '*' : '?'), 0};
    case kUnavailable: return {'U', kShownDeclined};
    case kDeletedIt: return {'D', kShownDeleted};
    case kDoneIt: return {'!', kShownDone};
    case kWillBeInformed: return {'i', 0};
    case kInformedRead: return {'I', kShownAccepted};
    default: return {static_cast<std::uint8_t>(in_fyi(marks, entry) ? 'i' : ' '), 0};
  }
}

}  // namespace

GuestAnswer guest_answer_of(Session& session, int entry, const NameMarks& marks) {
  // A group carries no conflict and no note of its own, only the summary's status.
  if (entry > kLastUserNumber) return GuestAnswer{group_status(session, entry, marks), false, 0};
  return person_answer(session, entry, marks);
}

bool DRAW_GUEST_STATUS_ROW(Client& client, int cell, int entry, const UserSet& given, NameMarks& marks) {
  Session& session = client.session;
  OutputKeeper keep(client);
  const std::uint16_t flags = name_entry_flags(session, entry);
  const bool group = entry > kLastUserNumber && (flags & kGroupDefined);
  std::uint8_t colour = client.colours.list_normal;
  if (group) colour = (flags & kGroupList) ? client.colours.detail : client.colours.list_group;
  client.rt.screen.attribute = colour;
  // Clearing comes before the set is tested, so a name that was just deselected loses its old
  // marks as well.
  CLEAR_NAME_MARK(client, cell);
  const UserSet set = marks.expand_groups ? EXPAND_GROUPS(session, session.client.current_user, given) : given;
  // The entry number indexes both tables before in_set checks its range, so callers must pass at
  // most 1360.
  std::uint16_t& shown = marks.shown[static_cast<std::size_t>(entry)];
  marks.note[static_cast<std::size_t>(entry)] = 0;
  if (!in_set(set, entry)) {
    shown = 0;
    return false;
  }
  const ItemRecord& r = session.edit.item.record;
  const int x = GET_NAME_COLUMN_X(cell), y = GET_NAME_ROW_Y(cell);
  go_to(client, x, y);
  rt::PAINT_ATTRIBUTE_RIGHT(client.rt, kNameCellWidth);
  go_to(client, x + kNameMarkColumn, y);
  const bool owner = entry == r.owner && r.originator_offset == 0;
  rt::WRITE_CHAR(client.rt, (marks.mode & kConflictColumn) && owner ? 'O' : 'S');
  shown = kShownSelected;
  // From here each column that is switched on writes exactly one character, a dot when it has
  // nothing to say; leaving one out would shift the later marks to the left.
  if (marks.mode & kGroupColumn) {
    if (group) rt::WRITE_CHAR(client.rt, (flags & kGroupResources) && IS_POOL(flags) ? 'P' : 'G');
    else rt::WRITE_CHAR(client.rt, kMiddleDot);
  }
  const GuestAnswer answer = guest_answer_of(session, entry, marks);
  const bool appointments = (session.client.item_kind & ~kNewItemsBit) == kAppointments;
  if ((marks.mode & kConflictColumn) && appointments) {
    rt::WRITE_CHAR(client.rt, answer.conflict ? 'C' : kMiddleDot);
    if (answer.conflict) shown |= kShownConflict;
  }
  const MarkText mark = answer_mark(session, entry, answer.status, marks);
  // The bits are kept even when the answer column is off, so the detail line can still put the
  // answer into words.
  shown |= mark.bits;
  if (marks.mode & kAnswerColumn) {
    marks.note[static_cast<std::size_t>(entry)] = answer.note;
    if (answer.note) shown |= kShownNote;
    rt::WRITE_CHAR(client.rt, answer.note ? answer.note : kMiddleDot);
    rt::WRITE_CHAR(client.rt, mark.ch);
  } else {
    rt::WRITE_CHAR(client.rt, in_fyi(marks, entry) && (marks.mode & kInformationMarks) ? 'i' : kMiddleDot);
  }
  // A conflict is reported for appointments only, matching the column that shows it.
  return answer.conflict && appointments;
}

}  // namespace mrv::dos::ui

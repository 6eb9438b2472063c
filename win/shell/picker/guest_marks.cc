/*
 * Works out what a picker row shows for one user or group number. GUEST_MARKS first finds the
 * guest's state, from his copy of an existing item, from a summary of a group's members, or from
 * the sets and busy map of a new item, and then turns it into key letters and into the display
 * word states[n]. ENTRY_STATUS_TEXT builds its sentence from that word and the entry's selection
 * mark, so GUEST_MARKS has to run for an entry before its status text is asked for.
 * IN_OUT_STATUS_TEXT stands apart and uses only its arguments.
 */
#include "win/shell/picker/guest_marks.h"

#include <algorithm>

#include "store/base/bitmap.h"
#include "store/base/key_letters.h"
#include "store/base/slot_map.h"
#include "store/books/busy_map.h"
#include "store/books/item_lookup.h"
#include "store/directory/name_walk.h"
#include "store/items/remove_item.h"
#include "store/schedule/guest_sets.h"
#include "store/users/groups.h"
#include "store/users/selection_sets.h"

namespace mrv::shell {
namespace {

constexpr int kDirectoryGroup = 1265;
constexpr std::uint16_t kEntryResource = 0x0004, kEntrySystemWide = 0x0020;
constexpr std::uint16_t kEntryUnselectable = 0x0400, kEntryMailList = 0x8000;

// Key-letter codes.
enum Letter : int {
  kYes = 0, kNo = 1, kConflict = 2, kDone = 4, kInformedRead = 5, kInformed = 6, kDeleted = 8, kNoteRead = 9,
  kNote = 10, kUnavailable = 11, kGroupUnanswered = 13, kUnanswered = 15, kDot = 20, kOriginator = 21,
  kSelected = 22, kPool = 23, kGroup = 24
};

// An acting user above 0 takes precedence over the current user, so private notes and group
// lookups are judged by the person acting.
int viewer(const Session& session) {
  return session.client.acting_user > 0 ? session.client.acting_user : session.client.current_user;
}

// The new-items bit is masked off, since with it set a comparison with kTasks or kENotes would
// fail.
int kind(const Session& session) { return session.client.item_kind & ~kNewItemsBit; }

bool existing_item(const Session& session) { return session.edit.current_item != nullptr; }

bool has_remote_originator(const Session& session) { return session.edit.item.record.originator_offset != 0; }

// Users are indexed by their number, groups by their distance from kFirstGroupNumber; a number in
// neither range is ignored. Only the selection bit changes, the entry's other flags stay.
void mark_selected(Session& session, int n, bool on) {
  if (n >= 1 && n <= kLastUserNumber) {
    std::uint16_t& f = session.directory.names.entries[n].flags;
    f = on ? static_cast<std::uint16_t>(f | kSelectionMark) : static_cast<std::uint16_t>(f & ~kSelectionMark);
  } else if (n >= kFirstGroupNumber && n <= kTemporaryGroupNumber) {
    le16& f = session.directory.groups.entries[n - kFirstGroupNumber].flags;
    f = on ? static_cast<std::uint16_t>(f | kSelectionMark) : static_cast<std::uint16_t>(f & ~kSelectionMark);
  }
}

// The item's sets with their groups' members, read once for a row.
struct ExpandedSets {
  UserSet info;
  UserSet loaded;
};

// A guest's state from his copy of an existing item; nothing found: a missing copy (nullopt).
struct CopyState {
  bool found = false;
  GuestState state = GuestState::kUnanswered;
  bool note = false;
  bool note_read = false;
};

// The first matching test decides: done by this guest, informed, accepted, declined, else
// unanswered. conflict is written before the early return, so the caller gets it even when no copy
// is found.
CopyState state_of_copy(Session& session, int n, const ExpandedSets& sets, const GuestMarkOptions& options,
                        bool& conflict) {
  CopyState c;
  const ItemRecord& item = session.edit.item.record;
  const FoundItem found = FIND_ITEM_IN_BOOK(session, n, item);
  conflict = found.overlap;
  if (!found.found) return c;
  c.found = true;
  const ItemRecord& copy = found.record;
  const int v = viewer(session);
  // One field holds either answers or a note, so a nonzero offset in the owner's own record is not
  // taken for a note. A private note counts only for the owner and the guest: with Ann as viewer,
  // Bob's private note is treated as absent.
  c.note = copy.owner != n && copy.answers_or_note_offset != 0 &&
           (!(copy.flags2 & kItem2Private) || v == copy.owner || v == n);
  c.note_read = copy.flags2 & kItem2NoteRead;
  std::uint16_t flags = copy.flags, flags2 = copy.flags2;
  // On the current user's own row the edit buffer's flags win over the stored copy's. This
  // compares with current_user, not viewer(), so an acting user does not change it.
  if (n == session.client.current_user) {
    flags = item.flags;
    flags2 = item.flags2;
  }
  const bool informed_copy = (flags & kItemCurrentLayout) && (flags2 & kItem2Fyi);
  const bool in_info = TEST_BIT(sets.info.bits, n);
  if ((flags & kItemCurrentLayout) && copy.done_by == n)
    c.state = GuestState::kDone;
  else if (informed_copy && options.picker_running && !in_info && n != copy.owner)
    c.state = GuestState::kUnanswered;
  else if (informed_copy)
    c.state = (flags & kItemAccepted) ? GuestState::kInformedRead : GuestState::kInformed;
  else if (flags & kItemAccepted)
    c.state = GuestState::kAccepted;
  else if (flags & kItemDeclined)
    c.state = GuestState::kDeclined;
  // An item marked done turns only the guests still unanswered into done; an accepted or declined
  // answer stays visible.
  if (c.state == GuestState::kUnanswered && (item.flags & kItemDone)) c.state = GuestState::kDone;
  // While the picker runs, the information set being edited overrides the stored answer: a guest
  // whose copy says declined shows as informed once he is in that set. Done and already read are
  // kept.
  if (options.picker_running && in_info && c.state != GuestState::kDone && c.state != GuestState::kInformedRead)
    c.state = GuestState::kInformed;
  return c;
}

// kCopiesMissing is handled by the caller and must not arrive here. A status without a case
// becomes kOtherSummary, for which answer_letter falls back to the information or note letter.
GuestState state_of_summary(int status) {
  switch (status) {
    case kAllAccepted: return GuestState::kAccepted;
    case kSomeDeclined: return GuestState::kDeclined;
    case kResourceDeclined: return GuestState::kUnavailable;
    case kPending: return GuestState::kUnanswered;
    default: return GuestState::kOtherSummary;
  }
}

// A guest in the loaded set had the item before, so a missing copy means he deleted it. That test
// comes first, so a deleted copy is reported for an information-only guest too.
GuestState state_of_missing_copy(int n, const ExpandedSets& sets) {
  if (TEST_BIT(sets.loaded.bits, n)) return GuestState::kDeleted;
  return TEST_BIT(sets.info.bits, n) ? GuestState::kInformed : GuestState::kUnanswered;
}

// Time is counted in quarter hours: 10:30 gives slot 10 * 4 + 30 / 15 = 42. A duration of 0 still
// tests one slot, and a long one is cut at the end of the day. The inner min keeps the upper bound
// at 1 or more, because std::clamp needs a low bound no greater than the high one.
bool conflicts_on_new_item(Session& session, int n) {
  const ItemRecord& item = session.edit.item.record;
  if (n < 1 || n > kLastUserNumber) return false;
  const SlotMap busy = GET_DAY_BUSY_MAP(session, n, item.date);
  const int slot = item.start_hour * 4 + item.start_minute / 15;
  const int length = std::clamp<int>(item.duration, 1, kSlotsPerDay - std::min(slot, kSlotsPerDay - 1));
  return TEST_SLOTS_FREE(busy.bits, slot, length) == 0;
}

char letter(const Session& session, int code) { return GET_KEY_LETTER(session, code); }

// An accepted e-note gets the read letter instead of yes, and an unanswered group has its own
// letter unless the picker is running. The default case repeats note_letter for a guest who is not
// information only.
char answer_letter(const Session& session, GuestState state, bool group, bool running, char note_letter,
                   bool information_only) {
  switch (state) {
    case GuestState::kAccepted: return letter(session, kind(session) == kENotes ? kNoteRead : kYes);
    case GuestState::kDeclined: return letter(session, kNo);
    case GuestState::kUnavailable: return letter(session, kUnavailable);
    case GuestState::kUnanswered: return letter(session, group && !running ? kGroupUnanswered : kUnanswered);
    case GuestState::kDeleted: return letter(session, kDeleted);
    case GuestState::kDone: return letter(session, kDone);
    case GuestState::kInformed: return letter(session, kInformed);
    case GuestState::kInformedRead: return letter(session, kInformedRead);
    default: return information_only ? letter(session, kInformed) : note_letter;
  }
}

// Setting comes before clearing, so a bit named in both masks ends up cleared. With on 0x0080 and
// off 0x0100, a word of 0x0100 becomes 0x0080.
void set_bits(std::uint16_t& word, std::uint16_t on, std::uint16_t off) {
  word = static_cast<std::uint16_t>((word | on) & ~off);
}

}  // namespace

// The letters are appended in a fixed order: selected or originator, group kind if asked for,
// conflict, then note and answer, or a single information letter or dot. "S..rY" reads as
// selected, a person, no conflict, an unread note, accepted.
GuestMarks GUEST_MARKS(Session& session, const UserSet& given, std::uint16_t flags, int n, DisplayStates& states,
                       const GuestMarkOptions& options) {
  GuestMarks marks;
  // The upper limit is also the last index of states, so the indexing below stays in range.
  if (n <= 0 || n > kTemporaryGroupNumber) return marks;
  const int owner = viewer(session);
  const UserSet set = options.members_view ? EXPAND_GROUPS(session, owner, given) : given;
  // An entry outside the set loses its mark but keeps its old display word. That does not show,
  // because ENTRY_STATUS_TEXT ends before using the word when the entry is unselected.
  if (!TEST_BIT(set.bits, n)) {
    mark_selected(session, n, false);
    return marks;
  }
  const ItemRecord& item = session.edit.item.record;
  const bool group = n > kLastUserNumber;
  std::string& l = marks.letters;
  l += letter(session, (flags & kShowConflicts) && n == item.owner && !has_remote_originator(session) ? kOriginator
                                                                                                    : kSelected);
  mark_selected(session, n, true);
  if (flags & kShowGroupLetter) l += letter(session, !group ? kDot : IS_POOL_GROUP(session, n) ? kPool : kGroup);
  UserSet members{};
  if (group) READ_GROUP_MEMBERS(session, owner, n, members);

  ExpandedSets sets{EXPAND_GROUPS(session, owner, session.edit.info_guests),
                    EXPAND_GROUPS(session, owner, session.edit.loaded_guests)};
  const bool existing = existing_item(session);
  CopyState copy;
  bool missing = false;
  // Groups take this branch for new items as well as existing ones; only single users are told
  // apart by existing.
  if (group) {
    const GuestSummary summary = GET_GUEST_SUMMARY(session, members, item, IS_POOL_GROUP(session, n));
    marks.conflict = summary.conflict;
    if (summary.status == kCopiesMissing) missing = true;
    else marks.state = state_of_summary(summary.status);
  } else if (!existing) {
    // A new item has no copies to look up, so the conflict comes from the guest's busy map. The
    // state does not reach the letters, as kShowAnswers is dropped for new items below.
    marks.conflict = conflicts_on_new_item(session, n);
    marks.state = options.picker_running && !TEST_BIT(sets.info.bits, n) ? GuestState::kUnanswered
                                                                            : GuestState::kInformed;
  } else {
    copy = state_of_copy(session, n, sets, options, marks.conflict);
    if (copy.found) marks.state = copy.state;
    else missing = true;
  }
  if (missing) marks.state = state_of_missing_copy(n, sets);

  std::uint16_t& display = states[n];
  // Tasks and e-notes get a dot in the conflict place, and their kStateConflict bit is left as it
  // was.
  const bool shows_conflict = (flags & kShowConflicts) && kind(session) != kTasks && kind(session) != kENotes;
  l += letter(session, shows_conflict && marks.conflict ? kConflict : kDot);
  if (shows_conflict) set_bits(display, marks.conflict ? kStateConflict : 0, marks.conflict ? 0 : kStateConflict);
  // states outlives the call, so the bits of an earlier answer have to go before the new one is
  // entered.
  set_bits(display, 0, kStateAccepted | kStateDeclined | kStateHasNote);
  const bool deleted = existing && marks.state == GuestState::kDeleted;
  set_bits(display, deleted ? kStateDeleted : 0, deleted ? 0 : kStateDeleted);
  // f is a separate copy because the information branch below tests the caller's flags: a new item
  // loses the note and answer letters, yet kShowAnswers still brings its information letter.
  std::uint16_t f = flags;
  if (!existing || n == kDirectoryGroup) f &= static_cast<std::uint16_t>(~kShowAnswers);

  const bool information_only = TEST_BIT(sets.info.bits, n);
  if (f & kShowAnswers) {
    // copy keeps its defaults for groups and for guests without a copy, so their note letter is a
    // dot.
    const char note = letter(session, copy.note ? (copy.note_read ? kNoteRead : kNote) : kDot);
    l += note;
    if (copy.note) display |= kStateHasNote;
    display &= static_cast<std::uint16_t>(~kStateDone);
    l += answer_letter(session, marks.state, group, options.picker_running, note, information_only);
    switch (marks.state) {
      case GuestState::kAccepted:
      case GuestState::kInformedRead: set_bits(display, kStateAccepted, kStateDeclined); break;
      case GuestState::kDeclined:
      case GuestState::kUnavailable: set_bits(display, kStateDeclined, kStateAccepted); break;
      case GuestState::kDone: display |= kStateDone; break;
      case GuestState::kInformed: set_bits(display, 0, kStateAccepted | kStateDeclined); break;
      default: break;
    }
  } else if ((flags & kShowInfoLetter) || (flags & kShowAnswers)) {
    l += letter(session, information_only ? kInformed : kDot);
  } else {
    l += letter(session, kDot);
  }
  return marks;
}

// The sentence grows from fragments that bring their own leading space. Directories, unselectable,
// unselected and information-only entries return early, in that order, and so get no conflict,
// answer or note wording.
std::string ENTRY_STATUS_TEXT(Session& session, std::uint16_t flags, int n, const DisplayStates& states) {
  if (n <= 0 || n >= kTemporaryGroupNumber) return {};
  const std::uint16_t f = name_entry_flags(session, n);
  const std::uint16_t display = states[n];
  const bool group = n > kLastUserNumber;
  const bool selected = f & kSelectionMark;
  const bool resource = f & kEntryResource;
  std::string s;
  if (selected) s += "Selected";
  if (group) s += (f & kEntrySystemWide) ? " GLOBAL" : " LOCAL";
  if (group && (f & kEntryMailList)) return s + " Directory";
  if (group) s += IS_POOL(f) ? " Pool" : " Group";
  else s += resource ? " Resource" : " Person";
  if (f & kEntryUnselectable) return s + " unselectable now ";
  if (!selected) return s + " unselected";
  if (TEST_BIT(session.edit.info_guests.bits, n))
    return s + ((display & kStateAccepted) ? " has been Informed (read it) " : " will be informed ");
  const bool enote = kind(session) == kENotes;
  const bool note = display & kStateHasNote;
  bool conflict_written = false;
  if ((flags & kShowConflicts) && kind(session) == kAppointments && (display & kStateConflict)) {
    s += " has a conflict";
    s += (display & kStateAccepted) ? " but" : " and";
    conflict_written = true;
  }
  const ItemRecord& item = session.edit.item.record;
  if (flags & kShowAnswers) {
    const bool quiet = conflict_written && note;
    // The order of these tests sets what wins: an owner whose record counts as accepted reads "has
    // accepted", while on a new item, with no answer bits set, he reads "is originator".
    if (display & kStateAccepted) {
      if (resource) s += " is reserved for you";
      else if (enote) s += " has read it";
      else if (!quiet) s += " has accepted";
    } else if (display & kStateDeclined) {
      if (resource) s += " is unavailable";
      else if (!quiet) s += " has declined";
    } else if (n == item.owner && item.originator_offset == 0) {
      s += " is originator";
    } else if (display & kStateDeleted) {
      if (enote) s += " read and";
      s += " deleted it";
    } else if (display & kStateDone) {
      s += " has Done it";
    } else if (enote) {
      s += " hasn't read it";
    } else if (!resource) {
      s += " hasn't responded";
    }
  }
  if (note) s += ", Press <Enter> for NOTE";
  return s;
}

std::string IN_OUT_STATUS_TEXT(bool in, const std::uint8_t (&in_out)[42],
                               const std::function<std::string(HourMinute)>& format_time) {
  if (in) return "IN";
  auto text_from = [&](std::size_t from) {
    std::string t;
    // The array bound matters as much as the zero: a reason may fill all 40 bytes after the time
    // and then has no terminator.
    for (std::size_t i = from; i < sizeof in_out && in_out[i] != 0; ++i) t += static_cast<char>(in_out[i]);
    return t;
  };
  // An hour byte of 1 to 31 is a control code that ordinary text would not have in second place.
  // Text starting "Lu" has 117 there and is shown whole from byte 0, while {30, 14} before "Lunch"
  // gives the reason and 14:30.
  const int hour = in_out[1], minute = in_out[0];
  // The stepping-out dialog stores the return time (0 for none) ahead of the reason; a time out of range was
  // damaged on the way and is not shown.
  const bool time_field = (hour >= 1 && hour <= 31) || (hour == 0 && minute == 0 && in_out[2] != 0);
  if (!time_field) return "OUT " + text_from(0);
  std::string s = "OUT - " + text_from(2);
  if (hour >= 1 && hour <= 23 && minute <= 59) s += "  - RETURNING AT: " + format_time(make_hour_minute(hour, minute));
  return s;
}

}  // namespace mrv::shell

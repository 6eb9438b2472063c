/*
 * Lists the directory's entries in name order, shows each row's guest state and carries out a
 * choice on an entry. FILL_DIRECTORY_LIST walks the name index and stores the entry ids and key
 * flags of one page in DirRows, keeping only what DIR_ENTRY_LISTED lets through. While a group
 * file is current, DIR_ROW_LETTERS works a row's flags out anew and stores them, and
 * DIR_ROW_STATUS reads them from there, so the letters have to be made first. CHOOSE_DIR_ENTRY
 * changes the guest bits in session.edit or the selection index, and the next call for the letters
 * picks that up.
 */
#include "win/shell/dir_guests/dir_guest_rows.h"

#include <algorithm>
#include <vector>

#include "store/answers/status_codes.h"
#include "store/base/bitmap.h"
#include "store/base/errors.h"
#include "store/base/key_letters.h"
#include "store/base/slot_map.h"
#include "store/base/texts.h"
#include "store/dates/dates.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/directory/name_index.h"
#include "store/exchange/remote_guest_index.h"
#include "store/schedule/avail_remote.h"
#include "store/users/access_rights.h"
#include "store/users/name_table.h"

namespace mrv::shell {
namespace {

// Codes for GET_KEY_LETTER, which gives the character to show.
enum Letter : int { kConflictLetter = 2, kNoteLetter = 10, kDotLetter = 20, kOriginatorLetter = 21,
                    kSelectedLetter = 22 };

// The new-items bit is masked out, so comparisons with kTasks or kAppointments hold with or
// without it.
int item_kind(const Session& session) { return session.client.item_kind & ~kNewItemsBit; }
bool is_task(const Session& session) { return item_kind(session) == kTasks; }

DirEntry read_entry(Session& session, dosfs::Handle h, std::uint32_t id) {
  DirEntry e{};
  READ_DIR_ENTRY(session, h, id, e);
  return e;
}

// The name index of the run, opened for one call; failing to open it abandons the operation.
class NameIndex {
 public:
  explicit NameIndex(Session& session) : file_(session, 0) {
    index_ = OPEN_NAME_INDEX(session, nullptr, record_);
    if (!index_) {
      SHOW_INDEX_ERROR(session);
      throw AbandonOperation("the directory's name index cannot be opened");
    }
  }
  dosfs::Handle handle() const { return file_.handle(); }
  BTreeIndex& index() { return *index_; }

 private:
  DirFile file_;
  BTreeIndex record_;
  BTreeIndex* index_ = nullptr;
};

// The selection index (the current group file), none when no group file is selected or it cannot be opened.
class SelectionIndex {
 public:
  explicit SelectionIndex(Session& session) {
    if (session.group_files.current_group != 0) index_ = OPEN_GROUP_INDEX(session, nullptr, record_);
  }
  // A failed opening shows only as null here, so each caller has to test for it.
  BTreeIndex* get() { return index_; }

 private:
  BTreeIndex record_;
  BTreeIndex* index_ = nullptr;
};

// The key alone is not enough, since the test also needs the entry's flags; the entry is read from
// the file for each key.
bool listed(Session& session, const DirGuestOptions& options, dosfs::Handle h, const IndexKey& key) {
  if (key.record == 0) return false;
  return DIR_ENTRY_LISTED(session, options, key, read_entry(session, h, key.record));
}

// The key of the entry found exactly in the index; false when it is not there.
bool find_entry_key(Session& session, dosfs::Handle h, BTreeIndex& index, std::uint32_t id, IndexKey& key) {
  const DirEntry e = read_entry(session, h, id);
  key = make_dir_key(dir_name(e), id);
  return FIND_EXACT_KEY(key, index) == 1;
}

bool item_date_valid(Session& session) { return IS_VALID_DATE(session.range, session.edit.item.record.date); }

bool new_item(const Session& session) { return session.edit.current_item == nullptr; }

char letter(const Session& session, int code) { return GET_KEY_LETTER(session, code); }

std::string text(int n) { return std::string(text_by_number(n)); }

}  // namespace

// Remote scheduling narrows the list first: only peer users that are neither free entries nor mail
// addresses pass. The ownership test follows in every mode: entries without an owner and one's own
// are listed, another user's only with his card file right or in system management.
bool DIR_ENTRY_LISTED(Session& session, const DirGuestOptions& options, const IndexKey& key, const DirEntry& entry) {
  if (options.mode & kDirRemoteSchedule) {
    if (!(entry.flags & kDirPeerUser) || (entry.flags & (kDirFree | kDirMailAddress))) return false;
  }
  const int owner = key_owner(key);
  const int me = session.client.current_user;
  if (owner == 0 || owner == me || options.system_management) return true;
  return (GET_ACCESS_RIGHTS(session, me, owner) & kRightCardFile) != 0;
}

// Fills one page beginning with the entry start, or with the first in the index when start is 0 or
// its key is not found. Returns 0 when waiting input broke it off, with the rows found so far left
// in place, otherwise 1.
int FILL_DIRECTORY_LIST(Session& session, const DirGuestOptions& options, DirRows& rows, std::uint32_t start,
                        const std::function<bool()>& input_waiting) {
  CLEAR_DIR_ROWS(rows);
  for (int r = 0; r < DirRows::kRows; ++r) SET_DIR_ROW_FLAGS(rows, r, 0);
  NameIndex names(session);
  // Held to the end of the function, so it covers the deletions after the walk as well.
  DirLock lock(session, names.handle());
  BTreeIndex& index = names.index();
  IndexKey key{};
  bool have = false;
  if (start != 0) have = find_entry_key(session, names.handle(), index, start, key);
  if (!have) {
    REWIND_INDEX(index);
    have = GET_NEXT_KEY(key, index) == 1;
  }
  std::vector<IndexKey> without_entry;
  int row = 0;
  int result = 1;
  // The key in hand is handled before the next one is fetched, so the start entry itself can take
  // row 0.
  for (; have && row < DirRows::kRows; have = GET_NEXT_KEY(key, index) == 1) {
    if (input_waiting && input_waiting()) {
      result = 0;
      break;
    }
    if (key.record == 0) {
      // Keys with no entry behind them are collected and deleted after the loop, because deleting
      // during the walk would disturb the position GET_NEXT_KEY goes on from.
      without_entry.push_back(key);
      continue;
    }
    if (!listed(session, options, names.handle(), key)) continue;
    // A conflict bit in the key is dropped; DIR_ROW_LETTERS sets the row's conflict by its own
    // test against the item being edited.
    SET_DIR_ROW(rows, key.record, row++, static_cast<std::uint16_t>(key_flags(key) & ~kDirRowConflict));
  }
  for (const IndexKey& k : without_entry) DELETE_KEY(k, index);
  return result;
}

// Entries that are not listed are passed over without counting as steps. When the index ends early
// the last listed entry reached is returned: asked for 5 steps with 2 listed entries left, it
// gives the second. 0 means that there was none, or that the starting key was not found.
std::uint32_t STEP_LISTED_ENTRY(Session& session, const DirGuestOptions& options, std::uint32_t id, bool backward,
                                int count) {
  if (id == 0) return 0;
  NameIndex names(session);
  BTreeIndex& index = names.index();
  IndexKey key{};
  if (!find_entry_key(session, names.handle(), index, id, key)) return 0;
  std::uint32_t found = 0;
  for (int steps = 0; steps < count;) {
    if ((backward ? GET_PREV_KEY(key, index) : GET_NEXT_KEY(key, index)) != 1) break;
    if (!listed(session, options, names.handle(), key)) continue;
    found = key.record;
    ++steps;
  }
  return found;
}

// The position counts listed entries from 0, so 2 gives the third. A position past the end gives
// the last listed entry, and 0 comes back only when nothing is listed. Each call walks from the
// start of the index.
std::uint32_t LISTED_ENTRY_AT(Session& session, const DirGuestOptions& options, int position) {
  NameIndex names(session);
  BTreeIndex& index = names.index();
  REWIND_INDEX(index);
  IndexKey key{};
  std::uint32_t last = 0;
  int at = 0;
  while (GET_NEXT_KEY(key, index) == 1) {
    if (!listed(session, options, names.handle(), key)) continue;
    last = key.record;
    if (at++ == position) break;
  }
  return last;
}

// LOOKUP_DIR_NAME is tried only when the search finds nothing.
std::uint32_t FIND_TYPED_ENTRY(Session& session, const std::string& typed) {
  if (typed.empty()) return 0;
  if (std::uint32_t id = SEARCH_DIR_NAME(session, 0, nullptr, typed)) return id;
  return LOOKUP_DIR_NAME(session, 0, nullptr, typed, nullptr);
}

// Derived from the file size: 200 entries give 199, and an empty or unreadable file gives 1, so
// the range is never empty. Entries that are not listed count too; LISTED_ENTRY_AT answers
// positions beyond the listed ones with the last.
int DIR_SCROLL_END(Session& session) {
  DirFile file(session, 0);
  const auto size = dosfs::file_size(file.handle());
  const long entries = size.ok() ? static_cast<long>(size.value / kDirEntrySize) : 0;
  return static_cast<int>(std::max(1L, entries - 1));
}

// Tests the item's time against the entry's busy map for that one day. Without a valid date or a
// map there is nothing to compare, and the answer is no conflict.
bool REMOTE_GUEST_CONFLICTS(Session& session, std::uint32_t id) {
  const ItemRecord& item = session.edit.item.record;
  if (!item_date_valid(session)) return false;
  const std::vector<SlotMap> maps = BUILD_REMOTE_BUSY_MAP(session, id, item.date, item.date);
  if (maps.empty()) return false;
  // A start at 14:50 gives 14 * 4 + 3 = slot 59. Capping the slot at the last of the day keeps the
  // upper bound of the clamp below at 1 or more.
  const int slot = std::min(item.start_hour * 4 + item.start_minute / 15, kSlotsPerDay - 1);
  // The duration counts slots; it is at least one and is cut off at midnight.
  const int length = std::clamp<int>(item.duration, 1, kSlotsPerDay - slot);
  return TEST_SLOTS_FREE(maps.front().bits, slot, length) == 0;
}

// Gives the five marks of a row, or nothing when the row is empty or not selected. Without a
// current group file the flags from FILL_DIRECTORY_LIST are used as they are.
std::string DIR_ROW_LETTERS(Session& session, const DirGuestOptions& options, DirGuestRows& rows, int row) {
  const std::uint32_t id = GET_DIR_ROW_ID(rows.rows, row);
  if (id == 0) return {};
  std::uint16_t flags = GET_DIR_ROW_FLAGS(rows.rows, row);
  if (session.group_files.current_group != 0) {
    SelectionIndex selection(session);
    DirFile file(session, 0);
    DirEntry entry = read_entry(session, file.handle(), id);
    std::uint16_t key = 0;
    const bool in = selection.get() && GET_KEY_FLAGS(session, file.handle(), selection.get(), id, &entry, key) == 1;
    // Not in the selection index, or marked there as a local guest: the state then comes from the
    // item's guest bits, not from the key.
    if (!in || (key & kKeyLocalGuest)) {
      const int n = entry.user;
      SET_DIR_ROW_FLAGS(rows.rows, row, kDirRowLocalGuest);
      // The number is checked first because it indexes the bit map; entries without a local user
      // number fail here.
      if (n >= 1 && n <= kLastUserNumber && TEST_BIT(session.edit.item.guests.bits, n)) {
        GuestMarkOptions marks_options;
        marks_options.picker_running = true;
        return GUEST_MARKS(session, session.edit.item.guests, kShowConflicts | kShowAnswers | kShowInfoLetter, n,
                           rows.states, marks_options).letters;
      }
      // Clears the local-guest flag set above, since DIR_ROW_STATUS would otherwise go by it.
      SET_DIR_ROW_FLAGS(rows.rows, row, 0);
      return {};
    }
    flags = kDirRowSelected;
    if (!is_task(session) && item_date_valid(session)) {
      // A new item has no answers yet, so an appointment is tested for a conflict instead; an
      // existing item shows the remote guest's answer, where 2 is accepted and 4 declined.
      if (new_item(session)) {
        if (item_kind(session) == kAppointments && REMOTE_GUEST_CONFLICTS(session, id)) flags |= kDirRowConflict;
      } else {
        const int answer = GET_REMOTE_RSVP_STATUS(session, id, session.edit.item.record, std::string(dir_name(entry)));
        if (answer == 2) flags |= kDirRowAccepted;
        if (answer == 4) flags |= kDirRowDeclined;
      }
    }
    flags |= key;
    // Stored for DIR_ROW_STATUS, which only reads the flags.
    SET_DIR_ROW_FLAGS(rows.rows, row, flags);
  }
  if (!(flags & kDirRowSelected)) return {};
  const bool conflict = (flags & kDirRowConflict) && !is_task(session) && !options.list_editing;
  std::string l;
  // The order is fixed: originator or selected, a dot, conflict, note, answer status. A dot fills
  // the place of a mark that does not apply, so the columns line up.
  l += letter(session, (flags & kDirRowOriginator) ? kOriginatorLetter : kSelectedLetter);
  l += letter(session, kDotLetter);
  l += letter(session, conflict ? kConflictLetter : kDotLetter);
  l += letter(session, (flags & kDirRowNote) ? kNoteLetter : kDotLetter);
  l += letter(session, GET_DISPLAY_STATUS(session, flags));
  return l;
}

std::string DIR_ROW_STATUS(Session& session, const DirGuestOptions& options, const DirGuestRows& rows, int row) {
  const std::uint32_t id = GET_DIR_ROW_ID(rows.rows, row);
  if (id == 0) return {};
  DirFile file(session, 0);
  const DirEntry entry = read_entry(session, file.handle(), id);
  const std::uint16_t flags = GET_DIR_ROW_FLAGS(rows.rows, row);
  const int n = entry.user;
  // The guest bit is tested again because the choice may have changed since the flags were stored.
  if ((flags & kDirRowLocalGuest) && n >= 1 && n <= kLastUserNumber && TEST_BIT(session.edit.item.guests.bits, n))
    return ENTRY_STATUS_TEXT(session, kShowConflicts | kShowAnswers, n, rows.states);
  if (!(flags & kDirRowSelected))
    return text((entry.flags & kDirResource) ? 436 : 431) + text(456);
  std::string s = text((flags & kDirRowOriginator) ? 457 : 440) + " ";
  if ((flags & kDirRowConflict) && !is_task(session) && !options.list_editing) s += text(441) + " " + text(443) + " ";
  // The same status number that gives the last letter in DIR_ROW_LETTERS picks the text here, so a
  // new status needs both.
  switch (GET_DISPLAY_STATUS(session, flags)) {
    case 0: s += text(446); break;
    case 1: s += text(448); break;
    case 4: s += text(1130); break;
    case 5: s += text(227); break;
    default: s += text(454); break;
  }
  s += " ";
  if (flags & kDirRowNote) s += text(455);
  return s;
}

std::string DIR_ROW_NAME(Session& session, std::uint32_t id) {
  DirFile file(session, 0);
  // The string is built while the temporary entry still exists.
  return std::string(dir_name(read_entry(session, file.handle(), id)));
}

// The tests run in a fixed order: one's own entry, remote scheduling, local users, then everyone
// else. Remote scheduling only reports whether the entry can be picked and changes nothing.
DirChoice CHOOSE_DIR_ENTRY(Session& session, const DirGuestOptions& options, std::uint32_t id) {
  if (id == 0) return DirChoice::kNothing;
  DirFile file(session, 0);
  const DirEntry entry = read_entry(session, file.handle(), id);
  const int me = session.client.current_user;
  const int n = entry.user;
  const bool remote_schedule = options.mode & kDirRemoteSchedule;
  // The test of me keeps entries with user number 0 from matching a current user of 0.
  if (n == me && me > 0 && !options.system_management && !remote_schedule) return DirChoice::kNothing;
  if (remote_schedule) {
    const bool address = n != 0 || entry.address[0] != 0;
    return address ? DirChoice::kPicked : DirChoice::kNoAddress;
  }
  const bool local = n >= 1 && n <= kLastUserNumber;
  // With local_users_as_keys set, local users go on to the selection index like outside entries.
  if (local && !options.local_users_as_keys) {
    if (IS_INACTIVE_USER(session, n) || (GET_ACCESS_RIGHTS(session, me, n) & kRightSelectionLockOut))
      return DirChoice::kLockedOut;
    EditBuffer& e = session.edit;
    // Repeated choices go round in three steps: guest, guest for information as well, then
    // neither.
    if (!TEST_BIT(e.item.guests.bits, n)) {
      TEST_AND_SET_BIT(e.item.guests, n);
    } else if (!TEST_BIT(e.info_guests.bits, n)) {
      TEST_AND_SET_BIT(e.info_guests, n);
    } else {
      CLEAR_BIT_IF_SET(e.item.guests, n);
      CLEAR_BIT_IF_SET(e.info_guests, n);
    }
    return DirChoice::kChanged;
  }
  if (!options.system_management && (entry.flags & kDirLockedOut)) return DirChoice::kLockedOut;
  SelectionIndex selection(session);
  // Outside guests are kept in the selection index, so without one the choice has no effect.
  if (!selection.get()) return DirChoice::kNothing;
  // Taken only now, so the lock is held just for the change to the index.
  DirLock lock(session, file.handle());
  TOGGLE_DIR_GUEST(session, file.handle(), *selection.get(), id, &entry);
  return DirChoice::kChanged;
}

}  // namespace mrv::shell

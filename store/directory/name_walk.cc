/*
 * Walks the merged name list for the dialogs: it steps over hidden entries, applies a numbered
 * filter and fills the visible rows. A walk is remembered by entry number, not by position, so
 * each step looks the entry up again in the session's list. An entry of 0 means the start when
 * passed in and the end when handed back.
 */
#include "store/directory/name_walk.h"

#include <algorithm>

#include "store/base/bitmap.h"
#include "store/users/groups.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

// These bits are tested alike on user and group entries, whichever table the flags come from.
constexpr std::uint16_t kEntrySelected = 0x0002;
constexpr std::uint16_t kEntryResource = 0x0004;
constexpr std::uint16_t kEntryGroup = 0x0008;
constexpr std::uint16_t kEntryHidden = 0x0400;
constexpr std::uint16_t kEntryMailList = 0x8000;

const std::vector<int>& name_list(const Session& session) { return session.directory.name_list; }

// Gives -1 for an entry that is not in the list or lies beyond the first kMaxNameListEntries.
int position_of(const Session& session, int entry) {
  const auto& list = name_list(session);
  const auto end = list.begin() + std::min<std::size_t>(list.size(), kMaxNameListEntries);
  auto at = std::find(list.begin(), end, entry);
  return at == end ? -1 : static_cast<int>(at - list.begin());
}

int list_length(const Session& session) {
  return static_cast<int>(std::min<std::size_t>(name_list(session).size(), kMaxNameListEntries));
}

// A hidden entry still appears if it is already a guest of the item being edited, unless
// hide_hidden is on.
bool shown(const Session& session, int entry) {
  if (!(name_entry_flags(session, entry) & kEntryHidden)) return true;
  return !session.rings.hide_hidden && entry >= 1 && TEST_BIT(session.edit.item.guests.bits, entry);
}

}  // namespace

std::uint16_t name_entry_flags(const Session& session, int entry) {
  if (entry >= 1 && entry <= kLastUserNumber) return session.directory.names.entries[entry].flags;
  const int index = entry - kFirstGroupNumber;
  if (index >= 0 && index < kGroupTableSize) return session.directory.groups.entries[index].flags;
  return 0;
}

// An entry not found has position -1: forward, the walk then begins at the first entry; backward,
// it ends at once with 0.
int STEP_NAME_LIST(Session& session, int entry, bool backward) {
  int position = position_of(session, entry);
  const int length = list_length(session);
  for (;;) {
    if (backward) {
      if (position <= 0) return 0;
      --position;
    } else {
      if (++position >= length) return 0;
    }
    const int at = name_list(session)[position];
    if (shown(session, at)) return at;
  }
}

int NEXT_NAME_ENTRY(Session& session, int entry, int filter) {
  for (int next = STEP_NAME_LIST(session, entry); next != 0; next = STEP_NAME_LIST(session, next))
    if (filter == 0 || MATCH_NAME_FILTER(session, next, filter)) return next;
  return 0;
}

// Unlike STEP_NAME_LIST, this does not skip hidden entries, and an unknown entry gives 0 instead
// of the start.
int NEXT_LIST_ENTRY(const Session& session, int entry) {
  const int position = position_of(session, entry);
  if (position < 0 || position + 1 >= list_length(session)) return 0;
  return name_list(session)[position + 1];
}

bool MATCH_NAME_FILTER(const Session& session, int entry, int filter) {
  if (entry == 0) return false;
  const std::uint16_t f = name_entry_flags(session, entry);
  const bool resource = f & kEntryResource, group = f & kEntryGroup, mail = f & kEntryMailList;
  // Asked only for group numbers, so a user's flags are never read as those of a pool.
  const bool pool = entry > kLastUserNumber && IS_POOL(f);
  switch (filter) {
    case 1: return f & kEntrySelected;
    case 2: return resource && !group;
    case 3: return !resource && !group;
    case 4: return resource;
    case 5:
      // Mail lists drop out while they are excluded, and pools while the item is an E-note;
      // kNewItemsBit is masked off so that it does not disturb the comparison.
      return !resource && !(mail && session.rings.mail_lists_excluded) &&
             !((session.client.item_kind & ~kNewItemsBit) == kENotes && pool);
    case 6: return group && !resource && !mail;
    // Pools pass here as well; case 10 narrows to them, while 7 and 8 split the group resources by
    // the same test.
    case 7: return group && resource && pool && !mail;
    case 8: return group && resource && !pool && !mail;
    case 9: return mail;
    case 10: return pool && !resource && !mail;
    default: return true;
  }
}

// `first` itself takes the top row if it passes the filter, otherwise the next match does. Rows
// are cleared beforehand, so those after the last match stay empty.
void FILL_NAME_ROWS(Session& session, int first, int filter) {
  NameRows& rows = session.rings.names;
  rows.CLEAR_NAME_ROWS();
  int entry = first;
  if (entry != 0 && filter != 0 && !MATCH_NAME_FILTER(session, entry, filter))
    entry = NEXT_NAME_ENTRY(session, entry, filter);
  for (int row = 0; row < NameRows::kRows && entry != 0; ++row) {
    rows.SET_NAME_ROW(entry, row, kNameRowFilled);
    entry = NEXT_NAME_ENTRY(session, entry, filter);
  }
}

// A group's name comes from the loaded table with its "$", a user's from the user record; a number
// past the group table gives an empty name.
std::string GET_NUMBER_NAME(Session& session, int number) {
  if (number > kLastUserNumber) {
    const int index = number - kFirstGroupNumber;
    if (index < 0 || index >= kGroupTableSize) return {};
    return std::string(field_text(session.directory.groups.entries[index].name));
  }
  UserRecord record{};
  READ_USER_NAME(session, number, &record, false);
  return std::string(field_text(record.name));
}

}  // namespace mrv

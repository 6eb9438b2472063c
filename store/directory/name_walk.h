// Walking the merged name list of users and groups (the directory's name_list, in display order) with the
// selection dialogs' filters, filling the name rows from it, and the name of a user or group number.
#pragma once

#include <cstdint>
#include <string>

#include "store/base/session.h"

namespace mrv {

inline constexpr int kMaxNameListEntries = 1346;

// The flags of a list entry: a user's NameTable flags, a group's GroupTable flags; 0 for none.
std::uint16_t name_entry_flags(const Session& session, int entry);

// STEP_NAME_LIST: the entry one place forward (or back, never before the first) of the given one (not in the
// list: the first), passing over hidden entries unless the hidden-entries switch is off and the entry is one
// of the edited guests. 0 at either end of the list.
int STEP_NAME_LIST(Session& session, int entry, bool backward = false);

// NEXT_NAME_ENTRY: the next entry that passes the filter (filter 0: the next one); 0 at the list's end.
int NEXT_NAME_ENTRY(Session& session, int entry, int filter);

// NEXT_LIST_ENTRY: the entry behind the given one; 0 behind the last.
int NEXT_LIST_ENTRY(const Session& session, int entry);

// MATCH_NAME_FILTER: 1 selected; 2 a resource, not a group; 3 a person, not a group; 4 any resource entry;
// 5 not a resource, not a mail list under the mail-list switch, for e-notes not a pool; 6 a group of people;
// 7 a pool of resources; 8 a group of resources that is not a pool; 9 a mail list; 10 a pool of people;
// 6 to 8 and 10 never a mail list; any other filter every entry. No entry never matches.
bool MATCH_NAME_FILTER(const Session& session, int entry, int filter);

// FILL_NAME_ROWS: the head back to 0 and the 30 rows filled, from the first entry on, with the entries that
// pass the filter, each flagged 0x8000; rows left over are cleared.
void FILL_NAME_ROWS(Session& session, int first, int filter);

// GET_NUMBER_NAME: a group's name from the group table, else the user's from namestr.dat.
std::string GET_NUMBER_NAME(Session& session, int number);

}  // namespace mrv

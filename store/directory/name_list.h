// The merged alphabetical list of users and groups that the selection dialogs walk, the first entry that
// matches typed letters, and the selection marks and counts over both tables.
#pragma once

#include <functional>
#include <string_view>

#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// Rebuilds directory.name_list from the user chain and the group chain; at equal two-letter beginnings the
// whole names decide, without regard to case, and ties go to the group.
void BUILD_NAME_LIST(Session& session);

// The first entry of the merged list that passes the filter and matches the typed letters: the first (and
// second) letter exactly, and with more than one typed letter the whole beginning of the name; without regard to
// case when asked (the DOS client's letters come upper-cased). 0 for none.
int FIND_ENTRY_BY_TYPING(Session& session, std::string_view typed, const std::function<bool(int)>& filter,
                         bool ignore_case = false);

enum class KindFilter { kAll = 0, kResourcesOnly = 1, kPeopleOnly = 2 };
// Marks (flag 0x0002) every user and group of both chains that is in the set and passes the kind filter, and
// clears the mark of every other.
void MARK_SELECTED_ENTRIES(Session& session, const UserSet& set, KindFilter filter);

// The users 1..1200 in use in the set, people and resources apart; returns their sum.
int COUNT_PEOPLE_AND_RESOURCES(const Session& session, const UserSet& set, int& people, int& resources);

}  // namespace mrv

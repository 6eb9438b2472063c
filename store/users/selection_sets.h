// Selections of users and groups while a dialog picks them: a UserSet, with the run-time mark 0x0200 on the
// NameTable entry of each selected user and the GroupTable entry of each selected group, so that lists show the
// selection without testing the set; and the tests of the number space (users 1..1200, groups 1201..1360).
#pragma once

#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

constexpr std::uint16_t kSelectionMark = 0x0200;

// Flips the number's bit and sets or clears its entry's mark to match; the bit's new state (-1 for a number
// outside the set, which changes nothing).
int TOGGLE_SELECTION(Session& session, UserSet& set, int n);

// Every user's and group's mark as the set says.
void MARK_SELECTIONS(Session& session, const UserSet& set);

// When the number's bit is set: clears it and its entry's mark.
void CLEAR_SELECTION(Session& session, UserSet& set, int n);

// 1 to 1200 and in use.
bool IS_USER_NUMBER(const Session& session, int n);
// Above 1200 with a defined GroupTable entry (flag 0x0008).
bool IS_GROUP_NUMBER(const Session& session, int n);

}  // namespace mrv

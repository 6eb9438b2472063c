/*
 * Keeps a UserSet and the selection marks in the NameTable and GroupTable entries in step, for one
 * number or for the whole set. A change goes to the set's bit first, and its result decides
 * whether and how mark touches the entry. The two number tests look at the directory alone, not at
 * a set.
 */
#include "store/users/selection_sets.h"

#include "store/base/bitmap.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

// The flags word that carries the number's mark; none outside users and groups.
template <typename F>
void with_entry_flags(Session& session, int n, F&& change) {
  if (n >= 1 && n <= kLastUserNumber) {
    change(session.directory.names.entries[n].flags);
  } else if (n >= kFirstGroupNumber && n < kFirstGroupNumber + kGroupTableSize) {
    GroupEntry& entry = session.directory.groups.entries[n - kFirstGroupNumber];
    // change needs a std::uint16_t reference, so the group's flags go through a native copy that
    // must be stored back.
    std::uint16_t flags = entry.flags;
    change(flags);
    entry.flags = flags;
  }
}

void mark(Session& session, int n, bool on) {
  with_entry_flags(session, n, [on](std::uint16_t& flags) {
    flags = static_cast<std::uint16_t>(on ? flags | kSelectionMark : flags & ~kSelectionMark);
  });
}

}  // namespace

int TOGGLE_SELECTION(Session& session, UserSet& set, int n) {
  const int now = TOGGLE_BIT(set.bits, n);
  if (now >= 0) mark(session, n, now == 1);
  return now;
}

void MARK_SELECTIONS(Session& session, const UserSet& set) {
  // Unselected numbers are visited too, so marks left by an earlier selection go.
  for (int n = 1; n < kFirstGroupNumber + kGroupTableSize; ++n) mark(session, n, TEST_BIT(set.bits, n) == 1);
}

void CLEAR_SELECTION(Session& session, UserSet& set, int n) {
  if (CLEAR_BIT_IF_SET(set, n)) mark(session, n, false);
}

bool IS_USER_NUMBER(const Session& session, int n) {
  return n >= 1 && n <= kLastUserNumber && IS_NUMBER_IN_USE(session, n);
}

bool IS_GROUP_NUMBER(const Session& session, int n) {
  if (n < kFirstGroupNumber || n >= kFirstGroupNumber + kGroupTableSize) return false;
  return (session.directory.groups.entries[n - kFirstGroupNumber].flags & kGroupDefined) != 0;
}

}  // namespace mrv

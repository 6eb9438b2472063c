/*
 * Settles the question from the group table in memory where it can, and searches the server names
 * only when neither fixed name matches.
 */
#include "store/directory/directory_lists.h"

#include "platform/common/le.h"
#include "store/directory/dir_indexes.h"
#include "store/users/group_file.h"

namespace mrv {

bool IS_DIRECTORY_LIST(Session& session, int number) {
  if (number < kFirstGroupNumber || number >= kFirstGroupNumber + kGroupTableSize) return false;
  const GroupEntry& entry = session.directory.groups.entries[number - kFirstGroupNumber];
  const std::uint16_t flags = entry.flags;
  if ((flags & kGroupDefined) == 0 || (flags & kGroupList) == 0) return false;
  const std::string_view stored = field_text(entry.name);
  if (stored.size() <= 3) return false;
  // "$[HR]" has 5 characters, so 5 - 3 = 2 are taken from position 2: "HR". "$[]" has already been
  // turned away above.
  const std::string_view name = stored.substr(2, stored.size() - 3);
  if (name == "DIRECTORY" || name == "RESOURCE") return true;
  return FIND_GROUP_DIR_ID(session, number) != 0;
}

}  // namespace mrv

// Groups and lists (numbers 1201..1360): their kinds and record places, the GroupTable with its alphabetical
// chain, and the operations that add, remove, rename, write and read them. System-wide groups and lists live in
// user 0's group file, personal ones in their owner's.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/users/group_file.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// 0x0020 system-wide groups, 0x8020 system-wide lists (1265 included), 0x8000 personal lists, 0 otherwise.
int GET_GROUP_KIND(int number);
// The record index in the file that holds the group: the table index, less 34 for system-wide lists and 64 for
// personal lists.
int GET_GROUP_RECORD_INDEX(int number);

// The first number of the range that the flags select whose entry is free, or 0. A list that is system-wide
// takes 1265 for "$[DIRECTORY]", else 1266..1328; a personal list 1329..1358; a group 1231..1250 when it is
// personal, else 1201..1230.
int FREE_GROUP_NUMBER(const Session& session, std::uint16_t flags, std::string_view name, bool personal);

struct AddGroupOptions {
  int requested = 0;  // the number to use instead of allocating one; refused when it is taken
  int preset = 0;     // the rename's number, whose entry the rename has filled already
  bool personal = false;  // a new group is personal (1231..1250)
};
// Adds a group and writes its record (with the members, or none); 0 when the range is full or the requested
// number taken. The number is chosen and its record checked and written inside one open of the group file,
// so that two clients never take the same number: a record that another client has named meanwhile is taken
// into the table and the next number is tried. Group 1360 is kept in memory only.
int ADD_GROUP(Session& session, int owner, std::string_view name, std::uint16_t flags, const UserSet* members,
              AddGroupOptions options = {});
// Fills an entry in memory (requested number or the first free one) and chains it at its alphabetical place.
int ADD_GROUP_ENTRY(Session& session, std::string_view name, std::uint16_t flags, int requested, bool personal);

// Blanks the name, flags the entry removed, unchains it and writes its record without members.
int REMOVE_GROUP(Session& session, int owner, int number);
void REMOVE_TEMP_GROUP(Session& session, int owner);
// The same number, flags and members under a new name; the caller reloads the table to chain it again.
void RENAME_GROUP_ENTRY(Session& session, int owner, int number, std::string_view new_name);

// Writes the group's record (the GroupTable entry and the members, or an empty set) into the file that holds it,
// extended with zero bytes when it is short. `number` may also be a table index.
void FPUT_GROUP_NAME(Session& session, int owner, int number, const UserSet* members);
// The group's members: from the member-set cache when it holds them, empty for a list, else from the record.
void READ_GROUP_MEMBERS(Session& session, int owner, int number, UserSet& out);

// Fills the GroupTable from user 0's group file and the user's, and chains the named entries alphabetically
// (only the system-wide ones when asked). 0 when a group file is missing (the table holds what was read).
int LOAD_GROUP_TABLE(Session& session, int user, bool system_wide_only = false);

struct GroupCounts {
  int personal_groups = 0;
  int system_groups = 0;
  int personal_lists = 0;
  int system_lists = 0;
};
GroupCounts COUNT_GROUPS_BY_KIND(const Session& session);

// A pool: any one free member will do. Never without bit 0x0008; a resource group without 0x0010, a people
// group with it.
bool IS_POOL(std::uint16_t flags);
bool IS_POOL_ENTRY(const GroupEntry* entry);
bool IS_POOL_GROUP(const Session& session, int number);

// The groups in chain order (the chain is bounded by the table's size).
template <typename F>
void for_each_group_in_order(const Session& session, F&& visit) {
  const GroupTable& t = session.directory.groups;
  int steps = 0;
  for (int n = t.head; n != 0 && steps < kGroupTableSize; ++steps) {
    visit(n);
    n = t.entries[n - kFirstGroupNumber].link;
  }
}

}  // namespace mrv

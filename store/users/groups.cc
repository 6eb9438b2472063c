/*
 * Keeps the client's table of groups and lists in step with the group files. A number from 1201 to
 * 1360 gives the table index, and its range gives the kind, which decides whose file holds the
 * record and at which place. LOAD_GROUP_TABLE fills the table and links the named entries into an
 * alphabetical chain; it has to run before groups are added or removed. Adding and removing change
 * the entry in memory first and then write that entry to the file. Member sets are not in the
 * table: they are read on demand and cached, and each record write clears the cache.
 */
#include "store/users/groups.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/files/file_layer.h"
#include "store/base/name_compare.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/base/scratch_sets.h"
#include "store/files/zero_fill.h"

namespace mrv {

namespace {

constexpr int kLastGroupNumber = kFirstGroupNumber + kGroupTableSize - 1;

bool is_group_number(int number) { return number >= kFirstGroupNumber && number <= kLastGroupNumber; }
// Takes a table index as well as a number: 64 becomes 1265, while 1265 stays. The result can still
// lie outside the table, so callers test it with is_group_number.
int to_number(int number_or_index) {
  return number_or_index < kFirstGroupNumber ? number_or_index + kFirstGroupNumber : number_or_index;
}

// There is no range check here; the number must have been tested before.
GroupEntry& entry_of(Session& session, int number) {
  return session.directory.groups.entries[number - kFirstGroupNumber];
}
const GroupEntry& entry_of(const Session& session, int number) {
  return session.directory.groups.entries[number - kFirstGroupNumber];
}
bool in_use(const GroupEntry& e) { return e.name[0] == '$'; }

// The user whose group file holds the group.
int holder_of(int owner, int number) { return (GET_GROUP_KIND(number) & kGroupSystemWide) ? 0 : std::max(owner, 0); }

// Links the entry in front of the first one whose name is not smaller, so an equal name goes
// before the older one. The entry's name must be set already. With $A and $C in the chain, $B
// stops at $C, gets it as its link, and $A then points to $B.
void chain_insert(Session& session, int number) {
  GroupTable& t = session.directory.groups;
  const std::string_view name = field_text(entry_of(session, number).name);
  int previous = 0;
  int at = t.head;
  // The step limit ends the walk even if the links should form a ring.
  for (int steps = 0; at != 0 && steps < kGroupTableSize; ++steps) {
    if (compare_ignoring_case(field_text(entry_of(session, at).name), name) >= 0) break;
    previous = at;
    at = entry_of(session, at).link;
  }
  entry_of(session, number).link = static_cast<std::uint16_t>(at);
  if (previous)
    entry_of(session, previous).link = static_cast<std::uint16_t>(number);
  else
    t.head = number;
}

// Finds the entry by number, not by name, so it still works when the name has been blanked
// already. A number that is not in the chain changes nothing.
void chain_remove(Session& session, int number) {
  GroupTable& t = session.directory.groups;
  int previous = 0;
  int at = t.head;
  for (int steps = 0; at != 0 && steps < kGroupTableSize; ++steps) {
    if (at == number) {
      const int next = entry_of(session, at).link;
      if (previous)
        entry_of(session, previous).link = static_cast<std::uint16_t>(next);
      else
        t.head = next;
      entry_of(session, number).link = 0;
      return;
    }
    previous = at;
    at = entry_of(session, at).link;
  }
}

// The name is cut to 17 characters to leave room for the closing zero, and the hash is taken from
// the cut text so that it fits what is stored. Linking comes last because it compares the name.
void fill_entry(Session& session, int number, std::string_view name, std::uint16_t flags) {
  GroupEntry& e = entry_of(session, number);
  const std::string text(name.substr(0, sizeof e.name - 1));
  e.hash = NAME_HASH(text);
  e.flags = static_cast<std::uint16_t>(flags | kGroupDefined);
  put_field_text(e.name, text.c_str());
  chain_insert(session, number);
}

// Writes the entry as it stands in the table, so that must be filled in first. Null members write
// an all-zero set.
void write_group_record(Session& session, dosfs::Handle h, int number, const UserSet* members) {
  GroupRecord record{};
  record.entry = entry_of(session, number);
  if (members) record.members = *members;
  const std::uint32_t offset = static_cast<std::uint32_t>(GET_GROUP_RECORD_INDEX(number)) * kGroupRecordSize;
  if (file_length(h) < 0) SHOW_FATAL_ERROR(session, "FPUT_GROUP_NAME", "");
  // The file may end before the record's place, so it is first filled with zeros up to there; zero
  // records read as free.
  if (!extend_with_zeros(session, h, offset) || !write_at(session, h, offset, record_bytes(record)))
    SHOW_FATAL_ERROR(session, "FPUT_GROUP_NAME", session.opener.data_path);
  // A cached member set may now be out of date, and READ_GROUP_MEMBERS asks the cache before the
  // file.
  CLEAR_MEMBER_CACHE(session);
}

// The entry of the group's record in the open file, or a zero one past the file's end.
GroupEntry entry_in_file(Session& session, dosfs::Handle h, int number) {
  GroupEntry e{};
  const std::uint32_t offset = static_cast<std::uint32_t>(GET_GROUP_RECORD_INDEX(number)) * kGroupRecordSize;
  if (file_holds(h, offset + sizeof e)) read_at(session, h, offset, record_bytes(e));
  return e;
}

// The first free number of a range, or 0.
int first_free(const Session& session, int first, int last) {
  // Looks at the table only; ADD_GROUP checks the file as well before it takes the number.
  for (int n = first; n <= last; ++n)
    if (!in_use(entry_of(session, n))) return n;
  return 0;
}

}  // namespace

// The kind is made of the flags for system-wide (0x0020) and list (0x8000). Personal groups give
// 0, and so do the numbers between the ranges and outside the table.
int GET_GROUP_KIND(int number) {
  if (number >= 1201 && number <= 1230) return 0x0020;
  if (number >= 1265 && number <= 1328) return 0x8020;
  if (number >= 1329 && number <= 1360) return 0x8000;
  return 0;
}

// Closes the gaps that the table has and the files do not. List 1265 has index 64 and record 30,
// at 30 * 216 = 6480 in user 0's file; personal list 1329 has index 128 and record 64, at 13824 in
// the user's own. Groups keep their index as the record number.
int GET_GROUP_RECORD_INDEX(int number) {
  const int index = number - kFirstGroupNumber;
  const int kind = GET_GROUP_KIND(number);
  if (kind == 0x8020) return index - 34;
  if (kind == 0x8000) return index - 64;
  return index;
}

// The directory list has number 1265 to itself, so other system-wide lists start at 1266. Personal
// lists are given numbers up to 1358 only; 1359 and 1360 must be asked for by number. The personal
// argument counts for groups, not for lists.
int FREE_GROUP_NUMBER(const Session& session, std::uint16_t flags, std::string_view name, bool personal) {
  if (flags & kGroupList) {
    if (flags & kGroupSystemWide) {
      if (name == kDirectoryListName) return first_free(session, kDirectoryListNumber, kDirectoryListNumber);
      return first_free(session, 1266, 1328);
    }
    return first_free(session, 1329, 1358);
  }
  return personal ? first_free(session, 1231, 1250) : first_free(session, 1201, 1230);
}

// Changes memory only. The result is 0 when the requested number is outside the table or taken, or
// when the range is full.
int ADD_GROUP_ENTRY(Session& session, std::string_view name, std::uint16_t flags, int requested, bool personal) {
  int number = requested;
  if (number) {
    if (!is_group_number(number) || in_use(entry_of(session, number))) return 0;
  } else if ((number = FREE_GROUP_NUMBER(session, flags, name, personal)) == 0) {
    return 0;
  }
  fill_entry(session, number, name, flags);
  return number;
}

int ADD_GROUP(Session& session, int owner, std::string_view name, std::uint16_t flags, const UserSet* members,
              AddGroupOptions options) {
  // With a preset the caller has filled in the entry himself, and only its record is written,
  // except for the temporary group, which is kept in memory alone.
  if (options.preset) {
    if (options.preset != kTemporaryGroupNumber) FPUT_GROUP_NAME(session, owner, options.preset, members);
    return options.preset;
  }
  if (options.requested == kTemporaryGroupNumber)
    return ADD_GROUP_ENTRY(session, name, flags, options.requested, options.personal);

  int number = options.requested ? options.requested : FREE_GROUP_NUMBER(session, flags, name, options.personal);
  if (!is_group_number(number)) return 0;
  SharedFile f = OPEN_DATA_FILE(session, kUserSettings, holder_of(owner, number), 0x22);
  // Each round that does not end here fills one more table entry from the file, so the search runs
  // out of numbers in the end. If 1201 is free in the table but named in the file, it is taken in
  // and 1202 is tried next. A requested number is never exchanged for another.
  for (;;) {
    if (in_use(entry_of(session, number))) return 0;
    const GroupEntry there = entry_in_file(session, f.handle(), number);
    if (!in_use(there)) break;
    // Another client has named this record since the table was loaded: take it in and try the next number.
    entry_of(session, number) = there;
    chain_insert(session, number);
    if (options.requested) return 0;
    number = FREE_GROUP_NUMBER(session, flags, name, options.personal);
    if (number == 0) return 0;
  }
  fill_entry(session, number, name, flags);
  write_group_record(session, f.handle(), number, members);
  return number;
}

int REMOVE_GROUP(Session& session, int owner, int number) {
  if (!is_group_number(number)) return number;
  GroupEntry& e = entry_of(session, number);
  // Without the "$" the entry counts as free, though the rest of the name stays. The record is
  // written after this, with an empty member set, so the file shows the number as free too.
  e.name[0] = ' ';
  e.flags |= kGroupRemoved;
  chain_remove(session, number);
  FPUT_GROUP_NAME(session, owner, number, nullptr);
  CLEAR_MEMBER_CACHE(session);
  return number;
}

void REMOVE_TEMP_GROUP(Session& session, int owner) { REMOVE_GROUP(session, owner, kTemporaryGroupNumber); }

void RENAME_GROUP_ENTRY(Session& session, int owner, int number, std::string_view new_name) {
  if (!is_group_number(number)) return;
  UserSet members;
  // Members and flags must be fetched before REMOVE_GROUP, which writes an empty set over the
  // members and adds the removed flag.
  READ_GROUP_MEMBERS(session, owner, number, members);
  const std::uint16_t flags = entry_of(session, number).flags;
  REMOVE_GROUP(session, owner, number);
  GroupEntry& e = entry_of(session, number);
  const std::string text(new_name.substr(0, sizeof e.name - 1));
  put_field_text(e.name, text.c_str());
  e.hash = NAME_HASH(text);
  e.flags = flags;
  AddGroupOptions options;
  // The preset keeps the number and makes ADD_GROUP write the entry as filled in above, instead of
  // looking for a free one.
  options.preset = number;
  ADD_GROUP(session, owner, text, flags, &members, options);
}

void FPUT_GROUP_NAME(Session& session, int owner, int number, const UserSet* members) {
  number = to_number(number);
  if (!is_group_number(number)) return;
  SharedFile f = OPEN_DATA_FILE(session, kUserSettings, holder_of(owner, number), 0x22);
  write_group_record(session, f.handle(), number, members);
}

// The set is cleared first, so a bad number, a list that is not in the cache or a file too short
// for the record gives an empty set. The cache is keyed by the file's holder, so all owners share
// the set of a system-wide group.
void READ_GROUP_MEMBERS(Session& session, int owner, int number, UserSet& out) {
  number = to_number(number);
  CLEAR_USER_SET(out);
  if (!is_group_number(number)) return;
  const int holder = holder_of(owner, number);
  const int index = number - kFirstGroupNumber;
  if (GET_MEMBER_CACHE(session, holder, index, &out)) return;
  if (GET_GROUP_KIND(number) & kGroupList) return;
  {
    SharedFile f = OPEN_DATA_FILE(session, kUserSettings, holder, 0x20);
    GroupRecord record{};
    const std::uint32_t offset = static_cast<std::uint32_t>(GET_GROUP_RECORD_INDEX(number)) * kGroupRecordSize;
    if (file_holds(f.handle(), offset + sizeof record) && read_at(session, f.handle(), offset, record_bytes(record)))
      out = record.members;
  }
  PUT_MEMBER_CACHE(session, holder, index, out);
}

namespace {

// Reads `count` records from the handle's position, at most 20 a read, into the table entries from `first`.
// True when the first read returned data; a read that returns less ends the reading.
bool read_entries(Session& session, dosfs::Handle h, int first, int count) {
  // Whole records are read, but only their entries are kept. A count of 64 takes reads of 20, 20,
  // 20 and 4 records.
  GroupRecord block[20];
  bool any = false;
  for (int done = 0; done < count;) {
    const int want = std::min(20, count - done);
    auto r = READ_FILE(session, h, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(block), want * kGroupRecordSize));
    const int got = r.ok ? static_cast<int>(r.count / kGroupRecordSize) : 0;
    if (done == 0) any = r.ok && r.count > 0;
    for (int i = 0; i < got; ++i) session.directory.groups.entries[first + done + i] = block[i].entry;
    if (got < want) break;
    done += got;
  }
  return any;
}

// Builds the chain anew from the names; the links that came with the records mean nothing and are
// zeroed first. With system_wide_only the personal entries stay in the table but are left out of
// the chain.
void chain_table(Session& session, bool system_wide_only) {
  GroupTable& t = session.directory.groups;
  std::vector<int> named;
  for (int i = 0; i < kGroupTableSize; ++i) {
    t.entries[i].link = 0;
    const int number = kFirstGroupNumber + i;
    if (in_use(t.entries[i]) && (!system_wide_only || (GET_GROUP_KIND(number) & kGroupSystemWide)))
      named.push_back(number);
  }
  // The stable sort keeps equal names in the order of their numbers.
  std::stable_sort(named.begin(), named.end(), [&](int a, int b) {
    return compare_ignoring_case(field_text(entry_of(session, a).name), field_text(entry_of(session, b).name)) < 0;
  });
  t.head = named.empty() ? 0 : named.front();
  for (std::size_t i = 0; i + 1 < named.size(); ++i) entry_of(session, named[i]).link = static_cast<std::uint16_t>(named[i + 1]);
}

}  // namespace

// The result is 0 when either file is missing. Without user 0's file the table stays empty;
// without the user's own, the system-wide entries are still loaded and chained.
int LOAD_GROUP_TABLE(Session& session, int user, bool system_wide_only) {
  session.directory.groups = GroupTable{};
  OpenOptions missing_ok;
  missing_ok.may_be_missing = true;
  int result = 1;
  {
    SharedFile f = OPEN_DATA_FILE(session, kUserSettings, 0, 0x40, missing_ok);
    if (!f) return 0;
    // The second read goes on where the first stopped: after 30 records the position is 6480,
    // where the system-wide lists begin, and they belong at table index 64.
    if (read_entries(session, f.handle(), 0, 30)) read_entries(session, f.handle(), 64, 64);
  }
  if (user > 0) {
    SharedFile f = OPEN_DATA_FILE(session, kUserSettings, user, 0x40, missing_ok);
    if (!f) {
      result = 0;
    } else {
      SEEK_FILE(session, f.handle(), nullptr, static_cast<std::int32_t>(kPersonalGroupsOffset), dosfs::kFromStart);
      if (read_entries(session, f.handle(), 30, 20)) {
        // The 20 personal groups end at 10800, but the lists start at 13824, so a second seek is
        // needed here.
        SEEK_FILE(session, f.handle(), nullptr, static_cast<std::int32_t>(kPersonalListsOffset), dosfs::kFromStart);
        read_entries(session, f.handle(), 128, 32);
      }
    }
  }
  chain_table(session, system_wide_only);
  return result;
}

GroupCounts COUNT_GROUPS_BY_KIND(const Session& session) {
  GroupCounts c;
  const auto& e = session.directory.groups.entries;
  // The table index decides the kind. Indexes 50 to 63 belong to none and are not counted.
  for (int i = 0; i < kGroupTableSize; ++i) {
    if (!in_use(e[i])) continue;
    if (i < 30) ++c.system_groups;
    else if (i < 50) ++c.personal_groups;
    else if (i >= 64 && i < 128) ++c.system_lists;
    else if (i >= 128) ++c.personal_lists;
  }
  return c;
}

// The toggle flag reverses the default: a resource group is a pool unless it is set, another group
// only when it is set. Flags 0x000C give true, 0x001C false, 0x0018 true and 0x0008 false.
bool IS_POOL(std::uint16_t flags) {
  if (!(flags & kGroupDefined)) return false;
  const bool toggle = (flags & kGroupPoolToggle) != 0;
  return (flags & kGroupResources) ? !toggle : toggle;
}

bool IS_POOL_ENTRY(const GroupEntry* entry) { return entry && IS_POOL(entry->flags); }

// Takes a group number only; a table index gives false here.
bool IS_POOL_GROUP(const Session& session, int number) {
  return is_group_number(number) && IS_POOL(entry_of(session, number).flags);
}

}  // namespace mrv

// The group file c.001 (DataFileType 4096): user 0's holds the system-wide groups and lists and the default
// access table; each user's holds his personal settings, his access table and his personal groups and lists.
// Group numbers 1201..1360 map to GroupRecords of 216 bytes at record index r, offset r * 216, of one of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/le.h"
#include "store/base/user_set.h"

namespace mrv {

struct GroupEntry {
  le16 flags;
  std::uint8_t name[18];  // "$" and up to 16 characters; another first character marks the entry free
  le16 hash;              // NAME_HASH of the name
  le16 link;              // in memory: the next group number of the alphabetical chain; ignored when read
};
static_assert(sizeof(GroupEntry) == 24);
static_assert(offsetof(GroupEntry, name) == 2 && offsetof(GroupEntry, hash) == 20 && offsetof(GroupEntry, link) == 22);

struct GroupRecord {
  GroupEntry entry;
  UserSet members;  // all zero for lists, whose members are in their index files
};
static_assert(sizeof(GroupRecord) == 216);

// GroupEntry flags.
constexpr std::uint16_t kGroupRemoved = 0x0001;
constexpr std::uint16_t kGroupSelected = 0x0002;
constexpr std::uint16_t kGroupResources = 0x0004;
constexpr std::uint16_t kGroupDefined = 0x0008;
constexpr std::uint16_t kGroupPoolToggle = 0x0010;
constexpr std::uint16_t kGroupSystemWide = 0x0020;
constexpr std::uint16_t kGroupVantix = 0x4000;  // a group whose name begins with "VANTIX"
constexpr std::uint16_t kGroupList = 0x8000;

constexpr int kGroupTableSize = 160;
constexpr int kDirectoryListNumber = 1265;  // "$[DIRECTORY]", the whole directory
constexpr const char* kDirectoryListName = "$[DIRECTORY]";
constexpr std::uint16_t kDirectoryListFlags = 0x8028;

constexpr std::uint32_t kGroupRecordSize = sizeof(GroupRecord);
constexpr std::uint32_t kAccessTableSize = 2400;  // 1200 words, entry b at (b - 1) * 2

// User 0's group file.
constexpr std::uint32_t kSystemListsOffset = 6480;  // record 30 = "$[DIRECTORY]"
constexpr std::uint32_t kDefaultAccessTableOffset = 20304;
constexpr std::uint32_t kSystemGroupFileSize = kDefaultAccessTableOffset + kAccessTableSize;
static_assert(kSystemGroupFileSize == 22'704);

// A user's group file.
constexpr std::uint32_t kAccessTableOffset = 572;  // after the PersonalSettings
constexpr std::uint32_t kPersonalGroupsOffset = 6480;
constexpr std::uint32_t kPersonalListsOffset = 13824;
constexpr std::uint32_t kNewGroupFileSize = 6540;

}  // namespace mrv

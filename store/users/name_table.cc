/*
 * Computes name hashes, hands out user numbers from a bitmap and answers questions about a number
 * from memory alone. Numbers up to 1200 are users, looked up in the header's bitmap and the
 * NameTable; higher ones index the group table. The number tests are only as fresh as the
 * session's copies, so after the header or the initials list changes, the table has to be relinked
 * before its chain is walked.
 */
#include "store/users/name_table.h"

#include <vector>

#include "store/base/bitmap.h"
#include "store/files/damaged_file.h"
#include "store/files/opener.h"

namespace mrv {

// For "abc" the sums are 0x61, 0x124 and 0x2AB; the closing zero rotates that to 0x556 and the
// final right rotation brings back 0x2AB. A name of 18 or more characters meets no zero, so there
// the last rotation is not cancelled. The value is stored in records, so changing any step would
// lose the names already filed.
std::uint16_t NAME_HASH(std::string_view name) {
  auto rotate_left = [](std::uint16_t h) { return static_cast<std::uint16_t>((h << 1) | (h >> 15)); };
  std::uint16_t h = 0;
  for (std::size_t i = 0; i < 18; ++i) {
    const std::uint8_t b = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
    h = static_cast<std::uint16_t>(rotate_left(h) + b);
    if (b == 0) break;
  }
  return static_cast<std::uint16_t>((h >> 1) | (h << 15));
}

int NAME_BUCKET(std::uint16_t hash) { return hash % kNameBuckets; }

// Number n is held in bit n - 1, so 0 stays free to mean that no number was left.
int ALLOC_USER_NUMBER(std::span<std::uint8_t, kUserBitmapBytes> bitmap) {
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (TEST_BIT(bitmap, n - 1)) continue;
    set_bit(bitmap, n - 1);
    return n;
  }
  return 0;
}

// The result tells whether the number was taken before the call, so freeing it twice gives 1 and
// then 0.
int FREE_USER_NUMBER(std::span<std::uint8_t, kUserBitmapBytes> bitmap, int n, bool test_only) {
  if (n < 1 || n > kLastUserNumber || !TEST_BIT(bitmap, n - 1)) return 0;
  if (!test_only) clear_bit(bitmap, n - 1);
  return 1;
}

bool UserDirectory::is_number_in_use(int n) const {
  if (n > kLastUserNumber) {
    // Number 1206 reads entry 5. A group entry counts as used only while its name begins with "$".
    const int index = n - kFirstGroupNumber;
    return index < kGroupTableSize && groups.entries[index].name[0] == '$';
  }
  return n >= 1 && TEST_BIT(header.user_bitmap, n - 1);
}

bool UserDirectory::is_resource(int n) const {
  if (n > kLastUserNumber) {
    const int index = n - kFirstGroupNumber;
    return index < kGroupTableSize && (groups.entries[index].flags & kGroupResources) != 0;
  }
  // The test for n >= 1 must come first, as it keeps negative numbers from indexing the table.
  return n >= 1 && (names.entries[n].flags & kUserResource) != 0;
}

bool UserDirectory::is_inactive_user(int n) const {
  return n >= 1 && n <= kLastUserNumber && (names.entries[n].flags & kUserInactive) != 0;
}

bool IS_NUMBER_IN_USE(const Session& session, int n) { return session.directory.is_number_in_use(n); }
bool IS_RESOURCE(const Session& session, int n) { return session.directory.is_resource(n); }
bool IS_INACTIVE_USER(const Session& session, int n) { return session.directory.is_inactive_user(n); }

bool IS_MAIL_ONLY_USER(const Session& session, int n) {
  return n >= 1 && n <= kLastUserNumber && (session.directory.names.entries[n].flags & kUserMailOnly) != 0;
}

bool IS_FORWARDING_USER(const Session& session, int n) {
  return n >= 1 && n <= kLastUserNumber && (session.directory.names.entries[n].flags & kUserForwarded) != 0;
}

// Needs the header's bitmap and the initials list in place, since both decide what is copied.
void RELINK_NAME_TABLE(Session& session) {
  UserDirectory& d = session.directory;
  NameTable& names = d.names;
  names.head = d.header.initials_head;
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (IS_NUMBER_IN_USE(session, n))
      names.entries[n].next = d.initials.entries[n].next;
    else
      names.entries[n] = NameTableEntry{};
  }
  std::vector<bool> seen(kLastUserNumber + 1);
  for (int n = names.head; n != 0; n = names.entries[n].next) {
    // The range test guards the index into seen, and it is needed besides the in-use test, which
    // also accepts group numbers.
    if (n > kLastUserNumber || !IS_NUMBER_IN_USE(session, n) || seen[n])
      report_damaged_file(session, BUILD_DATA_PATH(session, kNameFile, 0));
    seen[n] = true;
  }
}

void SET_NAME_TABLE_FLAGS(Session& session, int n, std::string_view name, std::uint16_t flags) {
  if (n < 1 || n > kLastUserNumber) return;
  NameTableEntry& e = session.directory.names.entries[n];
  e.flags = flags;
  // Characters the name does not have become 0, so a shorter name leaves nothing of the former
  // one.
  e.first = name.size() > 0 ? static_cast<std::uint8_t>(name[0]) : 0;
  e.second = name.size() > 1 ? static_cast<std::uint8_t>(name[1]) : 0;
}

}  // namespace mrv

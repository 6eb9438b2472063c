/*
 * The tests add, deactivate and relink users through the store's own calls, then compare the two
 * ends of one link: the dir_id in a user's record in the name file, and the user number in the
 * directory entry which that id names. Entries are read back from disk after each step. Where a
 * whole flag word is compared, kDirChained is masked out, because joining the chain is a matter of
 * how the entry was added and not of whose it is.
 */
#include "store/directory/dir_users.h"

#include <gtest/gtest.h>

#include "store/users/access_rights.h"
#include "store/users/accounts.h"
#include "store/directory/dir_create.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lookup.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"
#include "tests/directory_support.h"

namespace mrv {
namespace {

using testing::DirectoryTest;
using testing::field_flags;
using testing::record_at;

class UserEntries : public DirectoryTest {
 protected:
  // Reads the record from the name file at each call, so a dir_id written by the step before is
  // seen.
  UserRecord record_of(int n) { return record_at<UserRecord>(inst.path(kNameFile, 0), user_record_offset(n)); }
};

TEST_F(UserEntries, APersonAndAResourceGetEntriesTheirRecordsPointAt) {
  const int anna = inst.add("ANNA");
  const int room = inst.add("ROOM 1", 0, true);
  const std::uint32_t anna_id = record_of(anna).dir_id;
  const std::uint32_t room_id = record_of(room).dir_id;
  ASSERT_NE(anna_id, 0u);
  ASSERT_NE(room_id, 0u);
  // The two expected words differ in one bit, 0x0020, which the resource carries on top of the
  // person's 0x0012.
  EXPECT_EQ(read(anna_id).flags & ~kDirChained, 0x0012);
  EXPECT_EQ(read(room_id).flags & ~kDirChained, 0x0032);
  EXPECT_EQ(read(anna_id).user, anna);
  EXPECT_EQ(field_text(read(room_id).name), "ROOM 1");
  for (const auto& key : name_keys()) EXPECT_EQ(field_flags(key), kKeyLocalUser) << key.text;
  // The room was added second, so added_last must name its entry and no longer Anna's.
  EXPECT_EQ(session.dirstore.added_last, room_id);
  expect_sound();
}

TEST_F(UserEntries, ANameWithoutUserGetsAnEntryOfItsOwn) {
  EXPECT_EQ(ADD_USER_DIR_ENTRY(session, 0, "VISITOR", kDirMailAddress), 1);
  const DirEntry e = read(session.dirstore.added_last);
  EXPECT_EQ(e.user, 0);
  EXPECT_EQ(e.flags & ~kDirChained, kDirMailAddress);
}

TEST_F(UserEntries, ADeactivatedUserIsDetachedFromHisEntry) {
  const int anna = inst.add("ANNA");
  const std::uint32_t id = record_of(anna).dir_id;
  DirEntry e = read(id);
  // The text goes into email_address, not address; finding it in address at the end shows that
  // detaching carried it over.
  put_field_text(e.email_address, "anna@example.org");
  ASSERT_TRUE(UPDATE_DIR_ENTRY(session, 0, id, e));
  ASSERT_EQ(TOGGLE_USER_INACTIVE(session, anna, false), 1);
  const DirEntry detached = read(id);
  EXPECT_EQ(detached.user, 0);
  EXPECT_EQ(detached.flags & (kDirLocalUser | kDirPeerUser | kDirResource), 0);
  EXPECT_EQ(field_text(detached.address), "anna@example.org");
}

TEST_F(UserEntries, AnEntryThatNamesAnotherUserIsNotDetached) {
  const int anna = inst.add("ANNA");
  const int bert = inst.add("BERT");
  // The id is Anna's but the number is Bert's; a mismatch between the two must leave the entry
  // alone.
  DETACH_USER_DIR_ENTRY(session, bert, record_of(anna).dir_id);
  EXPECT_EQ(read(record_of(anna).dir_id).user, anna);
}

TEST_F(UserEntries, TheDefaultGrantsLockOutIsMirroredInTheEntry) {
  const int anna = inst.add("ANNA");
  const std::uint32_t id = record_of(anna).dir_id;
  ASSERT_EQ(SET_ACCESS_RIGHTS(session, 0, anna, kRightSelectionLockOut), 1);
  EXPECT_EQ(read(id).flags & kDirLockedOut, kDirLockedOut);
  // Rights of 0 must take the mark away again, so the entry follows the grant in both directions.
  ASSERT_EQ(SET_ACCESS_RIGHTS(session, 0, anna, 0), 1);
  EXPECT_EQ(read(id).flags & kDirLockedOut, 0);
}

TEST_F(UserEntries, TheLockOutMarkRewritesTheEntryOnlyWhenItChanges) {
  const int anna = inst.add("ANNA");
  const std::uint32_t id = record_of(anna).dir_id;
  const auto before = testing::file_bytes(dirstr_path());
  // The clock is moved first, because a rewrite stamps the change time and would then show in the
  // bytes even if the flags stayed equal. The time runs from the smallest unit up, so 12 is the
  // hour, and the date begins with the day, 7.
  inst.main.clock.set({{0, 30, 11, 12}, {7, 3, 2025}});
  SET_DIR_LOCKOUT_FLAG(session, anna, false);  // no change: the entry is left as it is
  EXPECT_EQ(testing::file_bytes(dirstr_path()), before);
  SET_DIR_LOCKOUT_FLAG(session, anna, true);
  const DirEntry locked = read(id);
  EXPECT_EQ(locked.flags & kDirLockedOut, kDirLockedOut);
  EXPECT_EQ(locked.changed.date.day, 7);
  EXPECT_EQ(locked.changed.time.hour, 12);
  expect_sound();
}

TEST_F(UserEntries, ClearingTheLinksLeavesEntriesWithoutUsers) {
  inst.add("ANNA");
  inst.add("BERT");
  CLEAR_DIR_USER_LINKS(session);
  // The two adds are the first in the file, so Anna's entry has id 1 and Bert's id 2.
  for (std::uint32_t id : {1u, 2u}) {
    EXPECT_EQ(read(id).user, 0);
    EXPECT_EQ(read(id).flags & kDirLocalUser, 0);
    EXPECT_EQ(field_text(read(id).name), id == 1 ? "ANNA" : "BERT");
  }
}

TEST_F(UserEntries, AMissingDirectoryIsMadeWithEveryActiveUsersEntry) {
  const int anna = inst.add("ANNA");
  const int bert = inst.add("BERT");
  const int carl = inst.add("CARL");
  ASSERT_EQ(TOGGLE_USER_INACTIVE(session, carl, false), 1);
  // With both the entry file and the name index gone, loading has to build them from the user
  // records; Carl is inactive by then and gets no key.
  for (const auto& path : {dirstr_path(), cname_path()}) ASSERT_TRUE(dosfs::remove(path).ok());
  LOAD_SYSTEM_HEADER(session);
  EXPECT_EQ(key_texts(), (std::vector<std::string>{"ANNA", "BERT"}));
  EXPECT_EQ(read(record_of(anna).dir_id).user, anna);
  EXPECT_EQ(read(record_of(bert).dir_id).user, bert);
  EXPECT_EQ(read(1).flags & kDirChained, 0);  // made while revising, outside the chain
  expect_sound();
}

// The revision first cuts every entry's link; each active user's entry is then his again, and a user whose
// entry went onto the free chain gets a new one.
TEST_F(UserEntries, ARevisionLinksEveryUsersEntryToHimAgain) {
  const int anna = inst.add("ANNA");
  const int bert = inst.add("BERT");
  const std::uint32_t bert_entry = record_of(bert).dir_id;
  DirHeader header{};
  // Only the directory entry is deleted; Bert stays an active user, so the revision meets a user
  // without a usable entry.
  ASSERT_TRUE(DELETE_DIR_ENTRY(session, 0, bert_entry, read(bert_entry), header));
  int stopped_at = 0;
  EXPECT_TRUE(REVISE_ALL_DIR_ENTRIES(session, &stopped_at));
  EXPECT_EQ(stopped_at, 0);
  for (int user : {anna, bert}) {
    const DirEntry e = read(record_of(user).dir_id);
    EXPECT_EQ(e.user, user);
    EXPECT_EQ(e.flags & (kDirLocalUser | kDirPeerUser), kDirLocalUser | kDirPeerUser);
  }
  EXPECT_NE(record_of(bert).dir_id, 0u);
  // Each name appears once, so the new entry for Bert left no second key behind.
  EXPECT_EQ(key_texts(), (std::vector<std::string>{"ANNA", "BERT"}));
  expect_sound();
}

}  // namespace
}  // namespace mrv

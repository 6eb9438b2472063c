// The name indexes made afresh: lost keys come back in the index they belong to, users' entries are theirs
// again, an entry whose user is gone loses its link, blanks around a name go, and the directory is sound after.
#include "store/maintenance/directory_rebuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/directory/dir_keys.h"
#include "store/directory/dirstr.h"
#include "store/files/opener.h"
#include "store/index/btree.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"
#include "tests/directory_support.h"

namespace mrv {
namespace {

using testing::DirectoryTest;
using testing::field_flags;
using testing::index_keys;
using testing::record_at;

// Lets a test damage the entries, user records or indexes on disk and then look at what a rebuild
// makes of them.
class DirectoryRebuild : public DirectoryTest {
 protected:
  std::string sname_path() { return inst.data + "\\sname.idx"; }
  // Keeps the order of the keys in the index, so comparing with a list checks the sorting as well
  // as the contents.
  std::vector<std::string> texts(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& k : index_keys(path)) out.push_back(k.text);
    return out;
  }
  // Both indexes emptied, as a lost or damaged index leaves the directory.
  void empty_indexes() {
    for (const std::string& path : {cname_path(), sname_path()}) {
      BTreeIndex index;
      CREATE_INDEX(session, path, index, true);
      // Each index is closed before the next is created, and before the rebuild deletes the file.
      CLOSE_INDEX(index);
    }
  }
  // Reads straight from the name file at the user's offset, so it shows what was stored.
  UserRecord record_of(int n) { return record_at<UserRecord>(inst.path(kNameFile, 0), user_record_offset(n)); }
  void write_entry(std::uint32_t id, DirEntry e) { UPDATE_DIR_ENTRY(session, 0, id, e); }
};

TEST_F(DirectoryRebuild, LostKeysComeBackInTheIndexTheyBelongTo) {
  inst.add("ANNA");
  inst.add("ROOM 1", 0, true);
  const std::uint32_t mail = add("MAIL BOX", kDirMailAddress, "MAIL BOX");
  // This entry has no user and another server's address, so it belongs in cname.idx but without
  // the local mark.
  add("CARL REMOTE", 0, "OTHER");
  empty_indexes();
  REBUILD_DIRECTORY_INDEXES(session);
  EXPECT_EQ(texts(cname_path()), (std::vector<std::string>{"ANNA", "CARL REMOTE", "ROOM 1"}));
  EXPECT_EQ(texts(sname_path()), std::vector<std::string>{"MAIL BOX"});
  // The mark follows the entry's user number: ANNA and the resource ROOM 1 have one, CARL REMOTE
  // has 0.
  for (const auto& k : index_keys(cname_path()))
    EXPECT_EQ(field_flags(k), k.text == "CARL REMOTE" ? 0 : kKeyLocalUser) << k.text;
  EXPECT_EQ(read(mail).flags & kDirMailAddress, kDirMailAddress);
  EXPECT_FALSE(session.opener.use_sname_index) << "the selector goes back";
  expect_sound();
}

TEST_F(DirectoryRebuild, EveryUsersEntryIsHisAgainWithHisNameAndMarks) {
  const int anna = inst.add("ANNA");
  const int room = inst.add("ROOM 1", 0, true);
  const std::uint32_t anna_id = record_of(anna).dir_id, room_id = record_of(room).dir_id;
  DirEntry e = read(anna_id);
  put_field_text(e.name, "SOMEONE");
  // Everything that ties the entry to ANNA is removed, name and user number included. Only her
  // user record still holds its id, and link_users starts from that record.
  e.flags &= kDirChained;  // the chain mark stays, as every rewrite keeps it
  e.user = 0;
  write_entry(anna_id, e);
  e = read(room_id);
  e.flags &= static_cast<std::uint16_t>(~kDirResource);
  write_entry(room_id, e);
  empty_indexes();
  REBUILD_DIRECTORY_INDEXES(session);
  EXPECT_EQ(read(anna_id).user, anna);
  EXPECT_EQ(field_text(read(anna_id).name), "ANNA");
  EXPECT_EQ(read(anna_id).flags & 0x0012, 0x0012);
  // The room must get its resource mark back besides the two user marks, so its mask is the wider
  // one.
  EXPECT_EQ(read(room_id).flags & 0x0032, 0x0032);
  EXPECT_EQ(texts(cname_path()), (std::vector<std::string>{"ANNA", "ROOM 1"}));
  expect_sound();
}

TEST_F(DirectoryRebuild, AnEntryWhoseUserIsGoneLosesItsLinkAndBlanksAroundANameGo) {
  const int anna = inst.add("ANNA");
  const std::uint32_t stale = add("BO", 0);
  DirEntry e = read(stale);
  e.user = 77;  // no such user
  // The local mark matters here: it makes the rebuild treat the entry as this server's and check
  // user 77. Without that mark or this server's address the link would not be looked at.
  e.flags |= kDirLocalUser | kDirPeerUser;
  write_entry(stale, e);
  const std::uint32_t padded = add("EVA", 0, "OTHER");
  e = read(padded);
  // The padded name is written into the entry after its key was made as "EVA"; the rebuild trims
  // the name before keying it again.
  put_field_text(e.name, " EVA ");
  write_entry(padded, e);
  // The indexes are not emptied first, as the rebuild deletes the old files itself and no earlier
  // key can survive.
  REBUILD_DIRECTORY_INDEXES(session);
  EXPECT_EQ(read(stale).user, 0);
  EXPECT_EQ(read(stale).flags & (kDirLocalUser | kDirPeerUser), 0);
  EXPECT_EQ(field_text(read(padded).name), "EVA");
  // BO loses only its user link; it is still an entry in use and keeps its place in the index.
  EXPECT_EQ(texts(cname_path()), (std::vector<std::string>{"ANNA", "BO", "EVA"}));
  EXPECT_EQ(read(record_of(anna).dir_id).user, anna);
  expect_sound();
}

TEST_F(DirectoryRebuild, AUserWhoseEntryIsFreeLosesItsIdAndAStaleIdFindsHisEntry) {
  const int anna = inst.add("ANNA");
  const int bo = inst.add("BO");
  const std::uint32_t anna_id = record_of(anna).dir_id, bo_id = record_of(bo).dir_id;
  DirHeader header{};
  ASSERT_TRUE(DELETE_DIR_ENTRY(session, 0, anna_id, read(anna_id), header));
  {
    SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, 0x42);
    UserRecord r{};
    ASSERT_TRUE(READ_USER_RECORD(session, anna, r, names.handle()));
    r.dir_id = anna_id;  // left pointing at the freed entry
    WRITE_USER_RECORD(session, anna, r, names.handle());
    ASSERT_TRUE(READ_USER_RECORD(session, bo, r, names.handle()));
    r.dir_id = 999;  // beyond the file
    WRITE_USER_RECORD(session, bo, r, names.handle());
  }
  // Linking users comes first and sets both ids to 0, one entry being free and the other
  // unreadable. Keying then finds BO's entry with his number and a record with id 0, and stores
  // the right id. If 999 were still there, the entry would be taken from him instead.
  REBUILD_DIRECTORY_INDEXES(session);
  EXPECT_EQ(record_of(anna).dir_id, 0u);
  EXPECT_EQ(record_of(bo).dir_id, bo_id) << "his own entry, which names him, is his again";
  EXPECT_TRUE(read(anna_id).flags & kDirFree) << "the free entry stays free";
  expect_sound();
}

TEST_F(DirectoryRebuild, AnInstallationWithoutADirectoryIsLeftAlone) {
  ASSERT_TRUE(dosfs::remove(dirstr_path()).ok());
  // Both passes return as soon as the open finds no directory, before they touch an index, and the
  // open must not create the file.
  REBUILD_DIRECTORY_INDEXES(session);
  EXPECT_FALSE(read_whole_file(dirstr_path()).has_value());
}

}  // namespace
}  // namespace mrv

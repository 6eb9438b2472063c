/*
 * Runs the member-index operations, stepping, group lookups and the ring of directory rows, and
 * compares their results with what is stored afterwards. MemberIndex adds ANNA and ROOM to the
 * directory and creates an index of its own beside it, whose keys the tests insert, change and
 * read back from the file. The stepping and group tests make their own entries and use the name
 * indexes. Outcomes depend on session fields such as the current user, acting user and holiday
 * mode, so these are set before the calls they affect.
 */
#include "store/directory/dir_indexes.h"

#include <gtest/gtest.h>

#include "store/directory/dir_keys.h"
#include "store/directory/dir_rows.h"
#include "store/base/errors.h"
#include "store/directory/group_files.h"
#include "store/users/groups.h"
#include "tests/directory_support.h"

namespace mrv {
namespace {

using testing::DirectoryTest;
using testing::field_flags;
using testing::index_keys;

// A member index of its own beside the directory, and the directory opened as the callers hold it.
class MemberIndex : public DirectoryTest {
 protected:
  // The member initialisers below have already run here, so the path is built and the directory is
  // open before the index is created.
  MemberIndex() {
    EXPECT_EQ(CREATE_INDEX(session, path, index, true), 1);
    anna = add("ANNA");
    room = add("ROOM", kDirResource);
  }
  ~MemberIndex() override { CLOSE_INDEX(index); }
  // index_keys works from the path, so the index is closed for the read and opened again for the
  // calls that follow.
  std::vector<IndexFileKey> keys() {
    CLOSE_INDEX(index);
    auto k = index_keys(path);
    EXPECT_EQ(OPEN_INDEX(session, path, index, true), 1);
    return k;
  }
  std::string path = inst.data + "\\MEMBERS.IDX";
  BTreeIndex index;
  DirFile file{session, 0};
  std::uint32_t anna = 0;
  std::uint32_t room = 0;
};

// The flags go from 0x0002 to 0x0202 and back to 0x0002, and the last call, without the toggle,
// deletes the key. The three SET_MEMBER_KEY calls return 0 because the key was there, taken out or
// not.
TEST_F(MemberIndex, ATakenOutKeyIsAbsentForFlagsButFoundAndPutBackByTheToggle) {
  EXPECT_EQ(ADD_INDEX_MEMBER(session, file.handle(), index, anna, nullptr, kKeyAccepted), 1);
  std::uint16_t flags = 0;
  EXPECT_EQ(GET_KEY_FLAGS(session, file.handle(), &index, anna, nullptr, flags), 1);
  EXPECT_EQ(flags, kKeyAccepted);
  EXPECT_EQ(SET_MEMBER_KEY(session, file.handle(), index, anna, nullptr, 0, nullptr, true, 0), 0);
  EXPECT_EQ(GET_KEY_FLAGS(session, file.handle(), &index, anna, nullptr, flags), 0);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(field_flags(keys().at(0)), kKeyAccepted | kKeyTakenOut);
  EXPECT_EQ(SET_MEMBER_KEY(session, file.handle(), index, anna, nullptr, 0, nullptr, true, 0), 0);
  EXPECT_EQ(GET_KEY_FLAGS(session, file.handle(), &index, anna, nullptr, flags), 1);
  EXPECT_EQ(SET_MEMBER_KEY(session, file.handle(), index, anna, nullptr, 0, nullptr, false, 0), 0);  // removed
  EXPECT_TRUE(keys().empty());
}

TEST_F(MemberIndex, AResourceWithoutKeyFlagsReadsAsAResource) {
  IndexKey key = make_dir_key("ROOM", room);
  INSERT_KEY(key, index);
  std::uint16_t flags = 0;
  EXPECT_EQ(GET_KEY_FLAGS(session, file.handle(), &index, room, nullptr, flags), 1);
  EXPECT_EQ(flags, kKeyResource);
  EXPECT_EQ(ADD_INDEX_MEMBER(session, file.handle(), index, room, nullptr, kKeyInformationOnly, nullptr), 0);
}

// Reading the flags also writes here: the key carries 0x9000 and number 12, and 12 ends up in the
// stored entry. The lock count of 0 shows that no lock is left behind.
TEST_F(MemberIndex, ALocalGuestsKeyGivesAnEntryWithoutUserHisNumber) {
  IndexKey key = make_dir_key("ANNA", anna, kKeyHasUserNumber | kKeyLocalGuest);
  set_key_user_number(key, 12);
  INSERT_KEY(key, index);
  std::uint16_t flags = 0;
  EXPECT_EQ(GET_KEY_FLAGS(session, file.handle(), &index, anna, nullptr, flags), 1);
  EXPECT_EQ(read(anna).user, 12);
  EXPECT_EQ(session.dirstore.lock_count, 0);
}

TEST_F(MemberIndex, ENotesHideTheDoneBit) {
  INSERT_KEY(make_dir_key("ANNA", anna, kKeyDone | kKeyAccepted), index);
  std::uint16_t flags = 0;
  session.client.item_kind = kENotes;
  GET_KEY_FLAGS(session, file.handle(), &index, anna, nullptr, flags);
  EXPECT_EQ(flags, kKeyAccepted);
}

TEST_F(MemberIndex, FlagsWithoutAFileOrIndexAreAProgramError) {
  std::uint16_t flags = 0;
  EXPECT_THROW(GET_KEY_FLAGS(session, 0, &index, anna, nullptr, flags), AbandonOperation);
  EXPECT_EQ(ui.count("beep"), 2);
}

// The flag is set in the copy passed in, not in the stored entry. Both calls return 1, so the
// result does not tell a refusal from an added key; the number of keys does.
TEST_F(MemberIndex, ALockedOutEntryIsRefusedOutsideHolidayMode) {
  DirEntry locked = read(anna);
  locked.flags |= kDirLockedOut;
  EXPECT_EQ(ADD_INDEX_MEMBER(session, file.handle(), index, anna, &locked, 0), 1);
  EXPECT_EQ(ui.count("beep"), 1);
  EXPECT_TRUE(keys().empty());
  session.client.holiday_mode = true;
  EXPECT_EQ(ADD_INDEX_MEMBER(session, file.handle(), index, anna, &locked, 0), 1);
  EXPECT_EQ(keys().size(), 1u);
}

// Both calls ask for the toggle, yet the second leaves the present key as it was. Its flags are
// 0x0100 with 0x4000 added, 0x4100.
TEST_F(MemberIndex, WhileActingForTheOwnerKeysAreMarkedAndPresentOnesLeftAlone) {
  session.client.acting_user = 9;
  const GuestAnswerText answer{0x1234, 40};
  EXPECT_EQ(ADD_INDEX_MEMBER(session, file.handle(), index, anna, nullptr, kKeySent, &answer, true), 1);
  EXPECT_EQ(ADD_INDEX_MEMBER(session, file.handle(), index, anna, nullptr, kKeySent, &answer, true), 0);
  const auto k = keys();
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(field_flags(k[0]), kKeySent | kKeyByActingUser);
  EXPECT_EQ(k[0].key_fields[0] | k[0].key_fields[1] << 8, 0x1234);
  EXPECT_EQ(k[0].key_fields[4], 40);
}

// Flipping 0x0008 off leaves the key in place with flags 0, so the index still ends with one key.
TEST_F(MemberIndex, TheMemberMarkFlips) {
  EXPECT_EQ(TOGGLE_LIST_MEMBER(session, file.handle(), index, anna, nullptr), kKeyMarked);
  EXPECT_EQ(TOGGLE_LIST_MEMBER(session, file.handle(), index, anna, nullptr), 0);
  EXPECT_EQ(TOGGLE_LIST_MEMBER(session, file.handle(), index, anna, nullptr), kKeyMarked);
  EXPECT_EQ(keys().size(), 1u);
}

// The first call inserts 0x0002 with 0x0001 added, 0x0003. The second starts from that stored
// value, not from the flags in the key passed, and arrives at 0x0005.
TEST_F(MemberIndex, SetFlagsChangesTheKeyOrKeysItAnew) {
  const IndexKey key = make_dir_key("ANNA", anna, kKeyAccepted);
  EXPECT_EQ(SET_INDEX_KEY_FLAGS(session, file.handle(), &index, key, 0, kKeyLocalUser), 0);
  EXPECT_EQ(SET_INDEX_KEY_FLAGS(session, file.handle(), &index, key, kKeyAccepted, kKeyDeclined), 1);
  const auto k = keys();
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(field_flags(k[0]), kKeyLocalUser | kKeyDeclined);
}

TEST_F(DirectoryTest, SteppingSkipsOtherUsersCardsAndEndsAtTheEnds) {
  const std::uint32_t anna = add("ANNA");
  // A private card's key takes its owner from the current user at the time of the add, so BERT
  // belongs to user 4 and is passed over for user 5.
  session.client.current_user = 4;
  add("BERT", 0, {}, 'P');
  session.client.current_user = 5;
  const std::uint32_t carl = add("CARL");
  BTreeIndex index;
  ASSERT_EQ(OPEN_INDEX(session, cname_path(), index, true), 1);
  EXPECT_EQ(STEP_DIR_INDEX(session, false, 0, index, nullptr, anna), carl);
  EXPECT_EQ(STEP_DIR_INDEX(session, true, 0, index, nullptr, carl), anna);
  EXPECT_EQ(STEP_DIR_INDEX(session, false, 0, index, nullptr, carl), 0u);
  EXPECT_EQ(STEP_DIR_INDEX(session, true, 0, index, nullptr, anna), 0u);
  const IndexKey start = make_dir_key("ANNA", anna);
  EXPECT_EQ(STEP_DIR_INDEX(session, false, 0, index, &start, 0), carl);
  session.client.current_user = 4;
  EXPECT_EQ(STEP_DIR_INDEX(session, false, 0, index, nullptr, anna), 2u);
  CLOSE_INDEX(index);
}

TEST_F(DirectoryTest, PublishedGroupsAreLookedUpInTheServerNameIndex) {
  // While this is set, the add keys the entry in sname.idx; it is cleared so that the lookups must
  // reach that index by themselves and leave the setting alone.
  session.opener.use_sname_index = true;
  const std::uint32_t sales = add("SALES", kDirMailAddress);
  session.opener.use_sname_index = false;
  auto& entries = session.directory.groups.entries;
  // 1266 gets a name that has a key and 1267 one that has none, while 1268 is given no name here.
  put_field_text(entries[1266 - kFirstGroupNumber].name, "$[SALES]");
  put_field_text(entries[1267 - kFirstGroupNumber].name, "$[HR]");
  EXPECT_EQ(FIND_GROUP_DIR_ID(session, 1266), sales);
  EXPECT_EQ(FIND_GROUP_DIR_ID(session, 1267), 0u);
  EXPECT_EQ(FIND_GROUP_DIR_ID(session, 1268), 0u);
  EXPECT_TRUE(IS_NAME_IN_GROUP_INDEX(session, "SALES"));
  EXPECT_FALSE(IS_NAME_IN_GROUP_INDEX(session, "SALE"));
  EXPECT_FALSE(session.opener.use_sname_index);
  EXPECT_EQ(index_keys(inst.data + "\\sname.idx").size(), 1u);
  EXPECT_TRUE(name_keys().empty());
}

TEST_F(DirectoryTest, TheCurrentGroupsIndexIsItsFile) {
  const int anna = inst.add("ANNA");
  session.client.current_user = anna;
  LOAD_GROUP_TABLE(session, anna);
  CreateGroupInputs team;
  team.name = "TEAM";
  const int n = CREATE_GROUP(session, team);
  SELECT_GROUP_FILE(session, n);
  BTreeIndex record;
  BTreeIndex* index = OPEN_GROUP_INDEX(session, nullptr, record);
  ASSERT_EQ(index, &record);
  EXPECT_EQ(record.path(), inst.data + "\\GROUPS\\TEAM.001");
  EXPECT_EQ(OPEN_GROUP_INDEX(session, &record, record), &record);
}

// Scrolling moves head round a ring and clears the id coming in at the end: ids 100 to 129 give
// 101 in row 0 and 0 in row 29 after one step. The 29 further steps clear the rest, while the
// flags stay.
TEST(DirRows, ScrollingDownThirtyTimesComesRoundWithEveryIdCleared) {
  DirRows rows;
  for (int n = 0; n < DirRows::kRows; ++n) SET_DIR_ROW(rows, 100u + static_cast<std::uint32_t>(n), n, 1);
  SCROLL_DIR_ROWS_DOWN(rows);
  EXPECT_EQ(GET_DIR_ROW_ID(rows, 0), 101u);
  EXPECT_EQ(GET_DIR_ROW_ID(rows, 29), 0u);
  for (int i = 1; i < DirRows::kRows; ++i) SCROLL_DIR_ROWS_DOWN(rows);
  EXPECT_EQ(rows.head, 0);
  for (int n = 0; n < DirRows::kRows; ++n) EXPECT_EQ(GET_DIR_ROW_ID(rows, n), 0u) << n;
  EXPECT_EQ(GET_DIR_ROW_FLAGS(rows, 5), 1);
}

// Head steps back from 0 to 29, so the slot that held id 8 becomes row 0 and is cleared, and id 7
// is now in row 1.
TEST(DirRows, ScrollingUpFreesTheFirstRow) {
  DirRows rows;
  SET_DIR_ROW(rows, 7, 0, 0);
  SET_DIR_ROW(rows, 8, 29, 0);
  SCROLL_DIR_ROWS_UP(rows);
  EXPECT_EQ(rows.head, 29);
  EXPECT_EQ(GET_DIR_ROW_ID(rows, 0), 0u);
  EXPECT_EQ(GET_DIR_ROW_ID(rows, 1), 7u);
  SET_DIR_ROW_FLAGS(rows, 1, 3);
  CLEAR_DIR_ROWS(rows);
  EXPECT_EQ(GET_DIR_ROW_ID(rows, 1), 0u);
  EXPECT_EQ(GET_DIR_ROW_FLAGS(rows, 1), 3);
}

}  // namespace
}  // namespace mrv

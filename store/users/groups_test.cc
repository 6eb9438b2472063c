/*
 * Checks the group operations against a real set of files: a fixture adds one user, loads the
 * group table for her, and the tests then look at the table in memory, the records on disk, or
 * both. System-wide groups are looked for in user 0's file and personal ones in hers, at offsets
 * of record index times 216. Several tests open a second client on the same files, whose table
 * goes stale on purpose, to show when the file decides and when memory does. The last two tests
 * need no files, since they only compute from flags and numbers.
 */
#include "store/users/groups.h"

#include <gtest/gtest.h>

#include "store/base/bitmap.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "tests/installation.h"

namespace mrv {
namespace {

using testing::file_bytes;
using testing::Installation;
using testing::record_at;

class Groups : public ::testing::Test {
 protected:
  // The user must exist before the load, which reads her group file as well as user 0's; the adds
  // below then pick free numbers from the loaded table.
  Groups() {
    anna = inst.add("ANNA");
    LOAD_GROUP_TABLE(inst.session, anna);
  }
  // The owner passed is the fixture's user even for system-wide groups; the flags, not the owner,
  // send those to user 0's file.
  int add(const std::string& name, std::uint16_t flags, bool personal = false, int requested = 0,
          const UserSet* members = nullptr) {
    AddGroupOptions options;
    options.personal = personal;
    options.requested = requested;
    return ADD_GROUP(inst.session, anna, name, flags, members, options);
  }
  // Walks the links from the head, so it shows alphabetical order, and an entry that is in the
  // table but unchained does not appear.
  std::vector<int> chain() {
    std::vector<int> numbers;
    for_each_group_in_order(inst.session, [&](int n) { numbers.push_back(n); });
    return numbers;
  }

  Installation inst;
  int anna = 0;
};

// Fills each range to its last number and expects the next add to give 0 instead of spilling into
// a neighbouring range.
TEST_F(Groups, NumbersAreGivenFromTheStartOfEachRangeToItsEnd) {
  const struct {
    std::uint16_t flags;
    bool personal;
    int first;
    int last;
  } ranges[] = {
      {kGroupSystemWide, false, 1201, 1230},
      {0, true, 1231, 1250},
      {kGroupList | kGroupSystemWide, false, 1266, 1328},
      {kGroupList, false, 1329, 1358},
  };
  for (const auto& r : ranges) {
    for (int expected = r.first; expected <= r.last; ++expected)
      ASSERT_EQ(add("$G" + std::to_string(expected), r.flags, r.personal), expected);
    EXPECT_EQ(add("$ONE MORE", r.flags, r.personal), 0) << r.first;
  }
  // The installation comes with this list, so the system-wide lists count 64: 1265 itself and the
  // 63 numbers 1266..1328.
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "$[DIRECTORY]"), kDirectoryListNumber);
  const GroupCounts counts = COUNT_GROUPS_BY_KIND(inst.session);
  EXPECT_EQ(counts.system_groups, 30);
  EXPECT_EQ(counts.personal_groups, 20);
  EXPECT_EQ(counts.system_lists, 64);
  EXPECT_EQ(counts.personal_lists, 30);
  // Personal groups went into the owner's file, system-wide ones into user 0's.
  EXPECT_EQ(field_text(record_at<GroupEntry>(inst.path(kUserSettings, anna), 6480 + 19 * 216).name), "$G1250");
  // The offsets follow the record index: 1230 - 1201 = 29, 1327 - 1201 - 34 = 92 and 1358 - 1201 -
  // 64 = 93. The personal group 1250 has index 49, and 49 * 216 = 10584 = 6480 + 19 * 216.
  EXPECT_EQ(field_text(record_at<GroupEntry>(inst.path(kUserSettings, 0), 29 * 216).name), "$G1230");
  EXPECT_EQ(field_text(record_at<GroupEntry>(inst.path(kUserSettings, 0), 92 * 216).name), "$G1327");
  EXPECT_EQ(field_text(record_at<GroupEntry>(inst.path(kUserSettings, anna), 93 * 216).name), "$G1358");
}

// 1265 is tied to the one name: another list skips it even while it is free, and a second list of
// that name gets 0, not a number from 1266 on.
TEST_F(Groups, TheDirectoryListAlwaysTakes1265) {
  ASSERT_EQ(REMOVE_GROUP(inst.session, 0, kDirectoryListNumber), kDirectoryListNumber);
  EXPECT_EQ(add("$FIRST LIST", kGroupList | kGroupSystemWide), 1266);
  EXPECT_EQ(add("$[DIRECTORY]", kDirectoryListFlags), kDirectoryListNumber);
  EXPECT_EQ(add("$[DIRECTORY]", kDirectoryListFlags), 0);
}

// Number 1240 has index 39, so its record starts at 39 * 216 = 8424, past the end of a new file.
// The gap must read as zeros, and the file must end right after the one record.
TEST_F(Groups, APersonalGroupBeyondTheFileExtendsItWithZeros) {
  const std::string file = inst.path(kUserSettings, anna);
  ASSERT_EQ(file_bytes(file).size(), kNewGroupFileSize);
  UserSet members{};
  set_bit(members.bits, anna);
  ASSERT_EQ(add("$TEAM", 0, true, 1240, &members), 1240);
  const auto bytes = file_bytes(file);
  ASSERT_EQ(bytes.size(), 8424u + 216u);
  for (std::size_t i = kNewGroupFileSize; i < 8424; ++i) ASSERT_EQ(bytes[i], 0) << i;
  const GroupRecord r = record_at<GroupRecord>(file, 8424);
  EXPECT_EQ(field_text(r.entry.name), "$TEAM");
  // The group was added with flags 0; the defined bit is set by the add itself.
  EXPECT_EQ(r.entry.flags, kGroupDefined);
  EXPECT_EQ(r.entry.hash, NAME_HASH("$TEAM"));
  EXPECT_TRUE(TEST_BIT(r.members.bits, anna));
  EXPECT_EQ(add("$AGAIN", 0, true, 1240), 0);  // a requested number that is taken
}

// Comparing the whole file before and after shows that the add wrote nothing there, though the
// number counts as in use in memory.
TEST_F(Groups, TheTemporaryGroupNeverReachesAFile) {
  const auto before = file_bytes(inst.path(kUserSettings, anna));
  EXPECT_EQ(add("$PICKED", kGroupList, false, kTemporaryGroupNumber), kTemporaryGroupNumber);
  EXPECT_TRUE(IS_NUMBER_IN_USE(inst.session, kTemporaryGroupNumber));
  EXPECT_EQ(file_bytes(inst.path(kUserSettings, anna)), before);
}

TEST_F(Groups, ARenamedGroupKeepsItsNumberFlagsAndMembers) {
  UserSet members{};
  set_bit(members.bits, anna);
  const int n = add("$SALES", kGroupSystemWide | kGroupResources, false, 0, &members);
  RENAME_GROUP_ENTRY(inst.session, anna, n, "$MARKETING");
  // The rename leaves the chain to its caller, so the table is loaded again before the names are
  // looked up.
  LOAD_GROUP_TABLE(inst.session, anna);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "$MARKETING"), n);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "$SALES"), 0);
  EXPECT_EQ(inst.session.directory.groups.entries[n - 1201].flags, kGroupSystemWide | kGroupResources | kGroupDefined);
  UserSet read{};
  READ_GROUP_MEMBERS(inst.session, anna, n, read);
  EXPECT_TRUE(TEST_BIT(read.bits, anna));
}

// The group is the first system-wide one, 1201, so its record lies at offset 0 of user 0's file
// although another owner is passed. Removal has to clear both sides: the record loses its name and
// members, and the table gives the same number out again.
TEST_F(Groups, ARemovedGroupIsBlankedWrittenEmptyAndItsNumberFree) {
  UserSet members{};
  set_bit(members.bits, 7);
  const int n = add("$GONE", kGroupSystemWide, false, 0, &members);
  REMOVE_GROUP(inst.session, anna, n);
  const GroupRecord r = record_at<GroupRecord>(inst.path(kUserSettings, 0), 0);
  EXPECT_EQ(r.entry.name[0], ' ');
  EXPECT_TRUE(r.entry.flags & kGroupRemoved);
  EXPECT_FALSE(TEST_BIT(r.members.bits, 7));
  EXPECT_FALSE(IS_NUMBER_IN_USE(inst.session, n));
  EXPECT_EQ(chain(), (std::vector<int>{kDirectoryListNumber}));
  EXPECT_EQ(add("$NEXT", kGroupSystemWide), n);
}

TEST_F(Groups, TwoClientsAddingGroupsNeverTakeTheSameNumber) {
  // This client loads its table before the first one adds, so it still believes 1201 is free.
  auto other = inst.another_client();
  LOAD_GROUP_TABLE(other->session, anna);
  ASSERT_EQ(add("$MINE", kGroupSystemWide), 1201);
  // The other client's table does not know 1201 yet; the record in the file decides.
  EXPECT_EQ(ADD_GROUP(other->session, anna, "$THEIRS", kGroupSystemWide, nullptr), 1202);
  // Meeting the named record also brought that group into this client's table, so the name is
  // found without a reload.
  EXPECT_EQ(FIND_NAME_NUMBER(other->session, "$MINE"), 1201);
  AddGroupOptions requested;
  // A requested number gets no substitute: the add is refused and the record in the file keeps its
  // first name.
  requested.requested = 1201;
  EXPECT_EQ(ADD_GROUP(other->session, anna, "$TAKEN", kGroupSystemWide, nullptr, requested), 0);
  EXPECT_EQ(field_text(record_at<GroupEntry>(inst.path(kUserSettings, 0), 0).name), "$MINE");
}

// The groups are added out of order, so $beta is 1201 and $ALPHA 1202, and the chain must start
// with 1202. The mixed case shows that letters are compared folded; a plain byte comparison would
// put $beta last.
TEST_F(Groups, TheTableLoadsChainedByNameWithoutRegardToCase) {
  add("$beta", kGroupSystemWide);
  add("$ALPHA", kGroupSystemWide);
  const int own = add("$Gamma", 0, true);
  LOAD_GROUP_TABLE(inst.session, anna);
  // "[" sorts after the letters.
  EXPECT_EQ(chain(), (std::vector<int>{1202, 1201, own, kDirectoryListNumber}));
  // The system-wide load must drop the personal group that the load before it had chained.
  LOAD_GROUP_TABLE(inst.session, anna, true);
  EXPECT_EQ(chain(), (std::vector<int>{1202, 1201, kDirectoryListNumber}));
  // Without the user's group file only the system-wide part is there.
  EXPECT_EQ(LOAD_GROUP_TABLE(inst.session, 77), 0);
  EXPECT_EQ(chain(), (std::vector<int>{1202, 1201, kDirectoryListNumber}));
}

// Shows that a client's member sets are cached and that its own write, not another client's, ends
// their use.
TEST_F(Groups, MembersComeFromTheCacheUntilAGroupIsWritten) {
  UserSet members{};
  set_bit(members.bits, 3);
  const int n = add("$CREW", kGroupSystemWide, false, 0, &members);
  UserSet read{};
  READ_GROUP_MEMBERS(inst.session, anna, n, read);
  EXPECT_TRUE(TEST_BIT(read.bits, 3));
  // Another client changes the record: the cached copy still answers until this client writes a group.
  auto other = inst.another_client();
  LOAD_GROUP_TABLE(other->session, anna);
  // No member set means an empty one, so the record on disk loses user 3 here.
  FPUT_GROUP_NAME(other->session, anna, n, nullptr);
  READ_GROUP_MEMBERS(inst.session, anna, n, read);
  EXPECT_TRUE(TEST_BIT(read.bits, 3));
  // Index 0 is the entry of 1201, which is the group under test, as it was the first system-wide
  // one added.
  FPUT_GROUP_NAME(inst.session, anna, 0, nullptr);  // an index works as well as a number
  READ_GROUP_MEMBERS(inst.session, anna, n, read);
  EXPECT_FALSE(TEST_BIT(read.bits, 3));
  READ_GROUP_MEMBERS(inst.session, anna, kDirectoryListNumber, read);
  EXPECT_FALSE(TEST_BIT(read.bits, 3));
}

// The toggle reverses the default of each kind, and without the defined bit neither kind is a
// pool, whatever else is set.
TEST(Pools, ResourceGroupsArePoolsWithoutTheToggleAndPeopleGroupsWithIt) {
  const std::pair<std::uint16_t, bool> cases[] = {
      {kGroupDefined | kGroupResources, true},
      {kGroupDefined | kGroupResources | kGroupPoolToggle, false},
      {kGroupDefined, false},
      {kGroupDefined | kGroupPoolToggle, true},
      {kGroupResources, false},
      {kGroupPoolToggle, false},
  };
  for (const auto& [flags, pool] : cases) EXPECT_EQ(IS_POOL(flags), pool) << flags;
  EXPECT_FALSE(IS_POOL_ENTRY(nullptr));
}

// The numbers sit on both sides of each boundary. 1265 gives 64 - 34 = 30 and 1329 gives 128 - 64
// = 64; 1328 and 1358 share index 93 without a clash because their records are in different files.
TEST(GroupKinds, RecordIndexesFollowTheKinds) {
  const struct {
    int number;
    int kind;
    int index;
  } cases[] = {{1201, 0x20, 0},    {1230, 0x20, 29},   {1231, 0, 30},       {1250, 0, 49},   {1251, 0, 50},
               {1265, 0x8020, 30}, {1328, 0x8020, 93}, {1329, 0x8000, 64}, {1358, 0x8000, 93}, {1360, 0x8000, 95}};
  for (const auto& c : cases) {
    EXPECT_EQ(GET_GROUP_KIND(c.number), c.kind) << c.number;
    EXPECT_EQ(GET_GROUP_RECORD_INDEX(c.number), c.index) << c.number;
  }
  EXPECT_EQ(GET_GROUP_KIND(5), 0);
}

}  // namespace
}  // namespace mrv

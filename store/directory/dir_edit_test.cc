/*
 * Runs the directory's add, delete, rename and owner calls against a scratch installation and
 * checks the stored entries, the header's chains and the name keys together. Entries are numbered
 * from 1 in the order they are added, so many expectations name ids outright. The tests share the
 * fixture's session, and some set its current user, clock or settings before a call because the
 * result depends on them. Many end with the fixture's expect_sound after checking the details.
 */
#include "store/directory/dir_edit.h"

#include <gtest/gtest.h>

#include "store/directory/dir_keys.h"
#include "store/dates/dos_clock.h"
#include "tests/directory_support.h"

namespace mrv {
namespace {

using testing::DirectoryTest;
using testing::field_flags;
using testing::field_owner;
using testing::file_bytes;
using testing::named_entry;

using AddDirEntry = DirectoryTest;
using DeleteDirEntry = DirectoryTest;
using RenameDirEntry = DirectoryTest;

// The entry is read first because the delete needs the stored name to find its keys. A failed
// assertion leaves only this helper; the calling test runs on.
void delete_entry(Session& session, std::uint32_t id) {
  DirEntry named{};
  READ_DIR_ENTRY(session, 0, id, named);
  DirHeader header{};
  ASSERT_TRUE(DELETE_DIR_ENTRY(session, 0, id, named, header));
}

TEST_F(AddDirEntry, AKeyedNameGivesTheExistingEntryOverwrittenButKeepingItsOrigin) {
  const std::uint32_t id = add("ANNA", 0, "ANNA+ROME");
  const DirEntry first = read(id);
  // The clock is moved on so that a created stamp set afresh would differ from the first one.
  inst.main.clock.set({{0, 0, 0, 12}, {11, 3, 2025}});
  EXPECT_EQ(add("ANNA", 0, "ANNA+PARIS"), id);
  const DirEntry now = read(id);
  EXPECT_EQ(field_text(now.address), "ANNA+PARIS");
  EXPECT_EQ(COMPARE_DOS_STAMPS(now.created, first.created), 0);
  // The second add passes flags 0, so the chain flag and predecessor seen here can only come from
  // the stored entry.
  EXPECT_EQ(now.flags & kDirChained, kDirChained);
  EXPECT_EQ(now.chain_previous, first.chain_previous);
  EXPECT_EQ(key_texts(), std::vector<std::string>{"ANNA"});
  expect_sound();
}

TEST_F(AddDirEntry, TheSwitchesDecideWhatHappensToAnExistingEntry) {
  struct Case {
    const char* what;
    DirAddOptions options;
    const char* address_after;
    std::size_t entries_after;
  };
  DirAddOptions leave;
  leave.leave_existing = true;
  DirAddOptions keep_newer;  // the caller's stamps are older than the stored ones
  keep_newer.keep_newer = true;
  DirAddOptions always_new;
  always_new.always_new = true;
  // The address is read at the first id. With always_new it stays OLD because NEW goes into a
  // second entry, not because the call was refused.
  const Case cases[] = {
      {"leave existing", leave, "OLD", 1},
      {"keep newer", keep_newer, "OLD", 1},
      {"always new", always_new, "OLD", 2},
  };
  // Each case gets its own installation, so the key count of one does not carry over into the
  // next.
  for (const Case& c : cases) {
    testing::Installation fresh;
    DirEntry old = named_entry("ANNA", 0, "OLD");
    DirHeader h{};
    const std::uint32_t id = ADD_DIR_ENTRY(fresh.session, 0, old, h);
    DirEntry newer = named_entry("ANNA", 0, "NEW");
    const std::uint32_t got = ADD_DIR_ENTRY(fresh.session, 0, newer, h, c.options);
    DirEntry stored{};
    READ_DIR_ENTRY(fresh.session, 0, id, stored);
    EXPECT_EQ(field_text(stored.address), c.address_after) << c.what;
    EXPECT_EQ(testing::index_keys(fresh.data + "\\cname.idx").size(), c.entries_after) << c.what;
    // One key means the call returned the existing id, two that it made another entry.
    EXPECT_EQ(got == id, c.entries_after == 1) << c.what;
  }
}

TEST_F(AddDirEntry, KeepNewerStillTakesANewerEntry) {
  const std::uint32_t id = add("ANNA", 0, "OLD");
  DirEntry newer = named_entry("ANNA", 0, "NEW");
  // Only the changed stamp is moved far ahead, which is enough for the caller's entry to count as
  // the newer one.
  newer.changed = {{0, 0, 0, 9}, {1, 1, 2030}};
  DirAddOptions keep_newer;
  keep_newer.keep_newer = true;
  DirHeader h{};
  EXPECT_EQ(ADD_DIR_ENTRY(session, 0, newer, h, keep_newer), id);
  EXPECT_EQ(field_text(read(id).address), "NEW");
}

TEST_F(AddDirEntry, AnInvalidNameAddsNothing) {
  // The whole file is compared, so a touched header or chain would show as well as a new entry.
  const auto before = file_bytes(dirstr_path());
  EXPECT_EQ(add(""), 0u);
  EXPECT_EQ(add("A\x01"), 0u);
  EXPECT_EQ(file_bytes(dirstr_path()), before);
  EXPECT_TRUE(name_keys().empty());
}

// With ids 1, 2 and 3 the chain runs 3, 1, 0; BERT is passed over without breaking it.
TEST_F(AddDirEntry, EntriesJoinTheChainNewestFirstUnlessNeverChained) {
  const std::uint32_t a = add("ANNA");
  const std::uint32_t b = add("BERT", kDirNeverChained);
  const std::uint32_t c = add("CARL");
  EXPECT_EQ(header().chain_head, c);
  EXPECT_EQ(read(c).chain_previous, a);
  EXPECT_EQ(read(a).chain_previous, 0u);
  EXPECT_EQ(read(b).flags & kDirChained, 0);
}

// The chain is 2, 1, 0, and a delete leaves entry 1 in it. If the reused entry joined again at the
// head, 1 would point to 2 and 2 to 1, and a walk would never end.
TEST_F(AddDirEntry, AFreedChainedEntryReusedKeepsItsPlaceSoTheChainEnds) {
  const std::uint32_t a = add("ANNA");
  add("BERT");
  delete_entry(session, a);
  EXPECT_EQ(add("CARL"), a);
  EXPECT_EQ(header().chain_head, 2u);
  EXPECT_EQ(read(2).chain_previous, a);
  EXPECT_EQ(read(a).chain_previous, 0u);
  expect_sound();
}

// The free chain is 1, then 2. CARL passes over the chained entry 1 and takes 2, which empties the
// free chain, so DORA is appended as 3 and id 1 is not used again.
TEST_F(AddDirEntry, AChainedFreeEntryIsDroppedNotReusedWhileAvailabilityIsPublished) {
  const std::uint32_t chained = add("ANNA");
  const std::uint32_t unchained = add("BERT", kDirNeverChained);
  delete_entry(session, unchained);
  delete_entry(session, chained);  // the chain: chained, then unchained
  session.directory.settings.availability_publishing = true;
  EXPECT_EQ(add("CARL"), unchained);
  EXPECT_EQ(header().free_head, 0u);
  EXPECT_EQ(add("DORA"), 3u);
  expect_sound();
}

TEST_F(AddDirEntry, ALocalUsersEntryTakesTheGatewayNameAndKeyFlag) {
  // Eight bytes take in the terminating zero after the seven letters.
  std::memcpy(session.directory.header.gateway_name, "MRVGATE", 8);
  const std::uint32_t id = add("ANNA", kDirLocalUser | kDirPeerUser);
  EXPECT_EQ(field_text(read(id).gateway), "MRVGATE");
  // Equality, not a bit test: the peer flag of the entry does not reach the key.
  EXPECT_EQ(field_flags(name_keys().at(0)), kKeyLocalUser);
}

TEST_F(AddDirEntry, ACardIsStampedWithItsCreatorAndDisplayName) {
  session.client.logon_name = "ANNA SMITH";
  const std::uint32_t id = add("BERT JONES");
  EXPECT_EQ(field_text(read(id).creator), "ANNA SMITH");
  EXPECT_EQ(field_text(read(id).display_name), "BERT JONES");
}

TEST_F(AddDirEntry, APrivateCardIsOwnedByWhoeverKeyedIt) {
  session.client.current_user = 4;
  // The lower-case letter shows that the card kind is read without regard to case.
  add("CARD", 0, {}, 'p');
  EXPECT_EQ(field_owner(name_keys().at(0)), 4);
}

// A user's search passes over cards keyed to somebody else, so user 5 gets his own entry beside
// that of user 4. His second add then meets his own card and overwrites it.
TEST_F(AddDirEntry, AnotherUsersPrivateCardOfTheNameIsNotOverwritten) {
  session.client.current_user = 4;
  const std::uint32_t his = add("CARD", 0, "HIS", 'P');
  session.client.current_user = 5;
  const std::uint32_t mine = add("CARD", 0, "MINE", 'P');
  EXPECT_NE(mine, his);
  EXPECT_EQ(field_text(read(his).address), "HIS");
  EXPECT_EQ(add("CARD", 0, "MINE AGAIN", 'P'), mine);
  expect_sound();
}

// After the deletes the free chain is 3, 1, 0. DORA takes 3, EMIL takes 1, and FRED finds the
// chain empty and is appended as 4.
TEST_F(DeleteDirEntry, FreedEntriesAreReusedLastInFirstOut) {
  for (const char* n : {"ANNA", "BERT", "CARL"}) add(n);
  delete_entry(session, 1);
  delete_entry(session, 3);
  EXPECT_EQ(header().free_head, 3u);
  EXPECT_EQ(read(3).free_next, 1u);
  EXPECT_EQ(read(3).flags & kDirFree, kDirFree);
  EXPECT_EQ(key_texts(), std::vector<std::string>{"BERT"});
  EXPECT_EQ(add("DORA"), 3u);
  EXPECT_EQ(add("EMIL"), 1u);
  EXPECT_EQ(add("FRED"), 4u);
  expect_sound();
}

TEST_F(DeleteDirEntry, AFreedEntryKeepsItsNameButAPrivateCardLosesItsCardData) {
  const std::uint32_t card = add("CARD", 0, "ADDR", 'P');
  const std::uint32_t plain = add("PLAIN");
  for (std::uint32_t id : {card, plain}) {
    DirEntry e = read(id);
    // card_b begins at byte 676, beyond the 512 bytes rewritten for a plain entry, so the two
    // kinds of entry come out differently.
    std::memset(e.card_b, 'x', sizeof e.card_b);
    ASSERT_TRUE(UPDATE_DIR_ENTRY(session, 0, id, e));
    delete_entry(session, id);
  }
  EXPECT_EQ(field_text(read(card).name), "CARD");
  EXPECT_EQ(field_text(read(card).address), "ADDR");
  EXPECT_EQ(read(card).card_b[0], 0);
  EXPECT_EQ(read(plain).card_b[0], 'x');
}

// The second delete still reports success, as the helper asserts, but must not make entry 1 point
// to itself.
TEST_F(DeleteDirEntry, DeletingAFreeEntryAgainLeavesTheChainAlone) {
  add("ANNA");
  add("BERT");
  delete_entry(session, 1);
  delete_entry(session, 1);
  EXPECT_EQ(read(1).free_next, 0u);
  expect_sound();
}

TEST_F(RenameDirEntry, TheKeyFollowsWithItsFlagsAndTheFirstNameIsKept) {
  const std::uint32_t id = add("ANNA", kDirLocalUser);
  DirEntry e = read(id);
  ASSERT_EQ(RENAME_DIR_ENTRY(session, 0, id, "ANNE", e), 1);
  // Reading the entry back makes the second rename work from the former_name on disk, not from the
  // copy in memory.
  e = read(id);
  ASSERT_EQ(RENAME_DIR_ENTRY(session, 0, id, "ANJA", e), 1);
  EXPECT_EQ(field_text(read(id).name), "ANJA");
  EXPECT_EQ(field_text(read(id).former_name), "ANNA");
  ASSERT_EQ(name_keys().size(), 1u);
  EXPECT_EQ(name_keys()[0].text, "ANJA");
  EXPECT_EQ(field_flags(name_keys()[0]), kKeyLocalUser);
  expect_sound();
}

TEST_F(RenameDirEntry, RenamingToItsOwnNameOrAnInvalidOneWritesNothing) {
  const std::uint32_t id = add("ANNA");
  const auto before = file_bytes(dirstr_path());
  // One copy serves both calls, since a refused rename does not change it.
  DirEntry e = read(id);
  EXPECT_EQ(RENAME_DIR_ENTRY(session, 0, id, "ANNA", e), 0);
  EXPECT_EQ(RENAME_DIR_ENTRY(session, 0, id, "", e), 0);
  EXPECT_EQ(file_bytes(dirstr_path()), before);
  EXPECT_EQ(key_texts(), std::vector<std::string>{"ANNA"});
}

// The exact search for the outdated name fails, so the key must be found by walking the index for
// its id.
TEST_F(RenameDirEntry, AnEntryWhoseKeyHasAnotherTextIsFoundByItsId) {
  const std::uint32_t id = add("ANNA");
  DirEntry e = read(id);
  put_field_text(e.name, "SOMETHING ELSE");  // the caller's copy is out of date
  ASSERT_EQ(RENAME_DIR_ENTRY(session, 0, id, "ANNE", e), 1);
  EXPECT_EQ(key_texts(), std::vector<std::string>{"ANNE"});
}

TEST_F(RenameDirEntry, ChangeByNameAndAddressGivesTheStoredOnes) {
  add("ANNA", 0, "ANNA+ROME");
  // The third switch is always_new; without it this add would overwrite the first ANNA instead of
  // making a namesake.
  const std::uint32_t id = add("ANNA", 0, "ANNA+PARIS", 0, {false, false, true, false});
  std::string old_name = "ANNA";
  // Case and blanks differ from the stored address, yet it must pick the second ANNA and come back
  // in its stored form.
  std::string address = "anna + paris";
  EXPECT_EQ(CHANGE_DIR_ENTRY(session, 0, "ANNE", old_name, &address), 1);
  EXPECT_EQ(address, "ANNA+PARIS");
  EXPECT_EQ(old_name, "ANNA");
  EXPECT_EQ(field_text(read(id).name), "ANNE");
  std::string unknown = "NOBODY";
  EXPECT_EQ(CHANGE_DIR_ENTRY(session, 0, "X", unknown, nullptr), 0);
  expect_sound();
}

TEST_F(RenameDirEntry, AnOwnersKeyOfAPrivateCardChangesHands) {
  session.client.current_user = 4;
  const std::uint32_t id = add("CARD", 0, {}, 'P');
  EXPECT_EQ(SET_KEY_OWNER(session, 0, nullptr, id, "CARD", 9), 1);
  EXPECT_EQ(field_owner(name_keys().at(0)), 9);
  // The next id has no key, so the name alone is not enough for a match.
  EXPECT_EQ(SET_KEY_OWNER(session, 0, nullptr, id + 1, "CARD", 9), 0);
}

TEST_F(RenameDirEntry, ListsOfEveryTreeAndDepartmentFollowARenameAndADelete) {
  const std::uint32_t id = add("ANNA");
  const std::string personal = inst.data + "\\GROUPS\\TEAM.001";
  session.opener.group_file_name = "\\TEAM.";
  const std::string far_tree = BUILD_DATA_PATH(session, kGroupFile, 1009);  // the third data tree
  const std::string department = inst.data + "\\deptmnts\\SALES";
  const std::string not_a_list = inst.data + "\\GROUPS\\NOTES.TXT";
  // MRVDA2 comes before its own GROUPS, because a directory can be made only inside one that
  // exists.
  for (const auto& dir : {inst.data + "\\GROUPS", inst.temp.path() + "/MRVDA2", inst.temp.path() + "/MRVDA2\\GROUPS",
                          inst.data + "\\deptmnts"})
    dosfs::make_directory(dir);
  // The extension lets this file through the name filter, so only the header check keeps it from
  // being treated as a list.
  testing::write_file(not_a_list, {'h', 'i'});
  ASSERT_EQ(far_tree, inst.temp.path() + "/MRVDA2\\GROUPS\\TEAM.010");
  for (const auto& path : {personal, far_tree, department}) {
    BTreeIndex index;
    ASSERT_EQ(CREATE_INDEX(session, path, index, true), 1);
    // The mark is set so that the test can tell a key carried over from one built anew.
    IndexKey key = make_dir_key("ANNA", id, kKeyMarked);
    INSERT_KEY(key, index);
    CLOSE_INDEX(index);
  }
  std::string old_name;
  ASSERT_EQ(CHANGE_DIR_ENTRY(session, id, "ANNE", old_name, nullptr), 1);
  for (const auto& path : {personal, far_tree, department}) {
    const auto keys = testing::index_keys(path);
    ASSERT_EQ(keys.size(), 1u) << path;
    EXPECT_EQ(keys[0].text, "ANNE") << path;
    EXPECT_EQ(field_flags(keys[0]), kKeyMarked) << path;
  }
  // The delete works from the stored name, now ANNE, so it empties the lists only if the rename
  // reached them.
  delete_entry(session, id);
  for (const auto& path : {personal, far_tree, department}) EXPECT_TRUE(testing::index_keys(path).empty()) << path;
  EXPECT_EQ(file_bytes(not_a_list).size(), 2u);
}

}  // namespace
}  // namespace mrv

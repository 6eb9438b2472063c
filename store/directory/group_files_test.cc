/*
 * Checks how a list's name becomes its file name, and how lists are made, selected and found
 * together with their index files. The list tests share a fixture with one ordinary user, make
 * lists through CREATE_GROUP, and then compare the list's number, its table entry and the file on
 * disk. Selection is checked through the paths BUILD_DATA_PATH gives afterwards, because that is
 * where a wrong directory or extension would show.
 */
#include "store/directory/group_files.h"

#include <gtest/gtest.h>

#include "store/directory/dir_keys.h"
#include "store/users/groups.h"
#include "tests/directory_support.h"

namespace mrv {
namespace {

using testing::DirectoryTest;
using testing::file_bytes;

// The limit of eight applies before characters are dropped: "NEW YORK OFFICE" is cut to "NEW
// YORK", then loses its blank and gives seven letters. A result without any kept character is
// wholly empty, without even the final dot.
TEST(MakeGroupFileName, KeepsEightCountedCharactersOfTheNamePart) {
  struct Case {
    const char* group;
    const char* file;
  };
  const Case cases[] = {
      {"$[SALES]", "SALES."},
      {"$SALES", "SALES."},
      {"\\SALES", "SALES."},
      {"X$SALES", "SALES."},               // "$" in the second place goes with the first
      {"$[NEW YORK OFFICE]", "NEWYORK."},  // the blank is dropped but counted
      {"$[ABCDEFGHIJKL]", "ABCDEFGH."},
      {"$[A.B]", "A."},  // a dot ends it
      {"$[sales]", "SALES."},
      {"$[a_b-c~d$]", "A_B-C~D$."},
      {"$[..\\*?]", ""},  // nothing a path or pattern could use is kept
      {"$[]", ""},
      {"$[   ]", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MAKE_GROUP_FILE_NAME(c.group), c.file) << c.group;
}

// Each test starts as the ordinary user ANNA with her group table loaded, and ends with
// expect_sound, so a test that leaves the directory damaged fails even when its own checks pass.
class GroupFiles : public DirectoryTest {
 protected:
  GroupFiles() {
    anna = inst.add("ANNA");
    LOAD_GROUP_TABLE(session, anna);
    session.client.current_user = anna;
  }
  // Holiday mode is what makes CREATE_GROUP choose a system-wide list for an ordinary user. It is
  // switched off again so that later calls in the same test start from the personal case.
  int make_list(const std::string& name, bool system_wide) {
    session.client.holiday_mode = system_wide;
    CreateGroupInputs inputs;
    inputs.name = name;
    const int n = CREATE_GROUP(session, inputs);
    session.client.holiday_mode = false;
    return n;
  }
  std::string department(const std::string& file) { return inst.data + "\\deptmnts\\" + file; }
  void TearDown() override { expect_sound(); }
  int anna = 0;
};

// The first system-wide list gets 1266, table index 65 (1266 - 1201), because 1265 stands for the
// directory itself.
TEST_F(GroupFiles, ASystemWideListGetsItsFileInTheDepartments) {
  const int n = make_list("SALES", true);
  EXPECT_EQ(n, 1266);
  EXPECT_EQ(field_text(session.directory.groups.entries[n - kFirstGroupNumber].name), "$[SALES]");
  // Comparing with the whole mask demands both bits; a plain truth test would pass with one of
  // them.
  EXPECT_EQ(session.directory.groups.entries[n - kFirstGroupNumber].flags & 0x8020, 0x8020);
  EXPECT_EQ(check_index_file(department("SALES"), true), std::nullopt);
}

// Personal numbers follow the system-wide ones, whose last index is 127: 1329 - 1201 = 128. ANNA
// is user 1, hence the extension 001.
TEST_F(GroupFiles, APersonalListGetsItsFileWithTheOwnersExtension) {
  const int n = make_list("TEAM", false);
  EXPECT_EQ(n, 1329);
  EXPECT_EQ(field_text(session.directory.groups.entries[n - kFirstGroupNumber].name), "$TEAM");
  EXPECT_EQ(check_index_file(inst.data + "\\GROUPS\\TEAM.001", true), std::nullopt);
}

// The system manager (user 0xFFFF) has no \GROUPS of his own: his lists are the office's.
TEST_F(GroupFiles, TheSystemManagersListIsSystemWide) {
  // Holiday mode stays off in this call, so the user number alone must make the list system-wide.
  session.client.current_user = 0xFFFF;
  const int n = make_list("SOUTH", false);
  // Stops the test on a refusal, since 0 - 1201 would index far before the table.
  ASSERT_NE(n, 0);
  EXPECT_EQ(field_text(session.directory.groups.entries[n - kFirstGroupNumber].name), "$[SOUTH]");
  EXPECT_EQ(session.directory.groups.entries[n - kFirstGroupNumber].flags & 0x8020, 0x8020);
  EXPECT_EQ(check_index_file(department("SOUTH"), true), std::nullopt);
}

// "ABCDEFGHIJ" and "ABCDEFGHXY" are different list names, but both are cut to the file name
// ABCDEFGH. Accepting the second would make two lists share one index.
TEST_F(GroupFiles, AListWhoseFileNameIsTakenInThePlaceIsRefused) {
  ASSERT_NE(make_list("ABCDEFGHIJ", true), 0);
  BTreeIndex index;
  ASSERT_EQ(OPEN_INDEX(session, department("ABCDEFGH"), index, true), 1);
  // The key marks the first list's file: if the refused call had still put a new empty index
  // there, the count below would be 0 instead of 1.
  INSERT_KEY(make_dir_key("MEMBER", 1), index);
  CLOSE_INDEX(index);
  EXPECT_EQ(make_list("ABCDEFGHXY", true), 0);
  EXPECT_EQ(ui.last("message")->text, "Sorry, name is in use ");
  EXPECT_EQ(testing::index_keys(department("ABCDEFGH")).size(), 1u);  // the first list keeps its member
  EXPECT_NE(make_list("ABCDEFGHXY", false), 0);                       // a personal list lies elsewhere
}

// A three-digit extension cannot tell user 1000 from user 1, as both get 001. Their files are kept
// apart by the data directory, which for user 1000 is MRVDA1.
TEST_F(GroupFiles, UsersOneAndOneThousandKeepTheSameListNameApart) {
  ASSERT_EQ(inst.add("USER 1000", 1000), 1000);
  ASSERT_NE(make_list("TEAM", false), 0);
  session.client.current_user = 1000;
  // CREATE_GROUP works on the loaded table, so changing current_user alone is not enough; the
  // table of user 1000 has to be loaded as well.
  LOAD_GROUP_TABLE(session, 1000);
  ASSERT_NE(make_list("TEAM", false), 0);
  const std::string first = inst.data + "\\GROUPS\\TEAM.001";
  const std::string second = inst.temp.path() + "/MRVDA1\\GROUPS\\TEAM.001";
  EXPECT_EQ(check_index_file(first, true), std::nullopt);
  EXPECT_EQ(check_index_file(second, true), std::nullopt);
  BTreeIndex index;
  ASSERT_EQ(OPEN_INDEX(session, second, index, true), 1);
  // A key goes into the second file only. The first must stay empty, which proves that the two
  // paths do not lead to the same file.
  INSERT_KEY(make_dir_key("MEMBER", 1), index);
  CLOSE_INDEX(index);
  EXPECT_TRUE(testing::index_keys(first).empty());
}

// Three attempts fail for three reasons: a cancelled prompt, the name of an existing user, and
// "...", which leaves no character for a file name. Together they show exactly two messages.
TEST_F(GroupFiles, NamesOfUsersCancelsAndNamesWithoutFileMakeNothing) {
  ui.prompt_answers.push_back(std::nullopt);
  EXPECT_EQ(CREATE_GROUP(session), 0);
  EXPECT_EQ(make_list("ANNA", true), 0);
  EXPECT_EQ(make_list("...", true), 0);
  EXPECT_EQ(ui.count("message"), 2);
}

// The typed text is cut to "team blu", where the blank counts as one of the eight; the "$" is put
// in front afterwards and does not count.
TEST_F(GroupFiles, TheAskedNameIsUpperCasedAndAtMostEightLong) {
  ui.prompt_answers.push_back("team blue extra");
  const int n = CREATE_GROUP(session);
  EXPECT_EQ(field_text(session.directory.groups.entries[n - kFirstGroupNumber].name), "$TEAM BLU");
  EXPECT_EQ(ui.last("prompt")->text, "Enter Name:");
}

TEST_F(GroupFiles, SelectingListsNamesTheirFilesAndTheSaverPutsTheSelectionBack) {
  const int sales = make_list("SALES", true);
  const int team = make_list("TEAM", false);
  {
    // The inner block ends the saver's life before the last three checks, which therefore see the
    // restored selection.
    GroupSelectionSaver saver(session);
    SELECT_GROUP_FILE(session, sales);
    EXPECT_EQ(BUILD_DATA_PATH(session, kGroupFile, 0), department("SALES."));
    SELECT_GROUP_NUMBER(session, team);
    EXPECT_TRUE(IS_PERSONAL_LIST_SELECTED(session));
    EXPECT_EQ(BUILD_DATA_PATH(session, kNameIndex, anna), inst.data + "\\GROUPS\\TEAM.001");
    // The directory's own number is stored as 0, the same value as when no list is selected.
    SELECT_GROUP_NUMBER(session, kDirectoryListNumber);
    EXPECT_EQ(session.opener.selected_group, 0);
    // 1205 is a group number, but it lies below 1265, where the numbers with index files begin.
    EXPECT_THROW(SELECT_GROUP_FILE(session, 1205), std::invalid_argument);
    // Selects a list again because the call with the directory's number has already set
    // selected_group to 0; otherwise the check after the block would pass without the saver.
    SELECT_GROUP_NUMBER(session, team);
  }
  EXPECT_EQ(session.opener.selected_group, 0);
  EXPECT_EQ(session.group_files.current_group, 0);
  EXPECT_FALSE(IS_PERSONAL_LIST_SELECTED(session));
}

// A second call must keep the first path. Counting the files in \GROUPS also catches a second
// index that was made but not recorded.
TEST_F(GroupFiles, TheGuestIndexIsMadeOnceAndSelectedAs1360) {
  OPEN_GUEST_INDEX(session);
  const std::string path = session.group_files.guest_index_path;
  EXPECT_EQ(check_index_file(path, true), std::nullopt);
  OPEN_GUEST_INDEX(session);
  EXPECT_EQ(session.group_files.guest_index_path, path);
  dosfs::FindData found;
  int files = 0;
  for (auto r = dosfs::find_first(inst.data + "\\GROUPS\\*.*", 0, found); r.ok(); r = dosfs::find_next(found)) ++files;
  EXPECT_EQ(files, 1);
  SELECT_GROUP_FILE(session, kTemporaryGroupNumber);
  // DOS chose the whole file name, so its extension must stay as it is instead of giving way to
  // the user's number.
  session.opener.keep_extension = true;
  EXPECT_EQ(BUILD_DATA_PATH(session, kGroupFile, anna), path);
}

// The result is a table index, not a list number, hence the subtraction. "MARKETIN" is not the
// list's name, but it equals the file name that "MARKETING1" is cut to.
TEST_F(GroupFiles, ADepartmentsListIsFoundByNameOrByItsFileName) {
  const int sales = make_list("SALES", true);
  const int long_one = make_list("MARKETING1", true);
  EXPECT_EQ(FIND_SYSTEM_LIST(session, "SALES"), sales - kFirstGroupNumber);
  EXPECT_EQ(FIND_SYSTEM_LIST(session, "MARKETIN"), long_one - kFirstGroupNumber);
  EXPECT_EQ(FIND_SYSTEM_LIST(session, "MARKETING1"), long_one - kFirstGroupNumber);
  EXPECT_EQ(FIND_SYSTEM_LIST(session, "DIRECTORY"), 0);
  EXPECT_EQ(FIND_SYSTEM_LIST(session, "NONE"), 0);
}

}  // namespace
}  // namespace mrv

/*
 * Runs the department routines on a store with the user ANNA and the gateway HQ. Entries are added
 * to the directory and keyed, and the outcome is then looked up in two places: the lists in the
 * group table and the keys in the files under \deptmnts. After each fixture test the store as a
 * whole is checked for soundness.
 */
#include "store/directory/departments.h"

#include <gtest/gtest.h>

#include "store/directory/dir_keys.h"
#include "store/directory/group_files.h"
#include "store/users/groups.h"
#include "tests/directory_support.h"

namespace mrv {
namespace {

using testing::DirectoryTest;
using testing::index_keys;

class Departments : public DirectoryTest {
 protected:
  // The gateway name is set twice because two places read it: is_own_entry compares with the
  // settings, while ADD_DIR_ENTRY stamps local users from the header. If they differed, BERT below
  // would count as a person of another server.
  Departments() {
    manager = inst.add("ANNA");
    session.directory.settings.gateway_name = "HQ";
    // Three bytes, so that the closing zero is copied with the two letters.
    std::memcpy(session.directory.header.gateway_name, "HQ", 3);
    session.client.current_user = manager;
    LOAD_GROUP_TABLE(session, manager);
  }
  // An entry of another server, keyed into its department.
  std::uint32_t remote(const std::string& name, const std::string& address, std::uint16_t flags = kDirPeerUser) {
    const std::uint32_t id = add(name, flags, address);
    DirEntry e = read(id);
    EXPECT_EQ(ADD_TO_DEPARTMENT_LIST(session, id, e), 1) << name;
    return id;
  }
  std::string file(const std::string& name) { return inst.data + "\\deptmnts\\" + name; }
  // The system-wide lists' names, in table order.
  std::vector<std::string> system_lists() {
    // The order is that of the table's slots, neither alphabetical nor by age, and the expected
    // vectors below depend on it.
    std::vector<std::string> names;
    for (int i = 65; i <= 127; ++i)
      if (session.directory.groups.entries[i].name[0] == '$')
        names.emplace_back(field_text(session.directory.groups.entries[i].name));
    return names;
  }
  // An unknown name gives a zeroed entry, so a test of its flags fails instead of reading past the
  // table. Otherwise the reference points into the live table and shows later changes.
  const GroupEntry& list(const std::string& name) {
    for (const auto& e : session.directory.groups.entries)
      if (field_text(e.name) == name) return e;
    static const GroupEntry none{};
    return none;
  }
  void TearDown() override { expect_sound(); }
  int manager = 0;
};

TEST(DepartmentOf, TheFirstAddressPartReducedToAFileName) {
  EXPECT_EQ(department_of("SALES+PARIS"), "SALES");
  EXPECT_EQ(department_of(" sales +PARIS"), "SALES");
  // The first part has 11 characters, and the "2" falls to the limit of ten.
  EXPECT_EQ(department_of("MARKETING12+X"), "MARKETING1");
  EXPECT_EQ(department_of("..\\ADMIN"), "ADMIN");
  EXPECT_EQ(department_of("*?+X"), "");
  EXPECT_EQ(department_of("NEW YORK"), "NEWYORK");
}

TEST_F(Departments, AnEntryGoesIntoItsDepartmentsListWhichIsMadeWhenMissing) {
  const std::uint32_t pia = remote("PIA", "SALES+PARIS");
  const std::uint32_t ole = remote("OLE", "SALES+OSLO");
  EXPECT_EQ(system_lists(), std::vector<std::string>{"$[SALES]"});
  const auto keys = index_keys(file("SALES"));
  ASSERT_EQ(keys.size(), 2u);
  // OLE comes first although PIA was keyed before him: the index is ordered by name.
  EXPECT_EQ(keys[0].record, ole);
  EXPECT_EQ(keys[1].record, pia);
  // The mode that key_into_department switches for its work is back to what it was.
  EXPECT_FALSE(session.client.holiday_mode);
  DirEntry again = read(pia);
  EXPECT_EQ(ADD_TO_DEPARTMENT_LIST(session, pia, again), 1);
  EXPECT_EQ(index_keys(file("SALES")).size(), 2u);  // keyed once
}

TEST_F(Departments, OwnEntriesEntriesWithoutAddressAndNamesWithoutFileAreNotKeyed) {
  // Each of the three fails at another test: BERT by his gateway although his address names SALES,
  // CARL by his empty address, DORA because no character of "*?" is kept.
  const std::uint32_t own = add("BERT", kDirLocalUser, "SALES+HQ");
  const std::uint32_t bare = add("CARL");
  const std::uint32_t odd = add("DORA", 0, "*?+X");
  for (std::uint32_t id : {own, bare, odd}) {
    DirEntry e = read(id);
    EXPECT_EQ(ADD_TO_DEPARTMENT_LIST(session, id, e), 0) << id;
  }
  EXPECT_TRUE(system_lists().empty());
}

TEST_F(Departments, AResourceOfAnotherServerGoesIntoTheResourceList) {
  const std::uint32_t room = add("ROOM 7", kDirPeerUser | kDirResource, "FACILITY+ROME");
  DirEntry e = read(room);
  EXPECT_EQ(ADD_TO_RESOURCE_LIST(session, room, e), 1);
  EXPECT_EQ(list("$[RESOURCE]").flags & 0x8024, 0x8024);
  ASSERT_EQ(index_keys(file("RESOURCE")).size(), 1u);
  const std::uint32_t person = add("OLE", kDirPeerUser, "SALES+OSLO");
  DirEntry p = read(person);
  EXPECT_EQ(ADD_TO_RESOURCE_LIST(session, person, p), 0);
}

TEST_F(Departments, SyncMakesListsForFilesAndRemovesListsWithoutFiles) {
  remote("PIA", "SALES+PARIS");
  dosfs::make_directory(inst.data + "\\deptmnts");
  // These files are made without lists, as if they had been put there from outside. HQ is named
  // like the gateway and must get no list.
  for (const char* name : {"LEGAL", "RESOURCE", "HQ"}) {
    BTreeIndex index;
    ASSERT_EQ(CREATE_INDEX(session, file(name), index, true), 1);
    CLOSE_INDEX(index);
  }
  EXPECT_FALSE(SYNC_DEPARTMENT_GROUPS(session));
  EXPECT_EQ(system_lists(), (std::vector<std::string>{"$[SALES]", "$[LEGAL]", "$[RESOURCE]"}));
  EXPECT_EQ(list("$[RESOURCE]").flags & 0x8024, 0x8024);
  // The same mask as for RESOURCE, but without 0x04, the bit in which a list of resources differs
  // from an ordinary one.
  EXPECT_EQ(list("$[LEGAL]").flags & 0x8024, 0x8020);
  ASSERT_TRUE(dosfs::remove(file("LEGAL")).ok());
  SYNC_DEPARTMENT_GROUPS(session);
  EXPECT_EQ(system_lists(), (std::vector<std::string>{"$[SALES]", "$[RESOURCE]"}));
  // Loading the table afresh shows that the removal reached the files and not just the memory.
  LOAD_GROUP_TABLE(session, manager);
  EXPECT_EQ(system_lists(), (std::vector<std::string>{"$[SALES]", "$[RESOURCE]"}));  // as the files hold them
}

TEST_F(Departments, ADepartmentOfTenCharactersSurvivesTwoSyncs) {
  remote("PIA", "MARKETING1+PARIS");
  // The file name keeps 8 of the 10 characters while the list keeps them all. The sync must still
  // match the two, or it would remove $[MARKETING1] and make a list named after the file.
  EXPECT_EQ(index_keys(file("MARKETIN")).size(), 1u);
  for (int round = 0; round < 2; ++round) SYNC_DEPARTMENT_GROUPS(session);
  EXPECT_EQ(system_lists(), std::vector<std::string>{"$[MARKETING1]"});
  remote("OLE", "MARKETING1+OSLO");
  EXPECT_EQ(index_keys(file("MARKETIN")).size(), 2u);
}

TEST_F(Departments, AResetDeletesTheDirectorysDepartmentsButKeepsListsMadeByHand) {
  remote("PIA", "SALES+PARIS");
  {
    // The scope ends with this block, so the reset below finds holiday mode off and returns false.
    HolidayModeScope manager_mode(session.client);
    CreateGroupInputs board;
    board.name = "BOARD";
    ASSERT_NE(CREATE_GROUP(session, board), 0);
  }
  BTreeIndex index;
  ASSERT_EQ(OPEN_INDEX(session, file("BOARD"), index, true), 1);
  // This key tells a file that was kept from one deleted and made again empty.
  INSERT_KEY(make_dir_key("PIA", 1), index);
  CLOSE_INDEX(index);

  EXPECT_FALSE(RESET_DEPARTMENT_FILES(session));
  EXPECT_FALSE(FILE_EXISTS(file("SALES")));
  EXPECT_EQ(system_lists(), std::vector<std::string>{"$[BOARD]"});
  EXPECT_EQ(index_keys(file("BOARD")).size(), 1u);
  remote("PIA2", "SALES+PARIS");  // a rebuild keys the entries again
  // SALES gets a slot before BOARD again, hence its place in front.
  EXPECT_EQ(system_lists(), (std::vector<std::string>{"$[SALES]", "$[BOARD]"}));
}

}  // namespace
}  // namespace mrv

// The directory screens on a small directory: two local people, two people of another server, a mail address
// and the server entries. Each scenario runs the screen over typed keys (a step waits until the screen shows
// its text before it types), then looks at the directory, the guest sets and the indexes it left, and runs the
// directory's checkers.
#include "dos/mrv/directory/dir_screens.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "dos/mrv/dayview/name_lists.h"
#include "dos/mrv/directory/dir_list.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/screen/main_screen.h"
#include "store/directory/dir_lookup.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "store/base/bitmap.h"
#include "store/base/slot_map.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/group_files.h"
#include "store/directory/name_walk.h"
#include "store/exchange/remote_guest_index.h"
#include "store/maintenance/user_maintenance.h"
#include "store/schedule/free_time.h"
#include "store/users/access_rights.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/name_lookup.h"
#include "tests/directory_support.h"
#include "tests/published_avail.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kDown = 0x5000, kDel = 0x5300, kSpace = 0x3920, kEnter = 0x1C0D, kEsc = 0x011B,
                        kF10 = 0x4400;

std::vector<std::uint16_t> text_keys(const std::string& text) {
  std::vector<std::uint16_t> keys;
  for (char c : text) keys.push_back(static_cast<std::uint8_t>(c));
  return keys;
}

struct Step {
  std::string shows;  // the text the screen must show before the keys are typed
  std::vector<std::uint16_t> keys;
  std::string absent = {};  // a text the screen must not show then
};

class DirScreens : public testing::ClientTest {
 protected:
  DirScreens() {
    Session& s = inst.session;
    anna = inst.add("Anna Berg");
    carl = inst.add("Carl Dahl");
    s.directory.settings.wan_exchange = true;
    s.directory.settings.server_name = s.directory.settings.gateway_name = "NORTH";
    jan = add("JAN HOLM", kDirPeerUser, "SOUTH");
    karl = add("KARL PEER", kDirPeerUser, "SOUTH");
    s.opener.use_sname_index = true;
    south = add("SOUTH", kDirMailAddress, "SOUTH+NORTH");
    add("NORTH", kDirMailAddress, "NORTH+NORTH");
    s.opener.use_sname_index = false;
    s.client.current_user = s.client.logon_user = anna;
    REFRESH_NAME_LIST(s);
  }
  void TearDown() override {
    EXPECT_EQ(check_directory_file(inst.data), Faults{});
    EXPECT_EQ(check_index_file(inst.data + "\\cname.idx", true), std::nullopt);
    EXPECT_EQ(check_index_file(inst.data + "\\sname.idx", true), std::nullopt);
  }

  std::uint32_t add(const std::string& name, std::uint16_t flags, const std::string& address) {
    DirEntry e = mrv::testing::named_entry(name, flags, address);
    put_field_text(e.gateway, "SOUTH");
    DirHeader header{};
    DirAddOptions options;
    options.always_new = true;
    return ADD_DIR_ENTRY(inst.session, 0, e, header, options);
  }
  // Anna's appointment being edited: 10 March 2025, 10:00 to 11:00.
  ItemRecord& edit_appointment() {
    inst.session.client.item_kind = kAppointments;
    ItemRecord& r = inst.session.edit.item.record;
    r.owner = static_cast<std::uint16_t>(anna);
    r.date = r.first_date = r.second_date = DosDate{10, 3, 2025};
    r.start_hour = 10;
    r.duration = 4;
    return r;
  }
  DirEntry read(std::uint32_t id) {
    DirEntry e{};
    READ_DIR_ENTRY(inst.session, 0, id, e);
    return e;
  }
  bool screen_shows(const std::string& text) {
    for (int r = 0; r < 25; ++r)
      if (row_text(r).find(text) != std::string::npos) return true;
    return false;
  }

  // The screen runs here; each step waits (on a slow machine too) for its text, then types its keys. When the
  // steps are done and the screen still waits, Esc is typed until it ends, and the test fails.
  void run(const std::function<void()>& screen, std::vector<Step> steps) {
    while (vpc::take_key(machine())) {
    }
    std::atomic<bool> done{false};
    std::string missed, shown_absent;
    bool ran_out = false;
    std::thread typist([&] {
      for (const Step& step : steps) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && !step.shows.empty() && !screen_shows(step.shows)) {
          if (std::chrono::steady_clock::now() > limit) {
            missed = step.shows;
            break;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!step.absent.empty() && screen_shows(step.absent)) shown_absent = step.absent;
        for (std::uint16_t k : step.keys) {
          while (!done && !vpc::push_key(machine(), k)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!missed.empty()) break;
      }
      // Every key read and the screen still there a while after (a loaded machine may take a moment over the
      // last key's work): the steps ran out.
      while (!done) {
        const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (!done && std::chrono::steady_clock::now() < quiet) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!done && vpc::ring_empty(machine())) {
          ran_out = true;
          vpc::push_key(machine(), kEsc);
        }
      }
    });
    screen();
    done = true;
    typist.join();
    EXPECT_EQ(missed, "") << "the screen did not show it";
    EXPECT_EQ(shown_absent, "") << "the screen showed it";
    EXPECT_FALSE(ran_out) << "the keys ran out before the screen ended";
  }

  int anna = 0, carl = 0;
  std::uint32_t jan = 0, karl = 0, south = 0;
};

TEST_F(DirScreens, TheGlobalDirectoryPageShowsTheNameIndexOrTheServers) {
  DirList list;
  FILL_DIRECTORY_LIST(*client, list, 0);
  SHOW_GLOBAL_DIRECTORY_PAGE(*client, list);
  EXPECT_EQ(row_text(13), "   Global Directory");
  const std::vector<std::string> names = {row_text(15), row_text(16), row_text(17), row_text(18), row_text(19)};
  EXPECT_EQ(names, (std::vector<std::string>{"  Anna Berg", "  Carl Dahl", "  JAN HOLM", "  KARL PEER", ""}));
  inst.session.opener.use_sname_index = true;
  FILL_DIRECTORY_LIST(*client, list, 0);
  SHOW_GLOBAL_DIRECTORY_PAGE(*client, list);
  EXPECT_EQ(row_text(15), "  NORTH");
  EXPECT_EQ(row_text(16), "  SOUTH");
  EXPECT_EQ(row_text(17), "");
  inst.session.opener.use_sname_index = false;
}

// Thirty entries more: the page shows 27, Down past the last cell moves it on by one entry, PgDn to the end.
TEST_F(DirScreens, MovingPastThePageScrollsByOneEntryAndPageDownReachesTheEnd) {
  for (int n = 0; n < 30; ++n) add("PEER " + std::string(1, static_cast<char>('A' + n / 10)) + std::to_string(n % 10), kDirPeerUser, "SOUTH");
  DirList list;
  FILL_DIRECTORY_LIST(*client, list, 0);
  EXPECT_NE(dir_row(list, 26), 0u);
  const std::uint32_t second = dir_row(list, 1);
  list.cell = 26;
  MOVE_IN_DIR_LIST(*client, list, 0x50, 0);
  EXPECT_EQ(dir_row(list, 0), second);
  EXPECT_EQ(list.cell, 26);
  MOVE_IN_DIR_LIST(*client, list, 0x51, 0);
  EXPECT_EQ(std::string(dir_name(read(dir_row(list, 26)))), "PEER C9");
  MOVE_IN_DIR_LIST(*client, list, 0x47, 0);  // Home
  EXPECT_EQ(std::string(dir_name(read(dir_row(list, 0)))), "Anna Berg");
  MOVE_IN_DIR_LIST(*client, list, 'K', kClassCharacter);
  EXPECT_EQ(dir_row(list, 0), karl);
}

// The engine asks the questions and tells the refusals (the DOS box of each is its own test); the keys of
// the screen come from the keyboard.
TEST_F(DirScreens, DeletingALocalUsersEntryIsRefusedAndAnotherIsDeletedOnYes) {
  const std::uint32_t anna_entry = FIND_DIR_ID_BY_NAME(inst.session, "Anna Berg");
  inst.ui.prompt_answers = {"N", "Y"};
  run([&] { MAINTAIN_DIRECTORY_ENTRIES(*client); },
      {{"Global Directory", {kDel}},
       {" Modify in SYSTEM MANAGEMENT Menu", {kEnter, kDown, kDown, kDel, kDel}},
       {"KARL PEER", {}},
       {"", {kEsc}}});
  EXPECT_EQ(read(anna_entry).user, anna);
  EXPECT_TRUE(read(jan).flags & kDirFree);
  EXPECT_FALSE(read(karl).flags & kDirFree);
  ASSERT_EQ(inst.ui.count("prompt"), 2);
  EXPECT_EQ(inst.ui.last("prompt")->text, "JAN HOLM Y/[N]");
}

TEST_F(DirScreens, TheServerListDeletesAServer) {
  inst.session.opener.use_sname_index = true;
  inst.ui.prompt_answers = {"Y"};
  run([&] { MAINTAIN_DIRECTORY_ENTRIES(*client); }, {{"NORTH", {kDown, kDel, kEsc}}});
  inst.session.opener.use_sname_index = false;
  EXPECT_TRUE(read(south).flags & kDirFree);
}

struct RenameCase {
  const char* name;
  const char* typed;
  const char* stored;
};

class Renames : public DirScreens, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(Renames, EnterRenamesAnEntryThatIsNoUsersName) {
  inst.ui.prompt_answers = {std::string(GetParam().typed)};
  std::vector<Step> steps = {{"Global Directory", {kDown, kDown, kEnter}}};
  const bool renamed = std::string(GetParam().stored) != "JAN HOLM";
  if (renamed) steps.push_back({"ENTER PRIMARY NETWORK ADDRESS", {kEsc}});
  steps.push_back({"Global Directory", {kEsc}});
  run([&] { MAINTAIN_DIRECTORY_ENTRIES(*client); }, steps);
  EXPECT_EQ(std::string(dir_name(read(jan))), GetParam().stored);
  const bool in_use = std::string(GetParam().typed) == "Carl Dahl";
  EXPECT_EQ(inst.ui.count("message"), in_use ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Names, Renames,
                         ::testing::Values(RenameCase{"new_name", "Jan Holmberg", "JAN HOLMBERG"},
                                           RenameCase{"sysmanager", "SYSMANAGER", "JAN HOLM"},
                                           RenameCase{"a_users_name", "Carl Dahl", "JAN HOLM"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Space adopts an entry as a local user; an entry named like a user is refused before anything is written.
TEST_F(DirScreens, SpaceAdoptsAnEntryAndARefusalChangesNothing) {
  const std::uint32_t twin = add("Carl Dahl", kDirPeerUser, "SOUTH");
  const DirEntry before = read(twin);
  run([&] { MAINTAIN_DIRECTORY_ENTRIES(*client); }, {{"Global Directory", {kDown, kDown, kSpace, kDown, kSpace, kEsc}}});
  EXPECT_EQ(inst.ui.count("message"), 1);  // the name in use

  EXPECT_EQ(std::string(field_text(read(twin).address)), std::string(field_text(before.address)));
  const DirEntry adopted = read(jan);
  EXPECT_NE(adopted.user, 0);
  EXPECT_EQ(FIND_USER_BY_NAME(inst.session, "JAN HOLM"), adopted.user);
  EXPECT_EQ(std::string(field_text(adopted.address)), "NORTH");
}

// The guest selection of an entry: a local person goes into its guest set, one of another server into its
// remote-guest index; a person whose rights lock Anna out cannot be chosen.
TEST_F(DirScreens, TheGuestSelectionPutsLocalAndRemotePeopleWhereTheyBelong) {
  ASSERT_EQ(SET_ACCESS_RIGHTS(inst.session, anna, carl, kRightSelectionLockOut), 1);
  Session& s = inst.session;
  ItemRecord& r = edit_appointment();
  UserSet guests{};
  TOGGLE_BIT(guests.bits, anna);
  UserSet fyi{};
  int result = 0;
  run([&] { result = OPEN_DIR_GUEST_SELECTION(*client, guests, &fyi); },
      {{"Global Directory", {kDown, kSpace, kDown, kSpace, kDown, 0x0839}}, {"Global Directory", {kF10}}});
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(TEST_BIT(guests.bits, carl));
  EXPECT_TRUE(r.flags & kItemHasGuests);
  std::vector<std::uint32_t> remote = edited_remote_guests(s);
  EXPECT_EQ(remote, (std::vector<std::uint32_t>{jan, karl}));
  DISCARD_GUEST_INDEX(s);
}

// A person of another server who is busy at the entry's time by his server's published availability is keyed
// with 0x400 and marked "C"; one who is free is not.
TEST_F(DirScreens, ARemoteGuestBusyAtTheEntrysTimeIsKeyedAsSuch) {
  Session& s = inst.session;
  ItemRecord& r = edit_appointment();
  SlotMap busy{};
  SET_SLOTS(busy.bits, 40, 2);  // 10:00 to 10:30
  mrv::testing::publish_avail(s, "SOUTH", {mrv::testing::published_day_map(r.date, "JAN HOLM", busy, 0)});
  UserSet guests{};
  run([&] { OPEN_DIR_GUEST_SELECTION(*client, guests, nullptr); },
      {{"Global Directory", {kDown, kDown, kSpace, kDown, kSpace}}, {"JAN HOLM          S C", {kF10}}});
  std::map<std::uint32_t, std::uint16_t> flags;
  {
    GroupSelectionSaver saver(s);
    SELECT_GROUP_FILE(s, kTemporaryGroupNumber);
    LockedDirIndex open(s, LockedDirIndex::kMemberIndex);
    ASSERT_TRUE(open.index());
    for (std::uint32_t id : {jan, karl})
      ASSERT_EQ(GET_KEY_FLAGS(s, open.handle(), open.index(), id, nullptr, flags[id]), 1);
  }
  EXPECT_TRUE(flags[jan] & 0x400);
  EXPECT_FALSE(flags[karl] & 0x400);
  DISCARD_GUEST_INDEX(s);
}

TEST_F(DirScreens, AListWhoseIndexIsMissingIsNamed) {
  Session& s = inst.session;
  const int gone = CREATE_GROUP(s, CreateGroupInputs{.name = std::string("$GONE")});
  ASSERT_NE(gone, 0);
  REFRESH_NAME_LIST(s);
  {
    GroupSelectionSaver saver(s);
    SELECT_GROUP_FILE(s, gone);
    ASSERT_TRUE(dosfs::remove(BUILD_DATA_PATH(s, kGroupFile, anna)).ok());
  }
  OPEN_GUEST_INDEX(s);
  SELECT_GROUP_FILE(s, kTemporaryGroupNumber);
  DirGuestSelection selection;
  selection.picked_group = gone;
  run([&] { SELECT_DIR_GUESTS(*client, selection); },
      {{"Press <Enter> to select all members of", {kEnter}},
       {"$GONE group is missing, please delete and recreate", {kEnter}},
       {"Global Directory", {kEsc}}});
  SELECT_GROUP_FILE(s, 0);
  DISCARD_GUEST_INDEX(s);
}

TEST_F(DirScreens, TheDepartmentChooserSendsTheGlobalDirectoryToItsOwnScreen) {
  ASSERT_EQ(ADD_GROUP_ENTRY(inst.session, "$[DIRECTORY]", kGroupList | kGroupSystemWide | kGroupDefined,
                            kGlobalDirectoryGroup, false),
            kGlobalDirectoryGroup);
  inst.session.directory.name_list_stale = true;
  int chosen = -1;
  run([&] { chosen = CHOOSE_DEPARTMENT(*client); },
      {{"$[DIRECTORY]", {kEnter}}, {" Use Maintain [DIRECTORY] option. ", {kEnter}}, {"$[DIRECTORY]", {kEsc}}});
  EXPECT_EQ(chosen, 0);
}

// In the manager's menus a new list is the office's, and the manager may delete it again.
TEST_F(DirScreens, TheManagersNewDepartmentIsSystemWideAndHisToDelete) {
  Session& s = inst.session;
  ASSERT_EQ(ADD_GROUP_ENTRY(s, "$[DIRECTORY]", kGroupList | kGroupSystemWide | kGroupDefined, kGlobalDirectoryGroup,
                            false),
            kGlobalDirectoryGroup);
  s.directory.name_list_stale = true;
  client->day_view.manager_mode = true;
  inst.ui.prompt_answers = {std::string("SOUTH")};
  int made = 0;
  run([&] { made = CHOOSE_DEPARTMENT(*client); }, {{"$[DIRECTORY]", {0x5200}}});
  ASSERT_NE(made, 0);
  EXPECT_EQ(GET_NUMBER_NAME(s, made), "$[SOUTH]");
  EXPECT_TRUE(name_entry_flags(s, made) & kGroupSystemWide);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(inst.data) / "deptmnts" / "SOUTH") ||
              std::filesystem::exists(std::filesystem::path(inst.data) / "DEPTMNTS" / "SOUTH"));
  run([&] { CHOOSE_DEPARTMENT(*client); }, {{"$[SOUTH]", {kDown, kDel}}, {"$[DIRECTORY]", {kEsc}}});
  REFRESH_NAME_LIST(s);
  EXPECT_NE(GET_NUMBER_NAME(s, made), "$[SOUTH]");
}

// A directory list in the member chooser shows the entry's people of other servers on the directory's page,
// Enter an entry's addresses; the chooser's F10 ends it, and the heading and list area come back.
TEST_F(DirScreens, TheChooserShowsADirectoryListAsTheEntrysPeopleOfOtherServers) {
  Session& s = inst.session;
  ASSERT_EQ(ADD_GROUP_ENTRY(s, "$[DIRECTORY]", kGroupList | kGroupSystemWide | kGroupDefined, kGlobalDirectoryGroup,
                            false),
            kGlobalDirectoryGroup);
  s.directory.name_list_stale = true;
  REFRESH_NAME_LIST(s);
  OPEN_GUEST_INDEX(s);
  {
    GroupSelectionSaver saver(s);
    SELECT_GROUP_FILE(s, kTemporaryGroupNumber);
    LockedDirIndex open(s, LockedDirIndex::kMemberIndex);
    ASSERT_TRUE(open.index());
    ADD_INDEX_MEMBER(s, open.handle(), *open.index(), jan, nullptr, 0);
  }
  client->day_view.pickers.directory_members = CHOOSE_DIRECTORY_MEMBERS;
  go_to(*client, 3, 13);
  rt::WRITE_TEXT(client->rt, "Users heading");
  std::uint16_t ended = 0;
  run([&] { ended = EDIT_SELECTION_SET(*client, kGlobalDirectoryGroup, UserSet{}); },
      {{"JAN HOLM", {kEnter}, "KARL PEER"},
       {"USER NETWORK ADDRESSES", {kEnter}},
       {"Global Directory", {kF10}}});
  EXPECT_EQ(ended, 0x44);
  EXPECT_TRUE(screen_shows("Users heading"));
  EXPECT_FALSE(screen_shows("JAN HOLM"));
  DISCARD_GUEST_INDEX(s);
}

}  // namespace
}  // namespace mrv::dos::ui

// The doors of the manager's menus as a table of (path, answers, SYSMANAGER, /A) against (mode, verified, exit,
// header written, users' pass run); the three manager password changes; the jump back that ends the modes.
#include "dos/mrv/manager/manager_entry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>

#include "dos/mrv/entry/entry_fixture.h"
#include "dos/mrv/menus/menu_engine.h"
#include "dos/mrv/menus/menu_routines.h"
#include "store/directory/dirstr.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/mail/wan_config.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/namestr_file.h"
#include "store/users/passwords.h"
#include "store/users/system_header.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui {
namespace {

using namespace testing;

// Starts with BOSS as the system manager's password and ROOMS as the resource manager's. The
// scripts type them in small letters, and these must match.
class ManagerEntryTest : public EntryTest {
 protected:
  ManagerEntryTest() {
    engine.emplace(*client);  // the leave hooks draw the menu stack again
    anna = client->session.client.current_user;
    // Each change takes its new password twice, so the two changes below use up the four answers
    // in pairs.
    inst.ui.prompt_answers = {std::string("BOSS"), std::string("BOSS"), std::string("ROOMS"), std::string("ROOMS")};
    EXPECT_EQ(CHANGE_MANAGER_PASSWORD(inst.session, ManagerPassword::kSystemManager), 1);
    EXPECT_EQ(CHANGE_MANAGER_PASSWORD(inst.session, ManagerPassword::kResourceManager), 1);
  }
  bool option_10_set() {
    // Loaded again on each call, so that the answer comes from the stored header and not from what
    // the hook left in memory.
    LOAD_SYSTEM_HEADER(inst.session);
    return (inst.session.directory.header.options_c & 0x0010) != 0;
  }
  std::uint16_t annas_entry_flags() {
    UserRecord r{};
    READ_USER_NAME(inst.session, anna, &r, false);
    DirEntry e{};
    // The flags are not in the user's own record: they are read from the directory entry that his
    // dir_id points to.
    READ_DIR_ENTRY(inst.session, 0, r.dir_id.get(), e);
    return e.flags;
  }
  std::optional<menus::MenuEngine> engine;
  // The keys typed before the hook runs (no feeder thread: a password's hash takes its time under load), and
  // every one of them read by it.
  template <typename Hook>
  void with_typed(const std::vector<std::uint16_t>& keys, Hook hook) {
    // Empties the ring first, so that no key from an earlier case answers this one's prompts.
    while (vpc::take_key(machine())) {
    }
    // The whole script must fit into the ring beforehand, because nothing adds keys while the hook
    // runs.
    ASSERT_LT(keys.size(), static_cast<std::size_t>(vpc::kRingCapacity));
    for (std::uint16_t k : keys) ASSERT_TRUE(vpc::push_key(machine(), k));
    hook(*client);
    // A prompt fewer than expected leaves keys behind, so this also checks how many questions were
    // asked.
    EXPECT_TRUE(vpc::ring_empty(machine())) << "keys of the script were left unread";
  }
  int anna = 0;
};

TEST_F(ManagerEntryTest, SystemManagementOpensOnlyToAWholeRightPassword) {
  struct Case {
    const char* name;
    bool via_resource_manager;
    bool sysmanager_run;
    bool automatic;
    std::vector<std::uint16_t> keys;
    bool open;
    bool verified;
  };
  // An empty answer uses up a try: "no", Enter alone and "boss" open the door on the third, while
  // "bossy" and two empty ones shut it. Prefixes and a longer word are there because a comparison
  // over the shorter length would let them in.
  const Case cases[] = {
      {"the system manager's password", false, false, false, keys_of("boss\r"), true, false},
      {"after two wrong answers", false, false, false, keys_of("no\r\rboss\r"), true, false},
      {"three wrong answers", false, false, false, keys_of("a\rb\rc\r"), false, false},
      {"a prefix of the password", false, false, false, keys_of("bos\rbo\rb\r"), false, false},
      {"one character more", false, false, false, keys_of("bossy\r\r\r"), false, false},
      {"Esc", false, false, false, {kEsc}, false, false},
      {"Esc in a SYSMANAGER run", false, true, false, {kEsc}, false, false},
      {"the resource manager's path and his password", true, false, false, keys_of("rooms\r"), true, false},
      {"the resource manager's path and the manager's", true, false, false, keys_of("boss\r"), true, true},
      {"the resource manager's password elsewhere", false, false, false, keys_of("rooms\r\r\r"), false, false},
      {"/A: the users' pass after the door opened", false, false, true, keys_of("boss\r"), true, false},
      {"/A and Esc: no users' pass", false, false, true, {kEsc}, false, false},
  };
  for (const Case& c : cases) {
    // All cases share one client, so the manager's state, the current user and the menu flags are
    // set anew for each.
    client->manager = ManagerState{};
    client->manager.via_resource_manager = c.via_resource_manager;
    client->manager.automatic = c.automatic;
    client->session.client.current_user = c.sysmanager_run ? kSystemManager : anna;
    client->view.menu_flags = MenuFlags{};
    // The argument runs against the bit: false sets 0x0010, as the next line makes sure, and the
    // hook's call with true clears it. A bit still set afterwards therefore means that the header
    // was not written.
    SET_SYSTEM_OPTION_10(inst.session, false);
    ASSERT_TRUE(option_10_set());
    const std::uint16_t flags_before = annas_entry_flags();
    with_typed(c.keys, menus::ENTER_SYSTEM_MANAGEMENT);
    EXPECT_EQ(client->manager.system_mode, c.open) << c.name;
    EXPECT_EQ(client->day_view.manager_mode, c.open) << c.name;
    EXPECT_EQ(client->view.menu_flags.leave, !c.open) << c.name;
    EXPECT_EQ(client->manager.verified, c.verified) << c.name;
    EXPECT_FALSE(client->manager.via_resource_manager) << c.name;
    // Can be compared with sysmanager_run alone because the one such case in the table is a
    // refusal, which sets both this flag and refused.
    EXPECT_EQ(client->view.menu_flags.exit_program, c.sysmanager_run) << c.name;
    EXPECT_EQ(client->manager.refused, c.sysmanager_run) << c.name;
    EXPECT_EQ(option_10_set(), !c.open) << c.name << ": the header is written only behind an open door";
    // The users' pass shows by clearing bit 0x0002 of Anna's entry, which happens only with /A and
    // an open door together.
    EXPECT_EQ((annas_entry_flags() & 0x0002) == 0, c.automatic && c.open) << c.name;
    if (c.automatic && c.open) {
      DirEntry e{};
      UserRecord r{};
      READ_USER_NAME(inst.session, anna, &r, false);
      READ_DIR_ENTRY(inst.session, 0, r.dir_id.get(), e);
      // Puts the old flags back. Otherwise the bit would stay clear, and the next case would look
      // as if the pass had run.
      e.flags = flags_before;
      ASSERT_TRUE(UPDATE_DIR_ENTRY(inst.session, 0, r.dir_id.get(), e));
    }
    // This flag is part of day_view, so the fresh ManagerState of the next case does not reset it.
    client->day_view.manager_mode = false;
  }
}

// A marker file of an administrator opens the door without a question (and counts as the manager's proof);
// one that others may write is passed over and the password is asked.
TEST_F(ManagerEntryTest, ATrustedMarkerOpensTheDoorWithoutAPassword) {
  struct Case {
    const char* name;
    const char* marker;  // under the data directory
    bool via_resource_manager;
    // 0640 keeps others from writing the file, while 0666 lets anyone do so and must cost the
    // marker its effect.
    mode_t mode;
    std::vector<std::uint16_t> keys;
    bool open;
  };
  const Case cases[] = {
      {"the system manager's marker", "S/S/S", false, 0640, {}, true},
      {"the resource manager's path and its marker", "S/A/A", true, 0640, {}, true},
      {"a marker others may write", "S/S/S", false, 0666, {kEsc}, false},
      {"the resource manager's marker on the system manager's door", "S/R/R", false, 0640, {kEsc}, false},
  };
  // The option turns marker files on. The next line names the user running the test as an accepted
  // owner, since the files made here belong to him.
  inst.session.directory.settings.options_a |= kMarkerFilesOption;
  inst.session.marker_file_owners = {static_cast<std::uint32_t>(::getuid())};
  for (const Case& c : cases) {
    const std::filesystem::path marker = std::filesystem::path(inst.data) / c.marker;
    std::filesystem::create_directories(marker.parent_path());
    std::ofstream(marker).close();
    // Set explicitly after creation, because the mode of a new file also depends on the umask of
    // the process.
    ASSERT_EQ(::chmod(marker.c_str(), c.mode), 0);
    client->manager = ManagerState{};
    client->manager.via_resource_manager = c.via_resource_manager;
    client->view.menu_flags = MenuFlags{};
    with_typed(c.keys, menus::ENTER_SYSTEM_MANAGEMENT);
    EXPECT_EQ(client->manager.system_mode, c.open) << c.name;
    // A marker on either path verifies the manager, unlike the resource manager's password, which
    // opens the door without doing so.
    EXPECT_EQ(client->manager.verified, c.open) << c.name;
    // Removed before the next case, where a marker left over could open a door that should ask.
    std::filesystem::remove(marker);
    menus::END_MANAGER_MODES(*client);
  }
}

TEST_F(ManagerEntryTest, AVerifiedManagerIsNotAskedAgainAndLeavingEndsTheMode) {
  // On this path the system manager's password does more than open the door: it sets verified,
  // which the second entry relies on.
  client->manager.via_resource_manager = true;
  with_typed(keys_of("boss\r"), menus::ENTER_SYSTEM_MANAGEMENT);
  ASSERT_TRUE(client->manager.verified);
  menus::LEAVE_SYSTEM_MANAGEMENT(*client);
  EXPECT_FALSE(client->manager.system_mode);
  EXPECT_FALSE(client->day_view.manager_mode);
  EXPECT_FALSE(client->view.menu_flags.exit_program);
  // The script is empty: a question here would find no key to answer it.
  with_typed({}, menus::ENTER_SYSTEM_MANAGEMENT);
  EXPECT_TRUE(client->manager.system_mode) << "no prompt the second time";

  // A jump back to the main menu runs no leave hook: the modes end there all the same.
  menus::END_MANAGER_MODES(*client);
  EXPECT_FALSE(client->manager.system_mode);
  EXPECT_FALSE(client->day_view.manager_mode);
}

// The resource manager's password opens System Management on his path, and verifies nobody: the next entry
// from the menu asks the system manager's again.
TEST_F(ManagerEntryTest, TheResourceManagersPathOpensToHisPasswordOnce) {
  bool opened = false;
  // Wrapped in a lambda because with_typed drops what its hook returns.
  with_typed(keys_of("rooms\r"), [&](Client& c) { opened = menus::ENTER_SYSTEM_FROM_RESOURCES(c); });
  EXPECT_TRUE(opened);
  EXPECT_FALSE(client->manager.verified);
  menus::LEAVE_SYSTEM_MANAGEMENT(*client);
  // At the system manager's own door the same word is a wrong answer; the two empty ones use up
  // the remaining tries.
  with_typed(keys_of("rooms\r\r\r"), menus::ENTER_SYSTEM_MANAGEMENT);
  EXPECT_FALSE(client->manager.system_mode);
}

TEST_F(ManagerEntryTest, ASysmanagerRunEndsWhenItLeavesTheMenu) {
  client->session.client.current_user = kSystemManager;
  with_typed(keys_of("boss\r"), menus::ENTER_SYSTEM_MANAGEMENT);
  ASSERT_TRUE(client->manager.system_mode);
  menus::LEAVE_SYSTEM_MANAGEMENT(*client);
  // Leaving requests the exit just as a refusal does; refused is what tells the two endings apart.
  EXPECT_TRUE(client->view.menu_flags.exit_program);
  EXPECT_FALSE(client->manager.refused) << "a run that did its work ends with 0";
}

TEST_F(ManagerEntryTest, TheResourceManagerAsksHisOwnPasswordAndWithoutResourcesStaysShut) {
  // The system manager's password is not accepted at this door, so "boss" counts as the first of
  // three misses.
  with_typed(keys_of("boss\r\r\r"), menus::ENTER_RESOURCE_MANAGER);
  EXPECT_FALSE(client->manager.resource_mode);
  EXPECT_TRUE(client->view.menu_flags.leave);
  EXPECT_EQ(client->session.client.current_user, anna);
  // The first refusal has set leave, so the flags are cleared before the second entry.
  client->view.menu_flags = MenuFlags{};
  with_typed(keys_of("rooms\r"), menus::ENTER_RESOURCE_MANAGER);
  // The password was right, but the list is empty, so the mode set just before the choice has to
  // be taken back.
  EXPECT_FALSE(client->manager.resource_mode) << "no resource to choose";
  EXPECT_EQ(client->session.client.current_user, anna);
}

TEST_F(ManagerEntryTest, TheResourceManagerWorksAsTheChosenResourceUntilHeLeaves) {
  const int room = inst.add("ROOM A", 0, true);
  // Marks the list as out of date, so that the room added on the line above can appear in it.
  client->session.directory.name_list_stale = true;
  // The room is the one resource there is, so Enter on the first cell chooses it.
  with_typed(keys_of("rooms\r", {kEnter}), menus::ENTER_RESOURCE_MANAGER);
  ASSERT_TRUE(client->manager.resource_mode);
  EXPECT_EQ(client->session.client.current_user, room);
  menus::LEAVE_RESOURCE_MANAGER(*client);
  EXPECT_EQ(client->session.client.current_user, anna);
  EXPECT_FALSE(client->manager.resource_mode);
}

// Read WANCFG.DAT: without the file the manager names the server and its gateway and the file is made; a file
// there is taken as it stands; with WAN exchange off nothing is asked.
TEST_F(EntryTest, ReadWancfgTakesTheFileOrMakesItOfTheAskedNames) {
  struct Case {
    const char* name;
    bool wan;
    const char* file;  // before; nullptr: none
    // The two prompts are for the server and its gateway, and both are answered with "north".
    int prompts;
    const char* server;  // the header's after
  };
  const Case cases[] = {
      {"WAN exchange off", false, nullptr, 0, ""},
      {"no file", true, nullptr, 2, "NORTH"},
      {"a file", true, "SERVER: SOUTH\r\nMRVGATEWAY: SOUTH\r\n", 0, "SOUTH"},
  };
  Session& s = client->session;
  const std::string path = BUILD_DATA_PATH(s, kWanConfig, 0);
  for (const Case& c : cases) {
    // The "no file" case ends with a file written, and without this it would be there for the next
    // one.
    dosfs::remove(path);
    if (c.file) ASSERT_TRUE(dosfs::create_whole(path, std::span(reinterpret_cast<const std::uint8_t*>(c.file),
                                                                std::strlen(c.file))).ok());
    s.directory.settings.wan_exchange = c.wan;
    // Cleared with the events below, so that neither a server name nor a prompt count is carried
    // over from the case before.
    s.directory.settings.server_name.clear();
    inst.ui.events.clear();
    inst.ui.prompt_answers = {std::string("north"), std::string("north")};
    client->view.menu_flags = MenuFlags{};
    menus::READ_WANCFG(*client);
    EXPECT_EQ(inst.ui.count("prompt"), c.prompts) << c.name;
    EXPECT_EQ(s.directory.settings.server_name, c.server) << c.name;
    // The file must be readable after both WAN cases, the made one as well as the given one, and
    // with WAN exchange off none may have been created.
    EXPECT_EQ(READ_WAN_CONFIG(s).has_value(), c.wan) << c.name;
    EXPECT_TRUE(client->view.menu_flags.leave) << c.name;
  }
}

}  // namespace
}  // namespace mrv::dos::ui

// The start-up steps on a private machine and installation: the data level over every level code, who works
// over the ways a user is named, start codes without a verified link, the password blanked in the tail, the
// critical-error vector, the way into the session, and the batch rebuild of the name indexes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dos/mrv/startup/batch_start.h"
#include "dos/mrv/startup/data_level.h"
#include "dos/mrv/startup/identify.h"
#include "dos/mrv/startup/machine_steps.h"
#include "dos/mrv/startup/session_entry.h"
#include "dos/mrv/startup/start_code.h"
#include "dos/mrv/startup/start_date.h"
#include "dos/store/maintenance/directory_indexes.h"
#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/notifier/notifier_test_support.h"
#include "dos/runtime/startup/startup.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dos/vpc/bios_clock.h"
#include "platform/dos/console/network_shell.h"
#include "store/directory/dir_check.h"
#include "platform/dosfs/dosfs.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/users/header_writers.h"
#include "store/users/name_table.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"
#include "store/users/system_header.h"

namespace mrv::dos::mrv_client {
namespace {

// Each helper sets up or reads back one start-up condition on the private installation, so that a
// test can state its cases as a table and run them through the real start-up calls.
class StartupTest : public ui::testing::ClientTest {
 protected:
  // Clears the pause between retries, which matters where a test keeps a path busy for 1000 tries.
  StartupTest() { inst.session.retry.pause = {}; }
  void set_level(int level) { SET_INSTALLED_RANGE(inst.session, std::nullopt, level); }
  // Reads record 0 of the name file itself, not the loaded header, so that a level changed in
  // memory but not written is noticed.
  int stored_level() {
    return mrv::testing::record_at<SystemHeader>(inst.path(kNameFile, 0), 0).level_code;
  }
  // An entry without a value stands for a prompt left without an answer; the entries are queued
  // behind those already waiting.
  void names(const std::vector<std::optional<std::string>>& typed) {
    for (const auto& t : typed) inst.ui.prompt_answers.push_back(t);
  }
  Identified identify(ClientRun& run, int& user, int linked = 0) {
    return identify_user(*client, run, linked, user);
  }
  // Marks the account as the manager's deactivation does, keeping its name.
  void deactivate(int n) {
    // The flag is kept in the file and in the loaded name table. Both are set, so that the account
    // counts as inactive whichever of them is read.
    UserRecord record{};
    {
      SharedFile names = OPEN_DATA_FILE(inst.session, kNameFile, 0, 0x42);
      // A failed ASSERT leaves only this helper; the test that called it carries on.
      ASSERT_TRUE(READ_USER_RECORD(inst.session, n, record, names.handle()));
      record.flags |= kUserInactive;
      WRITE_USER_RECORD(inst.session, n, record, names.handle());
    }
    inst.session.directory.names.entries[n].flags |= kUserInactive;
  }
  // The tail as the PSP and the library's copy hold it.
  void put_tail(const std::string& tail) {
    vpc::ProgramSegmentPrefix& psp = rt_->psp();
    // The length counts the text without the carriage return that ends a DOS tail. The text must
    // leave one byte of the tail free for that return.
    psp.tail_length = static_cast<std::uint8_t>(tail.size());
    std::memcpy(psp.tail, tail.data(), tail.size());
    psp.tail[tail.size()] = '\r';
    char* copy = const_cast<char*>(rt::command_tail(*rt_));
    std::memcpy(copy, tail.data(), tail.size());
    // The library's copy ends with a zero instead of a carriage return, as it is read as a C
    // string.
    copy[tail.size()] = 0;
  }
};

// Levels 2, 4 and 5 must end at 6, while 0, 1, 6 and 7 stay as they are. Each result is checked in
// the file and in the loaded header, since the two could drift apart.
TEST_F(StartupTest, TheDataLevelIsBroughtUpOnceAndANewerOneRefused) {
  struct Case {
    int level;
    DataLevelResult result;
    int stored;
  } cases[] = {
      {0, DataLevelResult::kCurrent, 0},  {1, DataLevelResult::kCurrent, 1},  {2, DataLevelResult::kUpgraded, 6},
      {4, DataLevelResult::kUpgraded, 6}, {5, DataLevelResult::kUpgraded, 6}, {6, DataLevelResult::kCurrent, 6},
      {7, DataLevelResult::kNewer, 7},
  };
  inst.add("ANNA");
  for (const Case& c : cases) {
    set_level(c.level);
    EXPECT_EQ(bring_data_level_up(*client), c.result) << c.level;
    EXPECT_EQ(stored_level(), c.stored) << c.level;
    EXPECT_EQ(inst.session.directory.header.level_code, c.stored) << c.level;
  }
  // The loop ended on level 7, which is refused, so level 4 is set afresh. The first call then
  // finds 4 and writes 6, and the second finds 6 and has nothing to do.
  set_level(4);
  ASSERT_EQ(bring_data_level_up(*client), DataLevelResult::kUpgraded);
  EXPECT_EQ(bring_data_level_up(*client), DataLevelResult::kCurrent) << "only the first start upgrades";
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
}

// The wait line stands on row 24 while the installation is read: a file error during the read shows over it;
// a read that ends well gives the key line back.
TEST_F(StartupTest, TheWaitLineShowsWhileTheInstallationIsReadThenTheKeyLine) {
  inst.add("ANNA");
  const std::string wait = "Updating Data -- Please Wait";
  // Puts a key line on the screen first, so that there is one to come back after the wait line.
  ui::KeyLineGuard line(*client, 0);
  ASSERT_EQ(load_installation(*client), DataLevelResult::kUpgraded) << "a new installation carries level 4";
  EXPECT_EQ(row_text(24).find(wait), std::string::npos) << row_text(24);
  EXPECT_EQ(load_installation(*client), DataLevelResult::kCurrent);
  EXPECT_EQ(row_text(24).find(wait), std::string::npos) << "the key line again";

  std::string behind_the_message;
  // Row 24 is taken while the message is up, because the row may have changed by the time the
  // exception reaches the test.
  inst.ui.on_message = [&] { behind_the_message = row_text(24); };
  const std::string names = inst.data + "/NAMESTR.DAT";
  std::filesystem::rename(names, names + ".away");
  EXPECT_ANY_THROW(load_installation(*client));
  // The file is put back before the checks, so that a failed one does not leave the installation
  // without its name file.
  std::filesystem::rename(names + ".away", names);
  ASSERT_EQ(inst.ui.count("message"), 1);
  EXPECT_NE(behind_the_message.find(wait), std::string::npos) << behind_the_message;
}

TEST_F(StartupTest, TheSessionStartsTodayOrOnTheFirstInstalledDay) {
  struct Case {
    int year, month, day;  // today
    DosDate start;
  } cases[] = {
      {2025, 3, 10, {10, 3, 2025}},  // inside the range of the installation (from January 2025)
      {2024, 12, 31, {1, 1, 2025}},  // before it
      {2031, 6, 1, {1, 1, 2025}},    // after it
  };
  for (const Case& c : cases) {
    // The machine's day number is moved, not client.run.today: set_start_date reads the clock
    // again and would overwrite that field.
    vpc::atomic_word(machine().dos().day_number).store(static_cast<std::uint16_t>(*vpc::day_number_of(c.year, c.month, c.day)));
    set_start_date(*client);
    const DosDate& date = inst.session.client.selected_date;
    EXPECT_EQ(std::memcmp(&date, &c.start, sizeof date), 0)
        << c.year << "-" << c.month << "-" << c.day << " gives " << int{date.day} << "." << int{date.month} << "." << date.year;
  }
}

// Names match whatever their case, and blanks and a $ before the name are passed over. Each
// unknown answer costs a beep and the third ends the questions, while an unknown /U name leads to
// the prompt without a beep. The manager's name must match whole: "SysManagerX" and "sysmanager x"
// are unknown names.
TEST_F(StartupTest, TheUserIsNamedByTheLinkTheSwitchOrTheAnswer) {
  const int anna = inst.add("Anna Berg");
  const int bo = inst.add("BO LIND");
  struct Case {
    const char* tail;
    std::vector<std::optional<std::string>> typed;
    int linked;
    Identified result;
    int user;
    int beeps;
  } cases[] = {
      {"/U  $anna berg", {}, 0, Identified::kUser, anna, 0},
      {"", {"bo lind"}, 0, Identified::kUser, bo, 0},
      {"", {"nobody", "no one", "anna berg"}, 0, Identified::kUser, anna, 2},
      {"", {"nobody", "no one", "none"}, 0, Identified::kNobody, 0, 3},
      {"", {std::nullopt}, 0, Identified::kNobody, 0, 0},
      {"/U nobody", {"bo lind"}, 0, Identified::kUser, bo, 0},
      {"/I /U bo lind", {}, 0, Identified::kManager, SYSMANAGER, 0},
      {"/U sysmanager", {}, 0, Identified::kManager, SYSMANAGER, 0},
      {"/U SysManagerX", {"bo lind"}, 0, Identified::kUser, bo, 0},
      {"", {"sysManager"}, 0, Identified::kManager, SYSMANAGER, 0},
      {"", {"nobody", "SYSMANAGER"}, 0, Identified::kManager, SYSMANAGER, 1},
      {"", {"sysmanager x", "bo lind"}, 0, Identified::kUser, bo, 1},
      {"", {}, bo, Identified::kUser, bo, 0},
  };
  for (const Case& c : cases) {
    ClientRun run;
    ASSERT_TRUE(PARSE_SWITCHES(c.tail, run.switches));
    inst.ui.prompt_answers.clear();
    names(c.typed);
    // The fixture counts beeps over the whole test, so each case compares the count before and
    // after its own call.
    const int beeps = inst.ui.count("beep");
    // A value that no case expects shows that identify_user sets the user even when it finds
    // nobody.
    int user = -5;
    EXPECT_EQ(identify(run, user, c.linked), c.result) << c.tail;
    EXPECT_EQ(user, c.user) << c.tail;
    EXPECT_EQ(inst.ui.count("beep") - beeps, c.beeps) << c.tail;
    EXPECT_TRUE(inst.ui.prompt_answers.empty()) << c.tail << ": every answer asked for";
    EXPECT_FALSE(run.identified_by_network) << "this machine has no network shell";
  }
}

TEST_F(StartupTest, ADeactivatedAccountIsRefusedAndANewInstallationOpensAsTheManager) {
  ClientRun run;
  int user = 0;
  EXPECT_EQ(identify(run, user), Identified::kManager) << "no person yet";
  EXPECT_EQ(inst.session.client.current_user, SYSMANAGER);
  // The count is asserted before the keys are compared, so that exactly these four are known to be
  // waiting.
  ASSERT_EQ(client->view.typed_ahead_count, 4u);
  EXPECT_EQ(std::string(client->view.typed_ahead.begin(), client->view.typed_ahead.begin() + 4), "OMSP");

  inst.add("ANNA BERG");
  const int carl = inst.add("CARL DAHL");
  // The deactivated account keeps its name, so /U still finds it: the result is kDeleted together
  // with Carl's number, not kNobody with 0.
  deactivate(carl);
  ASSERT_TRUE(PARSE_SWITCHES("/U carl dahl", run.switches));
  EXPECT_EQ(identify(run, user), Identified::kDeleted);
  EXPECT_EQ(user, carl);
}

// The literals are split after each code byte because a C++ hex escape takes in all the hex digits
// that follow: "\xFF2" would be one escape, not a byte and the digit 2.
TEST_F(StartupTest, StartCodesWithoutTheNotifiersVerifiedLinkChangeNothing) {
  // The last one as the windowed client starts this client.
  for (const char* tail : {"\xFF" "2", "\xFD" "2\x03" "65535", "\x7F" "5", "/D/srv/data /1   /uSMITH /\x7F" "0"}) {
    put_tail(tail);
    ClientRun run;
    ASSERT_TRUE(PARSE_SWITCHES(rt::command_tail(*rt_), run.switches));
    int user = -1;
    // True lets the start go on. Without started_by_notifier, honour_start_code returns before it
    // takes the user or the guest rights from the switches, so the user stays 0.
    EXPECT_TRUE(honour_start_code(*rt_, run, user)) << tail;
    EXPECT_EQ(user, 0) << tail;
    EXPECT_FALSE(run.identified) << tail;
    EXPECT_FALSE(run.guest) << tail;
    EXPECT_TRUE(run.standalone) << tail;
  }
}

// Over the link of the resident that started this program, the codes stand: the user, the guest rights and
// no password question, and the data directory the notifier names.
class StartupLinkTest : public rt::testing::WithResidentNotifier<StartupTest> {};

TEST_F(StartupLinkTest, StartCodesOverTheVerifiedLinkNameTheUserAndTheDataDirectory) {
  // Room behind the program for the pop-up's screen buffer, which the link takes when it attaches.
  const vpc::ChainResult room = kernel().allocate_memory(0x800);
  ASSERT_TRUE(room.ok());
  // The asserts inside make_resident leave only that function, so this wrapper is needed to stop
  // the test when one of them fails.
  ASSERT_NO_FATAL_FAILURE(make_resident());
  // Freed only once the resident is in place, so that the resident cannot settle in these 0x800
  // paragraphs (32 KB) and the link finds them free.
  ASSERT_TRUE(kernel().free_memory(static_cast<std::uint16_t>(room.value)).ok());
  // A user number alone names user 7 but leaves identified false, so the password is still asked.
  // A guest code behind it brings a rights word of 0 or more and sets identified; of the two
  // codes, 0x03 also makes him a guest and 0x7F does not. Without a code the rights stay 0xFFFF.
  struct Case {
    const char* tail;
    int user;
    bool identified, guest;
    std::uint16_t rights;
    const char* directory;
  } cases[] = {
      {"\xFF" "7", 7, false, false, 0xFFFF, "C:\\MRV\\DATA"},
      {"\xFF" "7\x03" "546", 7, true, true, 546, "C:\\MRV\\DATA"},
      {"\xFF" "7\x7F" "12", 7, true, false, 12, "C:\\MRV\\DATA"},
      // Nobody of that number: no link, the ordinary log-on on the program's directory.
      {"\xFF" "1300\x03" "546", 0, false, false, 0xFFFF, "T:"},
  };
  for (const Case& c : cases) {
    put_tail(c.tail);
    ClientRun run;
    ASSERT_TRUE(PARSE_SWITCHES(rt::command_tail(*rt_), run.switches));
    int user = -1;
    ASSERT_TRUE(honour_start_code(*rt_, run, user)) << c.tail;
    EXPECT_EQ(run.link.started_by_notifier, c.user != 0) << c.tail;
    EXPECT_EQ(user, c.user) << c.tail;
    EXPECT_EQ(run.identified, c.identified) << c.tail;
    EXPECT_EQ(run.guest, c.guest) << c.tail;
    EXPECT_EQ(run.guest_rights, c.rights) << c.tail;
    // With the verified link the notifier's path decides. Without it the directory comes from the
    // program's own path, so "T:\MRV.EXE" gives "T:".
    const DataDirectories d = SET_DATA_DIRECTORIES(run.switches, "T:\\MRV.EXE", rt::notifier_path_text(*rt_, run.link));
    EXPECT_EQ(d.first, c.directory) << c.tail;
  }
}

// Blanking keeps the length and every other position: "/Psecret/B" keeps /P and /B with six blanks
// between them. The value reaches to the next slash, so in the second case the blanks around
// "secret" belong to it and nine blanks stand there afterwards.
TEST_F(StartupTest, PasswordsInTheTailAreBlankedAndTheOtherSwitchesStay) {
  struct Case {
    const char* tail;
    const char* blanked;
  } cases[] = {
      {"/Uanna/Psecret/B", "/Uanna/P      /B"},
      {" /P  secret /Ubo /pagain", " /P         /Ubo /p     "},
      {"/Uanna", "/Uanna"},
  };
  for (const Case& c : cases) {
    put_tail(c.tail);
    Switches switches;
    ASSERT_TRUE(PARSE_SWITCHES(rt::command_tail(*rt_), switches));
    blank_password_in_tail(*rt_, switches);
    EXPECT_EQ(std::string(rt::command_tail(*rt_)), c.blanked) << c.tail;
    const vpc::ProgramSegmentPrefix& psp = rt_->psp();
    // The PSP's tail has no closing zero, so its text is built from the length byte; the library's
    // copy above is compared as a C string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(psp.tail), psp.tail_length), c.blanked) << c.tail;
  }
}

// Interrupt 0x24 is the one DOS raises on a critical error. While the guard lives it points to the
// stub in this program's own PSP segment, and the end of the inner block must bring the former
// handler back.
TEST_F(StartupTest, TheCriticalErrorVectorFailsToTheClientForTheRunOnly) {
  const vpc::FarPtr before = kernel().get_vector(0x24);
  {
    CriticalErrorGuard guard(*rt_);
    EXPECT_EQ(kernel().get_vector(0x24), (vpc::FarPtr{rt::kCriticalErrorStubOffset, rt_->control.psp}));
  }
  EXPECT_EQ(kernel().get_vector(0x24), before);
}

TEST_F(StartupTest, TheClientTakesItsParagraphsAndTheNetworkCountsTwoLocalDrives) {
  ClientRun run;
  ASSERT_TRUE(take_client_paragraphs(*rt_, run));
  EXPECT_NE(run.work.segment, 0);
  // The count of local drives must also reach the file layer, which is why the same 2 is checked
  // in the run and in the session.
  ask_network(*rt_, *files, run);
  EXPECT_EQ(run.connection, 0);
  EXPECT_EQ(run.local_drives, 2);
  EXPECT_EQ(inst.session.file_layer.local_drive_limit, 2);
  EXPECT_EQ(run.vines_name, "");
}

TEST_F(StartupTest, TooLittleMemoryIsFound) {
  EXPECT_TRUE(enough_memory(*rt_));
  const std::uint16_t largest = rt::GET_LARGEST_FREE_MEMORY(*rt_);
  // Takes all but about 100 paragraphs (1,600 bytes) of the largest block, far below the 512
  // paragraphs (8,192 bytes) that the client asks for.
  ASSERT_TRUE(kernel().allocate_memory(static_cast<std::uint16_t>(largest - 100)).ok());
  EXPECT_FALSE(enough_memory(*rt_));
  ClientRun run;
  EXPECT_FALSE(take_client_paragraphs(*rt_, run)) << "no 512 paragraphs behind the program";
}

// A session with the NetWare shell names the Linux account's user, unless the installation turns network
// names off; he still passes the entry check like everyone.
TEST_F(StartupTest, TheNetworkNamesTheUserOnlyWhenTheSessionAndTheInstallationAllowIt) {
  ASSERT_TRUE(vpc::start_network_shell(machine(), {{'C', "/tmp"}}));
  const int me = inst.add(vpc::network_login_name());
  // Added directly after the login name's user, so this person has the number me + 1 that the
  // check below relies on.
  inst.add("SOMEONE ELSE");
  for (const bool names_off : {false, true}) {
    inst.session.directory.header.options_c = names_off ? kNoNetworkNames : 0;
    ClientRun run;
    ASSERT_TRUE(take_client_paragraphs(*rt_, run));
    ask_network(*rt_, *files, run);
    // The shell is connected in both rounds; the installation's option stops the use of the name,
    // not the connection.
    EXPECT_EQ(run.connection, 1);
    inst.ui.prompt_answers.clear();
    // The answer is queued in both rounds but taken only when network names are off. The clear
    // above removes the one left over.
    names({"someone else"});
    int user = 0;
    EXPECT_EQ(identify(run, user), Identified::kUser);
    EXPECT_EQ(user, names_off ? me + 1 : me) << names_off;
    EXPECT_EQ(run.identified_by_network, !names_off);
  }
}

// Mode 9 has no work in run_start_mode and ends with 0. Mode 3 ends with the refused code when
// either its export or the transfer program fails. The last case comes in identified, which skips
// the password check.
TEST_F(StartupTest, TheManagerGoesToHisMenusAndStartModesEndTheSession) {
  const int anna = inst.add("ANNA BERG");
  struct Case {
    int user;
    const char* tail;
    bool identified;
    Entry entry;
    int exit_code;
  } cases[] = {
      {SYSMANAGER, "", false, Entry::kMenus, 0},  // his menus' door asks the password
      {anna, "", false, Entry::kMenus, 0},
      {anna, "/E9", false, Entry::kEnded, 0},
      {anna, "/E 3", false, Entry::kEnded, kRefusedExitCode},
      {anna, "", true, Entry::kMenus, 0},
  };
  client->run.batch = true;  // the boxes write to the batch log and do not wait
  for (const Case& c : cases) {
    ClientRun run;
    ASSERT_TRUE(PARSE_SWITCHES(c.tail, run.switches));
    run.identified = c.identified;
    // enter_session takes the user from the session, not from ClientRun, so he is set anew for
    // each case.
    inst.session.client.current_user = c.user;
    EXPECT_EQ(enter_session(*client, run), c.entry) << c.user << c.tail;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.user << c.tail;
  }
}

// A start mode whose export cannot be written ends with the failure's code, and the import/export program
// does not run on a transfer file left from before.
TEST_F(StartupTest, AStartModeWhoseExportCannotBeWrittenFails) {
  const int anna = inst.add("ANNA BERG");
  client->run.batch = true;
  const std::string transfer = BUILD_DATA_PATH(inst.session, kTransferFile, anna);
  // The directory is what stands before the last backslash, since BUILD_DATA_PATH gives a DOS
  // path. Making it busy stops the write of the transfer file.
  const std::string directory = transfer.substr(0, transfer.find_last_of('\\'));
  for (const char* tail : {"/E7", "/E3", "/E11"}) {
    ClientRun run;
    ASSERT_TRUE(PARSE_SWITCHES(tail, run.switches));
    inst.session.client.current_user = anna;
    // The log is emptied for each mode, so that the search for XFERON below sees this run alone.
    // Mode 7 just exports, mode 3 would run the transfer program afterwards, and mode 11 does both
    // for each user number in use that has an appointment book.
    batch_log.str("");
    dosfs::set_faults({.busy_path = directory, .busy_count = 1000});
    EXPECT_EQ(enter_session(*client, run), Entry::kEnded) << tail;
    // Cleared before the checks, so that the busy path does not reach into the next mode or the
    // end of the test.
    dosfs::clear_faults();
    EXPECT_EQ(run.exit_code, kRefusedExitCode) << tail;
    EXPECT_EQ(batch_log.str().find("XFERON"), std::string::npos) << tail << ": " << batch_log.str();
  }
}

// Import User (start mode 8) on a transfer file the import refuses ends with the failure's code; without a
// transfer file there is nothing to import and the run ends well.
TEST_F(StartupTest, ImportUserOnARefusedTransferFileFails) {
  const int anna = inst.add("ANNA BERG");
  client->run.batch = true;
  const std::string transfer = BUILD_DATA_PATH(inst.session, kTransferFile, anna);
  // The order matters: the first round needs the transfer file to be missing, and the second
  // leaves a damaged one behind.
  for (const bool damaged : {false, true}) {
    if (damaged) {
      MAKE_DIRECTORY_PATH(transfer.substr(0, transfer.find_last_of('\\')));
      // The parentheses make 100 bytes of value 7; braces would make a vector of just the two
      // bytes 100 and 7.
      ASSERT_TRUE(dosfs::create_whole(transfer, std::vector<std::uint8_t>(100, 7)).ok());
    }
    ClientRun run;
    ASSERT_TRUE(PARSE_SWITCHES("/E8", run.switches));
    inst.session.client.current_user = anna;
    EXPECT_EQ(enter_session(*client, run), Entry::kEnded);
    EXPECT_EQ(run.exit_code, damaged ? kRefusedExitCode : 0) << damaged;
  }
}

// Anna is named, but the purge level makes enter_session switch to the manager before any password
// is checked. Its next test then finds SYSMANAGER as the current user and returns kMenus, so the
// exit code stays 0.
TEST_F(StartupTest, DataWaitingForThePurgeHandTheRunToTheManager) {
  const int anna = inst.add("ANNA BERG");
  set_level(kPurgeLevel);
  // In batch mode the message box writes to the log, which is where the purge notice is looked for
  // below.
  client->run.batch = true;
  inst.session.client.current_user = anna;
  ClientRun run;
  EXPECT_EQ(enter_session(*client, run), Entry::kMenus);
  EXPECT_EQ(inst.session.client.current_user, SYSMANAGER);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(batch_log.str().find("Sysmanager must run Date Range Purge"), std::string::npos) << batch_log.str();
}

TEST_F(StartupTest, TheBatchRebuildLeavesTheWanOptionAsItWas) {
  inst.add("ANNA BERG");
  EXPECT_EQ(REBUILD_INDEXES_BATCH(inst.session), 0);
  // The header is loaded again from the file, so that the option bit is judged by what the rebuild
  // left on disk and not by a value still in memory.
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_EQ(inst.session.directory.header.options_c & 0x0010, 0);
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
}

}  // namespace
}  // namespace mrv::dos::mrv_client

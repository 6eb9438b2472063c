// The batch dispatcher on a small installation (Anna and Carl, the range from 1 January 2025, today 10 March
// 2025): each mode's exit code and refusal line as a table, the purge by months moving the range, the manager's
// proof for the destructive modes, and /X 2 going on into the interactive start only with activity waiting.
#include "dos/mrv/startup/batch_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dos/vpc/bios_clock.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/directory/dir_check.h"
#include "store/directory/dirstr.h"
#include "store/exchange/item_id_tag.h"
#include "store/exchange/message_writer.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/items/save_item.h"
#include "store/mail/mail_paths.h"
#include "store/users/activity_queue.h"
#include "store/users/header_writers.h"
#include "store/users/name_table.h"
#include "store/users/passwords.h"
#include "store/users/system_header.h"
#include "store/users/user_records.h"
#include "tests/book_fixture.h"
#include "tests/directory_support.h"
#include "tests/new_appointment.h"

namespace mrv::dos::mrv_client {
namespace {

class BatchStart : public ui::testing::ClientTest {
 protected:
  BatchStart() {
    inst.session.retry.pause = {};
    vpc::atomic_word(machine().dos().day_number).store(*vpc::day_number_of(2025, 3, 10));
    anna = inst.add("ANNA BERG");
    carl = inst.add("CARL DAHL");
  }
  // The run's result, its exit code and what it wrote on standard error.
  struct Outcome {
    bool interactive;
    int exit_code;
    std::string error;
  };
  Outcome run(const std::string& tail) {
    ClientRun r;
    EXPECT_TRUE(PARSE_SWITCHES(tail, r.switches)) << tail;
    ::testing::internal::CaptureStderr();
    r.gateway_program = gateway_program;
    const bool interactive = run_batch_start(*client, r);
    return {interactive, r.exit_code, ::testing::internal::GetCapturedStderr()};
  }
  void set_manager_password(std::string text) {
    const ClearPassword clear(text);
    const SystemHeader& h = inst.session.directory.header;
    StoredPassword stored{};
    std::uint8_t field[kPasswordFieldSize];
    SCRAMBLE_PASSWORD(field, clear, 0, PasswordField::kSystemManager, h.installation);
    std::copy(std::begin(field), std::end(field), stored.begin());
    HeaderPasswords passwords;
    passwords.system_manager = &stored;
    STORE_SYSTEM_HEADER(inst.session, h.reserved_text1, h.reserved_text2, h.installation, passwords);
  }

  // The user's own and guest passwords, as the manager sets them.
  void set_user_passwords(int user, std::string own, std::string guest) {
    SharedFile f = OPEN_DATA_FILE(inst.session, kNameFile, 0, 0x12);
    UserRecord r{};
    ASSERT_TRUE(READ_USER_RECORD(inst.session, user, r, f.handle()));
    const auto& installation = inst.session.directory.header.installation;
    SCRAMBLE_PASSWORD(r.password, ClearPassword(own), user, PasswordField::kUser, installation);
    SCRAMBLE_PASSWORD(r.guest_password, ClearPassword(guest), user, PasswordField::kGuest, installation);
    WRITE_USER_RECORD(inst.session, user, r, f.handle());
  }

  // The manager's password handed over as a starter does: a pipe's reading end, named by MRV_PASSWORD_FD.
  int hand_over(const std::string& text) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(ends[1]);
    setenv(kBatchPasswordVariable, std::to_string(ends[0]).c_str(), 1);
    return ends[0];
  }
  ~BatchStart() override { unsetenv(kBatchPasswordVariable); }

  int anna = 0, carl = 0;
  ProgramRunner gateway_program;
};

TEST_F(BatchStart, EachModeEndsWithItsCodeAndOneLineWhenRefused) {
  const std::string anna_tail = " /UANNA BERG";
  const struct {
    std::string tail;
    int exit_code;
    const char* error;  // the refusal line's text, or nothing
  } cases[] = {
      {" /X 3", 1, "mrv: batch mode 3: there is no such batch mode\n"},
      {" /X 32 /Q 0", 1, "mrv: batch mode 32: /Q must give 1 to 128 months\n"},
      {" /X 32 /Q 129", 1, "mrv: batch mode 32: /Q must give 1 to 128 months\n"},
      {" /X 32 /Q 2", 0, "mrv: batch mode 32: nothing lies before the cut-off\n"},
      {" /X 256", 1, "mrv: batch mode 256: this mode works on one user's books: name him with /U\n"},
      {" /X 256" + anna_tail, 0, ""},
      {" /X 512" + anna_tail, 0, ""},
      {" /X 518" + anna_tail, 0, ""},
      {" /X 2049" + anna_tail, 0, ""},
      {" /X 515", 1, "mrv: batch mode 515: this mode asks its date and F3 at the keyboard: start it with /K\n"},
      {" /X 517" + anna_tail, 1, "mrv: batch mode 517: this mode asks its date and F3 at the keyboard: start it with /K\n"},
      {" /X 8193 /Q 1 /S 1", 1, "mrv: batch mode 8193: /Q and /S must name two users in use\n"},
      {" /X 8193 /Q 1 /S 77", 1, "mrv: batch mode 8193: /Q and /S must name two users in use\n"},
      {" /X 8193 /Q 1 /S 2", 0, ""},
      {" /X 4097 /S 77", 1, "mrv: batch mode 4097: /S must name a user in use\n"},
      {" /X 4096" + anna_tail, 0, ""},
      {" /X 8192", 0, ""},
      {" /X 1", 0, ""},
      {" /X 16", 0, ""},
      {" /X 1024", 0, ""},
      {" /X 2051", 0, ""},
      {" /X 16 /UNOBODY", 1, "mrv: batch mode 16: no user of that name\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = run(c.tail);
    EXPECT_FALSE(o.interactive) << c.tail;
    EXPECT_EQ(o.exit_code, c.exit_code) << c.tail;
    EXPECT_EQ(o.error, c.error) << c.tail;
  }
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
}

TEST_F(BatchStart, ThePurgeByMonthsMovesTheRangeToTheCutOff) {
  const Outcome o = run(" /X 32 /Q 1");
  EXPECT_EQ(o.exit_code, 0) << o.error;
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_TRUE(COMPARE_DATES(inst.session.range.start, CompareMode::kEqual, DosDate{1, 2, 2025}))
      << iso_date_text(inst.session.range.start) << " " << iso_date_text(ui::client_today(*client)) << o.error;
}

TEST_F(BatchStart, DestructiveModesNeedTheManagersProof) {
  set_manager_password("SECRET");
  for (const char* tail : {" /X 32 /Q 1", " /X 66", " /X 513", " /X 8192", " /X 8193 /Q 1 /S 2"}) {
    const Outcome o = run(tail);
    EXPECT_EQ(o.exit_code, 1) << tail;
    EXPECT_NE(o.error.find("the system manager's marker file is needed"), std::string::npos) << tail << o.error;
  }
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_TRUE(COMPARE_DATES(inst.session.range.start, CompareMode::kEqual, DosDate{1, 1, 2025}));
  for (const char* tail : {" /X 16", " /X 2048", " /X 256 /UANNA BERG"}) EXPECT_EQ(run(tail).exit_code, 0) << tail;
}

TEST_F(BatchStart, TheManagersPasswordOnTheInheritedDescriptorIsHisProof) {
  set_manager_password("SECRET");
  const struct {
    const char* handed;  // nothing: no descriptor
    int exit_code;
    const char* error;
  } cases[] = {
      {nullptr, 1, "the system manager's marker file is needed for this mode, or his password on MRV_PASSWORD_FD"},
      {"", 1, "the system manager's marker file is needed"},
      {"WRONG\n", 1, "the password on MRV_PASSWORD_FD is not the system manager's"},
      {"SECRETS\n", 1, "is not the system manager's"},
      {"SECRET\n", 0, ""},
      {"secret", 0, ""},  // as at his log-on, case does not count
  };
  for (const auto& c : cases) {
    int fd = -1;
    if (c.handed) fd = hand_over(c.handed);
    else unsetenv(kBatchPasswordVariable);
    const Outcome o = run(" /X 8192");
    EXPECT_EQ(o.exit_code, c.exit_code) << (c.handed ? c.handed : "none");
    EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
    if (c.exit_code == 0) {
      EXPECT_EQ(o.error, "");
    }
    if (fd >= 0) {
      EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor is closed";
    }
  }
  // A wrong password purges nothing; a mode that needs no proof closes the descriptor all the same.
  hand_over("WRONG");
  EXPECT_EQ(run(" /X 32 /Q 1").exit_code, 1);
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_TRUE(COMPARE_DATES(inst.session.range.start, CompareMode::kEqual, DosDate{1, 1, 2025}));
  const int fd = hand_over("SECRET");
  EXPECT_EQ(run(" /X 16").exit_code, 0);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

// Each proof against modes on the /U user's own books (518), on his account (4096), on everybody's books
// (8193) and on his books without /U: the manager's proof serves every mode, the user's own password only the
// first; his guest password and another user's are wrong there.
TEST_F(BatchStart, TheUsersOwnPasswordProvesOnlyTheModesOnHisOwnBooks) {
  set_manager_password("SECRET");
  set_user_passwords(anna, "OPEN", "LOOK");
  set_user_passwords(carl, "CARLPW", "");
  const std::string marker = inst.data + "/S/S/S";
  std::filesystem::create_directories(inst.data + "/S/S");
  SET_SYSTEM_OPTIONS_A(inst.session, kMarkerFilesOption);
  client->session.marker_file_owners = {static_cast<std::uint32_t>(::getuid())};
  struct Proof {
    const char* name;
    const char* handed;  // nothing: no descriptor
    bool marker;
  };
  const Proof proofs[] = {
      {"marker", nullptr, true},      {"manager's", "SECRET\n", false}, {"Anna's own", "open\n", false},
      {"Anna's guest", "LOOK\n", false}, {"Carl's own", "CARLPW\n", false}, {"wrong", "WRONG\n", false},
      {"missing", nullptr, false},
  };
  const std::string no_proof = "the system manager's marker file is needed for this mode, or his password on " +
                               std::string(kBatchPasswordVariable);
  const std::string no_own_proof = "the system manager's marker file is needed for this mode, or his password or the "
                                   "/U user's own on " + std::string(kBatchPasswordVariable);
  const std::string wrong = std::string("the password on ") + kBatchPasswordVariable + " is not the system manager's";
  const std::string wrong_own = std::string("the password on ") + kBatchPasswordVariable +
                                " is neither the system manager's nor the /U user's own";
  const std::string no_user = "this mode works on one user's books: name him with /U";
  const struct {
    std::string tail;
    std::string lines[std::size(proofs)];  // the refusal after "mrv: batch mode N: ", or nothing when it ran
  } rows[] = {
      {" /X 518 /UANNA BERG", {"", "", "", wrong_own, wrong_own, wrong_own, no_own_proof}},
      {" /X 4096 /UANNA BERG", {"", "", wrong, wrong, wrong, wrong, no_proof}},
      {" /X 8193 /Q 1 /S 2 /UANNA BERG", {"", "", wrong, wrong, wrong, wrong, no_proof}},
      {" /X 518", {no_user, no_user, wrong_own, wrong_own, wrong_own, wrong_own, no_own_proof}},
  };
  for (const auto& row : rows) {
    const std::string mode = row.tail.substr(4, row.tail.find(' ', 4) - 4);
    for (std::size_t p = 0; p < std::size(proofs); ++p) {
      const Proof& proof = proofs[p];
      if (proof.marker) mrv::testing::write_file(marker, {});
      if (proof.handed) hand_over(proof.handed);
      else unsetenv(kBatchPasswordVariable);
      const Outcome o = run(row.tail);
      std::filesystem::remove(marker);
      const std::string& line = row.lines[p];
      EXPECT_EQ(o.exit_code, line.empty() ? 0 : 1) << row.tail << ", " << proof.name;
      EXPECT_EQ(o.error, line.empty() ? "" : "mrv: batch mode " + mode + ": " + line + "\n")
          << row.tail << ", " << proof.name;
    }
  }
  // An account without a password takes an empty one, as Enter logs him on; anything else is wrong for him.
  const int dora = inst.add("DORA LUND");
  ASSERT_NE(dora, 0);
  unsetenv(kBatchPasswordVariable);
  EXPECT_EQ(run(" /X 518 /UDORA LUND").exit_code, 0);
  hand_over("OPEN\n");
  EXPECT_EQ(run(" /X 518 /UDORA LUND").error, "mrv: batch mode 518: " + wrong_own + "\n");
  EXPECT_EQ(run(" /X 4096 /UDORA LUND").error, "mrv: batch mode 4096: " + no_proof + "\n");
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
}

TEST_F(BatchStart, LookingForActivityGoesOnOnlyWhenSomethingWaitsOfAnyKind) {
  EXPECT_FALSE(run(" /X 2 /UANNA BERG").interactive);
  EXPECT_FALSE(run(" /L /UANNA BERG").interactive);
  // A task of Carl's waits for Anna: no appointment news, yet she has something to see.
  std::vector<std::uint8_t> text{'T', 'a', 's', 'k'};
  const auto offset = STORE_TEXT(inst.session, carl, text);
  ASSERT_TRUE(offset);
  ItemRecord task{};
  task.owner = static_cast<std::uint16_t>(carl);
  task.date = DosDate{12, 3, 2025};
  task.description_offset = *offset;
  {
    ItemKindScope tasks(inst.session.client, kTasks);
    ASSERT_NE(POST_ACTIVITY(inst.session, anna, task, 0, 0), 0u);
  }
  const Outcome o = run(" /X 2 /UANNA BERG");
  EXPECT_TRUE(o.interactive);
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_FALSE(run(" /X 2").interactive);  // the system manager has no news
}

// NORTH, a post office with the gateway exchange option and laptop synchronisation on, knowing SOUTH and EAST;
// a stand-in records the gateway program's runs. Each run finds an invitation for Carl in \in, an
// availability file in \avail\out and an unreadable synchronisation file of Anna's.
class BatchCycle : public BatchStart {
 protected:
  BatchCycle() {
    put(inst.path(kWanConfig, 0), "SERVER: NORTH\r\nMRVGATEWAY: NORTH\r\n");
    SET_SYSTEM_OPTIONS_C(inst.session, kOptionAvailability, true);
    SET_SYSTEM_OPTIONS_A(inst.session, kLaptopSyncOption);
    inst.session.opener.use_sname_index = true;
    for (const char* server : {"SOUTH", "EAST"}) {
      DirEntry e = mrv::testing::named_entry(server, kDirMailAddress, std::string(server) + "+NORTH");
      DirHeader header{};
      ADD_DIR_ENTRY(inst.session, 0, e, header);
    }
    inst.session.opener.use_sname_index = false;
    gateway_program = [this](DosFiles&, std::string_view path, std::string_view tail) {
      EXPECT_TRUE(path.ends_with("\\RELAYX.EXE")) << path;
      runs.push_back(std::string(tail.substr(tail.find(" /G"))));
      return 0;
    };
  }
  void put(const std::string& path, const std::string& text) {
    MAKE_DIRECTORY_PATH(path.substr(0, path.find_last_of('\\')));
    dosfs::remove(path);
    ASSERT_TRUE(dosfs::create_whole(path, std::vector<std::uint8_t>(text.begin(), text.end())).ok()) << path;
  }
  // An appointment of another server's for Carl, as it arrives in \in.
  void invitation_for_carl() {
    ItemRecord item{};
    item.owner = static_cast<std::uint16_t>(anna);
    item.date = item.second_date = DosDate{12, 3, 2025};
    item.start_hour = 10;
    item.duration = 4;
    item.alarm = kNoAlarm;
    const std::string text = "Visit";
    item.description_length = static_cast<std::uint16_t>(text.size());
    const TransferHeader h = BUILD_MESSAGE_HEADER(inst.session, &item, kKindOtherServer, 0, "CARL DAHL");
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    BodyOptions options;
    options.text = bytes;
    const auto body = WRITE_ITEM_BODY(inst.session, anna, item, options);
    std::string message(reinterpret_cast<const char*>(&h), sizeof h);
    message.append(body.begin(), body.end());
    put(inst.data + "\\in\\VISIT", message);
  }
  std::uint64_t size_of(const std::string& path) { return mrv::testing::file_bytes(path).size(); }

  std::vector<std::string> runs;
};

// The /G digits: 1 keeps the availability files, 2 runs no gateway program, 64 only reads every user's
// synchronisation file and 65 reads them and runs a cycle without distribution; /X 8 is a cycle, /X 128 only
// the import of \in, as the server.
TEST_F(BatchCycle, TheGatewayDigitsChooseTheStepsOfTheRun) {
  const std::vector<std::string> both{" /GNORTH /O\r", " /GNORTH /I\r"};
  const struct {
    const char* tail;
    std::vector<std::string> runs;
    bool synchronised;
    bool in_imported;
    bool distributed;
  } cases[] = {
      {" /G", both, false, true, true},       {" /G1", both, false, true, false},
      {" /G2", {}, false, true, true},        {" /G64", {}, true, false, false},
      {" /G65", both, true, true, false},     {" /X 8", both, false, true, true},
      {" /X 128", {}, false, true, false},
  };
  const std::string sync_in = BUILD_DATA_PATH(inst.session, kSyncIn, anna);
  const std::string avail = inst.data + "\\avail\\out\\AV1";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    runs.clear();
    invitation_for_carl();
    put(avail, "availability of NORTH");
    put(sync_in, "not a record");
    dosfs::remove(inst.data + "\\out\\SOUTH\\AV1");
    const Outcome o = run(c.tail);
    EXPECT_EQ(o.exit_code, 0) << o.error;
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(size_of(sync_in) == 0, c.synchronised);
    EXPECT_EQ(FILE_EXISTS(inst.data + "\\in\\VISIT"), !c.in_imported);
    EXPECT_FALSE(FILE_EXISTS(inst.data + "\\in\\BAD\\VISIT"));
    EXPECT_EQ(FILE_EXISTS(avail), !c.distributed);
    EXPECT_EQ(FILE_EXISTS(inst.data + "\\out\\SOUTH\\AV1"), c.distributed);
  }
  EXPECT_TRUE(HAS_ANY_ACTIVITY(inst.session, carl));
}

// A file \in refuses goes to BAD with its entry in the server's log, and the run ends with 1.
TEST_F(BatchCycle, AFileRefusedByTheImportOfInIsLoggedAndEndsTheRunWithOne) {
  put(inst.data + "\\in\\SHORT", std::string(100, 'x'));
  const Outcome o = run(" /X 128");
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.error, "mrv: batch mode 128: a file of the \\in directory went to BAD (see the log)\n");
  EXPECT_TRUE(FILE_EXISTS(inst.data + "\\in\\BAD\\SHORT"));
  const auto log = mrv::testing::file_bytes(inst.path(kLogFile, 0));
  EXPECT_NE(std::string(log.begin(), log.end()).find("> ERROR: incoming wan file too short! "), std::string::npos);
}

// A tagged text reply in \in: applied by /X 128 as the server (no /U), the scan that answers for the guest it
// names; for a /U user it is no reply of his and goes to BAD.
TEST_F(BatchCycle, ATextReplyInInIsAppliedOnlyByTheServersImport) {
  const UserRecord carls = [&] {
    UserRecord r{};
    READ_USER_NAME(inst.session, carl, &r, false);
    return r;
  }();
  std::vector<std::uint8_t> address(82, 0);
  const std::string mail_address = "carl@example.org";
  std::copy(mail_address.begin(), mail_address.end(), address.begin());
  ASSERT_TRUE(WRITE_DIR_FIELD(inst.session, 0, carls.dir_id.get(), offsetof(DirEntry, address), address));
  inst.session.client.current_user = anna;
  mrv::testing::put_new_appointment(inst.session, anna, DosDate{12, 3, 2025}, mrv::testing::set_of({anna, carl}), {}, "Budget");
  std::memcpy(inst.session.edit.item.record.layout_mark, "W1", 2);
  ASSERT_TRUE(SAVE_ITEM(inst.session));
  const ItemRecord item = FIND_ITEM_IN_BOOK(inst.session, anna, inst.session.edit.item.record).record;
  const std::string tag = format_item_id_tag({item.description_offset, item.owner,
                                              static_cast<std::uint16_t>(carl), item.date, 0});
  const std::string reply = std::string("\x80\0", 2) + "FROM:" + mail_address +
                            "\nTO:NORTH\nSUBJECT:Budget\nTEXT:0040\n\r\n" + tag + "\r\nRSVP:N\r\n";
  const struct {
    const char* tail;
    bool applied;
  } cases[] = {{" /X 128 /UANNA BERG", false}, {" /X 128", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    put(inst.data + "\\in\\R1", reply);
    const Outcome o = run(c.tail);
    EXPECT_EQ(o.exit_code, c.applied ? 0 : 1) << o.error;
    EXPECT_FALSE(FILE_EXISTS(inst.data + "\\in\\R1"));
    EXPECT_EQ(FILE_EXISTS(inst.data + "\\in\\BAD\\R1"), !c.applied);
    EXPECT_EQ((FIND_ITEM_IN_BOOK(inst.session, carl, item).record.flags & kItemDeclined) != 0, c.applied);
    dosfs::remove(inst.data + "\\in\\BAD\\R1");
  }
}

}  // namespace
}  // namespace mrv::dos::mrv_client

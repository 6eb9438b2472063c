/*
 * Sends system commands and messages to the monitor's window and checks what leaves it: program
 * starts, posted messages, menu texts and boxes. Starts are recorded in execs_ with their line,
 * show mode and secret, and exec_answer_ sets the result a start gets. Outside windows are added
 * by class, title and process to stand for running clients. A test calls start() first, because
 * the window and the monitor's state are there only afterwards.
 */
#include <fstream>

#include "monitor/program/clients.h"
#include "monitor/program/main_window.h"
#include "monitor/program/monitor_fixture.h"
#include "monitor/program/monitor_menu.h"
#include "monitor/readers/activity_readers.h"
#include "platform/win/services/program_services.h"
#include "store/users/activity_queue.h"

namespace mrv::monitor {
namespace {

using namespace mrv::win;

// The process id that starts are expected to yield; messages sent under it count as coming from
// the started client.
constexpr int kClientPid = 4242;

class Commands : public MonitorTest {
 protected:
  // The file has to exist before start(): if the monitor finds no windowed client, its commands go
  // to the DOS client and the expected lines do not come about.
  Commands() { std::ofstream(install_.data + "/MRVW3.EXE") << "the windowed client"; }
  void command(UINT id, LPARAM lParam = 0) { desk_->post(monitor_window(), WM_SYSCOMMAND, id, lParam); }
  std::string handle() {
    char text[8];
    std::snprintf(text, sizeof text, "H%05u", static_cast<unsigned>(static_cast<WORD>(monitor_window())));
    return text;
  }
  std::string windows_line(const std::string& user, const std::string& accessory, const char* reported) {
    // The two spaces before /u stand around the passed-on switches, which are empty here.
    return install_.data + "\\MRVW3.EXE /DD" + install_.data + "  /u" + user + accessory + " /" + '\x7F' + reported +
           handle();
  }
  // Counts since the journal was last cleared; the comparison adds 1 for a matching post and 0 for
  // anything else.
  int posts_of(UINT message) {
    int n = 0;
    for (const JournalEntry& e : desk_->journal())
      n += e.effect.kind == OutsideEffect::Kind::kPost && e.effect.message == message;
    return n;
  }
};

TEST_F(Commands, EachCommandStartsItsClientWithItsLine) {
  struct Case {
    UINT command;
    std::string line;
  };
  start("/UAnna Berg");
  ASSERT_TRUE(desk_->running());
  const std::string pif = install_.data + "\\Mrv.pif /D" + install_.data + " /1  /uANNA BERG";
  // The order matters: the plain start after the accessories shows that no /E switch is left over,
  // and the DOS commands come last so that the default client ends as 'D'.
  const Case cases[] = {
      {kCmdRunWindows, windows_line("ANNA BERG", "", "00000")},
      {kCmdOpenWindows, windows_line("ANNA BERG", "", "00000")},
      {kCmdNambox, windows_line("ANNA BERG", "/E1", "00000")},
      {kCmdPinkpad, windows_line("ANNA BERG", "/E9", "00000")},
      {kCmdZapchat, windows_line("ANNA BERG", "/E10", "00000")},
      {kCmdRunWindows, windows_line("ANNA BERG", "", "00000")},  // the selector is gone again
      {kCmdRunDos, pif},
      {kCmdOpenDos, pif},
  };
  // No client window exists in this test, so each command starts a program instead of raising one.
  // Clearing execs_ makes the count of 1 hold for each case alone.
  for (const Case& c : cases) {
    execs_.clear();
    command(c.command);
    ASSERT_EQ(execs_.size(), 1u) << c.command;
    EXPECT_EQ(execs_[0].line, c.line) << c.command;
    EXPECT_EQ(execs_[0].show, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_TRUE(execs_[0].secret_variable.empty()) << "no password, nothing handed on";
  }
  EXPECT_EQ(monitor_->default_client, 'D');
}

TEST_F(Commands, ThePasswordTravelsOnTheDescriptorAndNeverInTheLine) {
  start("/UAnna Berg /Psecret1");
  command(kCmdRunWindows);
  ASSERT_EQ(execs_.size(), 1u);
  EXPECT_EQ(execs_[0].line.find("secret1"), std::string::npos);
  EXPECT_EQ(execs_[0].line.find("/P"), std::string::npos);
  EXPECT_EQ(execs_[0].secret_variable, "MRVW3_PASSWORD_FD");
  EXPECT_EQ(execs_[0].secret, "secret1");
}

// Three senders report the same user in turn, and only the process the monitor started changes his
// mark. With no window added, the second command starts a program again, now with "00001" in its
// notifier switch.
TEST_F(Commands, ReportedByTheStartedClientTheNextStartVouchesForTheUser) {
  start("/UAnna Berg");
  command(kCmdRunWindows);
  ASSERT_EQ(execs_.size(), 1u);
  desk_->post_from(9999, monitor_window(), MSG_NEW_ACTIVITY, static_cast<WPARAM>(people_[0]), 0);
  EXPECT_FALSE(monitor_->users[0].reported) << "a process the monitor did not start";
  desk_->post(monitor_window(), MSG_NEW_ACTIVITY, static_cast<WPARAM>(people_[0]), 0);
  EXPECT_FALSE(monitor_->users[0].reported) << "nor the monitor itself";
  desk_->post_from(kClientPid, monitor_window(), MSG_NEW_ACTIVITY, static_cast<WPARAM>(people_[0]), 0);
  EXPECT_TRUE(monitor_->users[0].reported);
  command(kCmdRunWindows);
  ASSERT_EQ(execs_.size(), 2u);
  EXPECT_EQ(execs_[1].line, windows_line("ANNA BERG", "", "00001"));
  desk_->post_from(kClientPid, monitor_window(), MSG_NEW_ACTIVITY, 0, 0);
  EXPECT_FALSE(monitor_->client_started) << "0: the client has ended";
}

TEST_F(Commands, ARunningClientIsRaisedAndADosBoxIsNeverTakenForIt) {
  start("/UAnna Berg");
  // Added without a process id, and DOS starts leave client_pid at 0, so the search for the
  // windowed client accepts any process here.
  HWND frame = desk_->add_outside_window("Mrvw3", "Marovane");
  command(kCmdRunDos);
  EXPECT_EQ(execs_.size(), 1u) << "the windowed client's frame is no DOS client";
  execs_.clear();
  EXPECT_EQ(find_dos_client(), HWND{});
  HWND dos = desk_->add_outside_window("tty", "Marovane-DOS");
  EXPECT_EQ(find_dos_client(), dos);
  command(kCmdRunDos);
  EXPECT_TRUE(execs_.empty()) << "the DOS box is raised";
  EXPECT_EQ(find_windows_client(*monitor_), frame);
  command(kCmdRunWindows);
  EXPECT_TRUE(execs_.empty()) << "the running windowed client is raised";
}

TEST_F(Commands, TheStartedClientHearsOfItsUsersNewsEachPass) {
  start("/UAnna Berg /N0");
  command(kCmdRunWindows);
  // The window is added only after the command; had it been there before, the monitor would have
  // raised it and recorded no process of its own.
  desk_->add_outside_window("Mrvw3", "Marovane", kClientPid);
  // Class and title are the same as above, so only the process id can keep the news from this
  // window.
  desk_->add_outside_window("Mrvw3", "Marovane", 7777);  // another user's client
  auto other = install_.another_client();
  // The flag is set through another client's session, so the pass can learn of it only from the
  // shared data.
  UPDATE_ACTIVITY_FLAGS(other->session, people_[0], 0xFFFF, 0x0002);
  // Posts made during the start must not count towards the passes.
  desk_->clear_journal();
  desk_->advance(kOnePass);
  ASSERT_EQ(posts_of(MSG_NEW_ACTIVITY), 1);
  for (const JournalEntry& e : desk_->journal())
    if (e.effect.message == MSG_NEW_ACTIVITY) {
      EXPECT_EQ(window_process(e.effect.hwnd), kClientPid);
      EXPECT_EQ(e.effect.wParam & 0x0002, 0x0002u);
    }
  desk_->advance(kOnePass);
  EXPECT_EQ(posts_of(MSG_NEW_ACTIVITY), 2) << "on every pass";
}

TEST_F(Commands, InAndOutSetTheStatusBitAndTheItem) {
  start("/UAnna Berg");
  // The starting status is not assumed: the test switches to the opposite and back. The item
  // offers the other state, so a user who is in sees "&Set OUT Status".
  const bool in = get_status_bit(monitor_->files, people_[0], kUserIsIn);
  command(in ? kCmdSetOut : kCmdSetIn);
  EXPECT_EQ(get_status_bit(monitor_->files, people_[0], kUserIsIn), !in);
  EXPECT_EQ(menu_text(monitor_->system_menu, kStatusPosition), in ? "&Set IN Status" : "&Set OUT Status");
  command(in ? kCmdSetIn : kCmdSetOut);
  EXPECT_EQ(get_status_bit(monitor_->files, people_[0], kUserIsIn), in);
  EXPECT_EQ(menu_text(monitor_->system_menu, kStatusPosition), in ? "&Set OUT Status" : "&Set IN Status");
}

TEST_F(Commands, HelpOpensItsContext) {
  start("/UAnna Berg");
  command(kCmdHelp);
  const auto& asked = desk_->system().services().help_requests;
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(asked.back().data, 949u);
}

TEST_F(Commands, AFailedStartIsToldInTheMonitorsBox) {
  start("/UAnna Berg");
  // Result 2 lies below 32 and so counts as a failure; the second value is the process id, 0 for
  // none.
  exec_answer_ = {2, 0};
  desk_->post(monitor_window(), WM_SYSCOMMAND, kCmdRunWindows, 0);
  ASSERT_TRUE(box());
  EXPECT_EQ(box_text(), "Could not exec " + install_.data + "\\MRVW3.EXE.\n Error: 2.");
  desk_->key(VK_RETURN);
  EXPECT_TRUE(desk_->running());
}

}  // namespace
}  // namespace mrv::monitor

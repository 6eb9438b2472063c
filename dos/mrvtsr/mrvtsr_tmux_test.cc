// End to end: the notifier in a real terminal under vpchost, on the demo's data in C:\DATA. The loader shows
// its lines and the part takes over its process and PSP; resident, it watches a person: an invitation from
// another person pops its notice up over a running clock, and F12 calls the client up over the clock for him
// and gives the clock back when the client ends. Started again with /R, the program removes the resident part,
// or disables it while another resident is above it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dos/mrv/testing/terminal_fixture.h"
#include "dos/runtime/base/program_image.h"

namespace {

using mrv::testing::eventually;

class MrvtsrTmuxTest : public mrv::dos::mrv_client::testing::TerminalTest {
 protected:
  // The demo's week three weeks ahead: its news waits as ever, but none of its meetings rings an alarm of its
  // own while a test runs.
  void prepare() override {
    char weeks_ahead[16];
    const time_t later = time(nullptr) + 20 * 24 * 60 * 60;
    strftime(weeks_ahead, sizeof weeks_ahead, "%Y-%m-%d", localtime(&later));
    demo(std::string("--today ") + weeks_ahead);
  }
  // Lines of the process table naming the program.
  std::vector<std::string> processes_of(const std::string& name) {
    std::vector<std::string> found;
    std::istringstream lines(session_->vpcctl("processes"));
    for (std::string line; std::getline(lines, line);) {
      if (line.find(" " + name + " ") != std::string::npos) found.push_back(line);
    }
    return found;
  }
  std::string memory_text(unsigned segment, unsigned offset, unsigned length) {
    char args[48];
    std::snprintf(args, sizeof args, "dump %04X:%X %X", segment, offset, length);
    std::string bytes;
    std::istringstream lines(session_->vpcctl(args));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream hex(line.substr(10, 48));
      for (std::string b; hex >> b;) bytes.push_back(static_cast<char>(std::strtoul(b.c_str(), nullptr, 16)));
    }
    return bytes;
  }
  unsigned word_at(unsigned segment, unsigned offset) {
    const std::string b = memory_text(segment, offset, 2);
    return b.size() < 2 ? 0 : static_cast<unsigned char>(b[0]) | static_cast<unsigned char>(b[1]) << 8;
  }
  unsigned psp_of(const std::string& name) {
    const std::vector<std::string> p = processes_of(name);
    return p.empty() ? 0 : static_cast<unsigned>(std::strtoul(p[0].c_str() + 4, nullptr, 16));
  }
  // Carl Dahl invites Anna Berg tomorrow: a meeting earlier today brings no notice once its time is well past,
  // so fixed hours of today failed the test from the late afternoon on.
  void invite(const std::string& time, const std::string& text) {
    ASSERT_TRUE(tool("save", "--owner 2 --date $(date -d tomorrow +%F) --time " + time + " --quarters 2 --guests 1 --text '" +
                                 text + "'"));
  }
  std::string clock_rows() { return rows(9, 13); }
  static std::string without_time(std::string text) {
    for (std::size_t at = text.find(':'); at != std::string::npos && at >= 2; at = text.find(':', at + 1)) {
      for (std::size_t i = at - 2; i < std::min(text.size(), at + 6); ++i)
        if (text[i] >= '0' && text[i] <= '9') text[i] = '#';
    }
    return text;
  }
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  // The notifier's state byte: 0x7F while its loader still ends, bit 1 while a pop-up of it runs, 0 when it
  // is resident and idle. A hot key it is not ready for is refused, so the tests press one only at 0.
  bool notifier_idle() {
    const unsigned psp = psp_of("MRVTSR");
    if (psp == 0) return false;
    const std::string state =
        memory_text(psp, mrv::rt::kImageOffset + offsetof(mrv::rt::RtHeader, state), 1);
    return state.size() == 1 && state[0] == 0;
  }
  // A call-up key, once the notifier can take it; `through_terminal` sends it as the terminal's own key.
  void hot_key(const std::string& key, bool through_terminal = false) {
    ASSERT_TRUE(eventually([&] { return notifier_idle(); }, std::chrono::seconds(30))) << session_->vpcctl("processes");
    if (through_terminal)
      session_->keys(key);
    else
      session_->vpcctl("key " + key);
  }
  // Answers every notice the steps bring until a few steps pass without one; their labels in order.
  std::vector<std::string> answer_waiting_notices() {
    std::vector<std::string> labels;
    const auto box_up = [&] { return has(rows(14, 14), "Press <Esc> to Continue"); };
    while (labels.size() < 8 && eventually(box_up, std::chrono::seconds(20))) {
      std::string label = rows(12, 12);
      const std::size_t name = label.find("ANNA BERG");
      label = name == std::string::npos ? label : label.substr(name + 9);
      label.erase(std::min(label.size(), label.find("\xE2\x95\x91")));
      label.erase(0, label.find_first_not_of(' '));
      label.erase(label.find_last_not_of(' ') + 1);
      labels.push_back(label);
      session_->keys("Escape");
      EXPECT_TRUE(eventually([&] { return !box_up(); })) << session_->screen();
    }
    return labels;
  }
  bool client_up() { return session_->screen_shows("[USER: Anna Berg]"); }
  // Esc back to the main menu and its exit box, Enter: the client ends.
  void leave_client() {
    for (int i = 0; i < 4 && !has(session_->screen(), "To Exit"); ++i) {
      session_->keys("Escape");
      eventually([&] { return has(session_->screen(), "To Exit"); }, std::chrono::seconds(2));
    }
    ASSERT_TRUE(session_->screen_shows("To Exit")) << session_->screen();
    session_->keys("Enter");
    ASSERT_TRUE(gone("Marovane")) << session_->screen();
    // The screen comes back before the pop-up has ended; keys go to the held program only after it.
    ASSERT_TRUE(eventually([&] { return notifier_idle(); }, std::chrono::seconds(30)));
  }
};

TEST_F(MrvtsrTmuxTest, TheLoaderShowsItsLinesAndThePartStaysInItsPlace) {
  session_->bytes("mrvtsr /#F /Q /U* /DDC:\\DATA\r");
  ASSERT_TRUE(session_->screen_shows("RUNMRV: Load <T:\\MRVTSR.EXE>  (part #1)")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("        Data <C:\\DATA\\>"));
  ASSERT_TRUE(session_->screen_shows("        Exec <>  --- Press any key..."));
  std::vector<std::string> before;
  ASSERT_TRUE(eventually([&] { return (before = processes_of("MRVTSR")).size() == 1; }));
  session_->keys("x");
  ASSERT_TRUE(session_->screen_shows(" MRVTSR directories (Press any key...)")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows(" Data: <C:\\DATA\\>")) << session_->screen();
  session_->keys("x");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 1 is resident (F12 calls the client)\nC:\\>")) << session_->screen();
  // The part took the loader's slot: the same PSP and Linux process, now resident.
  std::vector<std::string> after;
  ASSERT_TRUE(eventually([&] { return (after = processes_of("MRVTSR")).size() == 1 && has(after[0], " resident "); }));
  EXPECT_EQ(after[0].substr(0, 30), before[0].substr(0, 30)) << before[0] << "\n" << after[0];
}

TEST_F(MrvtsrTmuxTest, ANoticePopsUpOverTheClockAndF12CallsTheClientUpOverItAndGivesItBack) {
  session_->bytes("mrvtsr /DDC:\\DATA /U Anna Berg /TA0:05 /TF0:05\r");
  ASSERT_TRUE(session_->screen_shows("MRVTSR  Ver 2.56/3.00.00")) << session_->screen();
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 1 is resident (F12 calls the client)\nC:\\>")) << session_->screen();
  const unsigned notifier = psp_of("MRVTSR");
  ASSERT_NE(notifier, 0u);
  session_->bytes("rtclock\r");
  ASSERT_TRUE(session_->screen_shows("RTCLOCK: the time below runs")) << session_->screen();
  // The demo's news waits for Anna already: one kind a step, in the order of the kinds, each answered with Esc.
  ASSERT_TRUE(session_->screen_shows("NEW APPOINTMENT!")) << session_->screen();
  EXPECT_EQ(answer_waiting_notices(),
            (std::vector<std::string>{"NEW APPOINTMENT!", "TASK - New/Done!", "NEW MAIL/REPLY", "Pinkpad Message!"}));
  const std::string before = clock_rows();
  invite("16:00", "Budget talk");
  ASSERT_TRUE(session_->screen_shows("NEW APPOINTMENT!")) << session_->screen();
  // The box at column 15, row 11, with the person's name centred and the label.
  const std::string row11 = rows(11, 11), row12 = rows(12, 12);
  EXPECT_EQ(row11.find("\xE2\x95\x94"), 15u) << row11;
  EXPECT_TRUE(has(row12, "ANNA BERG")) << row12;
  EXPECT_TRUE(has(rows(14, 14), "Press <Esc> to Continue"));
  EXPECT_TRUE(has(session_->vpcctl("speaker"), "920 Hz"));
  session_->keys("Escape");
  ASSERT_TRUE(gone("NEW APPOINTMENT!")) << session_->screen();
  EXPECT_EQ(without_time(clock_rows()), without_time(before));
  const std::string running = clock_rows();
  EXPECT_TRUE(eventually([&] { return clock_rows() != running; })) << "the clock runs on";

  // F12: the client for Anna over the clock, without a password (she has none).
  const unsigned block_segment = word_at(notifier, 0x10A), block = word_at(notifier, 0x106);
  const unsigned stack_record = word_at(notifier, 0x10E);
  const unsigned stack_top = word_at(block_segment, stack_record + 4);
  hot_key("F12", true);
  ASSERT_TRUE(client_up()) << session_->screen();
  // It opens with Anna's new entries; Esc goes on to the main menu.
  ASSERT_TRUE(session_->screen_shows("NEW APPOINTMENT(S) STATUS:")) << session_->screen();
  session_->keys("Escape");
  ASSERT_TRUE(gone("NEW APPOINTMENT(S) STATUS:")) << session_->screen();
  // A second invitation while the client waits opens its new-activity screen.
  invite("17:00", "Review of the week");
  ASSERT_TRUE(session_->screen_shows("NEW APPOINTMENT(S) STATUS:")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("Review of the week")) << session_->screen();
  leave_client();
  EXPECT_EQ(without_time(clock_rows()), without_time(before));
  const std::string after = clock_rows();
  EXPECT_TRUE(eventually([&] { return clock_rows() != after; })) << "the clock runs on";
  // The link as it was: the path-cut byte "F" and the notifier's stack top.
  const unsigned cut = word_at(block_segment, block + 0x16);
  EXPECT_EQ(memory_text(block_segment, cut, 4), "F001");
  EXPECT_EQ(word_at(block_segment, stack_record + 4), stack_top);

  // At the prompt (the clock catches Ctrl-Shift-D itself): Ctrl-Shift-D silences the notices, Ctrl-Shift-N
  // brings them back.
  session_->keys("Escape");
  ASSERT_TRUE(back_at_prompt()) << session_->screen();
  session_->vpcctl("key ctrl+shift+d");
  invite("18:00", "Planning");
  EXPECT_FALSE(eventually([&] { return has(session_->screen(), "NEW APPOINTMENT!"); }, std::chrono::seconds(12)));
  session_->vpcctl("key ctrl+shift+n");
  invite("19:00", "Dinner");
  ASSERT_TRUE(session_->screen_shows("NEW APPOINTMENT!")) << session_->screen();
  session_->keys("Escape");
  ASSERT_TRUE(gone("NEW APPOINTMENT!")) << session_->screen();
}

TEST_F(MrvtsrTmuxTest, SlashRRemovesTheResidentPartAndF12ThenCallsNothingUp) {
  session_->bytes("mrvtsr /Q /DDC:\\DATA /UAnna Berg /N-\r");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 1 is resident (F12 calls the client)\nC:\\>")) << session_->screen();
  hot_key("f12");
  ASSERT_TRUE(client_up()) << session_->screen();
  leave_client();
  ASSERT_TRUE(back_at_prompt()) << session_->screen();

  session_->bytes("mrvtsr /R /Q\r");
  ASSERT_TRUE(session_->screen_shows(" MRVTSR was removed.\nC:\\>")) << session_->screen();
  EXPECT_TRUE(eventually([&] { return processes_of("MRVTSR").empty(); })) << session_->vpcctl("processes");
  // F12 reaches the prompt as any key does; no client comes up.
  session_->vpcctl("key f12");
  session_->bytes("mrvtsr /r /q\r");
  ASSERT_TRUE(session_->screen_shows("Cannot remove: MRVTSR was not resident.\nC:\\>")) << session_->screen();
  EXPECT_FALSE(has(session_->screen(), "Marovane"));
}

// With another resident loaded after it, /R only disables the part; a start without /R enables it again.
TEST_F(MrvtsrTmuxTest, APartWithAResidentAboveItIsDisabledAndEnabledAgain) {
  session_->bytes("mrvtsr /Q /DDC:\\DATA /UAnna Berg /N-\r");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 1 is resident")) << session_->screen();
  session_->bytes("vpctsr\r");
  ASSERT_TRUE(session_->screen_shows("VPCTSR is resident\nC:\\>")) << session_->screen();
  session_->bytes("mrvtsr /R /Q\r");
  ASSERT_TRUE(session_->screen_shows(" MRVTSR is disabled (cannot unload).\nC:\\>")) << session_->screen();
  session_->vpcctl("key f12");
  session_->bytes("vpctsr /U\r");
  ASSERT_TRUE(session_->screen_shows("VPCTSR removed")) << session_->screen();
  EXPECT_FALSE(has(session_->screen(), "Marovane")) << "a disabled part calls no client up";

  session_->bytes("mrvtsr /Q\r");
  ASSERT_TRUE(session_->screen_shows("The resident MRVTSR was enabled.\nC:\\>")) << session_->screen();
  hot_key("f12");
  ASSERT_TRUE(client_up()) << session_->screen();
  leave_client();
  session_->bytes("mrvtsr /R /Q\r");
  ASSERT_TRUE(session_->screen_shows(" MRVTSR was removed.")) << session_->screen();
}

// Without extended and expanded memory the clock waits in a swap file of its own, for its owner's eyes only.
TEST_F(MrvtsrTmuxTest, WithoutExtendedOrExpandedMemoryTheProgramWaitsInASwapFileOfItsOwn) {
  session_->bytes("mrvtsr /Q /DDC:\\DATA /UAnna Berg /N- /X- /E- /DSC:\\\r");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 1 is resident")) << session_->screen();
  session_->bytes("rtclock\r");
  ASSERT_TRUE(session_->screen_shows("RTCLOCK: the time below runs")) << session_->screen();
  const std::string before = clock_rows();
  auto swap_files = [&] {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(session_->directory()))
      if (e.is_regular_file() && e.path().filename().string().size() == 8 && !e.path().has_extension())
        found.push_back(e.path());
    return found;
  };
  hot_key("F12", true);
  ASSERT_TRUE(client_up()) << session_->screen();
  const std::vector<std::filesystem::path> files = swap_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(std::filesystem::status(files[0]).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_GT(std::filesystem::file_size(files[0]), 0u);
  leave_client();
  EXPECT_EQ(without_time(clock_rows()), without_time(before));
  EXPECT_TRUE(swap_files().empty()) << "deleted after the call-up";
}

// The client killed outright: the held clock comes back and runs, and F12 calls the client up again.
TEST_F(MrvtsrTmuxTest, AKilledClientGivesTheHeldProgramBack) {
  session_->bytes("mrvtsr /Q /DDC:\\DATA /UAnna Berg /N-\r");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 1 is resident")) << session_->screen();
  session_->bytes("rtclock\r");
  ASSERT_TRUE(session_->screen_shows("RTCLOCK: the time below runs")) << session_->screen();
  hot_key("F12", true);
  ASSERT_TRUE(client_up()) << session_->screen();
  const std::vector<std::string> client = processes_of("MRV");
  ASSERT_EQ(client.size(), 1u) << session_->vpcctl("processes");
  const std::string pid = client[0].substr(client[0].find(" pid ") + 5);
  ASSERT_EQ(std::system(("kill -9 " + pid.substr(0, pid.find(' '))).c_str()), 0);
  ASSERT_TRUE(session_->screen_shows("RTCLOCK: the time below runs")) << session_->screen();
  const std::string held = clock_rows();
  EXPECT_TRUE(eventually([&] { return clock_rows() != held; })) << "the clock runs again";
  hot_key("F12", true);
  ASSERT_TRUE(client_up()) << session_->screen();
  leave_client();
  EXPECT_TRUE(session_->screen_shows("RTCLOCK: the time below runs")) << session_->screen();
}

TEST_F(MrvtsrTmuxTest, TwoUsersLoadTheSecondPart) {
  session_->bytes("mrvtsr /Q /DDC:\\DATA /UANNA BERG /UCARL DAHL /N-\r");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 2 is resident (F12 calls the client)")) << session_->screen();
}

// People with passwords: Anna Berg (SECRET) and Carl Dahl (CARLPW).
class MrvtsrPasswordTmuxTest : public MrvtsrTmuxTest {
 protected:
  void prepare() override {
    ASSERT_TRUE(tool("init"));
    ASSERT_TRUE(tool("adduser", "'Anna Berg' --password -", "SECRET"));
    ASSERT_TRUE(tool("adduser", "'Carl Dahl' --password -", "CARLPW"));
  }
  void call_up(const std::string& person, const std::string& password) {
    hot_key("f12");
    if (!password.empty()) {
      ASSERT_TRUE(session_->screen_shows("Enter Password:")) << session_->screen();
      session_->keys(password + " Enter");
    }
    ASSERT_TRUE(session_->screen_shows("[USER: " + person + "]")) << session_->screen();
    EXPECT_FALSE(has(session_->screen(), "Enter Password:")) << session_->screen();
    leave_client();
  }
};

TEST_F(MrvtsrPasswordTmuxTest, TheFirstCallUpOfEachUserAsksHisPasswordAndAWrongSlashPIsRefusedAtLoad) {
  session_->bytes("mrvtsr /Q /DDC:\\DATA /UAnna Berg /PWRONG\r");
  ASSERT_TRUE(session_->screen_shows("Error: The password fits no MRVTSR user.\nC:\\>")) << session_->screen();
  EXPECT_TRUE(processes_of("MRVTSR").empty());

  // /P-: not at every call-up, whatever the people's own "ask again" defaults (the new people's have it).
  session_->bytes("mrvtsr /Q /DDC:\\DATA /UAnna Berg /N- /TA0:02 /P-\r");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 1 is resident")) << session_->screen();
  call_up("Anna Berg", "SECRET");
  call_up("Anna Berg", "");  // proven in this resident's life
  // A second start hands Carl over: his first call-up asks his password.
  session_->bytes("mrvtsr /Q /UCarl Dahl\r");
  ASSERT_TRUE(session_->screen_shows("The resident MRVTSR was enabled.\nC:\\>")) << session_->screen();
  // The copy takes the hand-over at a later step; until then F12 still calls Anna's client up.
  for (int tries = 0; tries < 10; ++tries) {
    hot_key("f12");
    ASSERT_TRUE(eventually([&] {
      const std::string screen = session_->screen();
      return has(screen, "Enter Password:") || has(screen, "[USER: ");
    }, std::chrono::seconds(30))) << session_->screen();
    if (!has(session_->screen(), "[USER: Anna Berg]")) break;
    leave_client();
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  ASSERT_TRUE(session_->screen_shows("Enter Password:")) << session_->screen();
  session_->keys("CARLPW Enter");
  ASSERT_TRUE(session_->screen_shows("[USER: Carl Dahl]")) << session_->screen();
  leave_client();
  call_up("Carl Dahl", "");
  session_->bytes("mrvtsr /Q /UNobody Here\r");
  ASSERT_TRUE(session_->screen_shows("Cannot find user name: NOBODY HERE")) << session_->screen();
  session_->bytes("mrvtsr /R /Q\r");
  ASSERT_TRUE(session_->screen_shows(" MRVTSR was removed.")) << session_->screen();
}

TEST_F(MrvtsrPasswordTmuxTest, APasswordProvenAtLoadIsAskedAtNoCallUpAndKeptNowhere) {
  session_->bytes("mrvtsr /Q /DDC:\\DATA /UAnna Berg /PSECRET /P- /N-\r");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 1 is resident")) << session_->screen();
  const unsigned notifier = psp_of("MRVTSR");
  ASSERT_NE(notifier, 0u);
  EXPECT_FALSE(has(memory_text(notifier, 0, 0x1000), "SECRET")) << "blanked in its tail and data";
  call_up("Anna Berg", "");
  session_->bytes("mrvtsr /R /Q\r");
  ASSERT_TRUE(session_->screen_shows(" MRVTSR was removed.")) << session_->screen();
  // With /P+ every call-up asks.
  session_->bytes("mrvtsr /Q /DDC:\\DATA /UAnna Berg /P+ /N-\r");
  ASSERT_TRUE(session_->screen_shows("/P+ /N-\nMRVTSR part 1 is resident")) << session_->screen();
  call_up("Anna Berg", "SECRET");
  call_up("Anna Berg", "SECRET");
}

}  // namespace

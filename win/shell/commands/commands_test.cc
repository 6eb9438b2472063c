/*
 * Tests the client's commands: starting the DOS programs, tool buttons, item kinds, the look-ahead
 * check, the counts, the in/out status and the quick alarm. Commands whose dialogs are answered in
 * advance go through run with a list of answers; where a test must look at the open dialog,
 * desk_.start leaves it waiting. Results are read back from the recorded command lines, the menu
 * and window states, and the user's stored data.
 */
#include <gtest/gtest.h>

#include "store/items/add_item.h"
#include "store/users/user_options.h"
#include "win/shell/commands/dos_client.h"
#include "win/shell/commands/item_kinds.h"
#include "win/shell/commands/quick_alarm.h"
#include "win/shell/program/client_state_fixture.h"
#include "win/views/frame_commands.h"

namespace mrv::shell {
namespace {

// Replaces the client's program starter with one that notes the command line and returns
// exec_result_, so no program is really started. Windows reports a successful start by a value
// above 31: the default 33 succeeds, and a test sets a small number to make the start fail.
class CommandsTest : public ClientStateTest {
 protected:
  CommandsTest() {
    client_.program_directory = "/opt/mrv";
    client_.data_directory = "/srv/data";
    client_.dos_client_pif = "/opt/mrv/Mrv.pif";
    client_.current_user_name = "SMITH";
    client_.exec = [this](const std::string& line, UINT show) {
      executed_.push_back(line);
      EXPECT_EQ(show, static_cast<UINT>(SW_SHOWMAXIMIZED));
      return exec_result_;
    };
  }
  std::vector<std::string> executed_;
  UINT exec_result_ = 33;
};

TEST_F(CommandsTest, TheDosClientsCommandLineCarriesTheRightsSwitch) {
  run(
      [&] {
        RUN_DOS_CLIENT(client_, HWND{}, kRunDosClient);
        return 0;
      },
      {});
  session_.client.guest_access = true;
  session_.client.guest_rights = 550;
  run(
      [&] {
        RUN_DOS_CLIENT(client_, HWND{}, kRunDosClient);
        return 0;
      },
      {});
  run(
      [&] {
        RUN_DOS_CLIENT(client_, HWND{}, kRunTallypad);
        return 0;
      },
      {});
  ASSERT_EQ(executed_.size(), 3u);
  // The character after the last slash differs between the user himself (0x7F, then 0) and a guest
  // (0x03, then his rights in decimal). It is added as a char of its own because inside one
  // literal the hex escape would take the following digits as part of itself.
  EXPECT_EQ(executed_[0], std::string("/opt/mrv/Mrv.pif /D/srv/data /1   /uSMITH /") + '\x7F' + "0");
  EXPECT_EQ(executed_[1], std::string("/opt/mrv/Mrv.pif /D/srv/data /1   /uSMITH /") + '\x03' + "550");
  EXPECT_EQ(executed_[2], "/opt/mrv/Tallypad.pif /DD/srv/data /H1 /uSMITH /ATP");
  EXPECT_EQ(desk_.cursor_id(), 32512) << "the arrow is back";
}

TEST_F(CommandsTest, ARunningDosClientIsRaisedInsteadOfAnotherStarted) {
  HWND dos =
      CreateWindow("STATIC", "marovane-dos", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, HWND{}, HMENU{}, app_, 0);
  // Minimized first, so that the test also shows the window being restored and not just activated.
  ShowWindow(dos, SW_SHOWMINIMIZED);
  EXPECT_EQ(FIND_DOS_CLIENT_WINDOW(), dos);
  run(
      [&] {
        RUN_DOS_CLIENT(client_, HWND{}, kRunDosClient);
        return 0;
      },
      {});
  EXPECT_TRUE(executed_.empty());
  EXPECT_FALSE(IsIconic(dos));
  EXPECT_EQ(GetActiveWindow(), dos);
}

TEST_F(CommandsTest, AProgramThatCannotStartIsReported) {
  exec_result_ = 2;
  // Started and left waiting, because the message box holds the call until Return closes it.
  desk_.start([&] {
    RUN_DOS_CLIENT(client_, HWND{}, kRunDosClient);
    return 0;
  });
  EXPECT_TRUE(FindWindow(nullptr, "Marovane")) << "the message box, text 238 with the PIF and the code";
  desk_.key(VK_RETURN);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(executed_.size(), 1u);
}

TEST_F(CommandsTest, ToolButtonsFollowTheKindAndAGuestsRights) {
  // The low bits name the kinds a button serves: 0x0002 appointments, 0x0004 tasks, 0x0008
  // E-notes. The higher bits count for a guest, and not all in the same sense: 3002 needs his
  // right 0x0040 and 3005 his right 0x0020, but 3004, marked 0x0010, goes off when his rights
  // contain 0x0010.
  client_.tool_buttons = {{3001, 0x0002 | 0x0004 | 0x0008}, {3002, 0x0002 | 0x0040}, {3003, 0x0004 | 0x0080},
                          {3004, 0x000E | 0x0010},          {3005, 0x000E | 0x0020}, {0, 0}};
  struct Case {
    int kind;
    bool guest;
    std::uint16_t rights;
    std::vector<int> enabled;
  };
  // In the guest case with 0x0010, button 3003 fails on the kind, 3002 and 3005 lack their rights
  // and 3004 is barred by the bit, which leaves 3001. The second case shows that 0x80 in the kind
  // makes no difference.
  const Case cases[] = {
      {kTasks, false, 0, {3001, 3003, 3004, 3005}},
      {kTasks | 0x80, false, 0, {3001, 3003, 3004, 3005}},
      {kAppointments, false, 0, {3001, 3002, 3004, 3005}},
      {kENotes, false, 0, {3001, 3004, 3005}},
      {kAppointments, true, 0x0010, {3001}},  // no change, no answer, descriptions limited
      {kAppointments, true, 0x0040 | 0x0020, {3001, 3002, 3004, 3005}},
  };
  for (const Case& c : cases) {
    UPDATE_TOOL_BUTTONS(client_, c.kind, c.guest, c.rights);
    std::vector<int> enabled;
    for (int id : {3001, 3002, 3003, 3004, 3005})
      if (GET_TOOL_BUTTON_STATE(client_, id)) enabled.push_back(id);
    EXPECT_EQ(enabled, c.enabled) << c.kind << " " << c.rights;
  }
  EXPECT_EQ(GET_TOOL_BUTTON_STATE(client_, 4711), 1) << "an id the table lacks";
}

TEST_F(CommandsTest, KindsAndButtons) {
  // Kinds and buttons come back doubled, in the high and the low word: button 110 gives kind 4 as
  // 0x00040004.
  EXPECT_EQ(KIND_FROM_BUTTON(110), 0x00040004u);
  EXPECT_EQ(KIND_FROM_BUTTON(120), 0x00050005u);
  EXPECT_EQ(KIND_FROM_BUTTON(100), 0x00010001u);
  // The 0x80 bit is left out of the lookup, so 0x84 finds the same button as 4.
  EXPECT_EQ(BUTTON_FROM_KIND(4 | 0x80), (110u << 16) | 110u);
  EXPECT_EQ(BUTTON_FROM_KIND(1), (100u << 16) | 100u);
  session_.client.item_kind = 1 | 0x80;
  client_.edit_item_preset = true;
  // Only the kind itself changes and 0x80 stays, so 0x81 becomes 0x84; the preset for the item
  // under edit is dropped.
  SET_KIND_TASKS(client_);
  EXPECT_EQ(session_.client.item_kind, 4 | 0x80);
  EXPECT_FALSE(client_.edit_item_preset);
  session_.edit.item.record.start_hour = 9;
  // Switching to E-notes also rewrites the item under edit: the hour 9 set above becomes 0.
  SET_KIND_ENOTES(client_);
  EXPECT_EQ(session_.edit.item.record.start_hour, 0);
  EXPECT_EQ(session_.edit.item.record.duration, 1);
  EXPECT_EQ(session_.edit.item.record.flags, 0x0100);
}

TEST_F(CommandsTest, TheLookAheadCheckChangesOnlyWhenItsValueOrKindDoes) {
  HWND frame =
      CreateWindow("STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND{}, LoadMenu(app_, "Mrvw3"), app_, 0);
  client_.main_menu = GetMenu(frame);
  CHECK_LOOK_AHEAD_MENU(client_, 1);
  EXPECT_EQ(GetMenuState(client_.main_menu, kCmdLookAhead, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // Unchecking the item directly shows whether the next call touches the menu at all. With the
  // same value and kind it stays unchecked; the change to tasks makes the function set it again.
  CheckMenuItem(client_.main_menu, kCmdLookAhead, MF_BYCOMMAND | MF_UNCHECKED);  // another's change
  CHECK_LOOK_AHEAD_MENU(client_, 1);
  EXPECT_EQ(GetMenuState(client_.main_menu, kCmdLookAhead, MF_BYCOMMAND) & MF_CHECKED, 0u) << "not again";
  session_.client.item_kind = kTasks;
  CHECK_LOOK_AHEAD_MENU(client_, 1);
  EXPECT_EQ(GetMenuState(client_.main_menu, kCmdLookAhead, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
}

// Puts one item at nine o'clock into a user's book. It leaves the session's item kind at the given
// kind, so a caller must set the kind it wants before counting. It returns void because ASSERT_EQ
// needs that; a failure ends this helper but not the test that called it.
void add_item(Session& session, int user, int kind, const DosDate& date) {
  session.client.item_kind = kind;
  NewItem item;
  item.owner = user;
  item.date = item.second_date = item.first_date = date;
  item.start_hour = 9;
  item.duration = kind == kAppointments ? 4 : 0;
  AddOptions options;
  options.insert_in_list = false;
  ASSERT_EQ(ADD_ITEM_TO_BOOK(session, item, options).status, AddStatus::kAdded);
}

TEST_F(CommandsTest, TheCountsOfTheDayAndAGuestsCountsOfKindsHeMayNotSee) {
  const DosDate day{10, 3, 2025};
  session_.client.selected_date = day;
  add_item(session_, smith_, kAppointments, day);
  add_item(session_, smith_, kAppointments, day);
  add_item(session_, smith_, kTasks, day);
  session_.client.item_kind = kAppointments;
  HWND counts = CreateWindow("STATIC", "", WS_OVERLAPPED, 0, 0, 100, 100, HWND{}, HMENU{}, app_, 0);
  UPDATE_ITEM_COUNTS(client_, counts);
  EXPECT_EQ(desk_.text(counts), "2 Appointments");
  session_.client.item_kind = kTasks;
  UPDATE_ITEM_COUNTS(client_, counts);
  EXPECT_EQ(desk_.text(counts), "1 Tasks");
  session_.client.guest_access = true;
  // The right is matched against the kind being shown: the one task in the book now counts as 0,
  // while the two appointments still count as 2.
  session_.client.guest_rights = 0x0002;  // appointments only
  UPDATE_ITEM_COUNTS(client_, counts);
  EXPECT_EQ(desk_.text(counts), "0 Tasks");
  session_.client.item_kind = kAppointments;
  UPDATE_ITEM_COUNTS(client_, counts);
  EXPECT_EQ(desk_.text(counts), "2 Appointments");
}

TEST_F(CommandsTest, SteppingInOnFreshDataMakesTheStatusFile) {
  // With the file gone, the bit can be read back below only if the call made the file again.
  ASSERT_TRUE(dosfs::remove(install_.path(kActivityFile, 0)).ok());
  SET_IN_OUT_STATUS(client_, 1, true);
  EXPECT_TRUE(GET_USER_NOTIFY_BITS(session_, smith_) & kUserIsIn);
}

TEST_F(CommandsTest, InOutStatusIsWrittenAndAGuestCountsOnlyWhatHeMaySee) {
  SET_IN_OUT_STATUS(client_, 1, true);
  EXPECT_TRUE(GET_USER_NOTIFY_BITS(session_, smith_) & 0x0800);
  SET_IN_OUT_STATUS(client_, 0, true);
  EXPECT_FALSE(GET_USER_NOTIFY_BITS(session_, smith_) & 0x0800);
  EXPECT_EQ(client_.in_out_shown, 0);

  HWND counts = CreateWindow("STATIC", "", WS_OVERLAPPED, 0, 0, 100, 100, HWND{}, HMENU{}, app_, 0);
  session_.client.selected_date = DosDate{10, 3, 2025};
  UPDATE_ITEM_COUNTS(client_, counts);
  EXPECT_EQ(desk_.text(counts), "0 Appointments");
  // With 0x80 in the kind the window shows a title without a number.
  session_.client.item_kind = kTasks | 0x80;
  UPDATE_ITEM_COUNTS(client_, counts);
  EXPECT_EQ(desk_.text(counts), "New Tasks");
  session_.client.guest_access = true;
  session_.client.guest_rights = 0;
  session_.client.item_kind = kAppointments;
  UPDATE_ITEM_COUNTS(client_, counts);
  EXPECT_EQ(desk_.text(counts), "0 Appointments");
}

class QuickAlarmTest : public CommandsTest {
 protected:
  // Loads the options afresh at every call, so the tests see what the command stored and not an
  // earlier copy.
  UserOptions options() {
    UserOptions o{};
    LOAD_USER_OPTIONS(session_, smith_, o);
    return o;
  }
};

// No outside window of the notifier's class is added here, as the tests below do, so the command
// stops at its message.
TEST_F(QuickAlarmTest, WithoutTheMonitorItSaysSo) {
  run(
      [&] {
        QUICK_ALARM(client_);
        return 0;
      },
      {});
  EXPECT_EQ(transcript_,
            std::vector<std::string>{"message ERROR: The Marovane notifier must be loaded for this function."});
}

TEST_F(QuickAlarmTest, TheNextFullHourIsOfferedCancelKeepsAndATimeSets) {
  desk_.add_outside_window("MrvwinWclass", "Mrvwin");
  // The time fields run from the smallest to the hour, so this is 14:20 and the next full hour is
  // 15:00.
  clock_.set(DosDateTime{{0, 0, 20, 14}, DosDate{10, 3, 2025}});
  WriteProfileString("intl", "iTime", "1");  // the 24-hour clock
  // The client keeps its own copy of the international settings, so it must read them again after
  // the profile changes.
  client_.peers.read_intl_settings();
  std::string offered;
  desk_.start([&] {
    QUICK_ALARM(client_);
    return 0;
  });
  HWND p = FindWindow(nullptr, "Information Required");
  ASSERT_TRUE(p);
  EXPECT_EQ(desk_.text(GetDlgItem(p, 110)), "15:00 ") << "the short time keeps its suffix column";
  desk_.key(VK_ESCAPE);
  EXPECT_EQ(options().quick_alarm, 0xFFFF) << "Cancel keeps none";

  EXPECT_EQ(run(
                [&] {
                  QUICK_ALARM(client_);
                  return 0;
                },
                {"9:30"}),
            0);
  // From here an alarm is stored, so the next two calls tell Cancel, which keeps 9:30, from an
  // answer that is no time: 9:75 has too many minutes and puts back 0xFFFF, the value for no
  // alarm.
  EXPECT_EQ(options().quick_alarm, make_hour_minute(9, 30));
  EXPECT_TRUE(session_.client.quick_alarm_set);
  run(
      [&] {
        QUICK_ALARM(client_);
        return 0;
      },
      {nullptr});
  EXPECT_EQ(options().quick_alarm, make_hour_minute(9, 30)) << "Cancel keeps the alarm";
  run(
      [&] {
        QUICK_ALARM(client_);
        return 0;
      },
      {"9:75"});
  EXPECT_EQ(options().quick_alarm, 0xFFFF) << "no time removes it";
  EXPECT_FALSE(session_.client.quick_alarm_set);
}

TEST_F(QuickAlarmTest, AGuestIsRefused) {
  // The notifier's window is present, so the refusal comes from the guest access. The transcript
  // holds one message and no prompt, which means the 9:30 offered as an answer was never asked
  // for.
  desk_.add_outside_window("MrvwinWclass", "Mrvwin");
  session_.client.guest_access = true;
  run(
      [&] {
        QUICK_ALARM(client_);
        return 0;
      },
      {"9:30"});
  ASSERT_EQ(transcript_.size(), 1u);
  EXPECT_EQ(transcript_[0].rfind("message ", 0), 0u);
  EXPECT_EQ(options().quick_alarm, 0xFFFF);
}

}  // namespace
}  // namespace mrv::shell

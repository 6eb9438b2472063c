// The daily view's commands on a day of a guest's book: what opening an item opens, deleting with the
// question and the trash, answering, done, the message pane's commands, the range delete, in/out, the guests'
// refusals, the right-button menu by pane and icon class, the count buttons' lists, the double click and
// Shift with the right button. The view runs as a program of the headless desktop; the client's dialogs are
// scripted services that record what they are asked.
#include "win/views/daily/daily_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/views/daily/daily_commands_fixture.h"

namespace mrv::views {
namespace {

using testing::DailyCommands;
using mrv::testing::set_of;

// Needs no window, as the entries are worked out from the query alone. The rows fix both content
// and order: 1031 and 1032 come with class 0x20, 1010 with 0x40 only, and kReviewNext leads the
// list for a reviewed notice but not for a reviewed invitation.
TEST(DailyMenu, EntriesByPaneAndIconClass) {
  struct Case {
    const char* name;
    // In order: the pane, whether an item was hit, its icon class, and two flags that default to
    // off, used by the rows for another's task and for reviewed items.
    DailyMenuQuery q;
    std::vector<int> commands;  // 0 a separator
  } cases[] = {
      {"empty space", {kPaneAppointments, false, 0x40}, {1014, 0, 1033}},
      {"own appointment", {kPaneAppointments, true, 0x40}, {1010, 1011, 1012, 0, 1013, 1014, 0, 3100, 1033}},
      {"invitation", {kPaneAppointments, true, 0x20},
       {1031, 1032, 1016, 1017, 0, 1011, 1012, 0, 1013, 1014, 0, 3100, 1033}},
      {"information only", {kPaneAppointments, true, 0x100},
       {1016, 1017, 0, 1011, 1012, 0, 1050, 0, 1013, 1014, 0, 3100, 1033}},
      {"notice", {kPaneAppointments, true, 0x80}, {1011, 0, 1013, 1014, 0, 3100, 1033}},
      {"own task", {kPaneTasks, true, 0x40}, {1015, 0, 1010, 1011, 1012, 0, 1013, 1014, 0, 3100, 1033}},
      {"task of another", {kPaneTasks, true, 0x20, true},
       {1015, 0, 1031, 1032, 1016, 1017, 0, 1011, 1012, 0, 1013, 1014, 0, 3100, 1033}},
      {"message", {kPaneMessages, true, 0x20}, {3160, 3150, 0, 1016, 1017, 0, 1011, 1012, 0, 1013, 1014, 0, 3100, 1033}},
      {"own plain message", {kPaneMessages, true, 0}, {3160, 3150, 0, 1011, 1012, 0, 1013, 1014, 0, 3100, 1033}},
      {"reviewed invitation", {kPaneAppointments, true, 0x20, false, true},
       {1031, 1032, 1016, 1017, 1045, 0, 1011, 1012, 0, 1013, 1014, 0, 3100, 1033}},
      {"reviewed notice", {kPaneAppointments, true, 0x80, false, true},
       {kReviewNext, 0, 1045, 0, 1011, 0, 1013, 1014, 0, 3100, 1033}},
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    for (const DailyMenuEntry& e : DAILY_MENU_ENTRIES(c.q)) got.push_back(e.command);
    // Whole lists are compared, so a missing or doubled separator fails as well as a wrong
    // command.
    EXPECT_EQ(got, c.commands) << c.name;
  }
}


// Each row selects an item, alters it and the client's mode, runs one command and compares the
// dialogs asked for. The guest rows show the steps: with 0x0042 the editor opens, without bit 0x40
// the viewer does, and with bit 0x10 nothing opens and one refusal is shown.
TEST_F(DailyCommands, OpeningByItemCommandRightsAndHolidayMode) {
  struct Case {
    const char* name;
    int hour;  // the appointment selected; -1 the task pane, -2 the message pane
    int command;
    bool guest;
    std::uint16_t rights;
    bool holiday;
    std::uint16_t flags, flags2;  // added to the listed record
    // A line names the dialog, the value passed to it in hex, and whether it got an existing item
    // or a new one.
    std::vector<std::string> asked;
    int denials;
  } cases[] = {
      {"modify own", 8, 1010, false, 0, false, 0, 0, {"edit GetApptDlg 0x00000415 item"}, 0},
      {"modify an invitation", 10, 1010, false, 0, false, 0, 0, {"edit GetApptDlg 0x00000415 item"}, 0},
      {"view", 8, 1011, false, 0, false, 0, 0, {"viewer"}, 0},
      {"attach note", 10, 1016, false, 0, false, 0, 0, {"edit GetApptDlg 0x0000041B item"}, 0},
      {"forward", 10, 1017, false, 0, false, 0, 0, {"edit GetApptDlg 0x0000043E item"}, 0},
      {"add", 8, 1014, false, 0, false, 0, 0, {"edit GetApptDlg 0x0000040E new"}, 0},
      {"a task", -1, 1010, false, 0, false, 0, 0, {"edit GetTaskDlg 0x00000415 item"}, 0},
      {"an e-note", -2, 1010, false, 0, false, 0, 0, {"edit GetNotesDlg 0x00000415 item"}, 0},
      {"a phone message", -2, 1010, false, 0, false, 0, kItem2EntryForm, {"phone 0x00000415"}, 0},
      {"viewing a phone message edits it", -2, 1011, false, 0, false, 0, kItem2EntryForm, {"phone 0x00000415"}, 0},
      {"system-wide", 8, 1010, false, 0, false, kItemSystemWide, 0, {"viewer"}, 0},
      {"system-wide in holiday mode", 8, 1010, false, 0, true, kItemSystemWide, 0, {"edit GetApptDlg 0x00000415 item"},
       0},
      {"a notice", 8, 1010, false, 0, false, kItemNotice, 0, {"viewer"}, 0},
      {"guest who may open", 8, 1010, true, 0x0042, false, 0, 0, {"edit GetApptDlg 0x00000415 item"}, 0},
      {"guest who may not open", 8, 1010, true, 0x0002, false, 0, 0, {"viewer"}, 0},
      {"guest without details", 8, 1010, true, 0x0012, false, 0, 0, {}, 1},
      {"guest adding without the right", 8, 1014, true, 0x0002, false, 0, 0, {}, 1},
  };
  open();
  for (const Case& c : cases) {
    asked.clear();
    // Refusals of earlier rows remain in the event list, so only the difference counts.
    const int denials = guest_denials();
    session.client.guest_access = c.guest;
    session.client.guest_rights = c.rights;
    session.client.holiday_mode = c.holiday;
    if (c.hour >= 0) {
      select_appointment(c.hour);
      // Taken after the selection, and by reference, so the flags land on the record the command
      // will pick. The book itself is not touched.
      ItemRecord& r = s->appointments.list[s->appointments.selected];
      r.flags = static_cast<std::uint16_t>(r.flags | c.flags);
      r.flags2 = static_cast<std::uint16_t>(r.flags2 | c.flags2);
    } else {
      select_pane(c.hour == -1 ? kPaneTasks : kPaneMessages);
      DailyListPane& pane = daily_pane(*s, s->active_pane);
      pane.list[0].flags2 = static_cast<std::uint16_t>(pane.list[0].flags2 | c.flags2);
    }
    desk.send(view, win::WM_COMMAND, static_cast<win::WPARAM>(c.command), 0);
    desk.settle();
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_EQ(guest_denials() - denials, c.denials) << c.name;
    // Access and mode go back to normal before the refresh, which then reloads the lists from the
    // book and drops the flags this row added.
    session.client.guest_access = false;
    session.client.holiday_mode = false;
    desk.send(view, MSG_REFRESH_VIEW, 0, 0);
    desk.settle();
  }
}

TEST_F(DailyCommands, InsertAddsF1AsksForHelpAndTheToolBarReachesTheMainWindow) {
  open();
  key(win::VK_INSERT);
  EXPECT_EQ(asked, (std::vector<std::string>{"edit GetApptDlg 0x0000040E new"}));
  key(win::VK_F1);
  command(1033);
  // F1 sends the main window a help request with 919, while the Help entry, 1033, sends the status
  // variant with 971.
  EXPECT_EQ(frame_help, (std::vector<std::string>{"1063 1 919", "1064 1 971"}));
  for (int id : {2803, 2804, 2805, 2808}) command(id);
  // The view translates its button numbers: 2803 arrives as 20, 2804 as 21, 2805 as 24 and 2808 as
  // 6.
  EXPECT_EQ(frame_commands, (std::vector<int>{20, 21, 24, 6}));
  // An entry of the task list's menu selects its task and opens it.
  select_pane(kPaneTasks);
  asked.clear();
  // 2500 is the first entry's number, so it stands for index 0, Ann's only task.
  command(2500);
  EXPECT_EQ(asked, (std::vector<std::string>{"edit GetTaskDlg 0x00000415 item"}));
}

TEST_F(DailyCommands, TheRangeMenuAddsOverTheRange) {
  open();
  win::HMENU range = daily_create_popup(*s);
  ASSERT_TRUE(range);
  ASSERT_EQ(win::GetMenuItemCount(range), 3);
  EXPECT_EQ(win::GetMenuItemID(range, 0), 1020u);
  EXPECT_EQ(win::GetMenuItemID(range, 1), 1021u);
  // Guests are planted first, so that the zero below proves the command cleared them.
  session.edit.loaded_guests.bits[0] = 0xFF;
  command(1020);
  // The upper half of 0x0001040E is the 1 that the range command passes in its lParam; a plain add
  // shows 0x0000040E.
  EXPECT_EQ(asked, (std::vector<std::string>{"edit GetApptDlg 0x0001040E new"})) << "the range stays preset";
  EXPECT_EQ(session.edit.loaded_guests.bits[0], 0);
}

TEST_F(DailyCommands, EnterModifiesAndAResultWithBit2OpensTheFollowUp) {
  open();
  select_appointment(8);
  // The first dialog returns 2, which has bit 2 set, so a second dialog opens for a new item, with
  // 8 in the upper half of its value.
  results = {2};
  key(win::VK_RETURN);
  EXPECT_EQ(asked, (std::vector<std::string>{"edit GetApptDlg 0x00000415 item", "edit GetApptDlg 0x0008040E new"}));
  EXPECT_EQ(session.client.item_kind, kAppointments);
  asked.clear();
  select_pane(kPaneMessages);
  // With a reply requested the follow-up to an e-note is again an e-note, not an appointment.
  host.editor.reply_request = true;
  results = {2};
  command(1010);
  EXPECT_EQ(asked, (std::vector<std::string>{"edit GetNotesDlg 0x00000415 item", "edit GetNotesDlg 0x0008040E new"}));
  EXPECT_EQ(session.client.item_kind, kENotes) << "the kind comes back";
}

TEST_F(DailyCommands, TheFindsWordGetsTheResultAndAStaleOneIsIgnored) {
  open();
  select_appointment(8);
  // Neither 5 (4 + 1) nor 1 has bit 2 set, so no follow-up opens and two commands give exactly two
  // entries in asked.
  results = {5, 1};
  win::WORD word = 0;
  {
    // The reference lives only inside this block. Its number travels in the low word of lParam,
    // and the dialog's result is written through it.
    win::ParamRef<win::WORD> ref(&word);
    desk.send(view, win::WM_COMMAND, 1010, win::MAKELONG(ref, 4));
  }
  EXPECT_EQ(word, 5);
  // The item is still opened, and only the writing of the result is left out.
  desk.send(view, win::WM_COMMAND, 1010, win::MAKELONG(0x7777, 4));  // no live reference: nothing written
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(DailyCommands, DeleteAsksRunsTheTrashAndTheBookLosesTheItem) {
  open();
  select_appointment(8);
  ui.message_answers = {kKeyNo};
  key(win::VK_DELETE);
  // Breakfast and the meeting are both still there.
  EXPECT_EQ(items_of(kAppointments), 2) << "not confirmed";
  EXPECT_FALSE(s->trash.running);
  ui.message_answers = {kKeyOk};
  key(win::VK_DELETE);
  EXPECT_EQ(items_of(kAppointments), 1);
  EXPECT_EQ(s->appointments.list.size(), 1) << "the pane is reloaded";
  EXPECT_EQ(s->appointments.list[0].start_hour, 10);
  // The animation is checked only if its pictures were loaded. It may have moved past its first
  // picture by now, so either sign of a run will do.
  if (s->trash.count > 0) {
    EXPECT_TRUE(s->trash.running || s->trash.current > 0) << "the trash runs";
  }
  // An empty pane beeps.
  select_pane(kPaneTasks);
  ui.message_answers = {kKeyOk};
  key(win::VK_DELETE);
  // Makes sure the second Delete acts on the task list, now empty, whichever pane the first one
  // left active.
  select_pane(kPaneTasks);
  const int beeps = ui.count("beep");
  key(win::VK_DELETE);
  EXPECT_EQ(ui.count("beep"), beeps + 1);
  // Dropped on the trash: no question.
  select_appointment(10);
  // Counted just before the drop, so that equality afterwards shows no question was asked.
  const int questions = ui.count("message");
  command(1034);
  EXPECT_EQ(items_of(kAppointments), 0);
  EXPECT_EQ(ui.count("message"), questions);
}

// Answers are checked in Ann's book through ann_copy. Declining the meeting only marks it, whereas
// N on an item with kItem2OriginatorOnly removes it.
TEST_F(DailyCommands, YAcceptsAndNOnAnImportedItemDeletesIt) {
  open();
  select_appointment(10);
  key('Y');
  EXPECT_TRUE(ann_copy().flags & kItemAccepted);
  // Selected again, so that N surely meets the meeting whatever the first answer did to the
  // selection.
  select_appointment(10);
  key('N');
  EXPECT_TRUE(ann_copy().flags & kItemDeclined);
  // Ann's own imported appointment: N discards it.
  select_appointment(8);
  // Set on the listed record only, which is the one the key acts on.
  s->appointments.list[s->appointments.selected].flags2 |= kItem2OriginatorOnly;
  ui.message_answers = {kKeyOk};
  key('N');
  // Two before, one after: Breakfast is gone and the declined meeting remains.
  EXPECT_EQ(items_of(kAppointments), 1);
}

TEST_F(DailyCommands, DoneTogglesTheTask) {
  open();
  select_pane(kPaneTasks);
  command(1015);
  EXPECT_TRUE(s->tasks.list[0].flags & kItemDone);
  // The same command clears the mark it set, with no reselection between the two.
  command(1015);
  EXPECT_FALSE(s->tasks.list[0].flags & kItemDone);
}

// Each row gives the guest a set of rights and checks what a command left behind. 0x0062 is 0x40 +
// 0x20 + 0x02 and so lacks just the delete bit 0x80; 0x00C4 and 0x0024 differ on bit 0x20, which
// decides whether the task is marked done. That refusal is silent, so its row expects no message.
TEST_F(DailyCommands, GuestRefusalsByRight) {
  struct Case {
    const char* name;
    int pane, command;
    std::uint16_t rights;
    int denials;
    // The number of appointments, 2 throughout as no row may delete, and whether the task ends up
    // done.
    int appointments, tasks_done;  // after it
  } cases[] = {
      {"delete without 0x80", kPaneAppointments, 1013, 0x0062, 1, 2, 0},
      {"done without 0x20", kPaneTasks, 1015, 0x00C4, 0, 2, 0},
      {"done with 0x20", kPaneTasks, 1015, 0x0024, 0, 2, 1},
      {"in/out without 0x20", kPaneAppointments, 2806, 0x00C2, 1, 2, 0},
      {"Active without 0x20", kPaneMessages, 3150, 0x00CA, 1, 2, 0},
      {"Done without 0x20", kPaneMessages, 3160, 0x00CA, 1, 2, 0},
  };
  open();
  for (const Case& c : cases) {
    session.client.guest_access = true;
    session.client.guest_rights = c.rights;
    select_pane(c.pane);
    if (c.pane == kPaneAppointments) select_appointment(8);
    const int denials = guest_denials();
    const int kind = daily_pane_kind(c.pane);
    // Taken before the command, since neither a refusal nor a mark may alter Ann's news of that
    // kind.
    const auto activity = news(kind);
    asked.clear();
    ui.message_answers = {kKeyOk};
    command(c.command);
    EXPECT_EQ(guest_denials() - denials, c.denials) << c.name;
    EXPECT_EQ(items_of(kAppointments), c.appointments) << c.name;
    EXPECT_EQ(news(kind), activity) << c.name << ": the news stay";
    // A refused command must not have reached a service. The text after << is evaluated only on
    // failure, when asked holds at least one entry, so front() is valid there.
    EXPECT_TRUE(asked.empty() || c.denials == 0) << c.name << ": " << asked.front();
    // The guest limits are lifted before the book is read and the mark is undone.
    session.client.guest_access = false;
    session.client.item_kind = kTasks;
    DayList tasks;
    LOAD_ITEM_LIST(session, tasks, kAnn, kToday, 96, kTasks);
    // The condition covers both tests together, so an empty list counts as not done.
    EXPECT_EQ(tasks.size() && (tasks[0].flags & kItemDone) ? 1 : 0, c.tasks_done) << c.name;
    // The mark is toggled off again, because the later rows expect an undone task.
    if (c.tasks_done) {
      select_pane(kPaneTasks);
      command(1015);
    }
  }
}

// The two commands are opposites: 3150 marks the message unread and adds one news entry, and 3160
// marks it read and takes that entry away, so the news ends as it began.
TEST_F(DailyCommands, TheMessageCommandsMarkPhoneMessagesAndTheNews) {
  open();
  select_pane(kPaneMessages);
  // Turns the plain e-note into a phone message in the list alone, so that the marking service is
  // called.
  s->messages.list[0].flags2 |= kItem2EntryForm;
  const auto before = news(kENotes);
  command(3150);
  EXPECT_EQ(asked, (std::vector<std::string>{"unread"}));
  EXPECT_EQ(news(kENotes).size(), before.size() + 1) << "told again";
  select_pane(kPaneMessages);
  // Set once more, as the command reloads the pane from the book, where the flag was never stored.
  s->messages.list[0].flags2 |= kItem2EntryForm;
  asked.clear();
  command(3160);
  EXPECT_EQ(asked, (std::vector<std::string>{"read"}));
  EXPECT_EQ(news(kENotes), before);
}

TEST_F(DailyCommands, RangeDeleteTakesWhatOverlapsStrictlyAndAsksOnce) {
  add(kAppointments, 9, 0, 4, "Touches at the start");  // 9:00-10:00 against a range 10:00-10:30
  add(kAppointments, 10, 30, 2, "Touches at the end");
  add(kAppointments, 10, 15, 1, "Inside");
  open();
  s->actions.range_start = make_hour_minute(10, 0);
  s->actions.range_end = make_hour_minute(10, 30);
  ui.message_answers = {kKeyNo};
  command(1021);
  // Breakfast, the meeting and the three added above.
  EXPECT_EQ(items_of(kAppointments), 5) << "not confirmed";
  // More answers are queued than the one question needs, and the count below is only a lower
  // bound, so further messages during the deletion do no harm.
  ui.message_answers = {kKeyOk, kKeyOk, kKeyOk};
  const int questions = ui.count("message");
  command(1021);
  DayList left;
  session.client.item_kind = kAppointments;
  LOAD_ITEM_LIST(session, left, kAnn, kToday, 96, kAppointments);
  std::vector<int> starts;
  // Hour and minute packed into one number: 10:30 becomes 1030.
  for (int i = 0; i < left.size(); ++i) starts.push_back(left[i].start_hour * 100 + left[i].start_minute);
  // The meeting runs 10:00 to 11:00 and 10:15 ends at 10:30, so both share time with the range.
  // 9:00 to 10:00 and 10:30 to 11:00 only touch its ends and stay.
  EXPECT_EQ(starts, (std::vector<int>{800, 900, 1030})) << "the meeting and 10:15 go";
  EXPECT_GE(ui.count("message"), questions + 1);
  // A guest without the delete right is told once, before the question.
  add(kAppointments, 10, 0, 1, "Again");
  session.client.guest_access = true;
  // The same 0x0062 as above, without the delete bit 0x80.
  session.client.guest_rights = 0x0062;
  const int denials = guest_denials();
  const int asked_before = ui.count("message");
  command(1021);
  EXPECT_EQ(guest_denials() - denials, 1);
  // The one message is the refusal itself, so the question was never put.
  EXPECT_EQ(ui.count("message") - asked_before, 1) << "no question";
  // Three were left and one was added, and none was deleted.
  EXPECT_EQ(items_of(kAppointments), 4);
}

TEST_F(DailyCommands, RangeDeleteTriesAnAppointmentThatStaysOnce) {
  add(kAppointments, 10, 15, 1, "The manager's");
  session.client.item_kind = kAppointments;
  DayList day;
  LOAD_ITEM_LIST(session, day, kAnn, kToday, 96, kAppointments);
  for (int i = 0; i < day.size(); ++i) {
    // The other appointments start on the hour, so minute 15 picks out the added one.
    if (day[i].start_minute != 15) continue;
    ItemRecord r = day[i];  // a system-wide mark: only the manager deletes it
    r.flags = static_cast<std::uint16_t>(r.flags | kItemDayMark | kItemSystemWide);
    // Written to the book before the view opens, so that the view loads the mark with its flags.
    ASSERT_TRUE(REWRITE_ITEM_HEADER(session, kAnn, r));
  }
  open();
  ASSERT_EQ(s->appointments.list.size(), 3);
  s->actions.range_start = make_hour_minute(10, 0);
  s->actions.range_end = make_hour_minute(10, 30);
  ui.message_answers = {kKeyOk};
  command(1021);
  int refusals = 0;
  for (const auto& e : ui.events) refusals += e.kind == "message" && e.text == text_by_number(149);
  // Text 149 refuses the deletion. Exactly one shows that the range delete passes over an item
  // that stays and does not come back to it.
  EXPECT_EQ(refusals, 1);
  // Three less the meeting leaves Breakfast and the mark.
  EXPECT_EQ(items_of(kAppointments), 2) << "the meeting goes, the mark stays";
}

TEST_F(DailyCommands, InOutReloadsTheGridUnlessNothingChanged) {
  open();
  command(2806);
  EXPECT_EQ(asked, (std::vector<std::string>{"in/out"}));
  // The service now reports that nothing changed; it is still asked, which makes the second entry.
  step_result = false;
  command(2806);
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(DailyCommands, DoubleClickAt1037WithHourlyRowsAddsAt1030ForAQuarter) {
  open();
  // Four quarters to a row make each row one hour high.
  host.quarters_per_row = 4;
  const win::RECT& grid = s->appointments.rect;
  // 10:37 in an empty part of the grid: right of the boxes would still be a box, so below the last item.
  desk.send(view, MSG_DAILY_RELOAD, 0, 0);
  // Set by hand after the reload, so the top row of the grid is 10:00 to 11:00 when the click is
  // handled.
  s->first_hour = 10;
  // 37 sixtieths of a row below the top, which is 10:37.
  const int y = grid.top + 37 * s->view.cell_height / 60;
  // Nothing at 10:37 for this test: the meeting moves out of the way.
  for (int i = 0; i < s->appointments.list.size(); ++i) s->layout.flags[i] = 0;
  // The point goes in lParam with x in the low word and y in the high word.
  desk.send(view, win::WM_LBUTTONDBLCLK, 0, win::MAKELONG(grid.left + 100, y));
  desk.settle();
  const ItemRecord& preset = session.edit.item.record;
  EXPECT_EQ(preset.start_hour, 10);
  // 37 minutes hold two whole quarters, so the start is rounded down to 30, and the length is one
  // quarter.
  EXPECT_EQ(preset.start_minute, 30);
  EXPECT_EQ(preset.duration, 1);
  EXPECT_EQ(preset.date, kToday);
  EXPECT_TRUE(host.editor.preset_entry);
  // The upper half is 1, as with an add over a marked range, so the preset time is used.
  EXPECT_EQ(asked, (std::vector<std::string>{"edit GetApptDlg 0x0001040E new"}));
}

TEST_F(DailyCommands, ShiftRightClickInTheTaskPaneShowsTheTaskList) {
  open();
  const win::RECT& tasks = s->tasks.rect;
  // Five below the pane's top edge. With Shift the click reaches the main window as command 51 and
  // also makes tasks the active pane and the current kind.
  desk.send(view, win::WM_RBUTTONDOWN, win::MK_SHIFT, win::MAKELONG(tasks.left + 20, tasks.top + 5));
  desk.settle();
  EXPECT_EQ(frame_commands, std::vector<int>{51});
  EXPECT_EQ(session.client.item_kind, kTasks);
  EXPECT_EQ(s->active_pane, kPaneTasks);
}

TEST_F(DailyCommands, RightButtonOnAnInvitationOffersTheAnswers) {
  open();
  // The layout must be up to date before a box is read from it for the click.
  desk.send(view, MSG_DAILY_RELOAD, 0, 0);
  select_appointment(10);
  const win::RECT box = s->layout.box[s->appointments.selected];
  // Pressed through the desktop as a user would, so the menu is open and tracking while the checks
  // below run.
  desk.press(view, {box.left + 20, box.top + 5}, win::HeadlessDesktop::Button::kRight);
  win::HWND pop = desk.find(win::kPopupMenuClass, nullptr);
  ASSERT_TRUE(pop);
  // The popup window keeps its menu handle in a window word, which gives access to the very menu
  // shown.
  win::HMENU menu = win::HMENU(win::GetWindowWord(pop, win::kPopupMenuWord));
  EXPECT_EQ(win::GetMenuItemID(menu, 0), 1031u);
  EXPECT_EQ(win::GetMenuItemID(menu, 1), 1032u);
  char text[32] = {};
  win::GetMenuString(menu, 0, text, sizeof text, win::MF_BYPOSITION);
  // The entry's text begins with a space.
  EXPECT_EQ(std::string(text), " Yes");
  EXPECT_EQ(s->actions.range_start, make_hour_minute(10, 0));
  // A menu on an item takes that item's own time as the range: the meeting's 10:00 to 11:00.
  EXPECT_EQ(s->actions.range_end, make_hour_minute(11, 0));
  EXPECT_EQ(s->actions.owner_text, "USER 3");
  EXPECT_TRUE(s->actions.tracking);
  // Escape ends the tracking; tracking is reset only once the menu has gone.
  desk.key(win::VK_ESCAPE);
  desk.settle();
  EXPECT_FALSE(desk.find(win::kPopupMenuClass, nullptr));
  EXPECT_FALSE(s->actions.tracking);
}

TEST_F(DailyCommands, TheCountButtonsListsOpenAtTheirPanes) {
  open();
  struct Case {
    int id, pane;
    bool right_aligned;
  } cases[] = {{203, kPaneAppointments, false}, {303, kPaneTasks, true}, {403, kPaneMessages, true}};
  for (const Case& c : cases) {
    // Posted, because the command does not return while its menu is open and the test has to look
    // at it meanwhile.
    desk.post(view, win::WM_COMMAND, static_cast<win::WPARAM>(c.id), 0);
    desk.settle();
    win::HWND pop = desk.find(win::kPopupMenuClass, nullptr);
    ASSERT_TRUE(pop) << c.id;
    win::RECT r{};
    win::GetWindowRect(pop, &r);
    const win::RECT& pane = daily_pane(*s, c.pane).rect;
    // The appointment list hangs by its left edge, 47 in from the pane's left; the other two by
    // their right edge, 2 in from the pane's right. All start 2 below the top.
    win::POINT want = c.right_aligned ? win::POINT{pane.right - 2, pane.top + 2} : win::POINT{pane.left + 47, pane.top + 2};
    // GetWindowRect gives screen coordinates, so the expected point is converted from the view's
    // own.
    win::ClientToScreen(view, &want);
    EXPECT_EQ(c.right_aligned ? r.right : r.left, want.x) << c.id;
    EXPECT_EQ(r.top, want.y) << c.id;
    EXPECT_EQ(s->active_pane, c.pane) << c.id;
    // Closes this menu, so that the next row's search cannot find it again.
    desk.key(win::VK_ESCAPE);
    desk.settle();
  }
}

}  // namespace
}  // namespace mrv::views

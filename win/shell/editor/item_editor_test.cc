// The item editor on a fixture installation (SMITH logged on, JONES, BROWN): what each opening shows, the fields'
// checks, and saves read back from the books: a new appointment with a guest, a time change that replaces it
// with a "CHANGED: " notice, a guest list changed in place, Delete, a task's prefix and private marker, the
// lines a description may hold, and the lock another client meets. The checkers run after each scenario.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <optional>
#include <string>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/core/window_dump.h"
#include "store/base/bitmap.h"
#include "store/base/text_format.h"
#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/books/text_heap.h"
#include "store/directory/name_list.h"
#include "store/maintenance/user_maintenance.h"
#include "store/edit/item_lock.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/items/add_item.h"
#include "store/items/repeat_copies.h"
#include "store/items/repeat_rule.h"
#include "store/items/save_item.h"
#include "store/users/access_rights.h"
#include "store/users/groups.h"
#include "store/users/system_header.h"
#include "tests/new_appointment.h"
#include "tests/run_tool.h"
#include "win/shell/editor/editor_controls.h"
#include "win/shell/editor/editor_support.h"
#include "win/shell/editor/item_editor.h"
#include "win/shell/forms/file_dialog.h"
#include "win/shell/forms/form_dialog.h"
#include "win/shell/program/client_state_fixture.h"
#include "win/shell/repeat/repeat_controls.h"
#include "win/shell/suggest_time/suggest_time_controls.h"
#include "win/views/year_navigator/year_navigator.h"

namespace mrv::shell {
namespace {

// 10 March 2025, a Monday; the dates in the cases below are counted from it.
constexpr DosDate kToday{10, 3, 2025};

// The editor is modal, so desk_ runs it while the test posts messages and lets them settle. In
// between, the test reads the controls and reads or changes session_.edit directly, as the editor
// works on that same buffer. What was stored is read back from the books by listed() and day().
class ItemEditorTest : public ClientStateTest {
 protected:
  ItemEditorTest() {
    LoadLibrary("TWIRL.DLL");
    // iTime 1 is the 24-hour clock. It is written before the settings are read, as the expected
    // times such as "23:45" depend on it.
    WriteProfileString("intl", "iTime", "1");
    client_.peers.read_intl_settings();
    LOAD_SYSTEM_HEADER(session_);
    LOAD_GROUP_TABLE(session_, smith_);
    session_.directory.name_list_stale = true;
    REFRESH_NAME_LIST(session_);
    client_.shell.main_window = CreateWindow("STATIC", "Marovane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                             480, HWND{}, HMENU{}, app_, 0);
    session_.client.selected_date = kToday;
  }
  // A save that shows the right text but leaves the books inconsistent fails here: the checker's
  // exit status must be 0, and its output becomes the message.
  void TearDown() override {
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "check --data " + install_.data);
    EXPECT_EQ(status, 0) << out;
  }

  // The editor opened on the program's thread; dlg_ is then the editor.
  void open(const char* name, int command, ItemRecord* item, int kind = kAppointments) {
    // The kind is set before the start because RUN_ITEM_EDITOR is not given it. A null item means
    // a new one.
    session_.client.item_kind = kind;
    switches_.new_item_mode = item == nullptr;
    // result_ is assigned when the editor closes; until then it holds -1 or the result of the
    // opening before.
    desk_.start([this, name, command, item] {
      result_ = RUN_ITEM_EDITOR(client_, client_.shell.main_window, name, MAKELONG(command, 0), item, switches_);
      return 0;
    });
    // Empty when the editor has already closed by itself, as it does for an item it refuses to
    // open.
    dlg_ = client_.shell.item_editor_window;
  }
  void open_new(int kind = kAppointments) {
    open(kind == kTasks ? "GetTaskDlg" : kind == kENotes ? "GetNotesDlg" : "GetApptDlg", kOpenNew, nullptr, kind);
  }
  // SMITH's item of the day as the daily view lists it, opened for a change.
  void open_listed(int kind = kAppointments) {
    ItemRecord* item = listed(kind);
    ASSERT_NE(item, nullptr);
    open(kind == kTasks ? "GetTaskDlg" : "GetApptDlg", kOpenItem, item, kind);
  }
  // The pointer leads into list_, and the editor keeps it as its item. Each call reloads the list,
  // so a call during an opening rewrites the record the editor points to.
  ItemRecord* listed(int kind = kAppointments) {
    session_.client.item_kind = kind;
    LOAD_ITEMS_IN_RANGE(session_, list_, kind, smith_, kToday, kToday, DayRead{});
    return list_.size() ? &list_[0] : nullptr;
  }
  // SMITH's 10:00 appointment with JONES, saved as the editor would.
  void book_meeting(const std::string& text = "Review") { book_meeting_of(smith_, text); }
  // The owner's 10:00 appointment with SMITH and JONES, saved by the owner; the current user stays.
  void book_meeting_of(int owner, const std::string& text) {
    UserSet guests{};
    TOGGLE_BIT(guests.bits, smith_);
    TOGGLE_BIT(guests.bits, jones_);
    // The save writes for the current user, so the owner takes that place for a moment.
    const int current = session_.client.current_user;
    session_.client.current_user = owner;
    testing::put_new_appointment(session_, owner, kToday, guests, {}, text);
    // Each of the nine stored lines ends with a zero byte: "Review" takes 6 + 9 = 15 bytes.
    session_.edit.description.resize(text.size() + 9, 0);
    ASSERT_TRUE(SAVE_ITEM(session_));
    // An empty buffer, so that the editor starts from the stored item and not from what is left of
    // this save.
    session_.edit = EditBuffer{};
    session_.client.current_user = current;
  }
  // SMITH's "Daily" at 10:00 with the guests, repeated on each of the next two days, saved as the editor would.
  void book_daily_series(std::initializer_list<int> guest_numbers) {
    UserSet guests{};
    for (int g : guest_numbers) TOGGLE_BIT(guests.bits, g);
    testing::put_new_appointment(session_, smith_, kToday, guests, {}, "Daily");
    // "Daily" is 5 characters, and 9 line ends make 14.
    session_.edit.description.resize(14, 0);
    RepeatRule& rule = session_.edit.repeat;
    rule.kind = kRepeatEveryNDays;
    // Every day, two times: copies on the 11th and the 12th beside the item of the 10th.
    rule.value = 1;
    rule.span = 2;
    rule.allow_saturday = rule.allow_sunday = 1;
    ASSERT_TRUE(SAVE_ITEM(session_));
    // The copies are made from the edit buffer, so this follows the save and precedes the clearing
    // of the buffer.
    ASSERT_TRUE(CREATE_REPEATS(session_));
    session_.edit = EditBuffer{};
  }
  HWND control(int id) { return GetDlgItem(dlg_, id); }
  std::string text(int id) { return desk_.text(control(id)); }
  std::string time_shown(int id) {  // a time field without the blank of its suffix
    std::string t = text(id);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  bool shown(int id) { return IsWindowVisible(control(id)); }
  bool enabled(int id) { return IsWindowEnabled(control(id)); }
  // SetDlgItemText alone does not take the focus away. The posted EN_KILLFOCUS, in the high word
  // as in Win16, makes the editor check and take the value.
  void set(int id, const std::string& value) {
    SetDlgItemText(dlg_, id, value.c_str());
    desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(0, EN_KILLFOCUS));
    desk_.settle();
  }
  // Sends real keystrokes, which go to the window with the focus; hence SetFocus first.
  void type_description(const std::string& value) {
    SetFocus(control(kEdDescription));
    desk_.settle();
    desk_.type(value);
    desk_.settle();
  }
  // Posted, not sent: a button may open a modal box, and a sent message would not return until
  // that box is closed.
  void press(int id) {
    desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(id), 0);
    desk_.settle();
  }
  // The text of the message or question that is up, closed with the button (IDOK: Enter); empty when none is.
  std::string message(int button = IDOK) {
    // The three captions a box may carry are tried in turn. The text is read before the box is
    // closed, and an empty result also serves as the check that no box is up.
    HWND m = FindWindow(nullptr, "Please Note");
    if (!m) m = FindWindow(nullptr, "Question");
    if (!m) m = FindWindow(nullptr, "Mrvw3");  // the box of the parts not built
    if (!m) return {};
    std::string t = desk_.text(GetDlgItem(m, 100));
    // Enter presses the default button, which is Yes in the questions of these tests; another
    // button is posted by its number.
    if (button == IDOK) desk_.key(VK_RETURN);
    else desk_.post(m, WM_COMMAND, static_cast<WPARAM>(button), 0);
    desk_.settle();
    return t;
  }
  // The user's live records of the day: "hh:mm+quarters text" each, a notice as "notice text".
  std::string day(int user, int kind = kAppointments) {
    DayList list;
    LOAD_ITEMS_IN_RANGE(session_, list, kind, user, kToday, kToday, DayRead{});
    std::string shown;
    for (int i = 0; i < list.size(); ++i) {
      const ItemRecord& r = list[i];
      std::vector<std::uint8_t> bytes(r.description_length);
      READ_ITEM_TEXT(session_, r.owner, r.description_offset, bytes, kind);
      std::string t(bytes.begin(), bytes.end());
      // Cut at the first zero byte, so just the first line of a description is shown.
      t = t.substr(0, t.find('\0'));
      char head[24];
      // The duration counts quarters of an hour: 14:00 to 15:00 shows as "14:00+4". A notice is
      // shown without its time.
      std::snprintf(head, sizeof head, "%d:%02d+%d ", r.start_hour, r.start_minute, r.duration.get());
      shown += (shown.empty() ? "" : ", ") + ((r.flags & kItemNotice) ? std::string("notice ") : head) + t;
    }
    return shown;
  }
  void shoot(const std::string& name) {
    const std::string base = std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/" + name;
    write_png(desk_.picture(dlg_), base + ".png");
  }

  views::EditorSwitches switches_;
  // A member, because the editor holds a pointer into it for as long as it is open.
  DayList list_;
  HWND dlg_;
  // -1 is none of the editor's results, so an editor that has not closed yet cannot pass for one
  // that returned.
  int result_ = -1;
};

TEST_F(ItemEditorTest, OpeningsShowTheirTitleButtonsAndStart) {
  struct Case {
    const char* name;
    int hour, minute;  // the clock
    DosDate selected;
    bool existing;
    const char* title;
    const char* start;  // the start time shown
    const char* end;
    bool delete_shown, ok_new_shown, combo_enabled;
  };
  // At 10:20 the next full hour, 11:00, is offered. At 23:30 no full hour is left in the day, so
  // the start is 23:45 and the end midnight. Another day starts at 12:00 whatever the clock says.
  const Case cases[] = {
      {"new today at 23:30", 23, 30, kToday, false, "Appointments  (Create)", "23:45", "00:00", false, true, true},
      {"new today at 10:20", 10, 20, kToday, false, "Appointments  (Create)", "11:00", "11:30", false, true, true},
      {"new another day", 10, 20, DosDate{12, 3, 2025}, false, "Appointments  (Create)", "12:00", "12:30", false,
       true, true},
      {"own existing", 10, 20, kToday, true, "Appointments  (Modify)", "10:00", "11:00", true, false, false},
  };
  // Booked once for the last case. The others end in a cancel and leave the day as it is.
  book_meeting();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The time part lists its minute before its hour.
    clock_.set(DosDateTime{{0, 0, static_cast<std::uint8_t>(c.minute), static_cast<std::uint8_t>(c.hour)}, kToday});
    session_.client.selected_date = c.selected;
    if (c.existing) open_listed();
    else open_new();
    ASSERT_TRUE(dlg_);
    EXPECT_EQ(desk_.text(dlg_), c.title);
    EXPECT_EQ(time_shown(kEdStartTime), c.start);
    EXPECT_EQ(time_shown(kEdEndTime), c.end);
    EXPECT_EQ(shown(kEdDelete), c.delete_shown);
    EXPECT_EQ(shown(kEdOkNew), c.ok_new_shown);
    EXPECT_EQ(enabled(kEdKindCombo), c.combo_enabled);
    EXPECT_FALSE(enabled(kEdEndDate)) << "an ordinary item ends on its day";
    if (!c.existing) EXPECT_EQ(text(kEdLeadTime), "0:05") << "the user's default lead time";
    if (c.existing) {
      EXPECT_EQ(text(kEdDescription), "Review");
      shoot("editor_appointment_modify");
      // The same user at a second client: the lock belongs to the client that holds it, so being
      // the same person does not help.
      auto other = install_.another_client();
      other->session.client.current_user = smith_;
      EXPECT_FALSE(LOCK_ITEM(other->session, *listed(), kTakeItemLock)) << "the editor holds the item";
    }
    press(IDCANCEL);
    EXPECT_FALSE(desk_.running());
    EXPECT_FALSE(client_.shell.item_editor_window);
    // The cancel must give the lock back, or the next opening in the loop would meet it.
    EXPECT_FALSE(session_.edit.lock.held());
  }
}

TEST_F(ItemEditorTest, TheTemplatesOfTasksAndENotes) {
  open_new(kTasks);
  EXPECT_EQ(desk_.text(dlg_), "Tasks  (Create)");
  EXPECT_EQ(text(kEdEndsLabel), "Priority");
  // A task has its priority where an appointment has its end time; 4 is the one a new task starts
  // with.
  EXPECT_EQ(text(kEdEndTime), "4");
  shoot("editor_task_create");
  press(IDCANCEL);
  open_new(kENotes);
  EXPECT_EQ(desk_.text(dlg_), "eNotes  (Create)");
  EXPECT_TRUE(shown(kEdOkDone));
  EXPECT_TRUE(shown(kEdOkActive));
  shoot("editor_enote_create");
  press(IDCANCEL);
  EXPECT_EQ(result_, kEditorActive) << "an e-note cancelled";
}

TEST_F(ItemEditorTest, FieldsReadBackTheirValues) {
  open_new();
  struct Case {
    const char* name;
    int field;
    const char* typed;
    const char* start_after;  // the start field afterwards, then the end field
    const char* end_after;
    int duration;
  };
  // The cases run in one opening, each on the times the one before left. 0:00 as an end is the
  // coming midnight, so 22:00 to 0:00 is 8 quarters. An end equal to the start still gives one
  // quarter. Ends round up (22:07 to 22:15) and starts round down (14:10 to 14:00), the length
  // staying as it was.
  const Case cases[] = {
      {"start typed", kEdStartTime, "22:00", "22:00", "22:30", 2},
      {"end at midnight", kEdEndTime, "0:00", "22:00", "00:00", 8},
      {"end = start", kEdEndTime, "22:00", "22:00", "22:15", 1},
      {"end rounded up", kEdEndTime, "22:07", "22:00", "22:15", 1},
      {"start rounded down", kEdStartTime, "14:10", "14:00", "14:15", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set(c.field, c.typed);
    EXPECT_EQ(time_shown(kEdStartTime), c.start_after);
    EXPECT_EQ(time_shown(kEdEndTime), c.end_after);
    EXPECT_EQ(session_.edit.item.record.duration, c.duration);
  }
  set(kEdLeadTime, "300");
  // 300 minutes are 5:00, over the limit of 4:00.
  EXPECT_EQ(message(), "Lead time must be less than 4 hours. ");
  set(kEdLeadTime, "240");
  EXPECT_EQ(text(kEdLeadTime), "4:00");
  // The byte holds the minutes plus one: 4:00 is 240 minutes, stored as 241.
  EXPECT_EQ(session_.edit.item.record.alarm, 241);
  set(kEdLeadTime, "none");
  EXPECT_EQ(text(kEdLeadTime), "none");
  EXPECT_EQ(session_.edit.item.record.alarm, kNoAlarm);
  // The lead time stepped down from none stays none; up from none is 0:00.
  SendMessage(dlg_, WM_COMMAND, kEdStepLeadTime, MAKELONG(kEdStepLeadTime, 1));
  desk_.settle();
  EXPECT_EQ(text(kEdLeadTime), "0:00");
  // Position 1 back to 0 is a step down, and below 0:00 the field goes to none.
  SendMessage(dlg_, WM_COMMAND, kEdStepLeadTime, MAKELONG(kEdStepLeadTime, 0));
  desk_.settle();
  EXPECT_EQ(text(kEdLeadTime), "none");
  press(IDCANCEL);
}

TEST(ItemEditorLeadTime, TypedLeadTimes) {
  struct Case {
    const char* typed;
    std::optional<int> alarm;
  };
  // "12:30" loses its 12 hours and leaves 30 minutes, byte 31. "0" is byte 1, a lead time of no
  // minutes, which is not the same as none, 255. "4:01" is one minute too long and "3:75" has too
  // many minutes.
  const Case cases[] = {{"240", 241}, {"4:00", 241}, {"300", std::nullopt}, {"4:01", std::nullopt},
                        {"3:75", std::nullopt}, {"n", 255}, {"None", 255}, {"0", 1}, {"15", 16},
                        {"12:30", 31}, {"x", std::nullopt}};
  for (const Case& c : cases) {
    const std::optional<std::uint8_t> got = read_lead_time(c.typed);
    EXPECT_EQ(got ? std::optional<int>(*got) : std::nullopt, c.alarm) << c.typed;
  }
}

TEST(ItemEditorSupport, StepsAndKinds) {
  // The old position comes first, then the new one; 1 is up and 0 is down. From 100 to 0 is a step
  // up, because the control wraps at its end, and from 0 to 100 a step down.
  EXPECT_EQ(STEP_DIRECTION(100, 0, 0, 100), 1);
  EXPECT_EQ(STEP_DIRECTION(0, 100, 0, 100), 0);
  EXPECT_EQ(STEP_DIRECTION(40, 41, 0, 100), 1);
  EXPECT_EQ(STEP_DIRECTION(41, 40, 0, 100), 0);
  EXPECT_EQ(STEP_WRAPPED(9, true, 0, 9), 0);
  EXPECT_EQ(STEP_WRAPPED(0, false, 0, 9), 9);
  // The flag shifts the entries by one: kind 0x10 stands at index 2 without it and at index 1 with
  // it.
  EXPECT_EQ(COMBO_INDEX_FROM_KIND(0x10, false), 2);
  EXPECT_EQ(COMBO_INDEX_FROM_KIND(0x10, true), 1);
  EXPECT_EQ(COMBO_INDEX_FROM_KIND(0x40, false), 0);
  EXPECT_EQ(KIND_FROM_COMBO_INDEX(4, false), 8);
  EXPECT_EQ(KIND_FROM_COMBO_INDEX(0, true), 1);
}

TEST(ItemEditorDescription, StoredBytes) {
  struct Case {
    const char* name;
    std::string typed;
    int kind;
    char priority;
    bool is_private;
    std::optional<std::string> stored;
  };
  const std::string nine = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9";
  // 70 + 1 + 10 = 81 characters, over the 75 a line may hold, so it breaks at the blank, which is
  // dropped.
  const std::string long_line = std::string(70, 'a') + " bbbbbbbbbb";
  // Nine zero bytes are in each stored text, one for each line, used or not: "Lunch" is 5 + 9 =
  // 14. The tab fills up to column 8, so "a", 7 blanks and "b" make 9 + 9 = 18. The lengths are
  // given because a literal would end at its first zero, and "\000" is written with three digits
  // so that the digit after it stays a character.
  const Case cases[] = {
      {"plain", "Lunch", kAppointments, '4', false, std::string("Lunch\0\0\0\0\0\0\0\0\0", 14)},
      {"private", "Lunch", kAppointments, '4', true, std::string("*Lunch\0\0\0\0\0\0\0\0\0", 15)},
      {"already starred", "*Lunch", kAppointments, '4', true, std::string("*Lunch\0\0\0\0\0\0\0\0\0", 15)},
      {"task", "Report", kTasks, '7', false, std::string("7> Report\0\0\0\0\0\0\0\0\0", 18)},
      {"private task", "Report", kTasks, '7', true, std::string("7> *Report\0\0\0\0\0\0\0\0\0", 19)},
      {"soft wrap", "one\r\r\ntwo", kAppointments, '4', false, std::string("one\0two\0\0\0\0\0\0\0\0", 15)},
      {"nine lines", nine, kAppointments, '4', false, std::string("1\0002\0003\0004\0005\0006\0007\0008\0009\0", 18)},
      {"a tenth line", nine + "\r\n10", kAppointments, '4', false, std::nullopt},
      {"a long line broken at its blank", long_line, kAppointments, '4', false,
       std::string(70, 'a') + std::string("\0bbbbbbbbbb\0\0\0\0\0\0\0\0", 19)},
      {"a tab", "a\tb", kAppointments, '4', false, std::string("a       b\0\0\0\0\0\0\0\0\0", 18)},
  };
  for (const Case& c : cases) {
    std::size_t lost = 0;
    EXPECT_EQ(stored_description(c.typed, c.kind, c.priority, c.is_private, &lost), c.stored) << c.name;
    if (!c.stored) {
      // Nine digits and eight CR LF are 25 characters; the CR LF before the tenth line brings its
      // first character to offset 27.
      EXPECT_EQ(lost, nine.size() + 2) << c.name;
    }
  }
}

TEST_F(ItemEditorTest, ANewAppointmentWithAGuestReachesBothBooks) {
  open_new();
  set(kEdStartTime, "14:00");
  set(kEdEndTime, "15:00");
  type_description("Budget");
  TEST_AND_SET_BIT(session_.edit.item.guests, jones_);  // as the picker leaves EditGuests
  SendMessage(dlg_, WM_COMMAND, kEdGuestsChanged, 0);
  desk_.settle();
  // SMITH is in the guest set of his own new appointment, so adding JONES makes two.
  EXPECT_EQ(text(kEdGuestCount), "2 Guests");
  press(IDOK);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_, kEditorDone);
  EXPECT_EQ(day(smith_), "14:00+4 Budget");
  EXPECT_EQ(day(jones_), "14:00+4 Budget");
}

TEST_F(ItemEditorTest, ATimeChangeReplacesTheItemAndTellsTheGuest) {
  book_meeting();
  open_listed();
  set(kEdStartTime, "15:00");
  press(IDOK);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(day(smith_), "15:00+4 Review");
  // A new time replaces the item: JONES gets a notice about the old one beside the new
  // appointment.
  EXPECT_EQ(day(jones_), "notice CHANGED: Review, 15:00+4 Review");
}

TEST_F(ItemEditorTest, AGuestListChangedThroughPeopleStaysInPlace) {
  book_meeting();
  open_listed();
  // Set before the picker opens, so that its OK hands back a set that already contains BROWN.
  TEST_AND_SET_BIT(session_.edit.item.guests, brown_);
  press(kEdPeople);  // the picker keeps the set as it stands on OK
  HWND picker = FindWindow(nullptr, "Select Member or Group");
  ASSERT_TRUE(picker);
  desk_.post(picker, WM_COMMAND, 55, 0);
  desk_.settle();
  EXPECT_EQ(text(kEdGuestCount), "3 Guests");
  press(IDOK);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(day(brown_), "10:00+4 Review");
  // The guest list alone is saved in place; a replacement would have left a "CHANGED: " notice, as
  // the time change does.
  EXPECT_EQ(day(jones_), "10:00+4 Review") << "no notice";
  EXPECT_EQ(day(smith_), "10:00+4 Review");
}

TEST_F(ItemEditorTest, DeleteAsksAndRemovesTheItemEverywhere) {
  book_meeting();
  open_listed();
  press(kEdDelete);
  EXPECT_EQ(message(), "Attention: You are about to delete the selected entry. ");
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(day(smith_), "");
  // JONES's entry must begin with "notice": the appointment is gone from his book, but he is told
  // of it.
  EXPECT_EQ(day(jones_).rfind("notice", 0), 0u);
  EXPECT_FALSE(session_.edit.lock.held());
}

TEST_F(ItemEditorTest, ATaskStoresItsPriorityPrefixAndPrivateMarker) {
  open_new(kTasks);
  set(kEdEndTime, "7");
  type_description("Report");
  CheckDlgButton(dlg_, kEdPrivateBox, TRUE);
  press(IDOK);
  EXPECT_FALSE(desk_.running());
  // The 55 is no time: it is the character '7', the priority, in the minute's place. The star
  // stands behind the prefix.
  EXPECT_EQ(day(smith_, kTasks), "0:55+2 7> *Report");
  open_listed(kTasks);
  // The reopened editor takes prefix and star off the text and shows them as the priority field
  // and the private box.
  EXPECT_EQ(text(kEdDescription), "Report");
  EXPECT_EQ(text(kEdEndTime), "7");
  EXPECT_TRUE(IsDlgButtonChecked(dlg_, kEdPrivateBox));
  press(IDCANCEL);
}

TEST_F(ItemEditorTest, ABlankDescriptionBeepsAndAPastDateAnsweredNoStaysOpen) {
  open_new();
  press(IDOK);
  EXPECT_TRUE(desk_.running()) << "blank: a beep";
  type_description("Old");
  set(kEdStartDate, "3/3/25");
  press(IDOK);
  // No is a refusal: the editor stays open and the book stays empty. The date typed reads the same
  // with day or month first.
  EXPECT_EQ(message(IDNO), "WARNING: Date has passed.");
  EXPECT_TRUE(desk_.running());
  EXPECT_EQ(day(smith_), "");
  press(IDCANCEL);
}

TEST_F(ItemEditorTest, AnExistingItemRefusedAtThePastDateStaysItselfAndIsStoredOnce) {
  clock_.set(DosDateTime{{0, 0, 0, 9}, DosDate{11, 3, 2025}});  // the meeting lies in the past now
  // Saved through the engine directly, so no question about the past date comes up here.
  book_meeting();
  open_listed();
  set(kEdStartTime, "11:00");
  press(IDOK);
  EXPECT_EQ(message(IDNO), "WARNING: Date has passed.");
  ASSERT_TRUE(desk_.running()) << "refused: the editor stays";
  EXPECT_EQ(desk_.text(dlg_), "Appointments  (Modify)");
  // The second try must still know the item as an existing one. Had the refusal turned it into a
  // new item, the 10:00 appointment would be left beside the 11:00 one.
  press(IDOK);
  EXPECT_EQ(message(IDOK), "WARNING: Date has passed.");
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(day(smith_), "11:00+4 Review") << "one item, the old one replaced";
}

TEST_F(ItemEditorTest, OkNewKeepsOrClearsTheDescriptionAndGuests) {
  // With Yes the first item is stored at 14:00 and the kept text once more at 15:00. With No the
  // item of 16:00 is stored and the emptied editor is cancelled. That makes the three entries
  // JONES has at the end.
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "Yes" : "No");
    open_new();
    set(kEdStartTime, keep ? "14:00" : "16:00");
    type_description("Sync");
    TEST_AND_SET_BIT(session_.edit.item.guests, jones_);
    press(kEdOkNew);
    EXPECT_EQ(message(keep ? IDOK : IDNO), "Would you like to keep the Description and guest list?");
    ASSERT_TRUE(desk_.running());
    EXPECT_EQ(desk_.text(dlg_), "Appointments  (Create)");
    EXPECT_EQ(text(kEdDescription), keep ? "Sync" : "");
    // The kept guest list shows in the buffer itself, as the next save takes the guests from
    // there.
    EXPECT_EQ(TEST_BIT(session_.edit.item.guests.bits, jones_), keep);
    if (keep) {
      set(kEdStartTime, "15:00");
      press(IDOK);
    } else {
      press(IDCANCEL);
    }
    EXPECT_FALSE(desk_.running());
  }
  EXPECT_EQ(day(jones_), "14:00+2 Sync, 15:00+2 Sync, 16:00+2 Sync");
}

TEST_F(ItemEditorTest, ENotesLeaveOrStayAmongTheNewActivity) {
  for (const int button : {kEdOkDone, kEdOkActive}) {
    open_new(kENotes);
    type_description(button == kEdOkDone ? "Read" : "Active");
    press(button);
    EXPECT_FALSE(desk_.running());
    // Both buttons store the e-note; the result tells the caller which of the two was pressed.
    EXPECT_EQ(result_, button == kEdOkDone ? kEditorDone : kEditorActive);
  }
  EXPECT_EQ(day(smith_, kENotes).find("Read") != std::string::npos, true);
}

TEST_F(ItemEditorTest, ATenthLineKeepsTheEditorOpenAtTheFirstLostCharacter) {
  open_new();
  type_description("1\n2\n3\n4\n5\n6\n7\n8\n9\nten");
  press(IDOK);
  ASSERT_TRUE(desk_.running());
  const DWORD selection = static_cast<DWORD>(SendMessage(control(kEdDescription), EM_GETSEL, 0, 0));
  // Each line end counts as two characters in the edit: 9 digits and 9 times CR LF are 27.
  EXPECT_EQ(LOWORD(selection), 27) << "the caret before \"ten\"";
  EXPECT_EQ(day(smith_), "");
  press(IDCANCEL);
}

TEST_F(ItemEditorTest, AGuestWithoutCreateModifyCannotSave) {
  session_.client.guest_access = true;
  // These rights lack the one to create and modify, so the save is denied before anything is
  // written.
  session_.client.guest_rights = 0x0226;
  open_new();
  type_description("Not mine");
  press(IDOK);
  EXPECT_EQ(message(), "Function not allowed if logged on ");
  press(IDCANCEL);
  // The denial leaves the editor open, so it has to be cancelled before the book is read.
  EXPECT_EQ(day(smith_), "");
}

TEST_F(ItemEditorTest, APrivateItemUnderGuestAccessClosesSilentlyAndAHeldItemIsRefused) {
  // The leading star marks the item as private. Even with every right bit set below, guest access
  // does not open it.
  book_meeting("*Secret");
  session_.client.guest_access = true;
  session_.client.guest_rights = 0xFFFF;
  open_listed();
  EXPECT_FALSE(desk_.running()) << "closed without a word";
  session_.client.guest_access = false;
  auto other = install_.another_client();
  other->session.client.current_user = smith_;
  // Locked by a second client for the same user; the editor then gives its message and closes
  // without having shown the item.
  ASSERT_TRUE(LOCK_ITEM(other->session, *listed(), kTakeItemLock));
  open_listed();
  EXPECT_EQ(message(), "ACCESS DENIED: Data in use by another user. ");
  EXPECT_FALSE(desk_.running());
}

// Repeat chosen in the Repeat dialog: the indicator names it and the save makes the copies; "every 2 days,
// 5 times" is five copies.
TEST_F(ItemEditorTest, ARepeatFromTheRepeatDialogMakesItsCopies) {
  struct Case {
    const char* what;
    const char* start;
    int option, every, times;
    // The item itself counts too: weekly gives the 10th, 17th and 24th; every 2 days gives the
    // 10th and then the 12th, 14th, 16th, 18th and 20th.
    int items;  // SMITH's items from the 10th to the 31st
  } const cases[] = {
      {"weekly, twice", "9:00", kRepWeekly, 1, 2, 3},
      {"every 2 days, 5 times", "14:00", kRepDaily, 2, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open_new();
    set(kEdStartTime, c.start);
    type_description(c.what);
    desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(kEdRepeat), 0);
    desk_.settle();
    HWND repeat = FindWindow(nullptr, "Repeat");
    ASSERT_TRUE(repeat);
    desk_.post(repeat, WM_COMMAND, static_cast<WPARAM>(c.option), 0);
    desk_.settle();
    const bool daily = c.option == kRepDaily;
    SetDlgItemText(repeat, daily ? kRepEveryDays : kRepEveryWeeks, std::to_string(c.every).c_str());
    SetDlgItemText(repeat, daily ? kRepDaysTimes : kRepWeeksTimes, std::to_string(c.times).c_str());
    if (daily) {
      // The 16th is a Sunday. Both boxes are ticked so that the weekend days may take copies.
      CheckDlgButton(repeat, kRepSaturday, 1);
      CheckDlgButton(repeat, kRepSunday, 1);
    }
    desk_.post(repeat, WM_COMMAND, IDOK, 0);
    desk_.settle();
    EXPECT_FALSE(IsWindow(repeat));
    EXPECT_TRUE(shown(kEdRepeatShown));
    EXPECT_EQ(session_.edit.repeat.kind.get(), daily ? kRepeatEveryNDays : kRepeatWeekly);
    if (!daily) shoot("editor_repeat_weekly");
    press(IDOK);
    EXPECT_FALSE(desk_.running());
    DayList list;
    LOAD_ITEMS_IN_RANGE(session_, list, kAppointments, smith_, kToday, DosDate{31, 3, 2025}, DayRead{});
    int items = 0;
    for (int i = 0; i < list.size(); ++i) {
      std::vector<std::uint8_t> bytes(list[i].description_length);
      READ_ITEM_TEXT(session_, list[i].owner, list[i].description_offset, bytes, kAppointments);
      // Compares just the beginning, because the stored bytes go on with the zero bytes of the
      // other lines.
      if (std::string(bytes.begin(), bytes.end()).rfind(c.what, 0) == 0) ++items;
    }
    EXPECT_EQ(items, c.items);
  }
}

// Suggest: the first time at which SMITH and JONES are both free, from the editor; the item is booked then.
TEST_F(ItemEditorTest, SuggestBooksTheGuestsFirstCommonTime) {
  clock_.set(DosDateTime{{0, 0, 0, 8}, kToday});
  book_meeting("Busy");  // SMITH and JONES from 10:00 to 11:00
  open_new();
  type_description("Planning");
  TEST_AND_SET_BIT(session_.edit.item.guests, jones_);
  desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(kEdSuggest), 0);
  desk_.settle();
  HWND suggest = FindWindow(nullptr, "Suggest Appointment Time");
  ASSERT_TRUE(suggest);
  SetDlgItemText(suggest, kSugDuration, "1:30");
  // The duration is taken when its field loses the focus, so this has to be posted before the
  // search is started.
  desk_.post(suggest, WM_COMMAND, kSugDuration, MAKELONG(0, EN_KILLFOCUS));
  desk_.post(suggest, WM_COMMAND, kSugNext, 0);
  desk_.settle();
  // Between 9:00 and the meeting at 10:00 there is one hour, less than the 1:30 asked for. The
  // first time that fits both is at the meeting's end, 11:00.
  EXPECT_EQ(desk_.text(GetDlgItem(suggest, kSugFoundTime)).substr(0, 5), "11:00") << "09:00 is too short";
  desk_.post(suggest, WM_COMMAND, IDOK, 0);
  desk_.settle();
  EXPECT_EQ(time_shown(kEdStartTime), "11:00");
  EXPECT_EQ(time_shown(kEdEndTime), "12:30");
  press(IDOK);
  EXPECT_FALSE(desk_.running());
  // 11:00 to 12:30 is 6 quarters.
  EXPECT_EQ(day(jones_), "10:00+4 Busy, 11:00+6 Planning");
}

// Forward on another user's item, for a guest who may create and modify for its owner: the guests picked are
// invited to the owner's item.
TEST_F(ItemEditorTest, ForwardOnAnotherUsersItemInvitesForItsOwner) {
  book_meeting_of(jones_, "Plan");
  ASSERT_EQ(SET_ACCESS_RIGHTS(session_, smith_, jones_, kRightCreateModify), 1);
  // Takes the place of the picker dialog: it returns the set it was given with BROWN added, as if
  // he had been chosen and OK pressed.
  ui_.guest_picker = [this](const UserSet& picked) {
    UserSet more = picked;
    TEST_AND_SET_BIT(more, brown_);
    return std::optional<UserSet>(more);
  };
  open("GetApptDlg", kOpenForward, listed());
  EXPECT_EQ(desk_.text(dlg_), "Appointments  (Review/Forward)");
  press(IDCANCEL);
  EXPECT_FALSE(desk_.running());
  // The invitation does not wait for an OK: it stands although the editor was cancelled.
  EXPECT_EQ(day(brown_), "10:00+4 Plan") << "BROWN invited to JONES's item";
  EXPECT_EQ(day(jones_), "10:00+4 Plan");
}

TEST_F(ItemEditorTest, AGuestAnswersAndAttachesANoteOnAnotherUsersItem) {
  book_meeting_of(jones_, "Plan");
  open_listed();
  EXPECT_EQ(desk_.text(dlg_), "Appointments  (Review/Forward)");
  EXPECT_FALSE(enabled(kEdStartDate));
  press(kEdAnswerYes);
  // The answer is written at the press of the button; listed() reads it from the book while the
  // editor is still open.
  EXPECT_TRUE(listed()->flags & kItemAccepted);
  press(kEdAttach);
  // The description field now takes SMITH's note, and JONES's text moves to a field of its own.
  EXPECT_EQ(text(kEdDescriptionLabel), "Item  /  Attached Notes ");
  EXPECT_TRUE(shown(kEdOwnersDescription));
  type_description("I bring the figures");
  shoot("editor_attached_note");
  press(IDOK);
  EXPECT_FALSE(desk_.running());
  const ItemRecord* mine = listed();
  ASSERT_NE(mine, nullptr);
  // The note is stored through SMITH's record of the item; a nonzero offset shows that there is
  // one.
  EXPECT_NE(mine->answers_or_note_offset.get(), 0u) << "the note on SMITH's copy";
}

// Overlay lists the forms directory; a chosen form becomes the description and marks the item; Clear takes it away.
TEST_F(ItemEditorTest, OverlayLoadsAFormAndClearTakesItAway) {
  std::ofstream(install_.data + "/SALES.OVL") << "Client:     \r\nAmount: \r\n";
  client_.data_directory = install_.data;  // the forms directory when the program's has no forms
  open_new();
  ASSERT_TRUE(shown(kEdOverlay));
  desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(kEdOverlay), 0);
  desk_.settle();
  HWND files = FindWindow(nullptr, "Open Form");
  ASSERT_TRUE(files);
  EXPECT_EQ(desk_.text(GetDlgItem(files, 100)), "*.OVL");
  // Neither the extension nor the capitals are typed, and SALES.OVL is still found.
  SetDlgItemText(files, 100, "sales");
  desk_.post(files, WM_COMMAND, IDOK, 0);
  desk_.settle();
  EXPECT_FALSE(IsWindow(files));
  // The blanks behind "Client:" and the line ends must come through unchanged, as they make up the
  // form's layout.
  EXPECT_EQ(text(kEdDescription), "Client:     \r\nAmount: \r\n");
  EXPECT_TRUE(session_.edit.item.record.flags2 & kFormMark);

  desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(kEdOverlay), 0);
  desk_.settle();
  files = FindWindow(nullptr, "Open Form");
  ASSERT_TRUE(files);
  desk_.post(files, WM_COMMAND, static_cast<WPARAM>(kClearForm), 0);
  desk_.settle();
  EXPECT_EQ(text(kEdDescription), "");
  // Clear has to take both form marks off the record, or the emptied item would still count as a
  // form.
  EXPECT_FALSE(session_.edit.item.record.flags2 & (kFormMark | kFormStarMark));
  press(IDCANCEL);
  // Answers a box that may be up after the cancel; its text is not checked.
  message();
}

TEST_F(ItemEditorTest, TheThreeTemplatesAsTheyOpen) {
  struct Case {
    int kind;
    const char* golden;
  };
  for (const Case& c : {Case{kAppointments, "appointment_create.txt"}, Case{kTasks, "task_create.txt"},
                        Case{kENotes, "enote_create.txt"}}) {
    open_new(c.kind);
    ASSERT_TRUE(dlg_);
    const std::string path = std::string(MRV_SOURCE_DIR) + "/win/shell/editor/golden/" + c.golden;
    const std::string tree = dump_window_tree(dlg_);
    // With this variable set the golden files are written anew and nothing is compared, so such a
    // run cannot fail on a changed template.
    if (std::getenv("MRV_UPDATE_GOLDEN")) {
      std::ofstream(path) << tree;
    } else {
      std::ifstream in(path);
      std::stringstream golden;
      golden << in.rdbuf();
      EXPECT_EQ(tree, golden.str()) << path;
    }
    shoot(std::string("editor_") + c.golden);
    press(IDCANCEL);
  }
}

TEST_F(ItemEditorTest, ATimeChangeOfASeriesMemberAnsweredYesMovesTheLaterCopies) {
  book_daily_series({smith_, jones_});
  open_listed();
  set(kEdStartTime, "14:00");
  press(IDOK);
  // The date is unchanged, so the item is still a member of its series and the question comes up;
  // Enter answers Yes.
  EXPECT_EQ(message(IDOK), "Affect repeated copies?");
  EXPECT_FALSE(desk_.running());
  std::string hours;
  for (int d : {10, 11, 12}) {
    DayList list;
    const DosDate date{static_cast<std::uint8_t>(d), 3, 2025};
    LOAD_ITEMS_IN_RANGE(session_, list, kAppointments, jones_, date, date, DayRead{});
    for (int i = 0; i < list.size(); ++i)
      if (!(list[i].flags & kItemNotice)) hours += std::to_string(list[i].start_hour) + " ";
  }
  // One live item on each of the three days, at 14:00. The notices of the change are left out of
  // the count.
  EXPECT_EQ(hours, "14 14 14 ");
}

// A later copy of a series keeps the first item's last date in its record; its disabled "To:" shows its own day.
TEST_F(ItemEditorTest, ALaterCopyOfASeriesEndsOnItsOwnDay) {
  book_daily_series({smith_});
  const DosDate later{12, 3, 2025};
  session_.client.item_kind = kAppointments;
  LOAD_ITEMS_IN_RANGE(session_, list_, kAppointments, smith_, later, later, DayRead{});
  ASSERT_EQ(list_.size(), 1);
  ASSERT_EQ(list_[0].second_date, kToday) << "the copy keeps the first item's last date";
  open("GetApptDlg", kOpenItem, &list_[0]);
  EXPECT_EQ(text(kEdStartDate), FORMAT_DATE_TEXT(session_.intl, later));
  // The record's last date, the 10th, lies before the copy's own day, the 12th. Shown as it stands
  // it would put the end before the start.
  EXPECT_EQ(text(kEdEndDate), FORMAT_DATE_TEXT(session_.intl, later));
  EXPECT_FALSE(enabled(kEdEndDate));
  press(IDCANCEL);
}

// The up-downs: the start date moves the item (a mark whole), past the installed range they beep and keep the
// date, the end time never goes before the start or past midnight, a task's priority wraps from 9 to 0.
TEST_F(ItemEditorTest, UpDownsStopAtTheRangeAndKeepTheEndAfterTheStart) {
  // The low word names the control and the high word gives its new position. The editor finds the
  // direction by comparing it with the last one, so after 0 a 1 is a step up and a 100 a step
  // down.
  const auto step = [this](int id, int position) {
    desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(id, position));
    desk_.settle();
  };
  const auto date_text = [this](const DosDate& d) { return FORMAT_DATE_TEXT(session_.intl, d); };
  open_new();
  step(kEdStepStartDate, 1);
  EXPECT_EQ(session_.edit.item.record.date, (DosDate{11, 3, 2025}));
  EXPECT_EQ(session_.edit.item.record.second_date, (DosDate{11, 3, 2025}));
  DosDate last = kToday;
  // The next day is tried before it is accepted, so the loop ends with the last valid day in
  // "last".
  for (DosDate next = last; INCREMENT_DATE(next), IS_VALID_DATE(session_.range, next);) last = next;
  set(kEdStartDate, date_text(last));
  step(kEdStepStartDate, 2);
  EXPECT_EQ(session_.edit.item.record.date, last) << "the range's last day";
  EXPECT_EQ(text(kEdStartDate), date_text(last));
  set(kEdStartTime, "23:30");
  step(kEdStepEndTime, 1);
  EXPECT_EQ(time_shown(kEdEndTime), "00:00") << "23:30 to midnight";
  step(kEdStepEndTime, 2);
  EXPECT_EQ(time_shown(kEdEndTime), "00:00") << "never past midnight";
  // Three steps down, the last one across the wrap from 0 to 100. There is one quarter between
  // midnight and 23:45, the earliest end for a start at 23:30, so the others change nothing.
  step(kEdStepEndTime, 1);
  step(kEdStepEndTime, 0);
  step(kEdStepEndTime, 100);
  EXPECT_EQ(time_shown(kEdEndTime), "23:45") << "never at or before the start";
  EXPECT_EQ(session_.edit.item.record.duration, 1);
  press(IDCANCEL);

  open_new();
  SendMessage(control(kEdKindCombo), CB_SETCURSEL, 2, 0);  // Vacation
  // CB_SETCURSEL sends no notice of its own, so the change of selection is posted by hand.
  desk_.post(dlg_, WM_COMMAND, kEdKindCombo, MAKELONG(0, CBN_SELCHANGE));
  desk_.settle();
  set(kEdEndDate, date_text(DosDate{12, 3, 2025}));
  step(kEdStepStartDate, 1);
  EXPECT_EQ(session_.edit.item.record.date, (DosDate{11, 3, 2025}));
  // From the 10th to the 12th becomes the 11th to the 13th: the last day moves with the first and
  // the length stays.
  EXPECT_EQ(session_.edit.item.record.second_date, (DosDate{13, 3, 2025})) << "the three days moved whole";
  step(kEdStepEndDate, 0);
  // From 0 to 100 is a step down across the wrap, and 99 is one more.
  step(kEdStepEndDate, 100);
  step(kEdStepEndDate, 99);
  EXPECT_EQ(session_.edit.item.record.second_date, (DosDate{11, 3, 2025})) << "the end stops at the start";
  press(IDCANCEL);

  open_new(kTasks);
  set(kEdEndTime, "9");
  step(kEdStepEndTime, 1);
  EXPECT_EQ(text(kEdEndTime), "0");
  press(IDCANCEL);
}

// A series member moved to another date leaves its series: no question about the copies, its series marks
// and serial gone, the other copies as they were.
TEST_F(ItemEditorTest, ASeriesMemberMovedToAnotherDateLeavesTheSeries) {
  book_daily_series({smith_});
  open_listed();
  set(kEdStartDate, FORMAT_DATE_TEXT(session_.intl, DosDate{20, 3, 2025}));
  press(IDOK);
  // An empty text means that no box was up: with its series flag gone the item is saved as a
  // single one.
  EXPECT_EQ(message(), "") << "no question about the copies";
  EXPECT_FALSE(desk_.running());
  std::string seen;
  std::map<int, int> serials;
  for (int d : {10, 11, 12, 20}) {
    DayList list;
    const DosDate date{static_cast<std::uint8_t>(d), 3, 2025};
    LOAD_ITEMS_IN_RANGE(session_, list, kAppointments, smith_, date, date, DayRead{});
    for (int i = 0; i < list.size(); ++i) {
      seen += std::to_string(d) + ((list[i].flags2 & kItem2Series) ? " series, " : " alone, ");
      serials[d] = list[i].serial.get();
    }
  }
  // The 10th does not appear: the member was moved, not copied.
  EXPECT_EQ(seen, "11 series, 12 series, 20 alone, ");
  EXPECT_EQ(serials[11], serials[12]);
  EXPECT_NE(serials[20], serials[11]) << "not the series' serial";
}

// A move into a full day is refused before anything is removed: the item stays where it was, in both books.
TEST_F(ItemEditorTest, AMoveIntoAFullDayLosesNothing) {
  book_meeting("Review");
  const DosDate full{12, 3, 2025};
  for (int i = 0; i < kMaxDayItems; ++i) {
    NewItem n;
    n.owner = static_cast<std::uint16_t>(smith_);
    n.date = n.second_date = n.first_date = full;
    // At 8:00 for one quarter, clear of the meeting at 10:00, so it is the full day and not a
    // conflict in time that refuses the move.
    n.start_hour = 8;
    n.duration = 1;
    ASSERT_EQ(ADD_ITEM_TO_BOOK(session_, n).status, AddStatus::kAdded);
  }
  open_listed();
  set(kEdStartDate, FORMAT_DATE_TEXT(session_.intl, full));
  press(IDOK);
  EXPECT_EQ(message(), " Sorry Appointment book full ");
  EXPECT_TRUE(desk_.running()) << "the editor stays on the item";
  press(IDCANCEL);
  // The meeting is still in both books, which shows that the old item was not removed before the
  // new one had its place.
  EXPECT_EQ(day(smith_), "10:00+4 Review");
  EXPECT_EQ(day(jones_), "10:00+4 Review");
}

TEST_F(ItemEditorTest, AHolidayOverAnotherMarkIsRefusedAndTheEditorStays) {
  for (const int index : {1, 2}) {  // Holiday, then Vacation over it
    open_new();
    SendMessage(control(kEdKindCombo), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    desk_.post(dlg_, WM_COMMAND, kEdKindCombo, MAKELONG(0, CBN_SELCHANGE));
    desk_.settle();
    // A mark covers its whole day, and its times are fixed: 00:00 to 23:45 is 23 * 4 + 3 = 95
    // quarters, the "+95" at the end.
    EXPECT_EQ(time_shown(kEdStartTime), "00:00");
    EXPECT_EQ(time_shown(kEdEndTime), "23:45");
    EXPECT_FALSE(enabled(kEdStartTime));
    EXPECT_TRUE(enabled(kEdEndDate)) << "a mark's last day";
    type_description(index == 1 ? "Fair" : "Away");
    press(IDOK);
    if (index == 1) {
      EXPECT_FALSE(desk_.running());
      continue;
    }
    // The overlap is found before anything is written, so the Holiday stays alone in the book and
    // the editor waits for another date or a cancel.
    EXPECT_EQ(message().rfind(" Sorry, you may not overlap this with ", 0), 0u);
    EXPECT_TRUE(desk_.running());
    press(IDCANCEL);
  }
  EXPECT_EQ(day(smith_), "0:00+95 Fair");
}

// A day mark's "Month" picks its whole range on the yearly navigator, whichever navigator the user chose; a
// range dragged backwards comes back with its start first.
TEST_F(ItemEditorTest, TheMonthButtonPicksAVacationsRangeOnTheYearlyNavigator) {
  // A choice other than the yearly navigator, to show that a day mark does not follow it.
  client_.shell.display.navigator = 0;
  open_new();
  SendMessage(control(kEdKindCombo), CB_SETCURSEL, 2, 0);  // Vacation
  desk_.post(dlg_, WM_COMMAND, kEdKindCombo, MAKELONG(0, CBN_SELCHANGE));
  desk_.settle();
  press(kEdMonth);
  HWND nav = FindWindow(nullptr, "Yearly Navigator");
  ASSERT_TRUE(nav);
  const views::YearNavigatorState* s = views::year_navigator_state(nav);
  ASSERT_TRUE(s);
  // Gives the middle of a day's cell in March, the third area counted from 0. The weekday of the
  // 1st shifts the days along the first row.
  auto day = [&](int d) {
    const RECT cell = views::YEAR_CELL_RECT(s->areas[2], 8 + GET_WEEKDAY(DosDate{1, 3, 2025}) + d - 1);
    return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  };
  // Dragged from the 24th back over the 18th to the 12th, so the press is the later end of the
  // range.
  desk_.press(nav, day(24));
  desk_.move_mouse(nav, day(18));
  desk_.release(nav, day(12));
  desk_.settle();
  EXPECT_FALSE(IsWindow(nav));
  EXPECT_EQ(text(kEdStartDate), FORMAT_DATE_TEXT(session_.intl, DosDate{12, 3, 2025}));
  EXPECT_EQ(text(kEdEndDate), FORMAT_DATE_TEXT(session_.intl, DosDate{24, 3, 2025}));
  press(IDCANCEL);
}

}  // namespace
}  // namespace mrv::shell

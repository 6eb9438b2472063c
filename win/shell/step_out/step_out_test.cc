// Stepping out from the panel's in/out button, checked in the bytes of the user's directory entry and in his
// book: the return time shown at opening, the field's checks (also when OK comes straight from the field),
// booking only when asked, Cancel, the reason's length and character set, and a guest's limits.
#include <array>
#include <optional>
#include <string>

#include "platform/win/win16.h"
#include "store/books/book_check.h"
#include "store/books/book_reader.h"
#include "store/books/book_writer.h"
#include "store/items/add_item.h"
#include "store/directory/dir_format.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/users/activity_file.h"
#include "store/users/system_activity.h"
#include "win/shell/program/client_fixture.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

// The clock and the items share this date, so a booking for "today" is found again whatever day
// the test runs.
constexpr DosDate kToday{10, 3, 2025};

class StepOutTest : public ClientTest {
 protected:
  // The user must exist before start_list logs in with "/U smith".
  StepOutTest() { smith_ = install_.add("SMITH"); }
  void start_list() {
    write_ini("Marovane", "DefaultScreen", "list");
    // An iTime of 1 asks Windows for the 24-hour clock, the form in which these tests type their
    // times.
    WriteProfileString("intl", "iTime", "1");
    start("/U smith");
    ASSERT_TRUE(desk_.running());
    ASSERT_TRUE(client_);
  }
  // Null when no such dialog is open, so the tests use it both to get the window and to see that
  // it has closed.
  HWND dialog() { return FindWindow(nullptr, "Reason For Stepping Out"); }
  // The user is in; at the given time he presses the in/out button.
  HWND press_at(int hour, int minute) {
    // The button toggles, so the user is first put back in. Without this a second press, after an
    // earlier case left him out, would bring him in and open no dialog.
    SET_USER_NOTIFY_BITS(install_.session, smith_, kUserIsIn);
    // The time part is filled from its small end: the minute comes third and the hour fourth.
    clock_.set(DosDateTime{{0, 0, static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(hour)}, kToday});
    desk_.post(client_->button_panel, WM_COMMAND, 2806, 0);
    desk_.settle();
    return dialog();
  }
  bool is_in() { return GET_USER_NOTIFY_BITS(install_.session, smith_) & kUserIsIn; }
  // Reads the 42 bytes back from the place where confirm writes them, so the tests see what was
  // stored and not what the dialog held.
  std::array<std::uint8_t, 42> in_out_record() {
    std::array<std::uint8_t, 42> bytes{};
    READ_DIR_FIELD(install_.session, dosfs::Handle{}, GET_USER_DIR_ID(install_.session, smith_),
                   offsetof(DirEntry, in_out), bytes);
    return bytes;
  }
  // Refills the one `list_` on each call and returns a reference to it. A count from before an
  // action has to be copied out, as `before` is in the first test.
  DayList& todays_items() {
    LOAD_ITEMS_IN_RANGE(install_.session, list_, kAppointments, smith_, kToday, kToday, DayRead{});
    return list_;
  }
  int smith_ = 0;
  DayList list_;
};

TEST_F(StepOutTest, TheReturnTimeItsChecksAndTheBooking) {
  start_list();
  struct Case {
    int hour, minute;
    int shown_hour, shown_minute;  // the return time at opening
    std::optional<std::string> typed;  // typed into the field, then Enter from the field
    bool leave_field;            // Tab out of the field before Enter
    bool book;
    int start_slot, duration;    // the booked appointment, when booked
    int back_hour, back_minute;  // the return time in the record
  };
  // A start of 10:07 rounds to slot 40. The hour offered is 4 slots, midnight is 96 - 40 = 56
  // slots away, and a time not after the start gives 1 slot, so 10:15. 23:20 starts in slot 93
  // with 3 slots left.
  const Case cases[] = {
      {10, 7, 11, 0, std::nullopt, false, true, 40, 4, 11, 0},
      {10, 7, 11, 0, std::nullopt, false, false, 0, 0, 11, 0},
      {10, 7, 11, 0, "0:00", true, true, 40, 56, 0, 0},
      {10, 7, 11, 0, "10:00", true, true, 40, 1, 10, 15},
      {10, 7, 11, 0, "9:00", false, true, 40, 1, 10, 15},    // confirmed from the field: checked all the same
      {23, 20, 0, 0, std::nullopt, false, true, 93, 3, 0, 0},  // an hour would run past midnight
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.hour) + ":" + std::to_string(c.minute) + " " + c.typed.value_or("-");
    // Bookings of earlier cases stay in the book, so the count is compared with the one taken just
    // before.
    const int before = todays_items().size();
    HWND dlg = press_at(c.hour, c.minute);
    ASSERT_TRUE(dlg) << label;
    EXPECT_EQ(desk_.text(GetDlgItem(dlg, 100)),
              client_->peers.format_time_short(make_hour_minute(c.shown_hour, c.shown_minute)))
        << label;
    desk_.type("Dentist");
    if (c.book) desk_.send(GetDlgItem(dlg, 120), BM_SETCHECK, 1, 0);
    if (c.typed) {
      SetFocus(GetDlgItem(dlg, 100));
      SetDlgItemText(dlg, 100, c.typed->c_str());
      if (c.leave_field) {
        // Tab makes the field lose the focus and so runs the check there. In the case without it,
        // OK goes straight to the dialog and confirm has to run the check.
        desk_.key(VK_TAB);
        desk_.settle();
      }
    }
    desk_.post(dlg, WM_COMMAND, IDOK, 0);
    desk_.settle();
    EXPECT_FALSE(dialog()) << label;
    EXPECT_FALSE(is_in()) << label;
    auto record = in_out_record();
    EXPECT_EQ(record[0], c.back_minute) << label;
    EXPECT_EQ(record[1], c.back_hour) << label;
    // The text is read up to the first zero byte, so this also shows that the reason is ended
    // inside the record.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 2)), "Dentist") << label;
    DayList& items = todays_items();
    ASSERT_EQ(items.size(), before + (c.book ? 1 : 0)) << label;
    if (c.book) {
      bool found = false;
      for (int i = 0; i < items.size(); ++i) {
        const ItemRecord& r = items[i];
        // Start times are compared as quarter-hour slots: 23:15 is 23 * 4 + 1 = 93. The list also
        // holds earlier cases' items, so a match may sit at any index.
        if (r.start_hour * 4 + r.start_minute / 15 == c.start_slot && r.duration == c.duration) found = true;
      }
      EXPECT_TRUE(found) << label;
    }
  }
  // After all bookings the book file itself is checked, and an empty list is expected.
  EXPECT_EQ(check_book_file(install_.session, smith_, kAppointments), std::vector<std::string>{});
}

// A return time that is no time is refused where it is typed (a beep, the field keeps it and the focus), and OK
// books nothing until it is put right; never the time shown before, silently.
TEST_F(StepOutTest, AReturnTimeThatIsNoTimeIsRefusedNotReplaced) {
  start_list();
  // A word, an hour and minute both out of range, and a good hour with a bad minute.
  for (const char* bad : {"25:99", "later", "12:75"}) {
    HWND dlg = press_at(10, 7);
    ASSERT_TRUE(dlg) << bad;
    desk_.type("Dentist");
    HWND field = GetDlgItem(dlg, 100);
    SetFocus(field);
    SetDlgItemText(dlg, 100, bad);
    // Emptied here, so what is found after Tab comes from the refusal and not from opening or
    // typing.
    desk_.clear_journal();
    desk_.key(VK_TAB);
    desk_.settle();
    EXPECT_FALSE(desk_.journal().empty()) << bad << ": the refusal is heard";
    EXPECT_EQ(GetFocus(), field) << bad;
    EXPECT_EQ(desk_.text(field), bad);
    // The bad text is still in the field. confirm runs the check again and returns before it
    // reaches the record or EndDialog.
    desk_.post(dlg, WM_COMMAND, IDOK, 0);
    desk_.settle();
    EXPECT_TRUE(dialog()) << bad << ": OK waits for a time";
    SetDlgItemText(dlg, 100, "12:00");
    desk_.post(dlg, WM_COMMAND, IDOK, 0);
    desk_.settle();
    EXPECT_FALSE(dialog()) << bad;
    auto record = in_out_record();
    EXPECT_EQ(record[1], 12) << bad;
    EXPECT_EQ(record[0], 0) << bad;
  }
}

TEST_F(StepOutTest, CancelWritesNothingAndTheUserIsInAgain) {
  start_list();
  const auto before = in_out_record();
  HWND dlg = press_at(10, 7);
  ASSERT_TRUE(dlg);
  EXPECT_FALSE(is_in()) << "out while he says why";
  desk_.type("Lunch");
  // The box is checked to show that Cancel skips the booking too, even when one was asked for.
  desk_.send(GetDlgItem(dlg, 120), BM_SETCHECK, 1, 0);
  // Escape reaches the dialog as IDCANCEL, which ends it with 0; STEP_IN_OR_OUT then sets the user
  // in again.
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(dialog());
  EXPECT_TRUE(is_in());
  EXPECT_EQ(in_out_record(), before);
  EXPECT_EQ(todays_items().size(), 0);
}

TEST_F(StepOutTest, AReasonOfThirtyNineCharactersFillsTheRecordAndIsStoredInTheDosSet) {
  start_list();
  HWND dlg = press_at(9, 0);
  ASSERT_TRUE(dlg);
  // The field takes 39 of the 45 characters. They fill bytes 2 to 40 and leave byte 41 as the
  // closing zero.
  desk_.type(std::string(45, 'R'));
  desk_.post(dlg, WM_COMMAND, IDOK, 0);
  desk_.settle();
  auto record = in_out_record();
  for (int i = 2; i < 41; ++i) EXPECT_EQ(record[i], 'R') << i;
  EXPECT_EQ(record[41], 0);

  dlg = press_at(9, 0);
  ASSERT_TRUE(dlg);
  SetDlgItemText(dlg, 110, "Caf\xE9");  // Windows text: e acute
  desk_.post(dlg, WM_COMMAND, IDOK, 0);
  desk_.settle();
  record = in_out_record();
  EXPECT_EQ(record[5], 0x82) << "e acute in code page 437";
  // The record before held 39 letters. A zero right after the new text shows that all 42 bytes are
  // written, not just the reason.
  EXPECT_EQ(record[6], 0);
}

TEST_F(StepOutTest, AGuestWithTheAnswerRightStepsOutButBooksOnlyWithTheCreateRight) {
  start_list();
  client_->shell.session.client.guest_access = true;
  // This value and the 0x0062 below differ in bit 0x40 alone, and that bit is what turns the box
  // from disabled to enabled.
  client_->shell.session.client.guest_rights = 0x0022;
  HWND dlg = press_at(10, 7);
  ASSERT_TRUE(dlg);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 120)));
  desk_.type("Away");
  // BM_SETCHECK marks even a disabled box, so this reaches confirm's test for the enabled state.
  desk_.send(GetDlgItem(dlg, 120), BM_SETCHECK, 1, 0);
  desk_.post(dlg, WM_COMMAND, IDOK, 0);
  desk_.settle();
  EXPECT_EQ(in_out_record()[1], 11) << "the record is written";
  EXPECT_EQ(todays_items().size(), 0) << "nothing booked";

  client_->shell.session.client.guest_rights = 0x0062;
  dlg = press_at(10, 7);
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 120)));
  desk_.send(GetDlgItem(dlg, 120), BM_SETCHECK, 1, 0);
  desk_.post(dlg, WM_COMMAND, IDOK, 0);
  desk_.settle();
  EXPECT_EQ(todays_items().size(), 1);
}

TEST_F(StepOutTest, AFullDayIsNotBookedButTheUserIsToldAndTheRecordWritten) {
  // Fills the day to its limit before the client starts. The items may share one quarter hour,
  // since the limit is on their number and not on free time.
  for (int i = 0; i < kMaxDayItems; ++i) {
    NewItem n;
    n.owner = smith_;
    n.date = n.second_date = n.first_date = kToday;
    n.start_hour = 8;
    n.duration = 1;
    n.serial = NEXT_ITEM_SERIAL(install_.session, smith_);
    ASSERT_EQ(ADD_ITEM_TO_BOOK(install_.session, n).status, AddStatus::kAdded) << i;
  }
  start_list();
  HWND dlg = press_at(10, 7);
  ASSERT_TRUE(dlg);
  desk_.type("Dentist");
  desk_.send(GetDlgItem(dlg, 120), BM_SETCHECK, 1, 0);
  desk_.post(dlg, WM_COMMAND, IDOK, 0);
  desk_.settle();
  // The message comes up from within book, before confirm has written the record. The record is
  // therefore looked at after the message is closed.
  HWND told = GetActiveWindow();
  ASSERT_TRUE(told);
  EXPECT_NE(told, dlg);
  EXPECT_EQ(desk_.text(GetDlgItem(told, 100)), " Sorry Appointment book full ");
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_FALSE(dialog());
  EXPECT_EQ(in_out_record()[1], 11);
  EXPECT_EQ(todays_items().size(), kMaxDayItems);
}

}  // namespace
}  // namespace mrv::shell

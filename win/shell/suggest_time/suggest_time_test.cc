// Suggest Appointment Time: the walk through its searches over made-up busy days (weekends stepped over in both
// directions, Next through a day and past the last date, Back to the first date, the length of 0:20, the
// fields' rules), and the dialog itself over a fixture installation whose guest is busy: the opening values,
// a suggestion shown, OK moving the edited item for the length searched, Cancel and OK after a reset moving
// nothing, a refused field keeping its last good value.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "store/base/bitmap.h"
#include "store/books/edit_buffer.h"
#include "store/dates/calendar.h"
#include "store/dates/time_rounding.h"
#include "store/items/save_item.h"
#include "store/users/groups.h"
#include "tests/new_appointment.h"
#include "win/shell/program/client_state_fixture.h"
#include "win/shell/suggest_time/suggest_search.h"
#include "win/shell/suggest_time/suggest_time.h"
#include "win/shell/suggest_time/suggest_time_controls.h"

namespace mrv::shell {
namespace {

// Monday 10 March 2025; the Friday, Saturday and Sunday of that week are the 14th to the 16th.
constexpr DosDate kMonday{10, 3, 2025};
// A day of March 2025, the month in which the whole walk takes place.
DosDate march(int day) { return DosDate{static_cast<std::uint8_t>(day), 3, 2025}; }

// A busy map source that looks at the day of the month alone, so tests must stay within one month.
// Days without an entry are wholly free.
class Days : public BusyMapSource {
 public:
  SlotMap day_busy_map(const DosDate& day) override {
    // Counted so that a test can put a limit on how many days a search looks at.
    ++reads;
    const auto found = busy.find(day.day);
    return found == busy.end() ? SlotMap{} : found->second;
  }
  void busy_all_day(int day) {
    SlotMap m{};
    SET_SLOTS(m.bits, 0, kSlotsPerDay);
    busy[day] = m;
  }
  std::map<int, SlotMap> busy;  // by day of March
  int reads = 0;
};

// Day and time in one string, such as "10 09:15", so that one comparison checks both; "none"
// stands for no suggestion.
std::string text(const std::optional<FreeTime>& t) {
  if (!t) return "none";
  char s[24];
  std::snprintf(s, sizeof s, "%d %02d:%02d", t->date.day, t->time >> 8, t->time & 0xFF);
  return s;
}

// Runs SuggestSearch on the real find_free_time, with Days in place of stored appointments and the
// moment fixed at Monday 0:00.
class Walk : public ::testing::Test {
 protected:
  // days_ is declared after search_ and so is built later. That works because the callback reaches
  // it through this, and no search runs during construction.
  SuggestSearch search_{kMonday, [this](const FreeTimeRequest& r) {
                          return find_free_time(r, days_, SearchMoment{kMonday, 0, ClientFlavour::kWindows});
                        }};
  Days days_;
};

TEST_F(Walk, OpensOnAWeekFromTodayNineToFiveForHalfAnHour) {
  EXPECT_EQ(search_.first_date(), kMonday);
  EXPECT_EQ(search_.earliest_date(), kMonday);
  EXPECT_EQ(search_.latest_date(), march(17));
  EXPECT_EQ(search_.daily_start(), make_hour_minute(9, 0));
  EXPECT_EQ(search_.latest_end(), make_hour_minute(17, 0));
  EXPECT_EQ(search_.duration(), make_hour_minute(0, 30));
  // 0:30 is two quarter hours.
  EXPECT_EQ(search_.length(), 2);
  EXPECT_TRUE(search_.fresh());
  EXPECT_FALSE(search_.suggestion());
}

TEST_F(Walk, WeekendDaysNotAllowedAreSteppedOver) {
  struct Case {
    const char* what;
    bool saturday, sunday;
    const char* found;
  } const cases[] = {
      {"neither", false, false, "17 09:00"},
      {"Saturday", true, false, "15 09:00"},
      {"Sunday", false, true, "16 09:00"},
  };
  for (const Case& c : cases) {
    days_.busy.clear();
    // With Monday to Friday full, the first free day is Saturday the 15th. Allowing neither
    // weekend day must therefore lead to Monday the 17th, which is still inside the range as its
    // latest date.
    for (int d = 10; d <= 14; ++d) days_.busy_all_day(d);
    search_.set_weekend(c.saturday, c.sunday);
    // Puts the walk back at Monday the 10th and drops the suggestion left by the case before.
    search_.reset();
    EXPECT_EQ(search_.press_next(), SuggestSearch::Outcome::kShown) << c.what;
    EXPECT_EQ(text(search_.suggestion()), c.found) << c.what;
    EXPECT_FALSE(search_.fresh()) << c.what;
  }
}

TEST_F(Walk, NextWalksTheDayByQuarterHoursThenTheNextDaysAndStartsOverPastTheLastDate) {
  search_.set_latest_date(march(11));
  ASSERT_EQ(search_.press_next(), SuggestSearch::Outcome::kShown);
  EXPECT_EQ(text(search_.suggestion()), "10 09:00");
  std::vector<std::string> seen;  // 30 more starts on Monday (09:15 to 16:30), 31 on Tuesday
  // A half hour between 9:00 and 17:00 can start at 31 quarter hours, 9:00 to 16:30. The press
  // above took the first one on Monday, which leaves 30 there and 31 on Tuesday, 61 in all.
  for (int i = 0; i < 61; ++i) {
    ASSERT_EQ(search_.press_next(), SuggestSearch::Outcome::kShown) << i;
    seen.push_back(text(search_.suggestion()));
  }
  EXPECT_EQ(seen[0], "10 09:15");
  EXPECT_EQ(seen[29], "10 16:30") << "the last start that ends by 17:00";
  EXPECT_EQ(seen[30], "11 09:00") << "then the next day at the daily start";
  EXPECT_EQ(seen.back(), "11 16:30");
  EXPECT_EQ(search_.press_next(), SuggestSearch::Outcome::kConflict) << "past the last date";
  // Running out must leave the same state as a reset: no suggestion, the first date, the daily
  // start, and a new search on the next press.
  EXPECT_FALSE(search_.suggestion());
  EXPECT_EQ(search_.earliest_date(), kMonday);
  EXPECT_EQ(search_.earliest_start(), make_hour_minute(9, 0));
  EXPECT_TRUE(search_.fresh());
  EXPECT_EQ(search_.press_next(), SuggestSearch::Outcome::kShown);
  EXPECT_EQ(text(search_.suggestion()), "10 09:00") << "and starts over at the first date";
}

TEST_F(Walk, BackGoesADayBackToTheFirstDateAndOverWeekendsWithoutLooping) {
  search_.set_first_date(march(13));
  search_.set_latest_date(march(20));
  days_.busy_all_day(13);
  days_.busy_all_day(14);
  // Back has no suggestion to go back from yet, so it searches forward from the 13th just as Next
  // would.
  EXPECT_EQ(search_.press_back(), SuggestSearch::Outcome::kShown) << "fresh: a new search";
  EXPECT_EQ(text(search_.suggestion()), "17 09:00") << "Thursday and Friday full, the weekend stepped over";
  EXPECT_EQ(search_.press_next(), SuggestSearch::Outcome::kShown);
  EXPECT_EQ(text(search_.suggestion()), "17 09:15");
  // Taken before the step so that the limit below counts the reads of this one Back alone.
  const int reads = days_.reads;
  EXPECT_EQ(search_.press_back(), SuggestSearch::Outcome::kStartedOver)
      << "Sunday and Saturday refused, Friday and Thursday full: before the first date";
  // Going back from Monday meets refused weekend days and then full days, from which a forward
  // search could land on Monday again. The limit catches a walk that keeps bouncing between them.
  EXPECT_LT(days_.reads - reads, 10);
  EXPECT_FALSE(search_.suggestion());
  EXPECT_EQ(search_.earliest_date(), march(13));
  // Frees Friday while Thursday stays full. The walk has started over at the 13th, so the next
  // search finds Friday at 9:00.
  days_.busy.erase(14);
  EXPECT_EQ(search_.press_next(), SuggestSearch::Outcome::kShown);
  EXPECT_EQ(text(search_.suggestion()), "14 09:00");
  // Moves on to a later start on Friday, so that the Back below has something to undo. It goes to
  // Thursday, finds it full, and the search forward from there gives Friday at 9:00 again.
  EXPECT_EQ(search_.press_next(), SuggestSearch::Outcome::kShown);
  EXPECT_EQ(search_.press_back(), SuggestSearch::Outcome::kShown);
  EXPECT_EQ(text(search_.suggestion()), "14 09:00") << "the first time from Thursday on";
}

TEST_F(Walk, ABusyHourIsWalkedAroundAndTwentyMinutesSearchTwoQuarterHours) {
  SlotMap m{};
  // Four quarter hours from slot 37, which leaves the single slot 36 free before them.
  SET_SLOTS(m.bits, TIME_TO_SLOT(make_hour_minute(9, 15)), 4);  // 9:15 to 10:15
  days_.busy[10] = m;
  // 0:20 rounds up to two quarter hours, so the one free slot at 9:00 is too short.
  search_.set_duration(make_hour_minute(0, 20));
  EXPECT_EQ(search_.length(), 2);
  ASSERT_EQ(search_.press_next(), SuggestSearch::Outcome::kShown);
  EXPECT_EQ(text(search_.suggestion()), "10 10:15") << "09:00 is one quarter hour only";
  // One quarter hour does fit at 9:00. Finding it also shows that a changed duration begins a new
  // search instead of going on from 10:15.
  search_.set_duration(make_hour_minute(0, 15));
  ASSERT_EQ(search_.press_next(), SuggestSearch::Outcome::kShown);
  EXPECT_EQ(text(search_.suggestion()), "10 09:00");
}

TEST_F(Walk, TheFieldsKeepTheWindowInOrder) {
  search_.set_first_date(march(20));
  EXPECT_EQ(search_.latest_date(), march(20)) << "a last date before the first follows it";
  // The 12th lies before the first date, so the latest date is held at the 20th.
  search_.set_latest_date(march(12));
  EXPECT_EQ(search_.latest_date(), march(20));
  // 18:00 is past the latest end of 17:00, which moves to the start plus 0:15.
  search_.set_daily_start(make_hour_minute(18, 0));
  EXPECT_EQ(search_.latest_end(), make_hour_minute(18, 15));
  search_.set_latest_end(make_hour_minute(8, 0));
  EXPECT_EQ(search_.latest_end(), make_hour_minute(18, 15));
  // 23:50 plus 0:15 would be 24:05, so the end is cut to 24:00.
  search_.set_daily_start(make_hour_minute(23, 50));
  EXPECT_EQ(search_.latest_end(), make_hour_minute(24, 0)) << "never past the end of the day";
}

// The dialog over SMITH's new appointment with JONES, who is busy on Monday from 9:00 to 11:00.
class SuggestDialog : public ClientStateTest {
 protected:
  SuggestDialog() {
    LoadLibrary("TWIRL.DLL");
    // iTime 1 asks for the 24-hour clock. It must be written before the settings are read on the
    // next line, or the times expected below could come out in another form.
    WriteProfileString("intl", "iTime", "1");
    client_.peers.read_intl_settings();
    LOAD_GROUP_TABLE(session_, smith_);
    client_.shell.main_window = CreateWindow("STATIC", "Marovane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                             480, HWND{}, HMENU{}, app_, 0);
    // The dialog takes its opening date from this clock, so it is set before any test opens it.
    clock_.set(DosDateTime{{0, 0, 0, 7}, kMonday});
    UserSet guests{};
    TOGGLE_BIT(guests.bits, jones_);
    // The busy appointment is saved as JONES's own, so JONES is the current user until it is
    // stored.
    session_.client.current_user = jones_;
    testing::put_new_appointment(session_, jones_, kMonday, guests, {}, "Busy");
    session_.edit.item.record.start_hour = 9;
    // Eight quarter hours from 9:00, which keeps JONES busy until 11:00.
    session_.edit.item.record.duration = 8;
    session_.edit.description.resize(13, 0);
    EXPECT_TRUE(SAVE_ITEM(session_));
    // Clears the saved appointment out of the edit buffer, which then takes the item the dialog
    // works on.
    session_.edit = EditBuffer{};
    session_.client.current_user = smith_;
    ItemRecord& r = session_.edit.item.record;
    // Wednesday the 12th at 14:00 for one quarter hour: date, time and length all differ from the
    // suggestion OK takes, so a move shows in every part.
    r.date = r.second_date = march(12);
    r.start_hour = 14;
    r.duration = 1;
    TOGGLE_BIT(session_.edit.item.guests.bits, smith_);
    TOGGLE_BIT(session_.edit.item.guests.bits, jones_);
  }
  // Starts the modal dialog on the test desk and finds its window by caption, which the other
  // helpers then use.
  void open() {
    desk_.start([this] { return RUN_SUGGEST_TIME_DLG(client_, client_.shell.main_window, switches_); });
    dlg_ = FindWindow(nullptr, "Suggest Appointment Time");
  }
  // The text as displayed, without trailing blanks.
  std::string shown(int id) {
    std::string t = desk_.text(GetDlgItem(dlg_, id));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  // Posts the command a control would send. The high word is the position for an up-down control
  // and stays 0 for a button, which is the notice of a click.
  void press(int id, int position = 0) {
    desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(0, position));
    desk_.settle();
  }
  // Reports the loss of focus without changing the text, so whatever the field shows is what gets
  // taken.
  void leave(int id) {
    desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(0, EN_KILLFOCUS));
    desk_.settle();
  }
  void set(int id, const std::string& value) {
    SetDlgItemText(dlg_, id, value.c_str());
    desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(0, EN_KILLFOCUS));
    desk_.settle();
  }
  // Reads the message box and closes it with Return, so that the dialog beneath can go on; empty
  // when no box is open.
  std::string message() {
    HWND m = FindWindow(nullptr, "Please Note");
    if (!m) return {};
    std::string t = desk_.text(GetDlgItem(m, 100));
    desk_.key(VK_RETURN);
    desk_.settle();
    return t;
  }
  // The edited item's two dates, start and length in one string, such as "12/12 14:00+1" for the
  // item as set up.
  std::string item() {
    const ItemRecord& r = session_.edit.item.record;
    char s[40];
    std::snprintf(s, sizeof s, "%d/%d %02d:%02d+%d", r.date.day, r.second_date.day, r.start_hour, r.start_minute,
                  r.duration.get());
    return s;
  }

  views::EditorSwitches switches_;
  HWND dlg_{};
};

TEST_F(SuggestDialog, OkTakesTheFirstCommonTimeForTheLengthSearched) {
  open();
  ASSERT_TRUE(dlg_);
  EXPECT_EQ(shown(kSugEarliestDate), "03/10/25");
  EXPECT_EQ(shown(kSugLatestDate), "03/17/25");
  EXPECT_EQ(shown(kSugEarliestStart), "09:00");
  EXPECT_EQ(shown(kSugLatestEnd), "17:00");
  EXPECT_EQ(shown(kSugDuration), "0:30");
  EXPECT_EQ(shown(kSugFoundDate), "");
  set(kSugDuration, "0:20");
  // The field keeps the length as typed; the rounding to two quarter hours shows first in the item
  // booked.
  EXPECT_EQ(shown(kSugDuration), "0:20");
  press(kSugNext);
  EXPECT_EQ(shown(kSugFoundDate), "03/10/25");
  EXPECT_EQ(shown(kSugFoundTime), "11:00") << "JONES is busy until 11:00";
  EXPECT_EQ(shown(kSugFoundWeekday), "Monday");
  write_png(desk_.picture(dlg_), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/suggest_time.png");
  press(IDOK);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(item(), "10/10 11:00+2") << "two quarter hours, as searched";
  EXPECT_EQ(session_.client.selected_date, kMonday);
  EXPECT_TRUE(switches_.preset_entry);
}

TEST_F(SuggestDialog, CancelAndOkAfterAResetLeaveTheItemAndRefusedFieldsKeepTheirValue) {
  const std::string before = item();
  open();
  set(kSugEarliestDate, "13/45/25");
  EXPECT_EQ(shown(kSugEarliestDate), "03/10/25") << "no date";
  set(kSugEarliestDate, "03/10/60");
  EXPECT_EQ(shown(kSugEarliestDate), "03/10/25") << "outside the installed range";
  set(kSugDuration, "0:00");
  EXPECT_EQ(shown(kSugDuration), "0:30") << "a meeting of no length";
  // Position 1 after the opening 0 is a step up, and it changes the text alone until the field is
  // left.
  press(kSugStepEarliestDate, 1);  // the up-down steps the field, taken when the field is left
  EXPECT_EQ(shown(kSugEarliestDate), "03/11/25");
  leave(kSugEarliestDate);
  // The search now starts on Tuesday the 11th, where JONES has nothing, so 9:00 is free.
  press(kSugNext);
  EXPECT_EQ(shown(kSugFoundTime), "09:00");
  press(IDCANCEL);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(item(), before);

  // A second run builds new state, so the fields are back at their opening values.
  open();
  set(kSugEarliestDate, "03/17/25");
  press(kSugNext);
  EXPECT_EQ(shown(kSugFoundDate), "03/17/25");
  set(kSugEarliestStart, "16:30");
  // 16:30 is the last start from which a half hour ends by 17:00, and the 17th is the latest date,
  // so the next press has nowhere left to go.
  press(kSugNext);
  EXPECT_EQ(shown(kSugFoundTime), "16:30");
  press(kSugNext);
  EXPECT_EQ(message(), "Conflict exists for this selection. ");
  EXPECT_EQ(shown(kSugFoundDate), "");
  // Starting over returns to the daily start the user set, not to the opening 9:00.
  EXPECT_EQ(shown(kSugEarliestStart), "16:30");
  press(IDOK);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(item(), before) << "after a reset there is no suggestion to take";
  // Neither Cancel nor an OK without a suggestion may set the switch.
  EXPECT_FALSE(switches_.preset_entry);
}

}  // namespace
}  // namespace mrv::shell

#include "store/reports/month_span.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/dates/dates.h"
#include "store/items/save_item.h"
#include "store/marks/day_marks.h"
#include "tests/guest_fixture.h"
#include "tests/new_appointment.h"

namespace mrv {
namespace {

using testing::make_date;
using testing::put_new_appointment;
using testing::set_of;

class MonthSpan : public testing::GuestFixture {
 public:
  MonthSpan() { session.client.current_user = kOwner; }

  // The first record of the owner's appointments on the date.
  ItemRecord first_item(const DosDate& date) {
    DayList list;
    LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kOwner, date, date, DayRead{});
    EXPECT_GE(list.size(), 1) << iso_date_text(date);
    return list.size() ? list[0] : ItemRecord{};
  }
  struct Listed {
    int result, first, last;
    bool operator==(const Listed&) const = default;
  };
  Listed span_on(const DosDate& date, int last_day, const std::string& text) {
    Listed l{};
    l.result = GET_MONTH_SPAN(session, first_item(date), date, last_day, text, l.first, l.last);
    return l;
  }
  void appointment(const DosDate& date, const std::string& text) {
    put_new_appointment(session, kOwner, date, set_of({kOwner}), {}, text);
    session.edit.item.record.flags2 = kItem2StarForm;  // one of a multi-day appointment's copies
    ASSERT_TRUE(SAVE_ITEM(session));
  }
};

// A holiday from 28 March to 3 April is one line in each month: 28-31 on its first day, 1-3 on 1 April.
TEST_F(MonthSpan, AHolidayAcrossTheMonthsEndIsListedInEachMonth) {
  const std::string text = "Easter";
  NewDayMark mark{kOwner, march(28), make_date(3, 4, 2025), kMarkDayMark, false,
                  std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())};
  ASSERT_EQ(save_day_mark(session, mark), 7);
  const struct {
    DosDate day;
    int last_day;
    Listed listed;
  } cases[] = {
      {march(28), 31, {kSpanDays, 28, 31}},
      {march(29), 31, {kSpanNotHere, 29, 29}},
      {make_date(1, 4, 2025), 30, {kSpanDays, 1, 3}},
      {make_date(2, 4, 2025), 30, {kSpanNotHere, 2, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(span_on(c.day, c.last_day, text), c.listed) << iso_date_text(c.day);
}

// A multi-day appointment on the 10th to the 12th: listed on the 10th as 10-12; an appointment that stands on
// one day alone is listed there.
TEST_F(MonthSpan, AMultiDayAppointmentIsListedOnItsFirstDayWithItsRun) {
  for (int day : {10, 11, 12}) appointment(march(day), "Trade fair");
  appointment(march(20), "Board day");
  EXPECT_EQ(span_on(march(10), 31, "Trade fair"), (Listed{kSpanDays, 10, 12}));
  EXPECT_EQ(span_on(march(11), 31, "Trade fair"), (Listed{kSpanNotHere, 11, 11}));
  EXPECT_EQ(span_on(march(20), 31, "Board day"), (Listed{kSpanOneDay, 20, 20}));
}

// The month's list, as both clients print it: each line once, in day order, with its days and its text cut to
// 18 characters; nothing for a month outside the installed range.
TEST_F(MonthSpan, AMonthsListHoldsEachMarkAndRunOnceInDayOrder) {
  const std::string text = "Easter holidays of the whole office";
  NewDayMark mark{kOwner, march(28), make_date(3, 4, 2025), kMarkDayMark, false,
                  std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())};
  ASSERT_EQ(save_day_mark(session, mark), 7);
  for (int day : {10, 11, 12}) appointment(march(day), "Trade fair");
  put_new_appointment(session, kOwner, march(14), set_of({kOwner}), {}, "An ordinary meeting");
  ASSERT_TRUE(SAVE_ITEM(session));
  auto lines_of = [&](const DosDate& month) {
    std::vector<std::string> out;
    for (const MonthMarkLine& line : month_marks_of_month(session, month)) out.push_back(month_mark_days(line) + " " + line.text);
    return out;
  };
  EXPECT_EQ(lines_of(march(1)), (std::vector<std::string>{"10-12 Trade fair", "28-31 Easter holidays of"}));
  EXPECT_EQ(lines_of(make_date(1, 4, 2025)), (std::vector<std::string>{" 1- 3 Easter holidays of"}));
  EXPECT_TRUE(lines_of(make_date(1, 1, 1900)).empty());
}

}  // namespace
}  // namespace mrv

#include "store/books/day_titles.h"

#include <gtest/gtest.h>

#include "store/books/book_writer.h"
#include "store/items/add_item.h"
#include "tests/book_fixture.h"

namespace mrv {
namespace {

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class DayTitles : public testing::BookFixture {
 public:
  DayTitles() { add_user(kUser); }

  AddResult mark(const std::string& text, std::uint16_t kind) {
    texts.push_back(text);
    session.edit.day_mark_kind = kind;
    NewItem n;
    n.owner = kUser;
    n.date = n.second_date = n.first_date = kToday;
    n.duration = 95;
    n.flags = kItemDayMark;
    n.description = bytes_of(texts.back());
    AddResult r = ADD_ITEM_TO_BOOK(session, n);
    session.edit.day_mark_kind = 0;
    return r;
  }

  static constexpr int kUser = 4;
  std::deque<std::string> texts;
};

TEST_F(DayTitles, ATitleOnADayWithoutBlocksMakesADayOfItsHeaderAlone) {
  WRITE_DAY_TITLE(session, kUser, kToday, "Easter Monday and more", kMarkDayMark);
  DayTitle t = READ_DAY_TITLE(session, kUser, kToday);
  ASSERT_TRUE(t.title);
  EXPECT_EQ(*t.title, "Easter Monday and ");  // 18 characters
  EXPECT_EQ(t.flags, kMarkDayMark);
  EXPECT_FALSE(READ_DAY_TITLE(session, kUser, march(7)).title);
}

TEST_F(DayTitles, ATitleOfLowerPrecedenceDoesNotReplaceTheStoredOne) {
  WRITE_DAY_TITLE(session, kUser, kToday, "Special", kMarkDayMark | kMarkSpecialDay);
  WRITE_DAY_TITLE(session, kUser, kToday, "Vacation", kMarkDayMark | kMarkVacation | kMarkSystemWide);
  EXPECT_EQ(*READ_DAY_TITLE(session, kUser, kToday).title, "Special");
  WRITE_DAY_TITLE(session, kUser, kToday, "Forced", kMarkForceTitle);
  DayTitle t = READ_DAY_TITLE(session, kUser, kToday, 0x41);
  EXPECT_EQ(*t.title, "Forced");
  EXPECT_EQ(t.flags, kMarkDayMark | kMarkSpecialDay);  // the force bit is never stored
  EXPECT_EQ(READ_DAY_TITLE(session, kUser, kToday).flags, 0x41);  // the flags the caller gave
}

TEST_F(DayTitles, RecomputingTakesTheMarkOfHighestPrecedenceThatRemains) {
  AddResult holiday = mark("Holiday", kMarkDayMark);
  AddResult special = mark("Special day", kMarkDayMark | kMarkSpecialDay);
  EXPECT_TRUE(RECOMPUTE_DAY_TITLE(session, kUser, kToday, nullptr));
  DayTitle t = READ_DAY_TITLE(session, kUser, kToday);
  EXPECT_EQ(*t.title, "Special day");
  EXPECT_EQ(t.flags, kMarkDayMark | kMarkSpecialDay);
  EXPECT_TRUE(RECOMPUTE_DAY_TITLE(session, kUser, kToday, &special.record));
  EXPECT_EQ(*READ_DAY_TITLE(session, kUser, kToday).title, "Holiday");
  session.client.holiday_mode = true;
  RECOMPUTE_DAY_TITLE(session, kUser, kToday, &special.record);
  EXPECT_EQ(READ_DAY_TITLE(session, kUser, kToday).flags, kMarkDayMark | kMarkSystemWide);
  session.client.holiday_mode = false;
  ItemRecord gone = holiday.record;
  gone.flags |= kItemDeleted;
  REWRITE_ITEM(session, kUser, gone);
  EXPECT_FALSE(RECOMPUTE_DAY_TITLE(session, kUser, kToday, &special.record));
  t = READ_DAY_TITLE(session, kUser, kToday);
  EXPECT_EQ(t.flags, kMarkForceTitle);
  EXPECT_FALSE(t.title);
}

}  // namespace
}  // namespace mrv

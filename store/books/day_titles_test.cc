/*
 * Runs the day title calls against a fixture's book and reads every result back through
 * READ_DAY_TITLE. Titles are first offered directly, then worked out from stored day marks.
 */
#include "store/books/day_titles.h"

#include <gtest/gtest.h>

#include "store/books/book_writer.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"

namespace mrv {
namespace {

class DayTitles : public testing::BookFixture {
 public:
  DayTitles() { add_user(kUser); }

  // Returns the record as written, so that a test can later exclude that mark or rewrite it as
  // deleted.
  ItemRecord mark(const std::string& text, std::uint16_t kind) {
    return testing::put_plain_item(
               session, {.owner = kUser, .date = kToday, .quarters = 95, .flags = kItemDayMark, .mark_kind = kind}, text)
        .written;
  }

  static constexpr int kUser = 4;
};

// The cut at 18 characters keeps the blank after "and". A day never written, March 7, reads back
// without a title.
TEST_F(DayTitles, ATitleOnADayWithoutBlocksMakesADayOfItsHeaderAlone) {
  WRITE_DAY_TITLE(session, kUser, kToday, "Easter Monday and more", kMarkDayMark);
  DayTitle t = READ_DAY_TITLE(session, kUser, kToday);
  ASSERT_TRUE(t.title);
  EXPECT_EQ(*t.title, "Easter Monday and ");  // 18 characters
  EXPECT_EQ(t.flags, kMarkDayMark);
  EXPECT_FALSE(READ_DAY_TITLE(session, kUser, march(7)).title);
}

// The special day outranks the vacation, and only the force bit gets past it. Passing 0x41 returns
// the flags from before the store, so a second read is needed to see 0x41.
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
  ItemRecord holiday = mark("Holiday", kMarkDayMark);
  ItemRecord special = mark("Special day", kMarkDayMark | kMarkSpecialDay);
  EXPECT_TRUE(RECOMPUTE_DAY_TITLE(session, kUser, kToday, nullptr));
  DayTitle t = READ_DAY_TITLE(session, kUser, kToday);
  EXPECT_EQ(*t.title, "Special day");
  EXPECT_EQ(t.flags, kMarkDayMark | kMarkSpecialDay);
  // The special mark is still live in the book; the argument alone keeps it out of the choice.
  EXPECT_TRUE(RECOMPUTE_DAY_TITLE(session, kUser, kToday, &special));
  EXPECT_EQ(*READ_DAY_TITLE(session, kUser, kToday).title, "Holiday");
  session.client.holiday_mode = true;
  RECOMPUTE_DAY_TITLE(session, kUser, kToday, &special);
  EXPECT_EQ(READ_DAY_TITLE(session, kUser, kToday).flags, kMarkDayMark | kMarkSystemWide);
  session.client.holiday_mode = false;
  ItemRecord gone = holiday;
  gone.flags |= kItemDeleted;
  REWRITE_ITEM(session, kUser, gone);
  // One mark is now deleted and the other excluded, so none is left and the flags fall to 0x02.
  EXPECT_FALSE(RECOMPUTE_DAY_TITLE(session, kUser, kToday, &special));
  t = READ_DAY_TITLE(session, kUser, kToday);
  EXPECT_EQ(t.flags, kMarkForceTitle);
  EXPECT_FALSE(t.title);
}

}  // namespace
}  // namespace mrv

// Day marks across their days: the overlap refusal, finding a stored mark, deleting one while the days keep the
// titles of what remains, and copying a user's marks to a new user.
#include "store/marks/day_marks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/base/texts.h"
#include "store/books/day_titles.h"
#include "store/books/book_writer.h"
#include "store/items/add_item.h"
#include "store/users/add_user.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::bytes_of;

// Each test writes through the store's routines and reads the books back through day_slots, so the
// expectations rest on stored records and not on what a call reported.
class DayMarks : public testing::GuestFixture {
 public:
  // Days are day numbers in March, both ends included. The count check makes a skipped full day
  // fail here, at its cause: 10 to 12 must give 12 - 10 + 1 = 3 records. The description is a span
  // over bytes, so that vector has to live until save_day_mark returns.
  void mark(int owner, int from, int to, std::uint16_t kind, const std::string& text) {
    const std::vector<std::uint8_t> bytes = bytes_of(text);
    NewDayMark m;
    m.owner = owner;
    m.first = march(from);
    m.last = march(to);
    m.kind = kind;
    m.description = bytes;
    EXPECT_EQ(save_day_mark(session, m), to - from + 1);
  }

  // The user's live day marks on a day, as "kind:text".
  std::vector<std::string> marks_on(int user, int day) {
    // Takes whatever day marks lie in the user's book, continuations and other owners' copies
    // included, in the order of day_slots. A test that compares the whole vector therefore also
    // proves that no further mark is there.
    std::vector<std::string> found;
    for (const ItemSlot& s : day_slots(user, march(day)))
      if (s.record.flags & kItemDayMark)
        found.push_back(std::to_string(s.record.mark_kind) + ":" +
                        text_of(user, s.record.description_offset, s.record.description_length));
    return found;
  }

  // A shared kind bit is enough for a match, and the first such record is returned as a copy,
  // whoever owns it. The copy stays usable after the book changes.
  ItemRecord stored(int user, int day, std::uint16_t kind) {
    for (const ItemSlot& s : day_slots(user, march(day)))
      if ((s.record.flags & kItemDayMark) && (s.record.mark_kind & kind)) return s.record;
    // ADD_FAILURE marks the test as failed but lets it run on, so the caller then works with a
    // zeroed record.
    ADD_FAILURE() << "no mark on " << day;
    return {};
  }
};

TEST_F(DayMarks, AMarkIsStoredOnEveryDayOfItsRangeAndTitlesThem) {
  mark(kOwner, 10, 12, kMarkVacation, "Skiing");
  for (int day : {10, 11, 12}) {
    // The 16 is the decimal form of kMarkVacation (0x10), as marks_on prints the kind as a number.
    EXPECT_EQ(marks_on(kOwner, day), (std::vector<std::string>{"16:Skiing"}));
    EXPECT_EQ(READ_DAY_TITLE(session, kOwner, march(day)).title, "Skiing");
  }
  // The first day's copy carries no continuation flag; the copy of the 11th must.
  EXPECT_FALSE(stored(kOwner, 10, kMarkVacation).flags & kItemContinuation);
  EXPECT_TRUE(stored(kOwner, 11, kMarkVacation).flags & kItemContinuation);
}

TEST_F(DayMarks, AnOverlapIsRefusedWithTheOtherMarksKindAndTitle) {
  mark(kOwner, 11, 11, kMarkDayMark, "Founders day");
  // With no current item there is no mark being changed, so no range is exempt and the two empty
  // dates play no part.
  session.edit.current_item = nullptr;
  // The holiday on the 11th lies inside 10 to 12, so its kind comes back; the range 13 to 14
  // further down misses it and gives 0.
  EXPECT_EQ(CHECK_OVERLAP_RULES(session, kOwner, march(10), march(12), {}, {}), kMarkDayMark);
  const auto* shown = ui.last("message");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text, text_by_number(500));
  // The expected line is 50 columns wide: the 9 characters of the kind label at column 0 and the
  // 12 of the title at column 15, in capitals although it was stored as "Founders day". Each
  // replace swaps equal lengths, so the width stays 50.
  std::string line(50, ' ');
  line.replace(0, 9, " Holiday:");
  line.replace(15, 12, "FOUNDERS DAY");
  EXPECT_EQ(shown->second_line, line);
  EXPECT_EQ(CHECK_OVERLAP_RULES(session, kOwner, march(13), march(14), {}, {}), 0);
}

TEST_F(DayMarks, AnotherUsersOverlapIsRefusedSilently) {
  mark(kAnn, 11, 11, kMarkDayMark, "Holiday");
  // The count of UI events is taken after the mark is saved, so that the check alone is measured.
  const std::size_t before = ui.events.size();
  EXPECT_EQ(CHECK_OVERLAP_RULES(session, kAnn, march(10), march(12), {}, {}), kMarkDayMark);
  EXPECT_EQ(ui.events.size(), before);
}

TEST_F(DayMarks, AChangedMarkDoesNotCollideWithItsOwnPreviousRange) {
  mark(kOwner, 10, 11, kMarkVacation, "Away");
  ItemRecord current = stored(kOwner, 10, kMarkVacation);
  // The previous range counts just while an item is current. The stored days 10 and 11 both fall
  // into it, and the new day 12 holds no mark, so the result is 0.
  session.edit.current_item = &current;
  EXPECT_EQ(CHECK_OVERLAP_RULES(session, kOwner, march(10), march(12), march(10), march(11)), 0);
}

TEST_F(DayMarks, TheStoredMarkOfARangeIsFound) {
  mark(kOwner, 10, 12, kMarkVacation, "Skiing");
  ItemRecord sought{};
  sought.owner = kOwner;
  // The sought range starts on the second day of the mark, so the record found is the continuation
  // of the 11th, not the first copy of the 10th.
  sought.date = march(11);
  sought.second_date = march(12);
  sought.mark_kind = kMarkVacation;
  ItemRecord out{};
  EXPECT_TRUE(FIND_DAY_MARK(session, sought, out));
  EXPECT_EQ(out.date, march(11));
  EXPECT_EQ(out.mark_kind, kMarkVacation);
  // Special day (0x04) and vacation (0x10) share no bit, so the same range now finds nothing and
  // the zeroed out record must stay zero.
  sought.mark_kind = kMarkSpecialDay;
  ItemRecord untouched{};
  EXPECT_FALSE(FIND_DAY_MARK(session, sought, untouched));
  EXPECT_EQ(untouched.owner, 0);
}

TEST_F(DayMarks, DeletingAVacationAroundAHolidayLeavesTheMiddleDayTitledByTheHoliday) {
  mark(kOwner, 10, 12, kMarkVacation, "Skiing");
  mark(kOwner, 11, 11, kMarkDayMark, "Founders day");
  ItemRecord vacation = stored(kOwner, 10, kMarkVacation);
  // DELETE_DAY_MARK takes the record by non-const reference; this copy lets memcmp show that the
  // caller's record comes back byte for byte the same.
  const ItemRecord before = vacation;
  session.edit.day_mark_kind = kMarkVacation;
  DELETE_DAY_MARK(session, vacation);
  EXPECT_EQ(session.edit.day_mark_kind, kMarkVacation);
  EXPECT_EQ(session.client.current_user, kOwner);
  EXPECT_EQ(std::memcmp(&vacation, &before, sizeof vacation), 0);
  EXPECT_TRUE(marks_on(kOwner, 10).empty());
  EXPECT_EQ(marks_on(kOwner, 11), (std::vector<std::string>{"1:Founders day"}));
  EXPECT_TRUE(marks_on(kOwner, 12).empty());
  const DayTitle middle = READ_DAY_TITLE(session, kOwner, march(11));
  EXPECT_EQ(middle.title, "Founders day");
  EXPECT_EQ(middle.flags, kMarkDayMark);  // the vacation's bit left with it
  // A day with no mark left keeps the force-title bit alone, without any kind bit.
  for (int day : {10, 12}) EXPECT_EQ(READ_DAY_TITLE(session, kOwner, march(day)).flags, kMarkForceTitle) << day;
}

// Another owner's mark whose copy lies in the user's book is no mark of his: it is neither found nor deleted
// as his.
TEST_F(DayMarks, AnotherOwnersMarkInTheBookIsNeitherFoundNorDeletedAsTheUsersOwn) {
  // Ann owns the item and both users are its guests, which puts a copy of her mark into the
  // owner's book on the 10th.
  const UserSet both = testing::set_of({kAnn, kOwner});
  const std::vector<std::uint8_t> text = bytes_of("Anns trip");
  NewItem anns;
  anns.owner = kAnn;
  anns.date = anns.second_date = anns.first_date = march(10);
  anns.duration = 96;
  anns.flags = kItemDayMark | kItemHasGuests;
  anns.guests = &both;
  anns.description = text;
  session.edit.day_mark_kind = kMarkVacation;  // the kind the editor stores with the record
  ASSERT_EQ(ADD_ITEM_TO_BOOK(session, anns).status, AddStatus::kAdded);
  session.edit.day_mark_kind = 0;
  mark(kOwner, 12, 12, kMarkVacation, "Skiing");
  session.client.current_user = kOwner;
  ItemRecord sought{};
  sought.owner = kOwner;
  // The range covers Ann's copy on the 10th and the owner's mark on the 12th, both vacations. A
  // search that went by date and kind alone would stop at the 10th.
  sought.date = march(10);
  sought.second_date = march(12);
  sought.mark_kind = kMarkVacation;
  ItemRecord out{};
  ASSERT_TRUE(FIND_DAY_MARK(session, sought, out));
  EXPECT_EQ(out.owner, kOwner);
  EXPECT_EQ(out.date, march(12));
  DELETE_DAY_MARK(session, sought);
  // The deletion ran over the 10th as well, yet Ann's copy must still be in the owner's book.
  EXPECT_EQ(stored(kOwner, 10, kMarkVacation).owner, kAnn);
  EXPECT_TRUE(marks_on(kOwner, 12).empty());
}

TEST_F(DayMarks, DeletingLeavesOtherUsersMarksAlone) {
  mark(kOwner, 10, 10, kMarkDayMark, "Mine");
  mark(kAnn, 10, 10, kMarkDayMark, "Anns");
  ItemRecord mine = stored(kOwner, 10, kMarkDayMark);
  // Both marks have the same day and kind, so just the book and the owner tell them apart.
  DELETE_DAY_MARK(session, mine);
  EXPECT_TRUE(marks_on(kOwner, 10).empty());
  EXPECT_EQ(marks_on(kAnn, 10), (std::vector<std::string>{"1:Anns"}));
}

TEST_F(DayMarks, CopyingAKindWritesEachMarkOverItsDaysForTheTarget) {
  mark(kOwner, 10, 12, kMarkVacation, "Skiing");
  mark(kOwner, 20, 22, kMarkVacation, "Sailing");
  mark(kOwner, 15, 15, kMarkDayMark, "Holiday");
  mark(kAnn, 25, 25, kMarkDayMark, "Anns own");
  // The two vacations lie apart, so the copy has to go on after the first one ends. The holiday on
  // the 15th is of another kind and must stay behind, and Ann's own mark on the 25th must survive.
  COPY_DAY_MARKS(session, kOwner, kAnn, kMarkVacation);
  EXPECT_EQ(session.client.current_user, kOwner);
  for (int day : {10, 11, 12}) EXPECT_EQ(marks_on(kAnn, day), (std::vector<std::string>{"16:Skiing"})) << day;
  for (int day : {20, 21, 22}) EXPECT_EQ(marks_on(kAnn, day), (std::vector<std::string>{"16:Sailing"})) << day;
  EXPECT_TRUE(marks_on(kAnn, 15).empty());
  EXPECT_EQ(marks_on(kAnn, 25), (std::vector<std::string>{"1:Anns own"}));
  EXPECT_EQ(stored(kAnn, 11, kMarkVacation).owner, kAnn);
  // The 21st is a middle day of the second vacation, so this shows that continuation days are
  // titled in the target's book too.
  EXPECT_EQ(READ_DAY_TITLE(session, kAnn, march(21)).title, "Sailing");
}

TEST_F(DayMarks, ARecordEndingBeforeItsDateIsCopiedOnceAndTheWalkGoesOn) {
  mark(kOwner, 10, 10, kMarkDayMark, "Odd");
  mark(kOwner, 12, 12, kMarkDayMark, "Next");
  ItemRecord odd = stored(kOwner, 10, kMarkDayMark);
  // An end on the 2nd before a date on the 10th makes a range that runs backwards. The copy must
  // still write the 10th once and go on to the mark of the 12th.
  odd.second_date = march(2);
  RewriteOptions rewrite;
  rewrite.identity_offset = odd.description_offset;
  REWRITE_ITEM(session, kOwner, odd, nullptr, rewrite);
  COPY_DAY_MARKS(session, kOwner, kAnn, kMarkDayMark);
  EXPECT_EQ(marks_on(kAnn, 10), (std::vector<std::string>{"1:Odd"}));
  EXPECT_EQ(marks_on(kAnn, 12), (std::vector<std::string>{"1:Next"}));
}

TEST_F(DayMarks, ANewUserGetsTheMarksOfAnExistingOne) {
  mark(kOwner, 10, 11, kMarkVacation, "Skiing");
  mark(kOwner, 14, 14, kMarkDayMark, "Holiday");
  mark(kOwner, 17, 17, kMarkSpecialDay, "Fair");
  // Adding the user is the whole action under test; the test makes no call to COPY_DAY_MARKS. In
  // the next line the first 11 is the user and the second the day, the continuation day of the
  // vacation.
  add_user(11);
  EXPECT_EQ(marks_on(11, 11), (std::vector<std::string>{"16:Skiing"}));
  EXPECT_EQ(marks_on(11, 14), (std::vector<std::string>{"1:Holiday"}));
  EXPECT_EQ(marks_on(11, 17), (std::vector<std::string>{"4:Fair"}));
  EXPECT_EQ(READ_DAY_TITLE(session, 11, march(14)).title, "Holiday");
}

}  // namespace
}  // namespace mrv

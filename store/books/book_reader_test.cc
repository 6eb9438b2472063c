/*
 * Runs the book readers against real book files and checks which records come back and in what
 * order. A test builds days in memory, writes them as one user's book, calls a reader and compares
 * the serials in the list with the expected ones. Serials stand for the records throughout, so
 * each expected list shows both the selection and the display order. The book must be written
 * before a reader runs, because the readers open the file themselves.
 */
#include "store/books/book_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "store/users/activity_queue.h"
#include "store/dates/dates.h"
#include "tests/book_fixture.h"

namespace mrv {
namespace {

using testing::make_date;
using testing::make_slot;

// Gives every test three known users, one of them a resource, an empty builder and an empty list.
// The tests rely on kToday being 6 March, so that slot(6, ...) belongs to day_of(kToday).
class BookReader : public testing::BookFixture {
 public:
  BookReader() {
    add_user(kUser);
    add_user(kOther);
    add_user(kResource, true);
  }

  // The length is in quarters of an hour: slot(6, 8, 0, 5) runs from 8:00 to 9:15. An owner other
  // than the book's user makes the record a copy of somebody else's item.
  ItemSlot slot(int day_of_march, int hour, int minute, int quarters, int owner = kUser) {
    return make_slot(owner, march(day_of_march), hour, minute, quarters);
  }
  // Marks a record by its serial, so a test can tell the records of a list apart.
  ItemSlot marked(ItemSlot s, int serial) {
    s.record.serial = static_cast<std::uint16_t>(serial);
    return s;
  }
  std::vector<int> serials(const DayList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.size(); ++i) out.push_back(list[i].serial);
    return out;
  }
  // Reads the raw file past all book code, so that a test can prove a reader wrote nothing. A file
  // that does not open gives an empty vector.
  std::vector<std::uint8_t> book_bytes(int user, int kind) {
    std::ifstream in(dosfs::host_path(BUILD_DATA_PATH(session, GET_BOOK_FILE_TYPE(kind), user)).value,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  static constexpr int kUser = 5;
  static constexpr int kOther = 6;
  static constexpr int kResource = 7;
  testing::BookBuilder book;
  DayList list;
  using BookFixture::march;
};

// The header takes the place of one slot, so four records use 5 x 256 = 1280 bytes, which spill
// into a second block. All four serials must come back, the one in the second block too.
TEST_F(BookReader, ATwoBlockRunIsScannedUpToItsBytesUsed) {
  std::vector<ItemSlot> slots;
  for (int i = 0; i < 4; ++i) slots.push_back(marked(slot(6, 8 + i, 0, 2), i + 1));
  const std::uint16_t first = book.add_day(day_of(kToday), slots);
  ASSERT_EQ(book.header_of(first).bytes_used, 1280);
  ASSERT_EQ(book.header_of(first).block_count, 2);
  book.write(session, kUser, kAppointments);
  BookFile file(session, kUser, kAppointments);
  DayReadResult r = READ_DAY_BLOCKS(file, first, {}, list);
  EXPECT_EQ(r.taken, 4);
  EXPECT_FALSE(r.damaged);
  EXPECT_EQ(serials(list), (std::vector<int>{1, 2, 3, 4}));
  // The reader also leaves the day's header in the session's buffer, which other code may read
  // after the call.
  EXPECT_EQ(session.day_list.header.item_count, 4);
}

// Each record but the last breaks one rule of the listing, so a wrong serial in the result names
// the rule that failed. The 7:45 record is sound and drops out only because reading starts at
// 8:00.
TEST_F(BookReader, OnlyLiveCurrentRecordsFromTheGivenTimeAreListed) {
  ItemSlot deleted = marked(slot(6, 9, 0, 2), 1);
  deleted.record.flags |= kItemDeleted;
  ItemSlot old_layout = marked(slot(6, 9, 0, 2), 2);
  old_layout.record.layout_mark[0] = 'J';
  old_layout.record.layout_mark[1] = 'B';
  ItemSlot no_owner = marked(slot(6, 9, 0, 2), 3);
  no_owner.record.owner = 0;
  ItemSlot bad_date = marked(slot(6, 9, 0, 2), 4);
  // 30 February fits the date's fields but is no day of the calendar, so the record counts as
  // invalidly dated.
  bad_date.record.date = make_date(30, 2, 2025);
  ItemSlot early = marked(slot(6, 7, 45, 2), 5);
  ItemSlot kept = marked(slot(6, 8, 0, 2), 6);
  // The flag is set in the stored record on purpose: the list's copy must come back without it.
  kept.record.flags |= kItemOverlaps;
  book.add_day(day_of(kToday), {deleted, old_layout, no_owner, bad_date, early, kept});
  book.write(session, kUser, kAppointments);
  DayRead read;
  read.from_time = make_hour_minute(8, 0);
  LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kUser, kToday, kToday, read);
  ASSERT_EQ(serials(list), (std::vector<int>{6}));
  EXPECT_EQ(list[0].flags & kItemOverlaps, 0);  // the overlap mark lives in memory only
}

// The same stored alarm byte 0 means two things, depending on whether the record's owner is the
// user whose book is read. Only the other user's record may change to kNoAlarm.
TEST_F(BookReader, ACopysClearedAlarmReadsAsNoAlarm) {
  ItemSlot copy = marked(slot(6, 9, 0, 2, kOther), 1);
  copy.record.alarm = 0;
  ItemSlot own = marked(slot(6, 10, 0, 2), 2);
  own.record.alarm = 0;  // his own item: the default lead time
  book.add_day(day_of(kToday), {copy, own});
  book.write(session, kUser, kAppointments);
  LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kUser, kToday, kToday, {});
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].alarm, kNoAlarm);
  EXPECT_EQ(list[1].alarm, 0);
}

// The records are stored out of order. Within 6 March they sort to 8:30, 9:00, 10:00, 10:00, and
// the two at 10:00 stay as stored, 1 before 3. Serial 5 starts at 7:00 yet comes last, because the
// date counts before the time.
TEST_F(BookReader, AppointmentsListByDateAndStartAndEqualStartsKeepTheirOrder) {
  book.add_day(day_of(kToday), {marked(slot(6, 10, 0, 2), 1), marked(slot(6, 9, 0, 2), 2),
                                marked(slot(6, 10, 0, 4), 3), marked(slot(6, 8, 30, 1), 4)});
  book.add_day(day_of(march(7)), {marked(slot(7, 7, 0, 2), 5)});
  book.write(session, kUser, kAppointments);
  LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kUser, kToday, march(7), {});
  EXPECT_EQ(serials(list), (std::vector<int>{4, 2, 1, 3, 5}));
}

// Open tasks come first, then the others by their ordering byte whatever their date. Serial 5 with
// byte 1 therefore stands before serial 3 with byte 3, although it is dated three days later.
TEST_F(BookReader, DoneTasksFollowOpenOnesAndPastDoneTasksAreLeftOut) {
  session.client.selected_date = march(5);
  auto task = [&](int day, int order, bool done, int serial) {
    // A task's ordering byte sits where an appointment keeps its start minute, so the order is
    // passed as the minute.
    ItemSlot s = marked(slot(day, 0, order, 1), serial);
    if (done) s.record.flags |= kItemDone;
    return s;
  };
  book.add_day(day_of(march(4)), {task(4, 1, true, 1), task(4, 5, false, 2)});
  book.add_day(day_of(march(5)), {task(5, 3, true, 3), task(5, 2, false, 4)});
  book.add_day(day_of(march(8)), {task(8, 1, false, 5)});  // not yet due: not open
  book.write(session, kUser, kTasks);
  LOAD_ITEMS_IN_RANGE(session, list, kTasks, kUser, march(4), march(8), {});
  EXPECT_EQ(serials(list), (std::vector<int>{2, 4, 5, 3}));

  LoadFilter everything;
  // With accept_all the done task of 4 March stays in. It shares ordering byte 1 with serial 5 and
  // comes first because its day is read first.
  everything.accept_all = true;
  DayRead all;
  all.filter = everything;
  LOAD_ITEMS_IN_RANGE(session, list, kTasks, kUser, march(4), march(8), all);
  EXPECT_EQ(serials(list), (std::vector<int>{2, 4, 1, 5, 3}));
}

TEST_F(BookReader, ANineTaskIsListedOnTheSelectedDayAlone) {
  // The character '9' is passed as the minute, since that is the task's ordering byte; it is not
  // the number 9.
  auto nine = [&](int day, int serial) { return marked(slot(day, 0, '9', 1), serial); };
  book.add_day(day_of(march(5)), {nine(5, 1)});
  book.add_day(day_of(kToday), {nine(6, 2)});
  book.write(session, kUser, kTasks);
  LOAD_ITEMS_IN_RANGE(session, list, kTasks, kUser, march(5), kToday, {});
  EXPECT_EQ(serials(list), (std::vector<int>{2}));
  // The option lifts the rule of the selected day, so the same range now gives the task of 5 March
  // as well.
  session.day_list.all_tasks = true;
  LOAD_ITEMS_IN_RANGE(session, list, kTasks, kUser, march(5), kToday, {});
  EXPECT_EQ(serials(list), (std::vector<int>{1, 2}));
}

// Three days of 20 records make 60, so the limit falls inside the third day. Asking for 96 must
// not lift it, neither in the range reader nor in the view's loader.
TEST_F(BookReader, AListNeverHoldsMoreThanFortySevenRecords) {
  for (int day = 6; day <= 8; ++day) {
    std::vector<ItemSlot> slots;
    for (int i = 0; i < 20; ++i) slots.push_back(slot(day, i % 24, 0, 1));
    book.add_day(day_of(march(day)), slots);
  }
  book.write(session, kUser, kAppointments);
  DayRead read;
  read.maximum = 96;
  EXPECT_EQ(LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kUser, kToday, march(8), read), 47);
  EXPECT_EQ(LOAD_ITEM_LIST(session, list, kUser, kToday, 96, kAppointments), 47);
}

// Two kinds of damage surround a sound day: a count of 48, one above the limit, and a run of 5
// blocks that passes the end of the file. The sound day between them must still be listed.
TEST_F(BookReader, ADamagedDayIsSkippedAndReportedButNeverUnlinked) {
  const std::uint16_t bad = book.add_day(day_of(kToday), {slot(6, 9, 0, 2)});
  DayHeader h = book.header_of(bad);
  h.item_count = 48;
  book.set_header(bad, h);
  book.add_day(day_of(march(7)), {marked(slot(7, 9, 0, 2), 7)});
  const std::uint16_t past_end = book.add_day(day_of(march(8)), {slot(8, 9, 0, 2)});
  h = book.header_of(past_end);
  h.block_count = 5;
  book.set_header(past_end, h);
  book.write(session, kUser, kAppointments);
  // Taken after the damaged headers are written, so the later comparison covers the reader's work
  // alone.
  const auto before = book_bytes(kUser, kAppointments);
  LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kUser, kToday, march(8), {});
  EXPECT_EQ(serials(list), (std::vector<int>{7}));
  EXPECT_EQ(book_bytes(kUser, kAppointments), before);
  EXPECT_EQ(ui.count("message"), 1);  // once per book, however many days are damaged
  EXPECT_NE(ui.last("message")->text.find("ERROR WHILE READING FILE"), std::string::npos);
  // A second load of the same book meets the same damage and must stay silent, so the count is
  // still 1.
  LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kUser, kToday, march(8), {});
  EXPECT_EQ(ui.count("message"), 1);
  check_files = false;  // the damage stays for the rebuild
}

// Three records differ in one property each: serial 1 is a vacation mark, serial 2 has guests,
// serial 3 is plain. One matching bit of any_flags is enough, and accept_all wins even over a
// no_flags that forbids every bit.
TEST_F(BookReader, FiltersSelectByFlagsAndMarkKind) {
  ItemSlot mark = marked(slot(6, 0, 0, 95), 1);
  mark.record.flags |= kItemDayMark;
  mark.record.mark_kind = kMarkVacation;
  ItemSlot guests = marked(slot(6, 9, 0, 2), 2);
  guests.record.flags |= kItemHasGuests;
  book.add_day(day_of(kToday), {mark, guests, marked(slot(6, 10, 0, 2), 3)});
  book.write(session, kUser, kAppointments);
  const struct {
    LoadFilter filter;
    std::vector<int> serials;
  } cases[] = {
      {{}, {1, 2, 3}},
      {{.any_flags = kItemDayMark | kItemHasGuests}, {1, 2}},
      {{.any_flags = kItemAccepted, .any_flags_also = kItemHasGuests}, {2}},
      {{.no_flags = kItemDayMark}, {2, 3}},
      {{.any_mark_kind = kMarkVacation}, {1}},
      {{.no_flags = 0xFFFF, .accept_all = true}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    DayRead read;
    read.filter = c.filter;
    LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kUser, kToday, kToday, read);
    EXPECT_EQ(serials(list), c.serials);
  }
}

// The seven days lie on both sides of each range's edge. A look-ahead of 30 days takes serial 130
// and leaves 131; the task range takes 70 and leaves 69.
TEST_F(BookReader, EachKindLooksAheadItsOwnNumberOfDays) {
  auto fill = [&](int kind) {
    testing::BookBuilder b;
    for (int offset : {-31, -30, 0, 7, 8, 30, 31}) {
      DosDate date = kToday;
      if (offset >= 0) ADD_DAYS(date, offset);
      else SUBTRACT_DAYS(date, -offset);
      ItemSlot s = make_slot(kUser, date, 9, 0, 2);
      // Adding 100 keeps the serials of past days positive: offset -30 becomes 70, today is 100
      // and offset 7 becomes 107.
      s.record.serial = static_cast<std::uint16_t>(offset + 100);
      b.add_day(day_of(date), {s});
    }
    b.write(session, kUser, kind);
  };
  for (int kind : kKinds) fill(kind);
  const struct {
    int kind;
    bool look_ahead_off;
    bool single_day;
    bool task_range;
    std::vector<int> serials;
  } cases[] = {
      {kAppointments, false, false, false, {100, 107, 108, 130}},
      {kAppointments, true, false, false, {100}},
      {kAppointments, false, true, false, {100}},
      {kENotes, false, false, false, {100, 107}},
      {kENotes, true, false, false, {100}},
      {kTasks, false, false, false, {100}},
      {kTasks, false, false, true, {70, 100, 107}},
      {kTasks, false, true, true, {100}},
  };
  for (const auto& c : cases) {
    session.intl.intl_flags = c.look_ahead_off ? kIntlLookAheadOff : 0;
    // Set anew for each case, because a load clears the switch again, as the last check in the
    // loop demands.
    session.day_list.single_day_load = c.single_day;
    session.day_list.task_range = c.task_range;
    LOAD_ITEM_LIST(session, list, kUser, kToday, 47, c.kind);
    EXPECT_EQ(serials(list), c.serials) << c.kind << " " << c.look_ahead_off << c.single_day << c.task_range;
    EXPECT_FALSE(session.day_list.single_day_load);
  }
}

// The mark of 6 to 8 March sends the walk straight to the 9th, and the mark of 9 to 10 March then
// ends it. The copies on the 7th, 8th and 10th are passed over, which is why serial 3 never
// appears.
TEST_F(BookReader, AMarkOverSeveralDaysIsListedOnce) {
  // While a day-mark kind is set, LOAD_ITEM_LIST gives marks instead of appointments, so the plain
  // slot on the 9th stays out.
  session.edit.day_mark_kind = kMarkVacation | kMarkDayMark;
  auto mark = [&](int day, int last_day, bool continuation, int serial) {
    ItemSlot s = marked(slot(day, 0, 0, 95), serial);
    s.record.flags |= kItemDayMark | (continuation ? kItemContinuation : 0);
    s.record.mark_kind = kMarkVacation;
    s.record.second_date = march(last_day);
    return s;
  };
  ItemSlot system_wide = mark(9, 9, false, 4);
  system_wide.record.flags |= kItemSystemWide;
  book.add_day(day_of(kToday), {mark(6, 8, false, 1)});
  book.add_day(day_of(march(7)), {mark(7, 8, true, 1)});
  book.add_day(day_of(march(8)), {mark(8, 8, true, 1)});
  book.add_day(day_of(march(9)), {mark(9, 10, false, 2), system_wide, slot(9, 9, 0, 2)});
  book.add_day(day_of(march(10)), {mark(10, 10, true, 2), mark(10, 10, true, 3)});
  book.write(session, kUser, kAppointments);
  LOAD_ITEM_LIST(session, list, kUser, kToday, 47, kAppointments);
  EXPECT_EQ(serials(list), (std::vector<int>{1, 2}));
  // Holiday mode turns the choice round: the system-wide mark that was left out before is now the
  // only one listed.
  session.client.holiday_mode = true;
  LOAD_DAY_MARKS_IN_RANGE(session, list, kUser, kToday, march(10), {});
  EXPECT_EQ(serials(list), (std::vector<int>{4}));
}

// Four records overlap the window but are not busy time. Of the rest, 8:00 to 9:15 reaches into
// the window and 10:00 touches its end, so both count; 7:00 to 7:30 and 11:00 do not.
TEST_F(BookReader, DayItemsAreTheBusyRecordsOfEachUserThatTouchTheWindow) {
  ItemSlot declined = marked(slot(6, 9, 0, 4), 1);
  declined.record.flags |= kItemDeclined;
  ItemSlot notice = marked(slot(6, 9, 0, 4), 2);
  notice.record.flags |= kItemNotice;
  ItemSlot fyi = marked(slot(6, 9, 0, 4), 3);
  fyi.record.flags2 |= kItem2Fyi;
  ItemSlot special = marked(slot(6, 0, 0, 95), 4);
  special.record.flags |= kItemDayMark;
  special.record.mark_kind = kMarkSpecialDay;
  book.add_day(day_of(kToday), {declined, notice, fyi, special, marked(slot(6, 8, 0, 5), 5),
                                marked(slot(6, 10, 0, 2), 6), marked(slot(6, 11, 0, 2), 7),
                                marked(slot(6, 7, 0, 2), 8)});
  book.write(session, kUser, kAppointments);
  testing::BookBuilder other;
  // The record in the other user's book is owned by kUser, so its owner cannot tell which book it
  // came from; only former_owner can.
  other.add_day(day_of(kToday), {marked(slot(6, 9, 30, 2, kUser), 9)});
  other.write(session, kOther, kAppointments);

  DayItemsWindow window{make_hour_minute(9, 0), make_hour_minute(10, 0)};
  // User 900 was never added, so he contributes nothing. The records of both books merge by start
  // time: 8:00, 9:30, 10:00.
  LOAD_DAY_ITEMS(session, list, testing::set_of({kUser, kOther, 900}), kToday, window);
  EXPECT_EQ(serials(list), (std::vector<int>{5, 9, 6}));
  EXPECT_EQ(list[1].former_owner, kOther);  // the book the record came from
  EXPECT_EQ(list[0].former_owner, kUser);

  // Each user now stops at his first busy record, so serial 6 falls away while serial 9 of the
  // other book stays.
  window.first_only = true;
  LOAD_DAY_ITEMS(session, list, testing::set_of({kUser, kOther}), kToday, window);
  EXPECT_EQ(serials(list), (std::vector<int>{5, 9}));
}

// The appointment at 15:00 lies outside 9:00 to 10:00. It is found only after the option bit
// widens a resource's window to the whole day.
TEST_F(BookReader, AResourcesDayItemsTakeTheWholeDayUnderTheWholeDayOption) {
  testing::BookBuilder resource;
  resource.add_day(day_of(kToday), {marked(slot(6, 15, 0, 2, kUser), 1)});
  resource.write(session, kResource, kAppointments);
  DayItemsWindow window{make_hour_minute(9, 0), make_hour_minute(10, 0)};
  EXPECT_EQ(LOAD_DAY_ITEMS(session, list, kResource, kToday, window), 0);
  session.directory.settings.options_b = 0x1000;
  EXPECT_EQ(LOAD_DAY_ITEMS(session, list, kResource, kToday, window), 1);
}

// Four nodes are posted but only two name a stored record. One has an offset that no record
// carries, the other the right offset with the wrong owner. Serial 1 is in the book but no node
// names it, so it is not listed.
TEST_F(BookReader, ActivityItemsAreFoundByOwnerAndDescriptionOffset) {
  ItemSlot a = marked(slot(6, 9, 0, 2, kOther), 1);
  a.record.description_offset = 100;
  ItemSlot b = marked(slot(6, 10, 0, 2, kOther), 2);
  b.record.description_offset = 200;
  ItemSlot c = marked(slot(7, 10, 0, 2, kOther), 3);
  c.record.description_offset = 300;
  book.add_day(day_of(kToday), {a, b});
  book.add_day(day_of(march(7)), {c});
  book.write(session, kUser, kAppointments);
  ItemRecord unknown = b.record;
  unknown.description_offset = 999;
  ItemRecord wrong_owner = c.record;
  wrong_owner.owner = kUser;
  for (const ItemRecord& r : {b.record, c.record, unknown, wrong_owner}) POST_ACTIVITY(session, kUser, r, 0, 0);
  // The new-items bit makes the loader follow the activity list. Serial 3 is found on 7 March, the
  // date of its node, although the call names 6 March.
  EXPECT_EQ(LOAD_ITEM_LIST(session, list, kUser, kToday, 47, kAppointments | kNewItemsBit), 2);
  EXPECT_EQ(serials(list), (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace mrv

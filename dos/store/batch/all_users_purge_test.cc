// The purge of all users on three people with entries on both sides of the cut-off in each of their books:
// afterwards the range starts at the cut-off, every kept entry is found on its own date and the older ones are
// gone; a user without his text heap stops the purge before anything moves; the cut-off by months; old
// accounts taken out before the cut-off go.
#include "dos/store/batch/all_users_purge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "dos/store/batch/manager_proof.h"
#include "store/books/book_reader.h"
#include "store/dates/dates.h"
#include "store/items/add_item.h"
#include "store/users/accounts.h"
#include "store/users/name_table.h"
#include "store/users/system_header.h"
#include "tests/book_fixture.h"

namespace mrv::dos {
namespace {

using testing::make_date;

// Equality compares day, month and year one by one, so whole vectors of entries can be compared,
// order included.
struct Entry {
  int user;
  int kind;
  DosDate date;
  bool operator==(const Entry& o) const {
    return user == o.user && kind == o.kind && date.day == o.date.day && date.month == o.date.month &&
           date.year == o.date.year;
  }
};

// The files member is built before the constructor's body runs, so the three users are added with
// the DOS file rules already installed in the session.
class AllUsersPurge : public testing::BookFixture {
 public:
  AllUsersPurge() {
    for (int user : kUsers) add_user(user);
  }

  void add(int user, int kind, const DosDate& date) {
    ItemKindScope scope(session.client, kind);
    static const std::string text = "entry";
    NewItem n;
    n.owner = user;
    n.date = n.second_date = n.first_date = date;
    n.start_hour = 10;
    n.duration = 2;
    n.description = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    // A failed assertion here leaves only this helper; the calling test runs on with the entry
    // missing and is still marked as failed.
    ASSERT_EQ(ADD_ITEM_TO_BOOK(session, n).status, AddStatus::kAdded);
  }
  // Every entry of every book, by the date the day index files it under; its record must carry that date.
  std::vector<Entry> entries() {
    std::vector<Entry> out;
    for (int user : kUsers)
      for (int kind : kKinds) {
        // Asks for one day at a time from the range start up to 31 May 2025, so the last date the
        // tests use, 30 May, is covered. The result is ordered by user, kind and date.
        for (DosDate date = session.range.start; COMPARE_DATES(date, CompareMode::kBefore, make_date(1, 6, 2025));
             ADD_DAYS(date, 1)) {
          DayList list;
          LOAD_ITEMS_IN_RANGE(session, list, kind, user, date, date, DayRead{});
          for (int i = 0; i < list.size(); ++i) {
            // Checks the date in the record against the day it was found under: books shifted by a
            // different amount than the range would show up here or as a missing entry.
            EXPECT_TRUE(COMPARE_DATES(list[i].date, CompareMode::kEqual, date)) << user << " " << iso_date_text(date);
            out.push_back({user, kind, date});
          }
        }
      }
    return out;
  }
  std::string log_text() {
    const auto bytes = testing::file_bytes(inst.path(kLogFile, session.client.current_user));
    return std::string(bytes.begin(), bytes.end());
  }

  static constexpr int kUsers[] = {3, 7, 1105};
  DosFiles files{session};
};

// The dates sit on both sides of the cut-off of 1 February: 31 January is the last day that must
// go and 1 February the first that must stay.
TEST_F(AllUsersPurge, EveryKeptEntryStaysOnItsDateWhenTheRangeMoves) {
  const DosDate old_dates[] = {make_date(2, 1, 2025), make_date(31, 1, 2025)};
  const DosDate kept_dates[] = {make_date(1, 2, 2025), make_date(20, 2, 2025), make_date(3, 3, 2025),
                                make_date(30, 5, 2025)};
  // Filled in the order in which entries() reads, by user, kind and rising date, because the
  // comparison below depends on order.
  std::vector<Entry> kept;
  for (int user : kUsers)
    for (int kind : kKinds) {
      for (const DosDate& d : old_dates) add(user, kind, d);
      for (const DosDate& d : kept_dates) {
        add(user, kind, d);
        kept.push_back({user, kind, d});
      }
    }
  // Today is 6 March 2025, so one month back gives 1 February.
  EXPECT_EQ(PURGE_BEFORE_MONTHS(files, 1, kToday), PurgeResult::kPurged);
  // The header is loaded again so that the checks on the range do not rest on what the purge left
  // in the session.
  LOAD_SYSTEM_HEADER(session);
  EXPECT_TRUE(COMPARE_DATES(session.range.start, CompareMode::kEqual, make_date(1, 2, 2025)));
  EXPECT_EQ(session.range.length_code, 6);
  EXPECT_EQ(entries(), kept);
  const std::string log = log_text();
  for (int user : kUsers)
    EXPECT_NE(log.find("USER:  " + std::to_string(user) + "  WAS PURGED."), std::string::npos) << log;
}

// User 7 keeps his appointment book but loses the heap, which makes him stuck. Users 3 and 1105
// could be purged, so their untouched entries show that the check of all users comes before the
// first purge.
TEST_F(AllUsersPurge, AUserWithoutHisTextHeapStopsThePurgeBeforeAnythingMoves) {
  for (int user : kUsers) add(user, kAppointments, make_date(15, 1, 2025));
  std::filesystem::remove(dosfs::host_path(inst.path(kTextHeap, 7)).value);
  check_files = false;
  const DosDate start = session.range.start;
  EXPECT_EQ(PURGE_ALL_USERS(files, make_date(1, 2, 2025), make_date(1, 2, 2025)), PurgeResult::kMissingFiles);
  LOAD_SYSTEM_HEADER(session);
  EXPECT_TRUE(COMPARE_DATES(session.range.start, CompareMode::kEqual, start));
  for (int user : {3, 1105}) {
    DayList list;
    // The entry of 15 January lies before the cut-off and would be gone if this user had been
    // purged.
    EXPECT_EQ(LOAD_ITEMS_IN_RANGE(session, list, kAppointments, user, make_date(15, 1, 2025), make_date(15, 1, 2025),
                                  DayRead{}),
              1)
        << user;
  }
  const std::string log = log_text();
  EXPECT_NE(log.find("ERROR:: USER: 7  WAS NOT PURGED DUE TO MISSING FILES"), std::string::npos) << log;
  // The line for a stuck user reads "WAS NOT PURGED", which does not contain this text, so a match
  // could only come from a user who was purged.
  EXPECT_EQ(log.find("WAS PURGED."), std::string::npos) << log;
}

// Both conditions for deletion are tried on user 7: he is inactive in both runs, but his date lies
// before the cut-off only in the second. User 3 stays active and is kept whatever his date.
TEST_F(AllUsersPurge, AccountsTakenOutBeforeTheCutOffAreDeleted) {
  TOGGLE_USER_INACTIVE(session, 7);  // taken out today, after the cut-off: kept
  EXPECT_EQ(PURGE_ALL_USERS(files, make_date(1, 2, 2025), make_date(1, 2, 2025)), PurgeResult::kPurged);
  EXPECT_TRUE(IS_NUMBER_IN_USE(session, 7));
  // The clock goes back because an account taken out on 6 March would also outlast the second
  // cut-off, 1 March.
  inst.main.clock.set({{0, 0, 0, 9}, make_date(10, 1, 2025)});
  TOGGLE_USER_INACTIVE(session, 7);  // back in
  TOGGLE_USER_INACTIVE(session, 7);  // out again on 10 January
  EXPECT_EQ(PURGE_ALL_USERS(files, make_date(1, 3, 2025), make_date(1, 3, 2025)), PurgeResult::kPurged);
  EXPECT_FALSE(IS_NUMBER_IN_USE(session, 7));
  EXPECT_TRUE(IS_NUMBER_IN_USE(session, 3));
  // User 7 is gone by now, so the fixture's list keeps only the two who remain.
  added = {3, 1105};
}

// The cases cover a month that comes to exactly 0 (March less 3 is December of the year before),
// whole years that leave the month alone, a day of 31 that becomes 1, and the upper limit of 128
// months.
TEST(PurgeCutOff, FirstOfTheMonthSoManyMonthsBack) {
  const struct {
    DosDate today;
    int months;
    DosDate cut_off;
  } cases[] = {
      {make_date(15, 3, 1994), 3, make_date(1, 12, 1993)},  {make_date(15, 3, 1994), 12, make_date(1, 3, 1993)},
      {make_date(15, 3, 1994), 2, make_date(1, 1, 1994)},   {make_date(31, 12, 1994), 12, make_date(1, 12, 1993)},
      {make_date(1, 1, 1995), 1, make_date(1, 12, 1994)},   {make_date(15, 3, 1994), 128, make_date(1, 7, 1983)},
  };
  for (const auto& c : cases) {
    const DosDate got = purge_cut_off(c.today, c.months);
    EXPECT_TRUE(COMPARE_DATES(got, CompareMode::kEqual, c.cut_off)) << c.months << " " << iso_date_text(got);
  }
}

// The values 0, 129 and -1 fail the limits on the number of months, while 3 passes them and fails
// on the date.
TEST_F(AllUsersPurge, MonthsOutsideOneTo128OrNotPastTheRangeStartDoNothing) {
  for (int months : {0, 129, -1, 3}) {  // 3 months before 6 March 2025 is 1 December 2024, before the range
    EXPECT_EQ(PURGE_BEFORE_MONTHS(files, months, kToday), PurgeResult::kNothingToDo) << months;
  }
  // A cut-off equal to the range start counts as nothing to do, as no day in the range lies before
  // it.
  EXPECT_EQ(PURGE_BEFORE_MONTHS(files, 2, kToday), PurgeResult::kNothingToDo);  // 1 January: the range start
  EXPECT_TRUE(log_text().empty());
}

// Modes are compared as whole numbers, not as bits. The lists take in both ends of the two ranges,
// 513 to 518 and 4096 to 8194, and 512 just below the first.
TEST(BatchProof, TheModesThatRemoveOrChangeData) {
  for (int mode : {32, 66, 513, 514, 515, 516, 517, 518, 4096, 4097, 8192, 8193, 8194})
    EXPECT_TRUE(batch_mode_needs_proof(mode)) << mode;
  for (int mode : {1, 2, 4, 8, 16, 64, 65, 128, 256, 512, 1024, 2048, 2049, 2050, 2052, 16384, 16385, 3})
    EXPECT_FALSE(batch_mode_needs_proof(mode)) << mode;
}

}  // namespace
}  // namespace mrv::dos

// The date runs over key scripts (a skew count of "-7", F3 against another key, an empty count; a killed day)
// and the small routines: the busy wheel, the program's directory, a user's name copied.
#include <gtest/gtest.h>

#include "dos/mrv/entry/entry_fixture.h"
#include "dos/mrv/maintenance/date_runs.h"
#include "dos/mrv/maintenance/small_routines.h"
#include "store/books/day_index.h"
#include "store/books/day_queries.h"
#include "store/items/save_item.h"
#include "store/files/opener.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"
#include "tests/new_appointment.h"

namespace mrv::dos::ui {
namespace {

using namespace testing;

// Each test starts with one saved appointment of the current user on 20 March 2027, and the date
// runs are judged by whether that day is still in the index.
class DateRunsTest : public EntryTest {
 protected:
  DateRunsTest() {
    client->run.batch = false;  // the warnings wait for their key
    Session& s = client->session;
    user = s.client.current_user;
    mrv::testing::put_new_appointment(s, user, date(20, 3, 2027), UserSet{}, UserSet{}, "Planning");
    s.edit.item.record.flags = 0;
    // Guest sets hold one bit per number: user 10 would be bit 2 of byte 1. Here the user is put
    // into his own entry's set before it is saved.
    s.edit.item.guests.bits[user / 8] |= static_cast<std::uint8_t>(1 << (user % 8));
    EXPECT_TRUE(SAVE_ITEM(s));
    // Empties the edit buffer, so that no test begins with the saved entry still open for editing.
    s.edit = EditBuffer{};
  }
  // The lookup takes its kind from the session, so the kind is set first and then put back to
  // appointments, whatever it was before. The day must lie in the book's range, because the result
  // of book_day_of is dereferenced unchecked.
  bool has_day(int day, int kind = kAppointments) {
    client->session.client.item_kind = kind;
    const bool there = GET_DAY_BLOCK(client->session, user, *book_day_of(client->session.range, date(day, 3, 2027))) != kNoBlock;
    client->session.client.item_kind = kAppointments;
    return there;
  }
  int user = 0;
};

constexpr std::uint16_t kF3 = 0x3D00;

// The skew starts at 1 March, so the appointment on the 20th is affected. A count of -7 puts it on
// the 27th: a negative count moves data later.
TEST_F(DateRunsTest, ASkewCountOfMinusSevenMovesTheDataAWeekOnOnlyAfterF3) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;
    bool moved;
  };
  const Case cases[] = {
      {"another key than F3 changes nothing", keys_of("3/1/27\r-7\r", {kEnter}), false},
      {"an empty count changes nothing", keys_of("3/1/27\r\r", {kF3}), false},
      {"a count that is no number changes nothing", keys_of("3/1/27\rx\r", {kF3}), false},
      {"F3 moves the data", keys_of("3/1/27\r-7\r", {kF3}), true},
  };
  // The cases run on the same books, so the one that moves the data has to stay last; the ones
  // before it expect the 20th untouched.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(with_keys(c.keys, [&] { return SKEW_ALL_DATES(*client, kSkewCurrentUser); }), c.moved);
    EXPECT_EQ(has_day(20), !c.moved);
    EXPECT_EQ(has_day(27), c.moved);
  }
}

// Three runs on one day: Esc changes nothing, option bits 4 | 1 clear the e-notes' day, and only
// bit 1 alone reaches the appointment.
TEST_F(DateRunsTest, AKilledDayLeavesTheIndexAfterF3) {
  EXPECT_FALSE(with_keys(keys_of("3/20/27\r", {kEsc}), [&] { return KILL_DATE_DATA(*client, 1); }));
  EXPECT_TRUE(has_day(20));
  EXPECT_TRUE(with_keys(keys_of("3/20/27\r", {kF3}), [&] { return KILL_DATE_DATA(*client, 4 | 1); }));
  EXPECT_TRUE(has_day(20)) << "the e-note book's day, not the appointments'";
  EXPECT_TRUE(with_keys(keys_of("3/20/27\r", {kF3}), [&] { return KILL_DATE_DATA(*client, 1); }));
  EXPECT_FALSE(has_day(20));
}

TEST_F(DateRunsTest, TheBusyWheelTurns) {
  std::string drawn;
  // Five draws for four shapes, so the last must be the first shape again. The character is read
  // after each draw because the next one covers it; \xC4 is the horizontal line of the DOS code
  // page.
  for (int i = 0; i < 5; ++i) {
    SHOW_BUSY_WHEEL(*client);
    drawn += static_cast<char>(char_at(0, 0));
  }
  EXPECT_EQ(drawn, std::string("|/\xC4\\|"));
}

TEST_F(DateRunsTest, TheProgramDirectoryAndAUsersName) {
  EXPECT_EQ(program_directory_of("C:\\MRV\\MRV.EXE"), "C:\\MRV");
  EXPECT_EQ(program_directory_of("C:MRV.EXE"), "C:");
  EXPECT_EQ(program_directory_of("MRV.EXE"), "");
  const int long_name = inst.add("Max Lind");
  {
    // Its record's name made 18 characters long, with no terminator in the record.
    SharedFile names = OPEN_DATA_FILE(inst.session, kNameFile, -1, dosfs::kReadWrite | dosfs::kDenyNone);
    UserRecord r{};
    ASSERT_TRUE(READ_USER_RECORD(inst.session, long_name, r, names.handle()));
    std::memcpy(r.name, "MAXIMILIAN LINDQVI", 18);
    WRITE_USER_RECORD(inst.session, long_name, r, names.handle());
  }
  client->run.start_user = user;
  char buffer[19];
  // The buffer is filled with a letter, so the terminator found behind the 18 characters can only
  // come from the copy itself.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_TRUE(COPY_USER_NAME(*client, long_name, buffer));
  EXPECT_EQ(std::string(buffer), "MAXIMILIAN LINDQVI");
  EXPECT_FALSE(COPY_USER_NAME(*client, user, buffer)) << "the user the client was started for";
  EXPECT_FALSE(COPY_USER_NAME(*client, 0, buffer));
  char short_buffer[18];
  EXPECT_FALSE(COPY_USER_NAME(*client, long_name, short_buffer)) << "no room for the name and its end";
}

}  // namespace
}  // namespace mrv::dos::ui

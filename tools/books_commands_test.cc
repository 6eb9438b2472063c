// mrvtool book and heap, run as a program on files that the test wrote.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "store/dates/day_number.h"
#include "store/books/text_heap.h"
#include "tests/book_builder.h"
#include "tests/run_tool.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

using testing::make_date;
using testing::make_slot;

std::pair<std::string, int> run_tool(const std::string& arguments) { return testing::run_tool(MRVTOOL, arguments); }

// The files are written in this process through the store's own code; the tool then reads them as
// a separate program, given only the directory and options.
class BookCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Leaves no pause between retries, so the tests do not wait.
    session.retry.pause = {};
    testing::BookBuilder book;
    ItemSlot lunch = make_slot(kUser, make_date(4, 1, 1995), 12, 30, 4);
    // Offset 4 is where the first text of an empty heap goes, right after its 4-byte header; 5 is
    // the length of "Lunch".
    lunch.record.description_offset = 4;
    lunch.record.description_length = 5;
    lunch.guests.bits[3] |= 0x01;  // user 24 is a guest
    lunch.record.flags |= kItemHasGuests;
    // Days count from 0 at the start of the range, 1 January: 4 January is day 3, and 10 February
    // is 31 + 9 = 40.
    book.add_day(3, {lunch});
    book.add_day(40, {make_slot(kUser, make_date(10, 2, 1995), 9, 0, 2)});
    book.add_free_block();
    book.write(session, kUser, kAppointments);
    testing::write_empty_heap(session, kUser);
    const std::string texts[] = {"Lunch", "Gone"};
    for (const auto& t : texts)
      offsets.push_back(*STORE_TEXT(session, kUser, {reinterpret_cast<const std::uint8_t*>(t.data()), t.size()}));
    // Only the second text is freed, so the heap has one block in use and one on the free list.
    FREE_TEXT_AT(session, kUser, offsets[1]);
  }
  // The range given here must match the day numbers used in SetUp.
  std::string data() const { return "--data " + dir.path() + " --range-start 1995-01-01 --range-code 2"; }

  static constexpr int kUser = 7;
  testing::TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  // Declared after dir, ui and clock, because members are initialised in order and the session is
  // made from these three.
  Session session = make_session({dir.path(), ui, clock});
  std::vector<std::uint32_t> offsets;
};

TEST_F(BookCommands, BookPrintsTheDaysAndTheirRecords) {
  auto [out, status] = run_tool("book " + data() + " 7 appointments");
  ASSERT_EQ(status, 0) << out;
  auto json = nlohmann::json::parse(out);
  EXPECT_EQ(json["blocks"], 3);
  // The two days take blocks 0 and 1, so the free block added last is number 2.
  EXPECT_EQ(json["free_chain"], nlohmann::json::array({2}));
  ASSERT_EQ(json["days"].size(), 2u);
  const auto& day = json["days"][0];
  EXPECT_EQ(day["day"], 3);
  EXPECT_EQ(day["date"], "1995-01-04");
  EXPECT_EQ(day["block_count"], 1);
  EXPECT_EQ(day["bytes_used"], 512);
  EXPECT_EQ(day["item_count"], 1);
  // Byte 6 covers slots 48 to 55, and 3c sets its bits 2 to 5.
  EXPECT_EQ(day["busy"], "0000000000003c0000000000");  // slots 50 to 53: 12:30 to 13:30
  ASSERT_EQ(day["records"].size(), 1u);
  const auto& r = day["records"][0];
  EXPECT_EQ(r["slot"], 256);
  EXPECT_EQ(r["owner"], 7);
  EXPECT_EQ(r["start"], "12:30");
  EXPECT_EQ(r["duration"], 4);
  EXPECT_EQ(r["layout"], "W1");
  EXPECT_EQ(r["description_offset"], 4);
  // SetUp added only 24; 7 is the owner, whose bit is set in the slot that make_slot returns.
  EXPECT_EQ(r["guests"], nlohmann::json::array({7, 24}));
  EXPECT_EQ(json["days"][1]["date"], "1995-02-10");
}

TEST_F(BookCommands, BookWithADateShowsThatDayAlone) {
  auto [out, status] = run_tool("book " + data() + " --date 1995-02-10 7 appointments");
  ASSERT_EQ(status, 0) << out;
  auto json = nlohmann::json::parse(out);
  ASSERT_EQ(json["days"].size(), 1u);
  EXPECT_EQ(json["days"][0]["day"], 40);
  // Bad option values and words give exit code 2, unlike the 1 of a missing file.
  EXPECT_EQ(run_tool("book " + data() + " --date 1999-01-01 7 appointments").second, 2);
  EXPECT_EQ(run_tool("book " + data() + " 7 meetings").second, 2);
}

TEST_F(BookCommands, HeapPrintsTheBlocksAndTheFreeList) {
  auto [out, status] = run_tool("heap --data " + dir.path() + " 7");
  ASSERT_EQ(status, 0) << out;
  auto json = nlohmann::json::parse(out);
  // The 4-byte header, then two blocks of 16 bytes plus the stored text: 16 + 6 for "Lunch" and 16
  // + 5 for "Gone", each stored one byte longer than its text.
  EXPECT_EQ(json["size"], 4 + 22 + 21);
  EXPECT_EQ(json["free_head"], offsets[1]);
  ASSERT_EQ(json["blocks"].size(), 2u);
  EXPECT_EQ(json["blocks"][0]["offset"], 4);
  EXPECT_EQ(json["blocks"][0]["size"], 22);
  EXPECT_EQ(json["blocks"][0]["stored_length"], 6);
  EXPECT_EQ(json["blocks"][0]["tags"], true);
  EXPECT_EQ(json["free_list"], nlohmann::json::array({offsets[1]}));
}

// SetUp writes only the appointments book; "tasks" is a valid kind, so the failure comes from
// opening the file.
TEST_F(BookCommands, AMissingBookFails) {
  EXPECT_EQ(run_tool("book " + data() + " 7 tasks").second, 1);
}

}  // namespace
}  // namespace mrv

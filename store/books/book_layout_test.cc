/*
 * Checks the choice of book file, the upgrade of records between layouts and the contest of day
 * marks for a day's title. The layout tests fill a record with a known byte pattern, normalize it
 * and compare it byte by byte, while the others run tables of inputs and expected results. No book
 * file is opened.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "store/books/book_format.h"
#include "store/files/data_file_type.h"

namespace mrv {
namespace {

// Kinds 0 and 3 have no book of their own and fall to the appointments; 0x81, 0x84 and 0x85 are
// kinds 1, 4 and 5 with the new-items bit.
TEST(BookFileType, TasksAndENotesHaveTheirBooksEveryOtherKindTheAppointments) {
  const struct {
    int kind;
    int type;
  } cases[] = {
      {1, kAppointmentBook}, {3, kAppointmentBook}, {4, kTaskBook}, {5, kENoteBook},
      {0x81, kAppointmentBook}, {0x84, kTaskBook}, {0x85, kENoteBook}, {0, kAppointmentBook},
  };
  for (const auto& c : cases) EXPECT_EQ(GET_BOOK_FILE_TYPE(c.kind), c.type) << "kind " << c.kind;
}

// A record whose every byte is its offset plus one, with the layout mark given.
ItemRecord patterned(const char* mark) {
  ItemRecord r;
  auto bytes = record_bytes(r);
  // The values run from 1 to 64, so no byte starts as zero and a cleared one can't be mistaken for
  // a kept one.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  r.layout_mark[0] = static_cast<std::uint8_t>(mark[0]);
  r.layout_mark[1] = static_cast<std::uint8_t>(mark[1]);
  return r;
}

std::uint8_t byte_at(const ItemRecord& r, int offset) { return record_bytes(r)[offset]; }

TEST(NormalizeItemRecord, ARecordOfNeitherLayoutKeepsNothingFromByte40) {
  ItemRecord r = patterned("XY");
  NORMALIZE_ITEM_RECORD(r, kAppointments);
  for (int i = 0; i < 40; ++i) {
    if (i == 20) continue;  // the flags gain the current-layout bit
    EXPECT_EQ(byte_at(r, i), i + 1) << "byte " << i;
  }
  // Bytes 20 and 21 hold 21 and 22, read low byte first as 0x1615; the layout bit 0x0002 makes it
  // 0x1617, so only byte 20 changes.
  EXPECT_EQ(r.flags, (22 << 8 | 21) | kItemCurrentLayout);
  EXPECT_TRUE(r.has_layout("W1"));
  for (int i = 40; i < 64; ++i) {
    if (i != 44 && i != 45) {
      EXPECT_EQ(byte_at(r, i), 0) << "byte " << i;
    }
  }
}

TEST(NormalizeItemRecord, AJBRecordKeepsBytes40To43AndItsAlarm) {
  ItemRecord r = patterned("JB");
  NORMALIZE_ITEM_RECORD(r, kAppointments);
  EXPECT_TRUE(r.has_layout("W1"));
  for (int i = 40; i < 44; ++i) EXPECT_EQ(byte_at(r, i), i + 1) << "byte " << i;
  for (int i = 46; i < 60; ++i) EXPECT_EQ(byte_at(r, i), 0) << "byte " << i;
  // Byte 60 held 61 in the pattern; its neighbours on both sides are cleared.
  EXPECT_EQ(r.alarm, 61);
  EXPECT_EQ(r.day_sequence, 0);
  EXPECT_EQ(r.moved, 0);
  EXPECT_EQ(r.zero, 0);
}

TEST(NormalizeItemRecord, AW1RecordOnlyGainsTheLayoutFlagAndTasksLoseTheirHour) {
  ItemRecord before = patterned("W1");
  ItemRecord r = before;
  NORMALIZE_ITEM_RECORD(r, kAppointments);
  before.flags |= kItemCurrentLayout;
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);

  ItemRecord task = patterned("W1");
  NORMALIZE_ITEM_RECORD(task, kTasks | kNewItemsBit);
  EXPECT_EQ(task.start_hour, 0);
  // The ordering byte at offset 10 keeps its pattern value 11: only the hour is reset for tasks.
  EXPECT_EQ(task.start_minute, 11);
}

// Rows with two kind bits fix the order of the tests: 0x40 with 0x04 gives 11, not 15, as 0x40 is
// looked at first.
TEST(DayTitlePrecedence, ByTheFirstKindBitFoundAndUsersMarksBeforeSystemWideOnes) {
  const struct {
    std::uint16_t bits;
    int precedence;
  } cases[] = {
      {0x02, 0},  {0x02 | 0x04, 0}, {0x40, 11}, {0x40 | 0x04, 11}, {0x04, 15}, {0x04 | 0x08, 15},
      {0x08, 14}, {0x08 | 0x01, 14}, {0x01, 13}, {0x01 | 0x10, 13}, {0x10, 12}, {0x00, 11},
      {0x20 | 0x04, 5}, {0x20 | 0x08, 4}, {0x20 | 0x01, 3}, {0x20 | 0x10, 2}, {0x20, 1}, {0x20 | 0x40, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(DAY_TITLE_PRECEDENCE(c.bits), c.precedence) << "bits " << c.bits;
}

TEST(DayTitle, AMarkOfLowerPrecedenceLeavesTheTitleUnlessForced) {
  const struct {
    std::uint16_t stored_bits;
    const char* stored;
    std::uint16_t new_bits;
    bool replaces;
    std::uint16_t flags_after;
  } cases[] = {
      {0x00, "", 0x21, true, 0x21},             // an untitled day takes even a system-wide mark
      {0x21, "Holiday", 0x01, true, 0x21},      // a user's own mark goes before a system-wide one
      {0x01, "Mine", 0x21, false, 0x01},        // ... and is not replaced by it
      {0x01, "Mine", 0x01, true, 0x01},         // equal precedence replaces
      {0x04, "Special", 0x21 | 0x02, true, 0x25},  // forced, the force bit not kept
  };
  for (const auto& c : cases) {
    // The zeroed header ends each stored title, since the copy below leaves out the terminator.
    DayHeader h{};
    std::memcpy(h.title, c.stored, std::strlen(c.stored));
    h.title_flags = c.stored_bits;
    EXPECT_EQ(offer_day_title(h, c.new_bits, "New title that runs on"), c.replaces) << c.stored;
    // The offered text is longer than a title may be, so a taken title shows its first 18
    // characters.
    EXPECT_EQ(field_text(h.title), c.replaces ? "New title that run" : c.stored);
    EXPECT_EQ(h.title_flags, c.flags_after) << c.stored;
  }
}

TEST(DayTitle, TheTitleIsCutAtAZeroOfTheDescription) {
  DayHeader h{};
  // The length is given because a view built from the bare literal would end at the zero: 6 + 1 +
  // 6 = 13.
  offer_day_title(h, 0x01, std::string_view("Easter\0Monday", 13));
  EXPECT_EQ(field_text(h.title), "Easter");
}

}  // namespace
}  // namespace mrv

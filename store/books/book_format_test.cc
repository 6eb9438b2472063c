#include "store/books/book_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/book_builder.h"

namespace mrv {
namespace {

using testing::make_date;

// Written by hand from the record's table: every field a distinct value.
const std::uint8_t kItemRecordBytes[64] = {
    0x02, 0x01,              // 0 owner 258
    0x11, 0x00,              // 2 day-mark kind 0x11
    0x03, 0x02,              // 4 former owner 515
    0x0F, 0x03, 0xCB, 0x07,  // 6 date 15 March 1995
    0x1E,                    // 10 start minute 30
    0x09,                    // 11 start hour 9
    0x11, 0x03, 0xCB, 0x07,  // 12 second date 17 March 1995
    0x06, 0x00,              // 16 duration 6 quarter hours
    0x00, 0x03,              // 18 link 768
    0x92, 0x00,              // 20 flags: guests, accepted, current layout
    0x45, 0x00,              // 22 description length 69
    0x45, 0x23, 0x01, 0x00,  // 24 description offset 0x12345
    0x02, 0x00,              // 28 accepted 2
    0x03, 0x00,              // 30 declined people 3
    0x01,                    // 32 declined resources 1
    0x01,                    // 33 answer requested
    0x0E, 0x03, 0xCB, 0x07,  // 34 first date 14 March 1995
    0x07, 0x00,              // 38 done by 7
    0x01, 0x20,              // 40 second flags: series, private
    0x04, 0x00,              // 42 FYI count 4
    'W', '1',                // 44 layout mark
    0x34, 0x12,              // 46 serial 0x1234
    0xCD, 0xAB, 0x00, 0x00,  // 48 originator block offset 0xABCD
    0x58, 0x01,              // 52 originator block length 344
    0x00, 0x00, 0x02, 0x00,  // 54 remote-guest list offset 0x20000
    0xDE, 0x00,              // 58 remote-guest list length 222
    0x10,                    // 60 alarm: 15 minutes
    0x05,                    // 61 day sequence 5
    0x00,                    // 62 moved
    0x00,                    // 63 zero
};

ItemRecord golden_record() {
  ItemRecord r{};
  r.owner = 258;
  r.mark_kind = 0x11;
  r.former_owner = 515;
  r.date = make_date(15, 3, 1995);
  r.start_minute = 30;
  r.start_hour = 9;
  r.second_date = make_date(17, 3, 1995);
  r.duration = 6;
  r.link = 768;
  r.flags = kItemHasGuests | kItemAccepted | kItemCurrentLayout;
  r.description_length = 69;
  r.description_offset = 0x12345;
  r.accepted_or_note_length = 2;
  r.set_declined_people(3);
  r.set_declined_resources(1);
  r.set_answer_requested(1);
  r.first_date = make_date(14, 3, 1995);
  r.done_by = 7;
  r.flags2 = kItem2Series | kItem2Private;
  r.fyi_count = 4;
  r.layout_mark[0] = 'W';
  r.layout_mark[1] = '1';
  r.serial = 0x1234;
  r.originator_offset = 0xABCD;
  r.originator_length = 344;
  r.remote_list_offset = 0x20000;
  r.remote_list_length = 222;
  r.alarm = 16;
  r.day_sequence = 5;
  return r;
}

TEST(ItemRecordBytes, EncodeGivesTheGoldenBytes) {
  ItemRecord r = golden_record();
  auto bytes = record_bytes(r);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
            std::vector<std::uint8_t>(std::begin(kItemRecordBytes), std::end(kItemRecordBytes)));
}

TEST(ItemRecordBytes, DecodeReadsEveryField) {
  ItemRecord r;
  std::memcpy(&r, kItemRecordBytes, sizeof r);
  EXPECT_EQ(r.owner, 258);
  EXPECT_EQ(r.mark_kind, 0x11);
  EXPECT_EQ(r.former_owner, 515);
  EXPECT_EQ(r.date, make_date(15, 3, 1995));
  EXPECT_EQ(r.start_hour, 9);
  EXPECT_EQ(r.start_minute, 30);
  EXPECT_EQ(r.second_date, make_date(17, 3, 1995));
  EXPECT_EQ(r.duration, 6);
  EXPECT_EQ(r.link, 768);
  EXPECT_EQ(r.flags, 0x92);
  EXPECT_EQ(r.description_length, 69);
  EXPECT_EQ(r.description_offset, 0x12345u);
  EXPECT_EQ(r.accepted_or_note_length, 2);
  EXPECT_EQ(r.declined_people(), 3);
  EXPECT_EQ(r.declined_resources(), 1);
  EXPECT_EQ(r.answer_requested(), 1);
  EXPECT_EQ(r.answers_or_note_offset, 0x01010003u);  // the same bytes as a guest copy's note offset
  EXPECT_EQ(r.first_date, make_date(14, 3, 1995));
  EXPECT_EQ(r.done_by, 7);
  EXPECT_EQ(r.flags2, 0x2001);
  EXPECT_EQ(r.fyi_count, 4);
  EXPECT_TRUE(r.has_layout("W1"));
  EXPECT_EQ(r.serial, 0x1234);
  EXPECT_EQ(r.originator_offset, 0xABCDu);
  EXPECT_EQ(r.originator_length, 344);
  EXPECT_EQ(r.remote_list_offset, 0x20000u);
  EXPECT_EQ(r.remote_list_length, 222);
  EXPECT_EQ(r.alarm, 16);
  EXPECT_EQ(r.day_sequence, 5);
}

// A day of one block with two slots used (the first freed), 9:00 to 10:30 busy, titled "Easter".
std::vector<std::uint8_t> golden_day_header() {
  std::vector<std::uint8_t> b(256, 0);
  const std::uint8_t head[] = {
      0x00, 0x00,  // 0 first word
      0x00, 0x03,  // 2 bytes used 768
      0x00, 0x02,  // 4 freed slot at 512
      0x01, 0x00,  // 6 item count 1
      0x00, 0x00, 0x00, 0x00, 0xF0, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 8 busy: slots 36 to 41
      'E', 'a', 's', 't', 'e', 'r', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 20 title
      0x11, 0x00,  // 40 title flags
      0x01, 0x00,  // 42 block count 1
      0x03,        // 44 add counter 3
  };
  std::memcpy(b.data(), head, sizeof head);
  return b;
}

TEST(DayHeaderBytes, EncodeAndDecodeAgreeWithTheGoldenBytes) {
  DayHeader h{};
  h.bytes_used = 768;
  h.freed_slot = 512;
  h.item_count = 1;
  SET_SLOTS(h.busy.bits, 36, 6);
  std::memcpy(h.title, "Easter", 6);
  h.title_flags = 0x11;
  h.block_count = 1;
  h.add_counter = 3;
  auto bytes = record_bytes(h);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), golden_day_header());

  DayHeader d;
  std::memcpy(&d, golden_day_header().data(), sizeof d);
  EXPECT_EQ(d.next_free, 0);
  EXPECT_EQ(d.bytes_used, 768);
  EXPECT_EQ(d.freed_slot, 512);
  EXPECT_EQ(d.item_count, 1);
  EXPECT_EQ(TEST_SLOTS_FREE(d.busy.bits, 35, 1), 1);
  EXPECT_EQ(TEST_SLOTS_FREE(d.busy.bits, 36, 1), 0);
  EXPECT_EQ(TEST_SLOTS_FREE(d.busy.bits, 41, 1), 0);
  EXPECT_EQ(TEST_SLOTS_FREE(d.busy.bits, 42, 1), 1);
  EXPECT_EQ(field_text(d.title), "Easter");
  EXPECT_EQ(d.title_flags, 0x11);
  EXPECT_EQ(d.block_count, 1);
  EXPECT_EQ(d.add_counter, 3);
}

TEST(BookLayout, IndexThenBlocksOfOneKilobyte) {
  EXPECT_EQ(GET_BOOK_LAYOUT().index_offset, 0u);
  EXPECT_EQ(GET_BOOK_LAYOUT().first_block_offset, 2048u);
  EXPECT_EQ(block_offset(0), 2048u);
  EXPECT_EQ(block_offset(3), 2048u + 3 * 1024);
  DayIndex index;
  index.clear();
  EXPECT_EQ(index.entries[0], kNoBlock);
  EXPECT_EQ(index.free_head(), kNoBlock);
}

TEST(PrivateMarker, FirstByteOrBehindATasksPrefix) {
  struct Case {
    const char* text;
    int kind;
    bool is_private;
  };
  const Case cases[] = {
      {"*Lunch", kAppointments, true}, {"Lunch *", kAppointments, false}, {"", kAppointments, false},
      {"*note", kENotes | kNewItemsBit, true}, {"7> *Report", kTasks, true}, {"*7> Report", kTasks, false},
      {"7> Report", kTasks, false},        {"7> ", kTasks, false},           {"4> *", kTasks | kNewItemsBit, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_private_text(std::string_view(c.text), c.kind), c.is_private) << c.text << " " << c.kind;
}

}  // namespace
}  // namespace mrv

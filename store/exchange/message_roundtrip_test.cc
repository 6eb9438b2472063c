// Bodies written by the writer and read back by the reader keep what a
// receiving server needs, for every shape of item; the body's bytes stand at
// the offsets another server reads.
#include <gtest/gtest.h>

#include <cstring>

#include "store/dates/dates.h"
#include "store/exchange/exchange_fixture.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/exchange/message_reader.h"
#include "store/exchange/notice_subject.h"

namespace mrv {
namespace {

using testing::bytes_of;
using testing::ExchangeFixture;
using testing::set_of;

class MessageRoundTripTest : public ExchangeFixture {};

// Pins the layout by fixed offsets: the record takes 64 bytes and the originator block 344, so the
// text starts at 408. Six bytes of text put the list head at 414, and the entries follow 222 bytes
// later.
TEST_F(MessageRoundTripTest, ABodyIsTheRecordTheOriginatorBlockTheTextAndTheGuestList) {
  // The owner is in the set on purpose. The writer puts him first and skips him in the set, so
  // three entries are expected and not four.
  const UserSet guests = set_of({kOwner, kAnn, kRoom});
  const ItemRecord item = add_item("Budget", kAppointments, &guests);
  std::vector<std::uint8_t> address(82, 0);
  // The text is 24 bytes long; the rest of the 82 stays zero and ends it.
  std::memcpy(address.data(), "ann@example.org+ann@home", 24);
  ASSERT_TRUE(WRITE_DIR_FIELD(session, 0, GET_USER_DIR_ID(session, kAnn), offsetof(DirEntry, address), address));
  BodyOptions options;
  options.guests = &guests;
  const auto bytes = WRITE_ITEM_BODY(session, kOwner, item, options);
  // This adds up to 876 bytes, with one head and three entries of 80.
  ASSERT_EQ(bytes.size(), 64u + 344 + 6 + 222 + 3 * 80);
  // Words are stored low byte first. The mask removes the two journey bits, which the writer sets
  // from the kind of book; for an appointment both stay clear.
  EXPECT_EQ(bytes[20] | bytes[21] << 8,
            (item.flags & ~0x1800) | 0x0400);  // written by the owner
  EXPECT_EQ(bytes[22], 6);                     // description length
  EXPECT_EQ(bytes[64] | bytes[65] << 8, 344);
  EXPECT_EQ(bytes[64 + 10], kOwner);
  EXPECT_EQ(std::string(bytes.begin() + 64 + 12, bytes.begin() + 64 + 18), "USER 3");
  EXPECT_EQ(bytes[64 + 284], item.day_sequence);
  EXPECT_EQ(std::string(bytes.begin() + 408, bytes.begin() + 414), "Budget");
  const std::size_t head = 414;
  EXPECT_EQ(bytes[head] | bytes[head + 1] << 8, 222);
  EXPECT_EQ(bytes[head + 2], 80);
  EXPECT_EQ(bytes[head + 4], 3);  // entries
  EXPECT_EQ(bytes[head + 6], 2);  // people, the owner counted
  EXPECT_EQ(bytes[head + 8], 1);  // resources
  // The entries start at 636: the owner there, Ann at 716 and the room at 796, because resources
  // come after people.
  const std::size_t owner = head + 222, room = owner + 160;
  // The state word stands at offset 30 of an entry. The owner's mark is in its high byte, at 31,
  // and the resource mark in its low byte, at 30.
  EXPECT_EQ(bytes[owner + 31], 0x08);  // the owner's own entry
  const std::size_t ann = owner + 80;
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes.data() + ann + 46)), "ann@example.org+ann@home");
  EXPECT_EQ(std::string(bytes.begin() + room + 4, bytes.begin() + room + 10), "USER 6");
  EXPECT_EQ(bytes[room + 30], 0x80);
}

// One row of the table. `days` is how far the last date lies after today, and a `remote_guests`
// above 0 also gives the item its local guests.
struct Shape {
  const char *name;
  int kind;
  std::uint16_t mark_kind;
  int days;
  int remote_guests;
  bool whole_blocks;
};

TEST_F(MessageRoundTripTest, EveryShapeOfItemComesBackAsItWasWritten) {
  const Shape shapes[] = {
      {"appointment with guests and 30 remote guests", kAppointments, 0, 0, 30, false},
      {"the same in whole blocks", kAppointments, 0, 0, 30, true},
      {"task", kTasks, 0, 0, 0, false},
      {"e-note", kENotes, 0, 0, 0, false},
      {"phone message", kENotes, 0, 0, 0, false},
      {"multi-day mark", kAppointments, kMarkDayMark | kMarkMultiDay, 3, 0, false},
  };
  const UserSet guests = set_of({kOwner, kAnn, kBob, kRoom});
  for (const Shape &s : shapes) {
    SCOPED_TRACE(s.name);
    // The multi-day row ends three days after today; the other rows have a second date equal to
    // the first, which the reader accepts.
    DosDate last = kToday;
    ADD_DAYS(last, s.days);
    ItemRecord item =
        add_item(std::string(s.name) + " text", s.kind, s.remote_guests ? &guests : nullptr, s.mark_kind, last);
    if (s.remote_guests) add_remote_guests(item, s.remote_guests);
    BodyOptions options;
    options.guests = s.remote_guests ? &guests : nullptr;
    options.whole_blocks = s.whole_blocks;
    // With this kind the reader leaves the start alone, so date and hour can be compared directly
    // with the stored item.
    const auto bytes = message_of(item, kKindThisInstallation, 0, "USER 3", options);
    const MessageRead read = read_item_message(bytes, receiving_end(session));
    // Stops the test here on a fault, since the body read below might not exist.
    ASSERT_FALSE(read.fault) << *read.fault;
    ASSERT_EQ(read.message.bodies.size(), 1u);
    const MessageBody &b = read.message.bodies[0];
    EXPECT_EQ(b.record.date, item.date);
    EXPECT_EQ(b.record.second_date, item.second_date);
    EXPECT_EQ(b.record.start_hour, item.start_hour);
    EXPECT_EQ(b.record.duration, item.duration);
    EXPECT_EQ(b.record.mark_kind, s.mark_kind);
    // Bits 11 and 12 moved down give 1 for a task, 2 for an e-note and 0 for an appointment.
    EXPECT_EQ((b.record.flags & 0x1800) >> 11, s.kind == kTasks ? 1 : s.kind == kENotes ? 2 : 0);
    EXPECT_EQ(std::string(b.text.begin(), b.text.end()), std::string(s.name) + " text");
    EXPECT_EQ(b.originator.owner, kOwner);
    EXPECT_EQ(b.record.remote_list_offset,
              0u);  // offsets into the sender's heap never arrive
    // Names are gathered over all blocks, so the joined layout and the one in whole blocks are
    // checked by the same lines.
    std::vector<std::string> names;
    for (const ReceivedGuestBlock &block : b.guests)
      for (const RemoteGuest &g : block.entries) names.push_back(std::string(text_of_field(g.name)));
    // With guests there are the owner, Ann, Bob and the room. Without them the list still holds
    // the owner's entry.
    const std::size_t locals = s.remote_guests ? 4 : 1;
    ASSERT_EQ(names.size(), locals + s.remote_guests);
    EXPECT_EQ(names[0], "USER 3");
    if (s.remote_guests) {
      EXPECT_EQ(names[3],
                "USER 6");  // people first, then resources, then the remote guests
      std::vector<std::string> remote(names.begin() + 4, names.end());
      // Sorted because the order among the remote guests is not part of what is tested.
      std::sort(remote.begin(), remote.end());
      EXPECT_EQ(remote.front(), "REMOTE 0");
      // In whole blocks the local entries have a block of their own and the 30 remote guests fill
      // two more. Joined, all 34 entries share one.
      EXPECT_EQ(b.guests.size(), s.whole_blocks ? 3u : 1u);
      // This covers local entries as well: the writer sends their directory ids and the reader
      // clears them.
      for (const ReceivedGuestBlock &block : b.guests)
        for (const RemoteGuest &g : block.entries) EXPECT_EQ(g.dir_id, 0u);
    }
  }
}

// The receiver stays in zone 0, so the start moves by minus the sender's zone.
TEST_F(MessageRoundTripTest, AnHourShiftAcrossMidnightMovesTheDayAndAnEndPastMidnightIsCut) {
  ItemRecord item = add_item("Late call");
  item.start_hour = 22;
  item.duration = 8;  // 22:00 to 24:00
  struct Case {
    int sender_zone;
    int day;
    int hour;
    // For a sender at -1 the start becomes 23:00, quarter 92, and 92 + 8 passes 96, so 95 - 92 = 3
    // quarters remain. For -3 the hour is 25, which is 1:00 on the 7th, where all 8 quarters fit.
    int quarters;
  } cases[] = {
      {0, 6, 22, 8},   // an end of 24:00 is kept
      {-1, 6, 23, 3},  // past midnight: cut to end at 23:45
      {-3, 7, 1, 8},   // the next day
      {+1, 6, 21, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sender_zone);
    // The zone is changed only while the message is written and set back before reading, so one
    // session plays both sides.
    session.directory.settings.time_zone_hours = c.sender_zone;
    // The kind must be another server's: for a message of this installation no shift would be
    // made.
    auto bytes = message_of(item, kKindOtherServer, 0, "USER 4");
    session.directory.settings.time_zone_hours = 0;
    const MessageRead read = read_item_message(bytes, receiving_end(session));
    ASSERT_FALSE(read.fault) << *read.fault;
    const ItemRecord &r = read.message.bodies[0].record;
    EXPECT_EQ(r.date.day, c.day);
    EXPECT_EQ(r.start_hour, c.hour);
    EXPECT_EQ(r.duration, c.quarters);
  }
}

TEST_F(MessageRoundTripTest, ADeclinedAnswerWithoutANoteCarriesTheSubjectAndTheAnswerLine) {
  ItemRecord item = add_item("Review");
  // Acceptance has to be cleared, because an accepted copy without a note is sent with no text.
  item.flags = static_cast<std::uint16_t>((item.flags & ~kItemAccepted) | kItemDeclined);
  BodyOptions options;
  options.notice_code = kNoticeRsvp;
  // The subject opens with the name of the current user, not of the item's owner, so Ann must be
  // current before the body is written.
  session.client.current_user = kAnn;
  const auto bytes = WRITE_ITEM_BODY(session, kAnn, item, options);
  const std::string subject = BUILD_NOTICE_SUBJECT(session, item, kNoticeRsvp, "USER 4");
  // Fixes the start of the subject by hand; otherwise the text would be compared only with the
  // builder's own result.
  ASSERT_EQ(subject.rfind("USER 4-Meeting: ", 0), 0u) << subject;
  const std::string expected = subject + " RSVP: Read and Declined. ";
  const std::string text(bytes.begin() + 408, bytes.begin() + 408 + expected.size());
  EXPECT_EQ(text, expected);
  // Compares the low byte of the length word, which is enough while the total stays below 256.
  EXPECT_EQ(bytes[28], expected.size() + 9);  // the note length, nine zero bytes counted
}

TEST_F(MessageRoundTripTest, TheRangeBodiesAreEveryItemOfTheRangeButTheNotices) {
  add_item("Monday");
  ItemRecord notice = add_item("CANCELLED: Tuesday");
  notice.flags |= kItemNotice;
  // The flag is set in a local copy, so it has to be written back: WRITE_RANGE_BODIES reads the
  // stored day. It goes by the flag, not by the wording of the text.
  REWRITE_ITEM_HEADER(session, kOwner, notice);
  add_item("Friday");
  DosDate last = kToday;
  ADD_DAYS(last, 6);
  // WRITE_RANGE_BODIES returns bodies without a header, so one is put in front for the reader.
  // Without an item its class is 0, which the reader accepts.
  TransferHeader h = BUILD_MESSAGE_HEADER(session, nullptr, kKindTransfer, 0, "USER 3");
  std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(&h),
                                  reinterpret_cast<const std::uint8_t *>(&h) + sizeof h);
  const auto bodies = WRITE_RANGE_BODIES(session, kOwner, kToday, last);
  bytes.insert(bytes.end(), bodies.begin(), bodies.end());
  const MessageRead read = read_item_message(bytes, receiving_end(session));
  ASSERT_FALSE(read.fault) << *read.fault;
  std::vector<std::string> texts;
  for (const MessageBody &b : read.message.bodies) texts.emplace_back(b.text.begin(), b.text.end());
  // Order counts as well as content in this comparison.
  EXPECT_EQ(texts, (std::vector<std::string>{"Monday", "Friday"}));
}

// A body's guest list is read over at most 21 chained heads: 21 are taken whole, a 22nd refuses the message
// (its bytes would be read as the next body).
TEST_F(MessageRoundTripTest, AtMost21GuestListHeadsAreReadInOneBody) {
  const ItemRecord item = add_item("Budget");
  const TransferHeader h = BUILD_MESSAGE_HEADER(session, &item, kKindOtherServer, 0, "USER 4");
  // One below the limit, the limit itself and one above it.
  for (int heads : {20, 21, 22}) {
    SCOPED_TRACE(heads);
    // A real body supplies a valid head and entry as patterns. Its own list is then cut off at
    // `head_at` and replaced by the chain built below.
    auto body = WRITE_ITEM_BODY(session, kOwner, item);
    const std::size_t head_at = 64 + 344 + item.description_length;
    GuestListHead first;
    RemoteGuest entry;
    std::memcpy(&first, body.data() + head_at, sizeof first);
    std::memcpy(&entry, body.data() + head_at + sizeof first, sizeof entry);
    body.resize(head_at);
    for (int i = 0; i < heads; ++i) {
      GuestListHead next = first;
      // Each block needs an entry, since an empty one would end the chain early.
      next.entries = 1;
      // The last head says that nothing follows. With 21 heads the reader stops there before it
      // meets its limit; with 22 the 21st still announces another, and the limit refuses it.
      next.more = i + 1 < heads ? 1 : 0;
      const auto *hp = reinterpret_cast<const std::uint8_t *>(&next);
      const auto *ep = reinterpret_cast<const std::uint8_t *>(&entry);
      body.insert(body.end(), hp, hp + sizeof next);
      body.insert(body.end(), ep, ep + sizeof entry);
    }
    std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(&h),
                                    reinterpret_cast<const std::uint8_t *>(&h) + sizeof h);
    bytes.insert(bytes.end(), body.begin(), body.end());
    const MessageRead read = read_item_message(bytes, receiving_end(session));
    if (heads <= 21) {
      ASSERT_FALSE(read.fault) << *read.fault;
      ASSERT_EQ(read.message.bodies.size(), 1u);
      EXPECT_EQ(read.message.bodies[0].guests.size(), static_cast<std::size_t>(heads));
    } else {
      EXPECT_TRUE(read.fault);
    }
  }
}

}  // namespace
}  // namespace mrv

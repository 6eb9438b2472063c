/*
 * Runs the item lookups against small books that each test writes first, through BookBuilder or
 * through the put functions, and then reads back. The fixture supplies the session and three
 * users; `stored` makes one-hour records whose description offset tells apart items that start
 * together. The tests cover finding an item and its overlaps, reading guest sets from the book or
 * from the editor, sorting guests by their copies, and matching a remote item through its
 * originator block.
 */
#include "store/books/item_lookup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/books/book_writer.h"
#include "store/users/groups.h"
#include "store/books/originator_block.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"

namespace mrv {
namespace {

using testing::make_slot;
using testing::set_of;

class ItemLookup : public testing::BookFixture {
 public:
  ItemLookup() {
    add_user(kOwner);
    add_user(kGuest);
    add_user(kThird);
    LOAD_GROUP_TABLE(session, kOwner);
  }
  // The owner's record of an item at the hour, with the stored set behind it.
  ItemSlot stored(int hour, std::uint32_t offset, const UserSet& guests) {
    // The last argument counts quarters of an hour, so the item runs from `hour`:00 for 60
    // minutes.
    ItemSlot s = make_slot(kOwner, kToday, hour, 0, 4);
    s.record.description_offset = offset;
    // Without this flag a record stands for its owner alone and the stored set is not consulted,
    // as is_guest in shown_text.cc shows.
    s.record.flags |= kItemHasGuests;
    s.guests = guests;
    return s;
  }

  static constexpr int kOwner = 11, kGuest = 12, kThird = 13;
};

TEST_F(ItemLookup, AnItemIsFoundByIdentityAndOverlapsAreReported) {
  ItemSlot item = stored(9, 500, set_of({kOwner}));
  ItemSlot other = stored(9, 600, set_of({kOwner}));
  // Moved to 9:30 so that the two starts differ and the overlap has to come from the end time of
  // `item`.
  other.record.start_minute = 30;
  ItemSlot later = stored(14, 700, set_of({kOwner}));
  later.record.day_sequence = 9;
  testing::BookBuilder b;
  b.add_day(day_of(kToday), {item, other, later});
  b.write(session, kOwner, kAppointments);
  FoundItem found = FIND_ITEM_IN_BOOK(session, kOwner, item.record);
  ASSERT_TRUE(found.found);
  EXPECT_EQ(found.record.start_hour, 9);
  EXPECT_TRUE(found.overlap);  // 9:00 to 10:00 against 9:30 to 10:30
  // `later` runs from 14:00 to 15:00, clear of both morning items, so the same day yields a match
  // without an overlap.
  FoundItem by_sequence = FIND_ITEM_IN_BOOK(session, kOwner, later.record, {.by_day_sequence = true});
  EXPECT_TRUE(by_sequence.found);
  EXPECT_FALSE(by_sequence.overlap);
  ItemRecord absent = item.record;
  // Date and hour still match a stored item; the changed offset alone must make the lookup fail.
  absent.description_offset = 1;
  EXPECT_FALSE(FIND_ITEM_IN_BOOK(session, kOwner, absent).found);
  EXPECT_FALSE(FIND_ITEM_IN_BOOK(session, 1201, item.record).found);
}

TEST_F(ItemLookup, AnFyiMatchReportsNoOverlap) {
  ItemSlot item = stored(9, 500, set_of({kOwner}));
  // Both items start at 9:00, which would count as an overlap at once, but an FYI copy takes no
  // busy time.
  item.record.flags2 |= kItem2Fyi;
  ItemSlot other = stored(9, 600, set_of({kOwner}));
  testing::BookBuilder b;
  b.add_day(day_of(kToday), {item, other});
  b.write(session, kOwner, kAppointments);
  FoundItem found = FIND_ITEM_IN_BOOK(session, kOwner, item.record);
  EXPECT_TRUE(found.found);
  EXPECT_FALSE(found.overlap);
}

TEST_F(ItemLookup, GuestsAreReadWithTheirGroupsExpanded) {
  const UserSet members = set_of({kGuest, kThird});
  const int group = ADD_GROUP(session, kOwner, "$TEAM", kGroupDefined, &members, {.personal = true});
  ASSERT_NE(group, 0);
  // A guest set mixes user numbers and group numbers in one bitmap. Here the defined group stands
  // for kGuest and kThird, while 1265 is a directory group.
  UserSet guests = set_of({kOwner, group, 1265});
  ItemSlot item = stored(9, 500, guests);
  ItemSlot deleted = stored(9, 400, set_of({kOwner}));
  ItemSlot deleted_same = stored(9, 500, set_of({kOwner, kThird}));
  // Shares offset 500 with the live item and lies ahead of it in the day. The lookup must pass
  // over it, or the guests would come out as the owner and kThird.
  deleted_same.record.flags |= kItemDeleted;
  testing::BookBuilder b;
  b.add_day(day_of(kToday), {deleted, deleted_same, item});
  b.write(session, kOwner, kAppointments);
  auto expanded = READ_ITEM_GUESTS(session, item.record);
  ASSERT_TRUE(expanded);
  // Comparing the whole bitmap also proves that the numbers of both groups are gone: the defined
  // group is replaced by its members, and 1265 is dropped because the item has no remote-guest
  // list.
  EXPECT_EQ(std::memcmp(expanded->bits, set_of({kOwner, kGuest, kThird}).bits, sizeof expanded->bits), 0);
  // With `raw` the set comes back as stored, group numbers included.
  auto raw = READ_ITEM_GUESTS(session, item.record, {.raw = true});
  EXPECT_EQ(std::memcmp(raw->bits, guests.bits, sizeof guests.bits), 0);
  auto by_offset = READ_ITEM_GUESTS(session, item.record, {.description_offset = 400, .raw = true});
  EXPECT_EQ(TEST_BIT(by_offset->bits, kOwner), 1);
  // With a remote-guest list the directory group stays.
  item.record.remote_list_offset = 77;
  // Day 0, slot 2 is where `item` went in, behind the two other slots. The builder was given a
  // copy, so the new list offset reaches the book only through this call and a second write.
  b.set_slot(0, 2, item);
  b.write(session, kOwner, kAppointments);
  EXPECT_EQ(TEST_BIT(READ_ITEM_GUESTS(session, item.record)->bits, 1265), 1);
  // The edited item's guests are the editor's.
  session.edit.item.guests = set_of({kThird});
  session.edit.current_item = &item.record;
  EXPECT_EQ(TEST_BIT(GET_ITEM_GUESTS(session, item.record)->bits, kThird), 1);
  // The stored set holds the owner, so his missing bit shows that the set came from session.edit
  // and not from the book.
  EXPECT_EQ(TEST_BIT(GET_ITEM_GUESTS(session, item.record)->bits, kOwner), 0);
  // The session belongs to the fixture and outlives the local `item`, so the pointer must not stay
  // behind.
  session.edit.current_item = nullptr;
}

TEST_F(ItemLookup, TheFyiGuestsAreThoseWhoseCopiesAreFyi) {
  const ItemRecord a =
      testing::put_plain_item(session, {.owner = kOwner, .date = kToday, .hour = 10, .quarters = 2}).written;
  const UserSet fyi = set_of({kThird});
  PutOptions put;
  put.fyi = &fyi;
  // Both guests get the same options; membership in the `fyi` set decides for each user whether
  // his copy becomes an FYI one. Only kThird is in it, so the filter drops the owner and kGuest.
  PUT_ITEM_IN_DAY(session, kGuest, a, put);
  PUT_ITEM_IN_DAY(session, kThird, a, put);
  const UserSet found = FILTER_GUESTS_BY_COPY(session, a, set_of({kOwner, kGuest, kThird}));
  EXPECT_EQ(std::memcmp(found.bits, set_of({kThird}).bits, sizeof found.bits), 0);
}

TEST_F(ItemLookup, ARemoteItemsLocalCopyIsFoundByItsStoredOriginatorBlock) {
  OriginatorBlock block{};
  block.length = sizeof block;
  block.description_offset = 0x4242;
  block.day_sequence = 3;
  std::memcpy(block.owner_name, "FAR AWAY", 8);
  session.client.current_user = kGuest;
  PutOptions put;
  // The block is stored along with the guest's copy, and the later search compares against it.
  put.stored_copy = record_bytes(block);
  const ItemRecord remote =
      testing::plain_record(session, {.owner = kGuest, .date = kToday, .hour = 10, .quarters = 2, .flags2 = kItem2Remote});
  ASSERT_GE(PUT_ITEM_IN_DAY(session, kGuest, remote, put).position, 0);
  // Only the date, the description offset and the day sequence are filled in. The owner stays 0,
  // so the match has to rest on these three and the stored block.
  ItemRecord incoming{};
  incoming.date = kToday;
  incoming.description_offset = 0x4242;
  incoming.day_sequence = 3;
  OriginatorBlock copy{};
  // On success the last argument receives the stored block, which is how the originator's name
  // gets into `copy`.
  auto found = FIND_REMOTE_ITEM_COPY(session, kGuest, incoming, record_bytes(copy));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->owner, kGuest);
  EXPECT_EQ(std::memcmp(copy.owner_name, "FAR AWAY", 8), 0);
  const std::uint8_t prefix[] = {0x58, 0x01};  // the block begins with its length, 344
  EXPECT_TRUE(FIND_REMOTE_ITEM_COPY(session, kGuest, incoming, {}, prefix));
  // Reads as 343, little-endian, so it differs from the stored length in its first byte and the
  // otherwise matching item is refused.
  const std::uint8_t other_prefix[] = {0x57, 0x01};
  EXPECT_FALSE(FIND_REMOTE_ITEM_COPY(session, kGuest, incoming, {}, other_prefix));
  // The stored block has sequence 3; the same date and offset are not enough.
  incoming.day_sequence = 4;
  EXPECT_FALSE(FIND_REMOTE_ITEM_COPY(session, kGuest, incoming));
}

}  // namespace
}  // namespace mrv

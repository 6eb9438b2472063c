/*
 * Checks writes into users' books by storing items through the public calls and then reading back
 * the bytes that matter: day index, day header, busy map, stored records, heap text and activity
 * queue. The fixture's helpers reopen the book for each look, so the expectations concern what
 * reached the files and not what a writer still held in memory. Block and chain tests damage or
 * hand-build a book first and then let the next write or release deal with it. Copy tests put an
 * owner's record into a guest's or resource's book and rewrite it there, found by owner and
 * description offset. The last test forks eight clients that add to the same book and counts what
 * survived.
 */
#include "store/books/book_writer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include "store/users/activity_queue.h"
#include "store/books/book_reader.h"
#include "store/files/data_file_type.h"
#include "store/books/day_blocks.h"
#include "store/books/heap_check.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"
#include "tests/share_mounts.h"

namespace mrv {
namespace {

using testing::make_date;

// A view only: the string must outlive the call that receives the span. A temporary passed
// straight into put() is fine, since it lives until the full expression ends.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Three users with separate books. An item put by kOwner for today also enters the session's open
// day list, while one put into another user's book does not. kResource is added with the extra
// argument true, and copies in its book are stored as accepted.
class BookWriter : public testing::BookFixture {
 public:
  BookWriter() {
    add_user(kOwner);
    add_user(kGuest);
    add_user(kResource, true);
  }

  // Walks the queue from first to last with position as the cursor both calls share, and keeps the
  // description offsets in queue order. Comparing whole vectors therefore catches an extra, a
  // missing and a reordered notice.
  std::vector<std::uint32_t> activity_of(int user) {
    std::vector<std::uint32_t> offsets;
    ActivityNode node;
    std::uint32_t position = 0;
    for (int more = GET_FIRST_ACTIVITY(session, user, node, position); more;
         more = GET_NEXT_ACTIVITY(session, user, node, position))
      offsets.push_back(node.description_offset);
    return offsets;
  }
  bool book_changed(int user) { return (GET_ACTIVITY_FLAGS(session, user) & 0x0100) != 0; }

  // The owner's item at the time with its text, as a save writes one without guests.
  PutResult put(int hour, int minute, int quarters, const std::string& text, DosDate date = kToday,
                int owner = kOwner) {
    PutOptions options;
    options.description = bytes_of(text);
    const ItemRecord r = testing::plain_record(
        session, {.owner = owner, .date = date, .hour = hour, .minute = minute, .quarters = quarters});
    return PUT_ITEM_IN_DAY(session, owner, r, options);
  }
  // The hour may run past 23, so that loops can fill a day: add(30) is stored at 6:00 with the
  // text "item 30". The text keeps the unreduced number and so stays distinct.
  PutResult add(int hour, int quarters = 2, DosDate date = kToday) {
    return put(hour % 24, 0, quarters, "item " + std::to_string(hour), date);
  }
  // The user chooses whose heap is read. A guest's copy carries an offset into its owner's heap,
  // so its text has to be asked for with the owner; a notice has its text in the guest's own heap.
  std::string text_of(int user, const ItemRecord& r) {
    std::vector<std::uint8_t> buffer(r.description_length);
    READ_ITEM_TEXT(session, user, r.description_offset, buffer, kAppointments);
    return std::string(buffer.begin(), buffer.end());
  }
  // The stream is opened at its end, so the read position is the size. A file that cannot be
  // opened gives a position of -1, which comes out as 0xFFFFFFFF.
  std::uint32_t file_size(int user, int type) {
    std::ifstream in(dosfs::host_path(BUILD_DATA_PATH(session, type, user)).value, std::ios::binary | std::ios::ate);
    return static_cast<std::uint32_t>(in.tellg());
  }
  // The book object lives for this call alone and the index is returned by value, so the caller
  // holds a snapshot and no open book when it makes the next write.
  DayIndex index_of(int user) {
    BookFile book(session, user, kAppointments);
    return book.index();
  }
  // The header sits in the first block of the day's run, which the index names. Call it only for a
  // day that already has a run, because the result is dereferenced at once.
  DayHeader header_of(int user, const DosDate& date) {
    BookFile book(session, user, kAppointments);
    return *book.read_header(book.day_block(day_of(date)));
  }
  // Loads into a list of its own, so counting a day leaves the session's open day list as it was.
  int listed(int user, const DosDate& date) {
    DayList list;
    return LOAD_ITEMS_IN_RANGE(session, list, kAppointments, user, date, date, {});
  }

  static constexpr int kOwner = 3;
  static constexpr int kGuest = 4;
  static constexpr int kResource = 9;
};

TEST_F(BookWriter, AnAddedItemIsReadBackWithItsTextAndBusyTime) {
  PutResult r = put(9, 30, 3, "Budget meeting");
  EXPECT_EQ(r.position, 1);  // dated today: also put into the open day list
  EXPECT_EQ(session.day_list.current.size(), 1);
  DayList list;
  ASSERT_EQ(LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kOwner, kToday, kToday, {}), 1);
  const ItemRecord& stored = list[0];
  EXPECT_EQ(stored.owner, kOwner);
  EXPECT_EQ(stored.start_hour, 9);
  EXPECT_EQ(stored.start_minute, 30);
  EXPECT_EQ(stored.duration, 3);
  EXPECT_EQ(stored.day_sequence, 1);
  EXPECT_EQ(stored.description_offset, r.written.description_offset);
  EXPECT_NE(stored.flags & kItemAccepted, 0);
  EXPECT_EQ(text_of(kOwner, stored), "Budget meeting");
  const DayHeader h = header_of(kOwner, kToday);
  EXPECT_EQ(h.item_count, 1);
  // The run is laid out in slots of 256 bytes with the header in the first one: 256 for the header
  // and 256 for one record.
  EXPECT_EQ(h.bytes_used, 512);
  // One bit stands for a quarter of an hour, low bit first: quarter q is bit q % 8 of byte q / 8.
  // 9:30 is quarter 9 * 4 + 2 = 38, so byte 4, bit 6; the third quarter, 40, falls into byte 5,
  // bit 0.
  EXPECT_EQ(h.busy.bits[4], 0xC0);  // 9:30 to 10:15: slots 38, 39 and 40
  EXPECT_EQ(h.busy.bits[5], 0x01);
  EXPECT_TRUE(book_changed(kOwner));
  EXPECT_EQ(activity_of(kOwner), std::vector<std::uint32_t>{});  // his own accepted item is no news
}

TEST_F(BookWriter, AnItemOfAnotherOwnerStaysOutOfTheOpenDayList) {
  // Dated today in his own book, while the current user's list is open.
  ASSERT_GE(put(9, 30, 3, "Call back Mara Voss", kToday, kGuest).position, 0);
  EXPECT_EQ(session.day_list.current.size(), 0);
  EXPECT_EQ(listed(kGuest, kToday), 1);
}

// 23:00 is quarter 92, and eight quarters would reach 99. The map has 96 bits, so only 92 to 95
// are marked, the upper half of byte 11, its last byte.
TEST_F(BookWriter, AnItemPastMidnightTakesTheRestOfItsDayOnly) {
  ASSERT_GE(put(23, 0, 8, "late").position, 0);
  const DayHeader h = header_of(kOwner, kToday);
  EXPECT_EQ(h.busy.bits[11], 0xF0);
  EXPECT_EQ(h.title[0], 0);  // nothing spills into the title behind the map
}

// The limit follows from the layout: 12 blocks of 1024 bytes hold 48 slots of 256, and the header
// takes one of them, which leaves 47.
TEST_F(BookWriter, ADayTakesFortySevenItemsAndRefusesTheFortyEighth) {
  for (int i = 0; i < kMaxDayItems; ++i) ASSERT_GE(add(i).position, 0) << i;
  EXPECT_EQ(header_of(kOwner, kToday).block_count, 12);
  // Measured when the day is already full, so growth after this point could only come from the
  // refused item.
  const std::uint32_t heap_before = file_size(kOwner, kTextHeap);
  EXPECT_EQ(add(47).position, -1);
  EXPECT_EQ(file_size(kOwner, kTextHeap), heap_before);  // no text stored for an item that was not written
  EXPECT_EQ(listed(kOwner, kToday), 47);
  // A guest whose day is full gets no notice of a copy that was never written.
  ItemRecord copy = add(9, 2, march(7)).written;
  // The record was written on another day and is only redated here. It keeps its description
  // offset and is put without a description, so the refusal is tested for a plain copy as well.
  copy.date = kToday;
  EXPECT_EQ(PUT_ITEM_IN_DAY(session, kOwner, copy).position, -1);
  // Each pass builds a copy with its own description offset, 1000 to 1046, because owner and
  // offset are what identify a copy. The hours wrap at 24, so several copies share a time; that
  // does not stop them being stored.
  for (int i = 0; i < kMaxDayItems; ++i) ASSERT_GE(PUT_ITEM_IN_DAY(session, kGuest, [&] {
    ItemRecord r = copy;
    r.description_offset = 1000 + i;
    r.start_hour = static_cast<std::uint8_t>(i % 24);
    return r;
  }()).position, 0);
  // Taken after 47 accepted copies. The refused one must leave the queue exactly as it is here,
  // since room is decided before the guest is told.
  const auto news = activity_of(kGuest);
  EXPECT_EQ(PUT_ITEM_IN_DAY(session, kGuest, copy).position, -1);
  EXPECT_EQ(activity_of(kGuest), news);
}

TEST_F(BookWriter, TheFourthItemGrowsTheRunInPlaceWhenItEndsTheFile) {
  for (int i = 0; i < 3; ++i) add(8 + i);
  const std::uint16_t first = index_of(kOwner).entries[day_of(kToday)];
  // The index takes 2048 bytes and each block 1024. Three records and the header fill the first
  // block exactly, so the next item needs a second one.
  EXPECT_EQ(file_size(kOwner, kAppointmentBook), 2048 + 1024);
  add(11);
  // The first block number stays the same: the run was the last thing in the file, so it could be
  // lengthened without moving, and nothing went to the free chain.
  EXPECT_EQ(index_of(kOwner).entries[day_of(kToday)], first);
  EXPECT_EQ(header_of(kOwner, kToday).block_count, 2);
  EXPECT_EQ(file_size(kOwner, kAppointmentBook), 2048 + 2 * 1024);
  EXPECT_EQ(index_of(kOwner).free_head(), kNoBlock);
  EXPECT_EQ(listed(kOwner, kToday), 4);
}

// Today gets block 0 and tomorrow block 1, so today's run cannot grow into its neighbour. The
// fourth item needs two adjoining blocks, which are appended as 2 and 3, and block 0 becomes free.
// The file then holds four blocks.
TEST_F(BookWriter, ARunThatDoesNotEndTheFileMovesBehindItsEndAndFreesItsBlocks) {
  for (int i = 0; i < 3; ++i) add(8 + i);
  const DosDate tomorrow = march(7);
  add(9, 2, tomorrow);
  add(12);
  const DayIndex index = index_of(kOwner);
  EXPECT_EQ(index.entries[day_of(kToday)], 2);  // behind tomorrow's block, at the end
  EXPECT_EQ(index.entries[day_of(tomorrow)], 1);
  EXPECT_EQ(index.free_head(), 0);  // the old block heads the free chain
  EXPECT_EQ(header_of(kOwner, kToday).block_count, 2);
  EXPECT_EQ(file_size(kOwner, kAppointmentBook), 2048 + 4 * 1024);
  EXPECT_EQ(listed(kOwner, kToday), 4);
  // A new day takes the freed block.
  add(9, 2, march(8));
  // A one-block day fits the freed block 0, so the file need not grow. As that was the only block
  // in the chain, the head goes back to kNoBlock.
  EXPECT_EQ(index_of(kOwner).entries[day_of(march(8))], 0);
  EXPECT_EQ(index_of(kOwner).free_head(), kNoBlock);
}

TEST_F(BookWriter, AFreedSlotIsReusedBeforeTheRunGrows) {
  add(8);
  PutResult second = add(9);
  add(10);
  ItemRecord gone = second.written;
  gone.flags |= kItemDeleted;
  ASSERT_TRUE(REWRITE_ITEM(session, kOwner, gone));
  DayHeader h = header_of(kOwner, kToday);
  EXPECT_EQ(h.item_count, 2);
  // The freed slot is named by its byte offset in the run: header at 0, the 8:00 item at 256, the
  // 9:00 item at 512. Zero can therefore mean "no freed slot", as the header always lies there.
  EXPECT_EQ(h.freed_slot, 512);
  EXPECT_EQ(h.busy.bits[4], 0x03);  // 9:00 (slots 36, 37) is free again; 8:00 (32, 33) and 10:00 (40, 41) stay
  EXPECT_EQ(h.busy.bits[5], 0x03);
  FREE_TEXT(session, kOwner, second.written);
  add(11);
  h = header_of(kOwner, kToday);
  // The new record went into offset 512. Had the slot not been reused, three live records and one
  // hole would have needed a second block.
  EXPECT_EQ(h.block_count, 1);
  EXPECT_EQ(h.freed_slot, 0);
  EXPECT_EQ(h.bytes_used, 1024);
  EXPECT_EQ(h.item_count, 3);
  EXPECT_EQ(listed(kOwner, kToday), 3);
}

TEST_F(BookWriter, AFreedSlotChainThatNamesALiveSlotIsDroppedNotFollowed) {
  add(8);
  add(9);
  {
    // The inner scope ends the book object before add() opens the same book, which it does
    // exclusively.
    BookFile book(session, kOwner, kAppointments);
    const std::uint16_t first = book.day_block(day_of(kToday));
    DayHeader h = *book.read_header(first);
    // Offset 256 holds the 8:00 item. Taking that slot for the new record would overwrite it and
    // leave two items listed instead of three. The writer gives up the chain, sets it to 0 and
    // places the record behind the others.
    h.freed_slot = 256;  // a crash left the chain naming a live record
    book.write_header(first, h);
  }
  add(10);
  EXPECT_EQ(listed(kOwner, kToday), 3);
  EXPECT_EQ(header_of(kOwner, kToday).freed_slot, 0);
}

TEST_F(BookWriter, ANewBlockAfterACutLastBlockStartsOnAWholeBlock) {
  add(8);
  {
    std::ofstream f(dosfs::host_path(BUILD_DATA_PATH(session, kAppointmentBook, kOwner)).value,
                    std::ios::binary | std::ios::app);
    // Four stray bytes after block 0 leave a partial block 1. The next block is not started inside
    // it: the end is rounded up, so the new day gets block 2 and the file ends after three whole
    // blocks.
    f.write("junk", 4);
  }
  add(9, 2, march(7));
  EXPECT_EQ(index_of(kOwner).entries[day_of(march(7))], 2);
  EXPECT_EQ(file_size(kOwner, kAppointmentBook), 2048 + 3 * 1024);
  EXPECT_EQ(listed(kOwner, march(7)), 1);
}

// A bad head must not hand out a block. 40 lies past the two blocks in the file, 0 is today's live
// block, and 1 is the free block made to link to itself. In each case nothing is taken and the
// head is cleared, so the same damage is not met again by the next write.
TEST_F(BookWriter, AFreeChainThatDisagreesWithTheIndexIsDropped) {
  const struct {
    const char* damage;
    std::uint16_t head;
  } cases[] = {{"beyond the file", 40}, {"a day's block", 0}, {"itself", 1}};
  for (const auto& c : cases) {
    testing::BookBuilder b;
    b.add_day(day_of(kToday), {testing::make_slot(kOwner, kToday, 8, 0, 2)});
    const std::uint16_t free = b.add_free_block();
    if (c.head == 1) {
      // The first two bytes of a free block are its link, low byte first, and the free block here
      // is number 1.
      b.blocks[free][0] = 1;  // links to itself
      b.blocks[free][1] = 0;
    } else {
      b.index.set_free_head(c.head);
    }
    b.write(session, kOwner, kAppointments);
    BookFile book(session, kOwner, kAppointments);
    DayHeader header;
    EXPECT_FALSE(TAKE_FREE_DAY_BLOCK(book, day_of(march(7)), 0, header)) << c.damage;
    EXPECT_EQ(book.index().free_head(), kNoBlock) << c.damage;
  }
}

// A run has at least one block, so a stored count of 0 is released as 1. Today's run is block 0
// and the next day's is block 1, which would be lost if too much were freed.
TEST_F(BookWriter, ReleasingARunOfBlockCountZeroFreesOneBlock) {
  testing::BookBuilder b;
  const std::uint16_t first = b.add_day(day_of(kToday), {testing::make_slot(kOwner, kToday, 8, 0, 2)});
  b.add_day(day_of(march(7)), {testing::make_slot(kOwner, march(7), 8, 0, 2)});
  DayHeader h = b.header_of(first);
  h.block_count = 0;
  b.set_header(first, h);
  b.write(session, kOwner, kAppointments);
  {
    // Closed again before index_of() opens the book to check the result.
    BookFile book(session, kOwner, kAppointments);
    RELEASE_DAY_BLOCKS(book, day_of(kToday), kNoBlock, first, false);
  }
  const DayIndex index = index_of(kOwner);
  EXPECT_EQ(index.entries[day_of(kToday)], kNoBlock);
  EXPECT_EQ(index.free_head(), first);
  EXPECT_EQ(index.entries[day_of(march(7))], 1);  // the next day's run is not taken with it
}

// The originator's record arrives accepted and marked for the originator only. The guest's copy
// loses both marks, while the resource's copy stays accepted and takes its time. 14:00 with four
// quarters is 56 to 59, the lower half of byte 7.
TEST_F(BookWriter, CopiesGoUnansweredIntoGuestsBooksAndAcceptedIntoResources) {
  ItemRecord r{};
  NORMALIZE_ITEM_RECORD(r, kAppointments);
  r.owner = kOwner;
  r.date = kToday;
  r.start_hour = 14;
  r.duration = 4;
  r.flags = kItemCurrentLayout | kItemAccepted | kItemHasGuests;
  r.flags2 = kItem2OriginatorOnly;
  // No text lies at this offset and none is needed: a put without a description carries the offset
  // over as it stands.
  r.description_offset = 1234;
  r.day_sequence = 7;
  const UserSet guests = testing::set_of({kOwner, kGuest, kResource});
  const UserSet fyi = testing::set_of({kGuest});
  PutOptions options;
  options.guests = &guests;
  options.fyi = &fyi;
  PutResult g = PUT_ITEM_IN_DAY(session, kGuest, r, options);
  PutResult res = PUT_ITEM_IN_DAY(session, kResource, r, options);
  EXPECT_EQ(g.position, 0);  // another user's book: not put into the open list
  EXPECT_EQ(g.written.flags & (kItemAccepted | kItemDeclined), 0);
  EXPECT_EQ(g.written.flags2 & (kItem2OriginatorOnly | kItem2Fyi), kItem2Fyi);
  EXPECT_EQ(g.written.description_offset, 1234);  // the owner's text, not stored again
  EXPECT_EQ(g.written.day_sequence, 7);           // the originator's day sequence
  EXPECT_NE(res.written.flags & kItemAccepted, 0);
  EXPECT_EQ(header_of(kGuest, kToday).busy.bits[7], 0);  // an FYI copy takes no time
  EXPECT_EQ(header_of(kResource, kToday).busy.bits[7], 0x0F);
  // A copy brings its day sequence from the originator, here 7, so the guest's own counter for the
  // day is not raised. An item added to its owner's book is numbered instead, starting at 1.
  EXPECT_EQ(header_of(kGuest, kToday).add_counter, 0);
  EXPECT_EQ(activity_of(kGuest), std::vector<std::uint32_t>{1234});
  // The resource has nothing to answer, so no notice is queued, but its book is still reported as
  // changed.
  EXPECT_EQ(activity_of(kResource), std::vector<std::uint32_t>{});
  EXPECT_TRUE(book_changed(kResource));
}

TEST_F(BookWriter, ARewriteFindsTheCopyByIdentityAndKeepsTheCallersFlags) {
  PutResult a = add(9);
  ItemRecord changed = a.written;
  // The start time is no part of a copy's identity, so the stored record is still found after the
  // move. The busy map has to follow it: quarters 36 and 37 are given up, 60 and 61 taken.
  changed.start_hour = 15;
  changed.flags |= kItemTransient;
  ASSERT_TRUE(REWRITE_ITEM(session, kOwner, changed));
  EXPECT_NE(changed.flags & kItemTransient, 0);
  const DayHeader h = header_of(kOwner, kToday);
  EXPECT_EQ(h.busy.bits[4], 0);     // 9:00 given up
  EXPECT_EQ(h.busy.bits[7], 0x30);  // 15:00 taken
  ItemRecord missing = a.written;
  missing.description_offset = 999999;
  EXPECT_FALSE(REWRITE_ITEM(session, kOwner, missing));
}

TEST_F(BookWriter, DeletingAGuestsCopyAdjustsTheCallersCounters) {
  PutResult a = add(9);
  ItemRecord copy = a.written;
  PUT_ITEM_IN_DAY(session, kGuest, copy);
  // The guest accepted.
  ItemRecord accepted = FIND_ITEM_IN_BOOK(session, kGuest, copy).record;
  accepted.flags |= kItemAccepted;
  ASSERT_TRUE(REWRITE_ITEM_HEADER(session, kGuest, accepted));

  ItemRecord owners = a.written;
  owners.accepted_or_note_length = 1;
  owners.flags |= kItemDeleted;
  RewriteOptions options;
  options.take_stored_answer = true;
  // The guest's accepted copy is removed, and the count of 1 in the caller's record drops to 0.
  // The caller's record is thus an output too, and its deleted flag survives the call.
  ASSERT_TRUE(REWRITE_ITEM(session, kGuest, owners, nullptr, options));
  EXPECT_EQ(owners.accepted_or_note_length, 0);  // the guest's acceptance is counted off
  EXPECT_NE(owners.flags & kItemDeleted, 0);
  EXPECT_FALSE(FIND_ITEM_IN_BOOK(session, kGuest, copy).found);

  // A copy that is not there counts off a decline.
  ItemRecord again = a.written;
  again.flags |= kItemDeleted;
  again.set_declined_people(2);
  // The counters are adjusted even though the call returns false, here from 2 declines to 1. A
  // caller that discards the record on false would lose that change.
  EXPECT_FALSE(REWRITE_ITEM(session, kGuest, again, nullptr, options));
  EXPECT_EQ(again.declined_people(), 1);
}

TEST_F(BookWriter, ADeletionWithANoticeTextBecomesTheGuestsNotice) {
  PutResult a = add(9);
  PUT_ITEM_IN_DAY(session, kGuest, a.written);
  ItemRecord accepted = FIND_ITEM_IN_BOOK(session, kGuest, a.written).record;
  accepted.flags |= kItemAccepted;
  REWRITE_ITEM_HEADER(session, kGuest, accepted);

  ItemRecord gone = a.written;
  // The notice text only has an effect together with the deleted flag: the copy is then rewritten
  // in its place instead of being freed.
  gone.flags |= kItemDeleted | kItemHasGuests;
  RewriteOptions options;
  const std::string text = "DESELECTED: item 9";
  options.notice_text = bytes_of(text);
  ASSERT_TRUE(REWRITE_ITEM(session, kGuest, gone, nullptr, options));
  DayList list;
  LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kGuest, kToday, kToday, {});
  ASSERT_EQ(list.size(), 1);
  // The notice belongs to the guest, with the originator kept as the former owner. Its identity
  // has changed with that, so it can no longer be found as a copy of the owner's item.
  EXPECT_EQ(list[0].owner, kGuest);
  EXPECT_EQ(list[0].former_owner, kOwner);
  // One masked comparison checks both sides: the notice flag is set, and the deleted, guest and
  // accepted flags are gone.
  EXPECT_EQ(list[0].flags & (kItemNotice | kItemDeleted | kItemHasGuests | kItemAccepted), kItemNotice);
  EXPECT_EQ(text_of(kGuest, list[0]), text);
  EXPECT_EQ(header_of(kGuest, kToday).busy.bits[4], 0);  // a notice takes no time
  EXPECT_EQ(activity_of(kGuest), std::vector<std::uint32_t>{list[0].description_offset});  // told of the notice
}

TEST_F(BookWriter, AnFyiDecisionMakesAndUnmakesAnInformationCopy) {
  PutResult a = add(9);
  PUT_ITEM_IN_DAY(session, kGuest, a.written);
  UserSet collected{};
  RewriteOptions make_fyi;
  make_fyi.fyi_decision = true;
  ItemRecord r = a.written;
  ASSERT_TRUE(REWRITE_ITEM(session, kGuest, r, nullptr, make_fyi));
  EXPECT_EQ(header_of(kGuest, kToday).busy.bits[4], 0);
  RewriteOptions collect;
  collect.fyi_collection = &collected;
  // The record is taken afresh before each rewrite, because the call may change the one it is
  // given. It carries no FYI mark, so the mark found afterwards can only have come from the stored
  // copy.
  r = a.written;
  ASSERT_TRUE(REWRITE_ITEM(session, kGuest, r, nullptr, collect));
  EXPECT_EQ(TEST_BIT(collected.bits, kGuest), 1);
  EXPECT_NE(FIND_ITEM_IN_BOOK(session, kGuest, a.written).record.flags2 & kItem2Fyi, 0);  // kept without a decision
  RewriteOptions make_full;
  make_full.fyi_decision = false;
  r = a.written;
  // Turning the copy back into a full one makes it take time again: quarters 36 and 37 are bits 4
  // and 5 of byte 4, or 0x30.
  ASSERT_TRUE(REWRITE_ITEM(session, kGuest, r, nullptr, make_full));
  EXPECT_EQ(header_of(kGuest, kToday).busy.bits[4], 0x30);
}

TEST_F(BookWriter, APersonalNoteReplacesTheOldOne) {
  PutResult a = add(9);
  PUT_ITEM_IN_DAY(session, kGuest, a.written);
  ItemRecord copy = FIND_ITEM_IN_BOOK(session, kGuest, a.written).record;
  // Both notes are 12 bytes long. That is what lets the last check expect the same offset: the old
  // note is freed before the new one is stored, and its block fits exactly.
  const std::string first = "bring slides", second = "room changed";
  ASSERT_TRUE(REPLACE_PERSONAL_NOTE(session, kGuest, copy, bytes_of(first)));
  const std::uint32_t first_offset = copy.answers_or_note_offset;
  ASSERT_TRUE(REPLACE_PERSONAL_NOTE(session, kGuest, copy, bytes_of(second)));
  const ItemRecord stored = FIND_ITEM_IN_BOOK(session, kGuest, a.written).record;
  // In a guest's copy this field holds the note's length; in the originator's record the same
  // field counts acceptances.
  EXPECT_EQ(stored.accepted_or_note_length, second.size());
  std::vector<std::uint8_t> note(second.size());
  READ_ITEM_TEXT(session, kGuest, stored.answers_or_note_offset, note, kAppointments);
  EXPECT_EQ(std::string(note.begin(), note.end()), second);
  EXPECT_EQ(stored.answers_or_note_offset, first_offset);  // the freed block of the same size is taken again
}

// Each case makes two calls, so the second also proves that the first wrote its result back. From
// 0xFFFD the serials are 0xFFFE and then 1. Neither 0 nor 0xFFFF is handed out, and a counter
// beyond 16 bits such as 0x12345 restarts at 1 rather than continuing from its low word.
TEST_F(BookWriter, TheSerialCounterWrapsToOne) {
  std::vector<std::uint8_t> settings(6540, 0);
  const struct {
    std::uint32_t stored;
    std::uint16_t first, second;
  } cases[] = {{0, 1, 2}, {41, 42, 43}, {0xFFFD, 0xFFFE, 1}, {0xFFFE, 1, 2}, {0xFFFF, 1, 2}, {0x12345, 1, 2}};
  for (const auto& c : cases) {
    // The counter is four bytes, low byte first: 0x12345 is stored as 45 23 01 00.
    for (int i = 0; i < 4; ++i) settings[370 + i] = static_cast<std::uint8_t>(c.stored >> (8 * i));
    testing::BookBuilder::write_user_file(session, kUserSettings, kOwner, settings);
    EXPECT_EQ(NEXT_ITEM_SERIAL(session, kOwner), c.first) << c.stored;
    EXPECT_EQ(NEXT_ITEM_SERIAL(session, kOwner), c.second) << c.stored;
  }
}

// The steps build on each other, each row giving the counters after its request. The resource flag
// sends a decline to the resource counter instead of the people counter, and lowering a counter
// that is already 0 leaves it at 0.
TEST_F(BookWriter, TheAnswerCountersOfTheOriginatorsRecordFollowTheRequests) {
  PutResult a = add(9);
  const struct {
    std::uint16_t request;
    int accepted, people, resources, attention;
  } steps[] = {
      {kRequestAcceptedUp, 1, 0, 0, 0},
      {kRequestAcceptedUp | kRequestDeclinedUp, 2, 1, 0, 0},
      {kRequestDeclinedUp | kRequestResource, 2, 1, 1, 0},
      {kRequestAcceptedDown | kRequestDeclinedDown, 1, 0, 1, 0},
      {kRequestDeclinedDown, 1, 0, 1, 0},
      {kRequestDeclinedDown | kRequestResource | kRequestAttention, 1, 0, 0, 1},
      {kRequestAcceptedDown | kRequestAcceptedDown, 0, 0, 0, 1},
      {kRequestAcceptedDown, 0, 0, 0, 1},
  };
  for (const auto& s : steps) {
    FindItemOptions options;
    options.answer_request = s.request;
    // This lookup changes the stored counters as it finds the record. The next one makes no
    // request and reads what was stored.
    ASSERT_TRUE(FIND_ITEM_IN_BOOK(session, kOwner, a.written, options).found);
    const ItemRecord r = FIND_ITEM_IN_BOOK(session, kOwner, a.written).record;
    EXPECT_EQ(r.accepted_or_note_length, s.accepted) << s.request;
    EXPECT_EQ(r.declined_people(), s.people) << s.request;
    EXPECT_EQ(r.declined_resources(), s.resources) << s.request;
    EXPECT_EQ(r.answer_requested(), s.attention) << s.request;
  }
}

// Eight clients add to the same days of one book at once; the exclusive open keeps every add whole.
TEST_F(BookWriter, EightProcessesAddingToOneBookLoseNothing) {
  // 8 * 20 = 160 items over four days make 40 a day, below the limit of 47, so a refusal counts as
  // a failure.
  constexpr int kProcesses = 8, kEach = 20, kDays = 4;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (!testing::take_mount_of(p)) _exit(2);
      int failed = 0;
      try {
        // A child needs a client and session of its own rather than the ones inherited from the
        // parent through fork.
        auto client = inst.another_client();
        Session& s = client->session;
        // A waiter's 200 tries must outlast seven adds: on the share each add is many round trips.
        s.retry.pause = std::chrono::milliseconds(testing::on_share() ? 20 : 2);
        s.client.current_user = kOwner;
        client->clock.set({{0, 0, 0, 9}, kToday});
        for (int i = 0; i < kEach; ++i) {
          // The text is unique to process and turn, which lets the parent tell a lost or
          // overwritten text from a stored one.
          const std::string text = "p" + std::to_string(p) + " i" + std::to_string(i);
          PutOptions options;
          options.description = bytes_of(text);
          const ItemRecord r =
              testing::plain_record(s, {.owner = kOwner, .date = march(10 + i % kDays), .hour = 8 + p, .quarters = 1});
          if (PUT_ITEM_IN_DAY(s, kOwner, r, options).position < 0) ++failed;
        }
      } catch (const std::exception& e) {
        std::fprintf(stderr, "process %d: %s\n", p, e.what());
        failed = 100;
      } catch (...) {
        failed = 100;
      }
      // _exit ends the child here without running the destructors or exit handlers it inherited,
      // and keeps it from carrying on with the rest of the test as a second parent. The status is
      // the number of refused adds, or 100 after an exception.
      _exit(failed);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::set<std::string> found;
  for (int d = 0; d < kDays; ++d) {
    DayList list;
    DayRead read;
    // The limit is a full day, above the 40 expected, so surplus records would show in the count
    // as well.
    read.maximum = kMaxDayItems;
    EXPECT_EQ(LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kOwner, march(10 + d), march(10 + d), read),
              kProcesses * kEach / kDays);
    for (int i = 0; i < list.size(); ++i) found.insert(text_of(kOwner, list[i]));
  }
  // The day counts alone would miss two records that share one text. 160 distinct texts show that
  // no add overwrote another's place in the heap.
  EXPECT_EQ(found.size(), static_cast<std::size_t>(kProcesses * kEach));
}

}  // namespace
}  // namespace mrv

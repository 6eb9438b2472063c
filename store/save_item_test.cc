/*
 * Saves appointments through SAVE_ITEM and then reads the books, texts, activity lists and
 * availability log back from disk to see what each person received. A test fills the session's
 * edit buffer, saves, and looks up copies by the record that the save left in that buffer, so the
 * buffer must stay untouched between the save and the checks. Refused saves are judged by
 * comparing the whole data directory before and after. SaveChange starts from an item already
 * saved, so its tests exercise changes rather than new items.
 */
#include "store/save_item.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <map>
#include <string>
#include <vector>

#include "store/activity_queue.h"
#include "store/avail_format.h"
#include "store/bitmap.h"
#include "store/book_file.h"
#include "store/book_writer.h"
#include "store/data_file_type.h"
#include "store/group_file.h"
#include "store/groups.h"
#include "store/item_lookup.h"
#include "store/text_heap.h"
#include "store/texts.h"
#include "tests/book_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// Five people (3 the owner, 7 the FYI guest), a resource, and a pool of two resources.
class SaveItem : public testing::BookFixture {
 public:
  // Ann and Bob can be reached through the group $TEAM, while 10 is in no group and comes into a
  // guest set only by his own number.
  static constexpr int kOwner = 3, kAnn = 4, kBob = 5, kCid = 10, kFyi = 7, kRoom = 6, kPoolA = 8, kPoolB = 9;

  // Publishing is switched on because the tests count the updates in the availability log. The
  // numbers that ADD_GROUP returns go into guest sets beside user numbers, so a group is invited
  // by setting its bit.
  SaveItem() {
    for (int user : {kOwner, kAnn, kBob, kCid, kFyi}) add_user(user);
    for (int user : {kRoom, kPoolA, kPoolB}) add_user(user, true);
    session.directory.settings.availability_publishing = true;
    const UserSet team = set_of({kAnn, kBob});
    group = ADD_GROUP(session, kOwner, "$TEAM", kGroupSystemWide, &team);
    const UserSet rooms = set_of({kPoolA, kPoolB});
    pool = ADD_GROUP(session, kOwner, "$ROOMS", kGroupSystemWide | kGroupResources | kGroupDefined, &rooms);
  }

  // A new appointment at 10:00 for an hour in the edit buffer.
  void edit_new(const UserSet& guests, const UserSet& fyi, const std::string& text) {
    // A fresh buffer drops what an earlier save left in it, so the next save adds an item.
    // SaveChange does the opposite and goes on with the saved buffer.
    session.edit = EditBuffer{};
    ItemRecord& r = session.edit.item.record;
    r.owner = kOwner;
    r.date = r.second_date = kToday;
    r.start_hour = 10;
    // Quarter hours: 4 make the hour.
    r.duration = 4;
    // Set whatever the guests are, so the save itself has to clear it for an item that turns out
    // to have none.
    r.flags = kItemHasGuests;
    r.alarm = kNoAlarm;
    session.edit.item.guests = guests;
    session.edit.info_guests = fyi;
    session.edit.description = bytes_of(text);
  }

  // The live records of the user's day, in slot order.
  std::vector<ItemSlot> day_slots(int user, const DosDate& date = kToday) {
    std::vector<ItemSlot> slots;
    BookFile book(session, user, kAppointments);
    const std::uint16_t first = book.day_block(day_of(date));
    // A day without a block gives the same empty list as a day whose records are all deleted.
    if (first == kNoBlock) return slots;
    auto run = book.read_run(first);
    for (std::uint32_t at : run->slot_offsets())
      if (!run->slot_at(at).record.is_deleted()) slots.push_back(run->slot_at(at));
    return slots;
  }

  // Finds the user's copy of the item now in the edit buffer, so it is of use only after a save. A
  // missing copy is reported with EXPECT because ASSERT cannot be used in a function that returns
  // a value; the test then goes on with the record as it came back.
  ItemRecord copy_of(int user) {
    FoundItem f = FIND_ITEM_IN_BOOK(session, user, session.edit.item.record);
    EXPECT_TRUE(f.found) << user;
    return f.record;
  }

  std::string text_of(int user, std::uint32_t offset, std::size_t length) {
    std::vector<std::uint8_t> buffer(length);
    READ_ITEM_TEXT(session, user, offset, buffer, kAppointments);
    return {buffer.begin(), buffer.end()};
  }

  // Walks the user's activity list from its first node, with position carrying the place from one
  // call to the next, and keeps the description offsets in list order.
  std::vector<std::uint32_t> activity_of(int user) {
    std::vector<std::uint32_t> offsets;
    ActivityNode node;
    std::uint32_t position = 0;
    for (int more = GET_FIRST_ACTIVITY(session, user, node, position); more;
         more = GET_NEXT_ACTIVITY(session, user, node, position))
      offsets.push_back(node.description_offset);
    return offsets;
  }

  // Whole updates of 646 bytes: a log of 1292 bytes counts as 2.
  std::size_t availability_updates() {
    return testing::file_bytes(BUILD_DATA_PATH(session, kAvailUpdateLog, 0)).size() / sizeof(AvailUpdate);
  }

  // Every file of the data directory, by name.
  std::map<std::string, std::vector<std::uint8_t>> snapshot(const std::string& dir) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      // Without this the recursion would enter the directory itself and its parent again and
      // again.
      if (name == "." || name == "..") continue;
      const std::string path = dir + "/" + name;
      if (e->d_type == DT_DIR) {
        // Files below a subdirectory are listed as "sub/name", so equal names in different
        // directories stay apart.
        for (auto& [sub, bytes] : snapshot(path)) files[name + "/" + sub] = bytes;
      } else {
        files[name] = testing::file_bytes(path);
      }
    }
    closedir(d);
    return files;
  }

  // The names of the files whose bytes differ between two snapshots.
  static std::vector<std::string> changed(const std::map<std::string, std::vector<std::uint8_t>>& before,
                                          const std::map<std::string, std::vector<std::uint8_t>>& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after) {
      auto it = before.find(name);
      if (it == before.end() || it->second != bytes) names.push_back(name);
    }
    // The first loop sees only files that exist afterwards, so deleted ones need this second pass.
    for (const auto& [name, bytes] : before)
      if (!after.count(name)) names.push_back(name);
    return names;
  }

  int group = 0, pool = 0;
};

TEST_F(SaveItem, ANewGroupAppointmentGoesIntoEveryLocalGuestsBookAndTellsThem) {
  // The group stands for Ann and Bob, so three people are asked in all, beside the FYI guest, the
  // room and one resource out of the pool.
  edit_new(set_of({group, kCid, kFyi, kRoom, pool}), set_of({kFyi}), "Planning");
  const SaveResult saved = SAVE_ITEM(session);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved.full_guests.empty());
  // A reference into the edit buffer, read after the save has filled in the description offset
  // that the activity entries must carry.
  const ItemRecord& rec = session.edit.item.record;

  const ItemRecord own = copy_of(kOwner);
  EXPECT_EQ(own.flags & (kItemAccepted | kItemHasGuests), kItemAccepted | kItemHasGuests);
  EXPECT_EQ(own.fyi_count, 1);
  EXPECT_TRUE(own.flags2 & kItem2HasFyiGuests);
  EXPECT_NE(own.serial, 0);
  // People start with no answer, share the owner's day sequence and get exactly one activity
  // entry, which points at the item's text.
  for (int person : {kAnn, kBob, kCid}) {
    const ItemRecord c = copy_of(person);
    EXPECT_EQ(c.flags & (kItemAccepted | kItemDeclined), 0) << person;
    EXPECT_EQ(c.answers_or_note_offset, 0u) << person;
    EXPECT_EQ(c.day_sequence, own.day_sequence) << person;
    EXPECT_EQ(c.owner, kOwner);
    EXPECT_EQ(activity_of(person), std::vector<std::uint32_t>{rec.description_offset}) << person;
  }
  // A resource has nobody to ask: its copy is accepted at once and no activity is entered for it.
  EXPECT_TRUE(copy_of(kRoom).flags & kItemAccepted);
  EXPECT_TRUE(activity_of(kRoom).empty());
  EXPECT_TRUE(copy_of(kFyi).flags2 & kItem2Fyi);
  // The pool gave way to one of its members.
  const bool a = !day_slots(kPoolA).empty(), b = !day_slots(kPoolB).empty();
  // Exactly one of the two may hold the item; both or neither would fail.
  EXPECT_NE(a, b);
  // One update for the item, however many guests it has.
  EXPECT_EQ(availability_updates(), 1u);
  EXPECT_TRUE(GET_ACTIVITY_FLAGS(session, kOwner) & 0x0100);
}

TEST_F(SaveItem, AGuestSetHoldingOnlyTheOwnerSavesAnItemWithoutGuests) {
  edit_new(set_of({kOwner}), {}, "Alone");
  ASSERT_TRUE(SAVE_ITEM(session));
  EXPECT_FALSE(copy_of(kOwner).flags & kItemHasGuests);
  EXPECT_TRUE(day_slots(kAnn).empty());
}

TEST_F(SaveItem, AFullDayOfTheOwnerRefusesTheSaveWithNothingWritten) {
  for (int i = 0; i < kMaxDayItems; ++i) {
    edit_new(set_of({kOwner}), {}, "Filler");
    // The fillers are plain items without guests, so only the owner's day fills up.
    session.edit.item.record.flags = 0;
    ASSERT_TRUE(SAVE_ITEM(session));
  }
  edit_new(set_of({kAnn}), {}, "One too many");
  // Taken after the buffer is filled and before the save, so any text, record or log entry written
  // ahead of the check for a full day would show as a changed file.
  const auto before = snapshot(inst.data);
  EXPECT_EQ(SAVE_ITEM(session).status, SaveStatus::kDayFull);
  EXPECT_EQ(ui.last("message")->text, text_by_number(517));
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
}

TEST_F(SaveItem, EveryGuestWhoseDayIsFullIsReported) {
  for (int guest : {kAnn, kBob}) {
    // Each guest fills the day as the current user and owner of the items, which is why the owner
    // set by edit_new is replaced below.
    session.client.current_user = guest;
    for (int i = 0; i < kMaxDayItems; ++i) {
      edit_new(set_of({guest}), {}, "Busy");
      session.edit.item.record.owner = static_cast<std::uint16_t>(guest);
      session.edit.item.record.flags = 0;
      ASSERT_TRUE(SAVE_ITEM(session));
    }
  }
  session.client.current_user = kOwner;
  edit_new(set_of({kAnn, kBob, kCid}), {}, "Squeezed in");
  // Full guests do not stop the save: they are returned in the list, here in the order of their
  // numbers, and the remaining guest still gets a copy.
  const SaveResult saved = SAVE_ITEM(session);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved.full_guests, (std::vector<int>{kAnn, kBob}));
  EXPECT_EQ(day_slots(kCid).size(), 1u);
}

// Leaves an item saved with Ann's acceptance and no answer from Bob, and one update already in the
// availability log. The edit buffer still holds the saved record, which makes the next save a
// change.
class SaveChange : public SaveItem {
 public:
  SaveChange() {
    edit_new(set_of({kAnn, kBob}), {}, "Planning");
    EXPECT_TRUE(SAVE_ITEM(session));
    // Ann accepts.
    ItemRecord ann = copy_of(kAnn);
    // Only Ann's own copy is altered, as an answer given in her book; the tests can then see
    // whether a change keeps it.
    ann.flags |= kItemAccepted;
    EXPECT_TRUE(REWRITE_ITEM(session, kAnn, ann));
  }
};

TEST_F(SaveChange, AddingRemovingAndKeepingGuestsWritesCopiesNoticesAndRewrites) {
  const std::uint32_t old_offset = session.edit.item.record.description_offset;
  // Against the saved set of Ann and Bob this keeps Ann, drops Bob and adds 10, so a single save
  // takes all three paths.
  session.edit.item.guests = set_of({kOwner, kAnn, kCid});
  session.edit.description = bytes_of("Planning, second round");
  ASSERT_TRUE(SAVE_ITEM(session));
  const ItemRecord& rec = session.edit.item.record;
  // The changed text is stored at a new place, so the copies have to follow the new offset.
  EXPECT_NE(rec.description_offset, old_offset);
  EXPECT_EQ(text_of(kOwner, rec.description_offset, 22), "Planning, second round");

  const ItemRecord ann = copy_of(kAnn);
  // The rewrite of a kept guest's copy must carry the answer over while it takes in the new guest
  // set.
  EXPECT_TRUE(ann.flags & kItemAccepted);
  EXPECT_TRUE(TEST_BIT(day_slots(kAnn)[0].guests.bits, kCid));
  EXPECT_EQ(copy_of(kCid).flags & (kItemAccepted | kItemDeclined), 0);

  const auto bob = day_slots(kBob);
  ASSERT_EQ(bob.size(), 1u);
  // A dropped guest keeps one record in place of the copy: a notice that he owns himself, with the
  // cancelling words before the new description.
  EXPECT_TRUE(bob[0].record.flags & kItemNotice);
  EXPECT_EQ(bob[0].record.owner, kBob);
  const std::string notice = std::string(text_by_number(310)) + "Planning, second round";
  EXPECT_EQ(text_of(kBob, bob[0].record.description_offset, notice.size()), notice);
  // One from the first save in the constructor and one from this change.
  EXPECT_EQ(availability_updates(), 2u);
}

TEST_F(SaveChange, AChangeByAnyoneButTheOriginatorLeavesEveryFileUnchanged) {
  session.client.current_user = kAnn;
  // Guests and text are both altered, so a refusal that came after part of the work would leave a
  // trace in some file.
  session.edit.item.guests = set_of({kOwner, kCid});
  session.edit.description = bytes_of("Hijacked");
  const auto before = snapshot(inst.data);
  EXPECT_EQ(SAVE_ITEM(session).status, SaveStatus::kNotOriginator);
  EXPECT_EQ(ui.last("message")->text, text_by_number(165));
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
  session.client.current_user = kOwner;
}

TEST_F(SaveChange, TakingEveryGuestOffStillCancelsTheirCopies) {
  session.edit.item.guests = set_of({kOwner});
  ASSERT_TRUE(SAVE_ITEM(session));
  // The item loses its guest flag, yet the former guests must still be told, so the save has to
  // work from the earlier guest set and not from the flag alone.
  EXPECT_FALSE(copy_of(kOwner).flags & kItemHasGuests);
  for (int guest : {kAnn, kBob}) {
    const auto slots = day_slots(guest);
    ASSERT_EQ(slots.size(), 1u) << guest;
    EXPECT_TRUE(slots[0].record.flags & kItemNotice) << guest;
  }
}

}  // namespace
}  // namespace mrv

/*
 * Tests availability publishing from both ends. The Avail tests append updates for items and
 * working hours, then read the log file back as raw AvailUpdate structs and compare fields, so
 * they also pin the layout on disk. The RemoteAvail tests go the other way: they write directory
 * entries and published records for a far server, then check the busy maps, item lists, answers
 * and conflict results read from them. The tests share the session and ui of the book fixture, and
 * several change its settings, item kind or current user halfway, so the order of steps inside a
 * test matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "store/schedule/avail_check.h"
#include "store/schedule/avail_remote.h"
#include "store/schedule/avail_update.h"
#include "store/books/book_writer.h"
#include "store/index/btree.h"
#include "store/schedule/conflicts.h"
#include "store/files/data_file_type.h"
#include "store/directory/dir_format.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lookup.h"
#include "store/books/originator_block.h"
#include "store/users/system_activity.h"
#include "store/base/texts.h"
#include "tests/book_fixture.h"
#include "tests/hold_in_child.h"
#include "tests/plain_item.h"
#include "tests/published_avail.h"

namespace mrv {
namespace {

using testing::make_date;
using testing::set_of;

// Users 1 to 3 exist and publishing is on. With the switch off both append functions return
// kNotPublished and no log would be written, so a test that wants that turns it off itself.
class Avail : public testing::BookFixture {
 public:
  Avail() {
    for (int user : {1, 2, 3}) add_user(user);
    session.directory.settings.availability_publishing = true;
  }

  // Puts in a half-hour item (two quarters) and returns the record as written. Its description
  // offset and length are what APPEND_ITEM_UPDATE uses to find the text, so tests pass this record
  // on rather than building one by hand.
  ItemRecord add(int hour, const std::string& text, std::uint16_t flags2 = 0, DosDate date = kToday) {
    return testing::put_plain_item(session, {.date = date, .hour = hour, .quarters = 2, .flags2 = flags2}, text)
        .written;
  }
  std::string log_path() { return BUILD_DATA_PATH(session, kAvailUpdateLog, 0); }
  // Cuts the log into whole updates by its size. The division drops a broken tail, so the size
  // check at the end makes such a tail fail the test. The copy is skipped for an empty log because
  // there is no data to point at.
  std::vector<AvailUpdate> log() {
    const auto bytes = testing::file_bytes(log_path());
    std::vector<AvailUpdate> updates(bytes.size() / sizeof(AvailUpdate));
    if (!updates.empty()) std::memcpy(updates.data(), bytes.data(), updates.size() * sizeof(AvailUpdate));
    EXPECT_EQ(bytes.size() % sizeof(AvailUpdate), 0u);
    return updates;
  }

};

TEST_F(Avail, AnItemUpdateCarriesTheRecordTheNamesTheTextAndTheGuestSets) {
  // The FYI set applies to the new guests alone. They become {2} without 3 plus owner 1, so {1,
  // 2}, which gives the count of 2 checked below. The previous guests {2, 3} keep 3 and gain the
  // owner.
  const UserSet before = set_of({2, 3}), after = set_of({2}), fyi = set_of({3});
  const std::string text = "Board meeting about the yearly figures and the plans";
  ItemRecord a = add(10, text);
  ItemUpdate update;
  update.previous_guests = &before;
  update.new_guests = &after;
  update.new_fyi = &fyi;
  update.operation = kAvailChanged;
  update.change.previous_offset = 111;
  update.change.new_offset = a.description_offset;
  update.change.new_day_sequence = 1;
  update.answer_bits = kItemDeclined;
  ASSERT_EQ(APPEND_ITEM_UPDATE(session, a, update), AvailResult::kAppended);
  const auto updates = log();
  ASSERT_EQ(updates.size(), 1u);
  const AvailUpdate& u = updates[0];
  EXPECT_EQ(u.user, 1);
  EXPECT_EQ(u.kind, kAvailItemWithGuests);
  EXPECT_EQ(u.operation, kAvailChanged);
  EXPECT_EQ(u.item.start_hour, 10);
  // The answer bits replace both answer flags of the published copy. Masking with the two flags
  // shows that declined is set and accepted is not.
  EXPECT_EQ(u.item.flags & (kItemAccepted | kItemDeclined), kItemDeclined);
  EXPECT_EQ(field_text(u.originator), "USER 1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(u.description), 38), text.substr(0, 38));
  EXPECT_EQ(u.zero246, 0);
  EXPECT_EQ(u.change.previous_offset, 111u);
  EXPECT_EQ(u.change.new_day_sequence, 1);
  EXPECT_EQ(TEST_BIT(u.new_guests.bits, 1) + TEST_BIT(u.new_guests.bits, 2) + TEST_BIT(u.new_guests.bits, 3), 2);
  EXPECT_EQ(TEST_BIT(u.previous_guests.bits, 3), 1);  // the previous set had no FYI guests given
  EXPECT_EQ(TEST_BIT(u.previous_guests.bits, 1), 1);  // the owner is put in
}

// Takes the reasons for not publishing one at a time: a past date, another item kind, and the
// switch. The last line wants no log entries at all, so a single append that slipped through would
// show.
TEST_F(Avail, OnlyAppointmentsOfTodayOrLaterArePublished) {
  ItemRecord today = add(10, "today");
  ItemRecord yesterday = add(10, "yesterday", 0, march(5));
  EXPECT_EQ(APPEND_ITEM_UPDATE(session, yesterday, {}), AvailResult::kNotPublished);
  session.client.item_kind = kTasks;
  EXPECT_EQ(APPEND_ITEM_UPDATE(session, today, {}), AvailResult::kNotPublished);
  // The kind goes back to appointments first, so the next refusal can come from the publishing
  // switch alone.
  session.client.item_kind = kAppointments;
  session.directory.settings.availability_publishing = false;
  EXPECT_EQ(APPEND_ITEM_UPDATE(session, today, {}), AvailResult::kNotPublished);
  EXPECT_EQ(APPEND_AVAIL_UPDATE(session, 1), AvailResult::kNotPublished);
  EXPECT_TRUE(log().empty());
}

// Covers both marks of privacy, the leading star and the private flag, with an open item as the
// counterpart. Each item still gets an update, because its time has to make the owner busy
// elsewhere.
TEST_F(Avail, APrivateItemIsPublishedWithoutItsDescription) {
  ItemRecord star = add(10, "*salary talk");
  ItemRecord flagged = add(11, "doctor", kItem2Private);
  ItemRecord open = add(12, "lunch");
  for (const ItemRecord* a : {&star, &flagged, &open}) APPEND_ITEM_UPDATE(session, *a, {});
  const auto updates = log();
  ASSERT_EQ(updates.size(), 3u);
  // The update starts out zeroed and a private text is never copied in, so a zero first byte means
  // that nothing of the description went out.
  EXPECT_EQ(updates[0].description[0], 0);
  EXPECT_EQ(updates[0].item.start_hour, 10);  // its time is published all the same
  EXPECT_EQ(updates[1].description[0], 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(updates[2].description), "lunch");
}

// The system-wide flag wins over a given guest set. The update goes out as a plain item and both
// sets stay zero; even the owner's bit, which is put into every set that is sent, is missing.
TEST_F(Avail, ASystemWideItemCarriesNoGuestSets) {
  ItemRecord a = add(10, "holiday");
  ItemRecord r = a;
  r.flags |= kItemSystemWide;
  const UserSet guests = set_of({2});
  ItemUpdate update;
  update.new_guests = &guests;
  APPEND_ITEM_UPDATE(session, r, update);
  const AvailUpdate u = log().at(0);
  EXPECT_EQ(u.kind, kAvailItem);
  EXPECT_EQ(TEST_BIT(u.new_guests.bits, 1) + TEST_BIT(u.new_guests.bits, 2), 0);
}

TEST_F(Avail, AnUnusedGuestStopsTheUpdateUnderTheCheckGuestsOption) {
  ItemRecord a = add(10, "x");
  // User 2 was added by the fixture and 77 was not, so one unused number among good ones is enough
  // to refuse the whole update.
  const UserSet guests = set_of({2, 77});
  ItemUpdate update;
  update.new_guests = &guests;
  // With this option bit set, APPEND_ITEM_UPDATE looks through both guest sets before it writes.
  // The refusal comes ahead of the append, which is why the log is still empty at the end.
  session.directory.settings.runtime_options = 0x0040;
  EXPECT_EQ(APPEND_ITEM_UPDATE(session, a, update), AvailResult::kRefused);
  EXPECT_EQ(ui.last("message")->text, text_by_number(412));
  EXPECT_TRUE(log().empty());
}

TEST_F(Avail, AFullLogTakesNoItemsAndTheLossIsToldOnce) {
  ItemRecord a = add(10, "x");
  // The append looks at the size of the log and not at its contents, so zero bytes will do. A log
  // of exactly the limit already counts as full.
  std::vector<std::uint8_t> full(kAvailLogLimit, 0);
  testing::BookBuilder::write_user_file(session, kAvailUpdateLog, 0, full);
  EXPECT_EQ(APPEND_ITEM_UPDATE(session, a, {}), AvailResult::kLost);
  EXPECT_EQ(APPEND_ITEM_UPDATE(session, a, {}), AvailResult::kLost);
  // Both appends lose their update, but the session remembers that the loss was reported, so the
  // second one shows no message.
  EXPECT_EQ(ui.count("message"), 1);
  EXPECT_EQ(APPEND_AVAIL_UPDATE(session, 1), AvailResult::kAppended);  // working hours have no limit
  EXPECT_EQ(testing::file_bytes(log_path()).size(), kAvailLogLimit + sizeof(AvailUpdate));
}

TEST_F(Avail, ALogHeldByAnotherClientLosesTheUpdateAfterFiftyTries) {
  ItemRecord a = add(10, "x");
  // This first append makes the log file, so that there is something to hold. The later failures
  // are then refused opens and not a missing file, which the append would simply create.
  ASSERT_EQ(APPEND_ITEM_UPDATE(session, a, {}), AvailResult::kAppended);
  testing::HoldInChild holder(log_path(), dosfs::kReadWrite | dosfs::kDenyAll);
  ASSERT_TRUE(holder.ok());
  EXPECT_EQ(APPEND_ITEM_UPDATE(session, a, {}), AvailResult::kLost);
  EXPECT_EQ(ui.count("message"), 1);
  // The message carries the path of the log, so the user can tell which file was held.
  EXPECT_NE(ui.last("message")->text.find("AVupdt.DAT"), std::string::npos);
}

// User 2 has a valid, enabled record and it must arrive byte for byte. User 3 has none written
// here, so an enabled record without non-work time is sent in its place.
TEST_F(Avail, WorkingHoursGoAsTheyAreOrEnabledWithoutNonWorkTime) {
  GET_USER_NOTIFY_BITS(session, 1);
  WorkHours hours{};
  hours.magic = kWorkHoursMagic;
  hours.applies = 1;
  SET_SLOTS(hours.nonwork[1].bits, 0, 32);
  ASSERT_TRUE(WRITE_WORK_HOURS(session, 2, hours));
  APPEND_AVAIL_UPDATE(session, 2);
  APPEND_AVAIL_UPDATE(session, 3);
  const auto updates = log();
  ASSERT_EQ(updates.size(), 2u);
  WorkHours sent[2];
  // The working hours lie in the update from the item field on, so they are copied out of there as
  // bytes instead of being read through the item's own fields.
  for (int i = 0; i < 2; ++i) std::memcpy(static_cast<void*>(&sent[i]), &updates[i].item, sizeof sent[i]);
  EXPECT_EQ(updates[0].kind, kAvailWorkHours);
  EXPECT_EQ(updates[0].user, 2);
  EXPECT_EQ(std::memcmp(&sent[0], &hours, sizeof hours), 0);
  EXPECT_EQ(sent[1].magic, kWorkHoursMagic);
  EXPECT_EQ(sent[1].applies, 1);
  EXPECT_EQ(sent[1].nonwork[1].bits[0], 0);
}

// Four items go in and two come out. The one of 1 March lies before today, where the walk starts,
// and the special day mark of 21 March is passed over. With the working hours in front that makes
// three updates.
TEST_F(Avail, RepublishingSendsTheWorkingHoursAndEveryComingAppointment) {
  add(10, "past", 0, march(1));
  add(10, "today");
  add(11, "later", 0, march(20));
  testing::put_plain_item(session, {.date = march(21), .quarters = 95, .flags = kItemDayMark,
                                    .mark_kind = kMarkSpecialDay | kMarkDayMark});
  REPUBLISH_AVAILABILITY(session, 1);
  const auto updates = log();
  ASSERT_EQ(updates.size(), 3u);
  EXPECT_EQ(updates[0].kind, kAvailWorkHours);
  EXPECT_EQ(updates[1].item.date, kToday);
  EXPECT_EQ(updates[2].item.date, march(20));
  // Republishing sets no operation on its updates, so this also pins the default of ItemUpdate: a
  // republished item looks like a new one.
  EXPECT_EQ(updates[2].operation, kAvailNew);
}

// Builds a good log of two updates, an item with guests and then working hours, and breaks one
// byte at a time. The offsets count from the start of the file. An update is 646 bytes long, so
// 646 + 10 is byte 10 of the second one. A change to the layout of AvailUpdate moves these
// offsets.
TEST_F(Avail, TheLogCheckerFindsBrokenUpdates) {
  EXPECT_EQ(check_avail_log(session), std::vector<std::string>{});  // no log yet
  ItemRecord a = add(10, "x");
  const UserSet guests = set_of({2});
  ItemUpdate update;
  update.new_guests = &guests;
  APPEND_ITEM_UPDATE(session, a, update);
  APPEND_AVAIL_UPDATE(session, 1);
  EXPECT_EQ(check_avail_log(session), std::vector<std::string>{});
  const struct {
    std::uint32_t offset;
    std::uint8_t byte;
    const char* fault;
  } damage[] = {
      {2, 7, "kind 7"},
      {4, 1, "operation 1"},
      {100, 1, "bytes that must be zero"},
      {262, 0, "a guest set without the owner"},
      {646 + 10, 0, "working hours not enabled"},
      {646 + 200, 1, "bytes behind the working hours"},
  };
  const auto good = testing::file_bytes(log_path());
  for (const auto& d : damage) {
    // Each round starts from the good bytes again. Otherwise the damage would pile up and the
    // first fault reported could belong to an earlier round.
    auto bytes = good;
    bytes[d.offset] = d.byte;
    testing::BookBuilder::write_user_file(session, kAvailUpdateLog, 0, bytes);
    auto faults = check_avail_log(session);
    ASSERT_FALSE(faults.empty()) << d.fault;
    EXPECT_NE(faults[0].find(d.fault), std::string::npos) << faults[0];
  }
  auto cut = good;
  // 700 bytes are one whole update of 646 and 54 bytes of the next, so the size is not a multiple
  // of the update.
  cut.resize(700);
  testing::BookBuilder::write_user_file(session, kAvailUpdateLog, 0, cut);
  EXPECT_NE(check_avail_log(session).at(0).find("no whole number"), std::string::npos);
}

// A remote server's published availability: dirstr.dat with the remote guests' entries, and the server's
// \avail files with their index.
class RemoteAvail : public Avail {
 public:
  // The first two ids belong to FARSRV, whose files the tests publish. The third names a server
  // without files, for the cases where nothing can be read.
  static constexpr std::uint32_t kRemote = 40, kRemoteResource = 41, kNowhere = 42;

  // Entries of people on other servers, written into dirstr.dat as the exchange would leave them.
  RemoteAvail() {
    // This server is at 5 and the published records are at 7 unless a test says otherwise, so a
    // published time lies two hours, or eight slots, later than the local one: 12:00 there is
    // 10:00 here.
    session.directory.settings.time_zone_hours = 5;
    entry(kRemote, "PAT REMOTE", "FARSRV", kDirPeerUser);
    entry(kRemoteResource, "BIG ROOM", "FARSRV", kDirPeerUser | kDirResource);
    entry(kNowhere, "LOST SOUL", "NOSRV", kDirPeerUser);
  }
  void entry(std::uint32_t id, const char* name, const char* server, std::uint16_t flags) {
    testing::put_remote_entry(session, id, name, server, flags);
  }
  AvailRecord day_map(const DosDate& date, const char* name, const SlotMap& busy, int zone) {
    return testing::published_day_map(date, name, busy, zone);
  }
  // Builds an item record as the far server would publish it. The hour and minute are in the
  // publisher's own time and also form the key, the length is in quarters, and the originator is
  // the "USER 1" that the answer tests look for. Flags of 0 make an accepted item.
  AvailRecord published(const DosDate& date, const char* name, int hour, int minute, int quarters,
                        std::uint16_t flags, const char* text, int zone = 7) {
    AvailRecord r{};
    r.date = date;
    put_field_text(r.name, name);
    r.key = make_hour_minute(hour, minute);
    r.duration = static_cast<std::uint16_t>(quarters);
    std::strncpy(reinterpret_cast<char*>(r.description), text, kAvailDescriptionLength);
    put_field_text(r.originator, "USER 1");
    r.day_sequence = 4;
    r.flags = flags;
    r.zone_hours = static_cast<std::int16_t>(zone);
    return r;
  }
  void publish(const std::vector<AvailRecord>& records) { testing::publish_avail(session, "FARSRV", records); }
  // Slots are quarters of an hour from midnight, so slots(40, 4) is busy from 10:00 to 11:00.
  static SlotMap slots(int first, int count) {
    SlotMap m{};
    SET_SLOTS(m.bits, first, count);
    return m;
  }
};

// The key is the date as year, month and day, the name filled up to 16 characters, then hour and
// minute with at least two digits each. The day map's 255255 sorts as text behind every time of
// that day, even 2345, so the items of a day come before its map.
TEST_F(RemoteAvail, TheKeyTextsAreTheOnesThePublishingCycleWrites) {
  EXPECT_EQ(avail_key_text(make_date(6, 3, 2025), "PAT REMOTE", kDayMapKey), "20250306PAT REMOTE      255255");
  EXPECT_EQ(avail_key_text(make_date(6, 3, 2025), "PAT", make_hour_minute(9, 5)), "20250306PAT             0905");
}

TEST_F(RemoteAvail, ARemoteBusyMapIsMovedIntoLocalTime) {
  const DosDate sunday = march(9);
  // The record dated 1 January 2199 is no real day. It holds the Sunday pattern that the query
  // with non-work time adds further down.
  publish({day_map(kToday, "PAT REMOTE", slots(40, 4), 7), day_map(march(7), "PAT REMOTE", slots(0, 6), 3),
           day_map(make_date(1, 1, 2199), "PAT REMOTE", slots(80, 16), 7)});
  const auto maps = BUILD_REMOTE_BUSY_MAP(session, kRemote, kToday, sunday);
  ASSERT_EQ(maps.size(), 4u);
  // Twelve bytes hold the 96 quarter-hour slots of a day, so each comparison covers a whole map.
  EXPECT_EQ(std::memcmp(maps[0].bits, slots(32, 4).bits, 12), 0);  // 7 hours there, 5 here: 8 slots earlier
  EXPECT_EQ(std::memcmp(maps[1].bits, slots(8, 6).bits, 12), 0);   // 3 hours there: 8 slots later
  // The Sunday is empty here although a pattern was published, because this query did not ask for
  // non-work time.
  EXPECT_EQ(std::memcmp(maps[3].bits, SlotMap{}.bits, 12), 0);
  const auto with_pattern = BUILD_REMOTE_BUSY_MAP(session, kRemote, sunday, sunday, true);
  EXPECT_EQ(std::memcmp(with_pattern[0].bits, slots(72, 16).bits, 12), 0);  // Sunday's pattern, moved too
  EXPECT_EQ(std::memcmp(BUILD_REMOTE_BUSY_MAP(session, kNowhere, kToday, kToday)[0].bits, SlotMap{}.bits, 12), 0);
}

TEST_F(RemoteAvail, PublishedItemsBecomeItemRecordsInLocalTime) {
  // Of these seven records four are listed. The withdrawn one, the one of the next day and the day
  // map drop out. The night shift comes from a server at 3 hours, so it moves later while the
  // others move earlier.
  publish({published(kToday, "PAT REMOTE", 9, 0, 4, 0, "Design review"),
           published(kToday, "PAT REMOTE", 4, 30, 2, 0, "Early bird"),
           published(kToday, "PAT REMOTE", 11, 0, 2, kAvailNotAnswered, "Maybe"),
           published(kToday, "PAT REMOTE", 12, 0, 2, kAvailWithdrawn, "Gone"),
           published(kToday, "PAT REMOTE", 23, 0, 8, 0, "Night shift", 3),
           published(march(7), "PAT REMOTE", 9, 0, 4, 0, "Tomorrow"),
           day_map(kToday, "PAT REMOTE", slots(36, 4), 7)});
  DayList list;
  ASSERT_EQ(LOAD_REMOTE_ITEMS(session, kRemote, kToday, 0, 47, list), 4);
  EXPECT_EQ(list[0].start_hour, 2);  // 4:30 there is 2:30 here, in key order
  EXPECT_EQ(list[0].start_minute, 30);
  EXPECT_EQ(list[1].start_hour, 7);
  EXPECT_EQ(list[1].duration, 4);
  EXPECT_NE(list[1].flags & kItemAccepted, 0);
  EXPECT_EQ(list[2].flags & kItemAccepted, 0);  // not answered
  EXPECT_EQ(list[3].start_hour, 23);            // 23:00 at 3 hours there is past midnight here
  // 23:00 there would be 1:00 of the next day here. Such an item stays on its day as a single
  // quarter at 23:30.
  EXPECT_EQ(list[3].start_minute, 30);
  EXPECT_EQ(list[3].duration, 1);
  EXPECT_EQ(list[1].flags2 & kItem2Published, kItem2Published);
  EXPECT_EQ(published_entry_id(list[1]), kRemote);
  EXPECT_EQ(list[1].day_sequence, 4);
  EXPECT_EQ(list[1].owner, session.client.current_user);
  // The starting time is compared in local time. The review at 9:00 there is 7:00 here and falls
  // out, leaving the 9:00 and the 23:30 item. The list is filled afresh, so list[0] is now the
  // unanswered one.
  EXPECT_EQ(LOAD_REMOTE_ITEMS(session, kRemote, kToday, make_hour_minute(8, 0), 47, list), 2);
  auto record = READ_AVAIL_RECORD(session, list[0]);
  ASSERT_TRUE(record);
  EXPECT_STREQ(reinterpret_cast<const char*>(record->description), "Maybe");
  EXPECT_EQ(LOAD_REMOTE_ITEMS(session, kNowhere, kToday, 0, 47, list), 0);  // no files: no items
}

TEST_F(RemoteAvail, ARemoteGuestsAnswerIsReadFromHisPublishedRecord) {
  // Two records share 12:00 and differ only in flags and text. The withdrawn one has to be passed
  // over for the declined one to be found.
  publish({day_map(kToday, "PAT REMOTE", slots(0, 0), 7),
           published(kToday, "PAT REMOTE", 12, 0, 2, kAvailWithdrawn, "old"),
           published(kToday, "PAT REMOTE", 12, 0, 2, kAvailDeclined, "lunch"),
           published(kToday, "PAT REMOTE", 14, 0, 2, kAvailNotAnswered, "tea"),
           published(kToday, "PAT REMOTE", 16, 0, 2, 0, "drinks")});
  // The hour is local, while the records above are two hours later: at(12) looks for the 14:00
  // record and at(14) for the 16:00 one.
  auto at = [&](int hour) { return testing::make_slot(1, kToday, hour, 0, 2).record; };
  EXPECT_EQ(GET_REMOTE_RSVP_STATUS(session, kRemote, at(10), "USER 1"), 4);  // 12:00 there
  EXPECT_EQ(GET_REMOTE_RSVP_STATUS(session, kRemote, at(12), "USER 1"), 0);
  EXPECT_EQ(GET_REMOTE_RSVP_STATUS(session, kRemote, at(14), "USER 1"), 2);
  // The time fits but the originator does not, so the record belongs to another invitation and
  // counts as no answer.
  EXPECT_EQ(GET_REMOTE_RSVP_STATUS(session, kRemote, at(14), "SOMEONE"), 0);
  EXPECT_EQ(GET_REMOTE_RSVP_STATUS(session, kNowhere, at(14), "USER 1"), 0);
}

TEST_F(RemoteAvail, ALocalGuestsAnswerIsHisCopyOfTheRemoteItem) {
  // The guest's copy remembers the original item in this block. The incoming item below carries
  // the same description offset and day sequence, and nothing else here ties it to the copy, not
  // even the hour.
  OriginatorBlock block{};
  block.length = sizeof block;
  block.description_offset = 0x4242;
  block.day_sequence = 3;
  session.client.current_user = 2;
  PutOptions put;
  put.stored_copy = record_bytes(block);
  const PutResult copy =
      PUT_ITEM_IN_DAY(session, 2, testing::plain_record(session, {.owner = 2, .date = kToday, .hour = 10, .quarters = 2}), put);
  ItemRecord incoming{};
  incoming.date = kToday;
  incoming.description_offset = 0x4242;
  incoming.day_sequence = 3;
  const std::uint32_t id = GET_USER_DIR_ID(session, 2);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(GET_REMOTE_RSVP_STATUS(session, id, incoming, "ANYONE"), 0);  // not answered yet
  ItemRecord accepted = copy.written;
  accepted.flags |= kItemAccepted;
  REWRITE_ITEM_HEADER(session, 2, accepted);
  EXPECT_EQ(GET_REMOTE_RSVP_STATUS(session, id, incoming, "ANYONE"), 2);
}

TEST_F(RemoteAvail, ARemoteGuestBusyAtTheItemsTimeIsAConflict) {
  publish({day_map(kToday, "PAT REMOTE", slots(48, 4), 7), day_map(kToday, "BIG ROOM", slots(48, 4), 7)});
  std::vector<IndexKey> keys(2);
  keys[0].record = kRemote;
  keys[1].record = kRemoteResource;
  // The hook holds the keys by reference, so flags set on them later in the test are seen by the
  // next check without setting the hook again.
  session.hooks.remote_guest_keys = [&](Session&, const ItemRecord&) { return keys; };
  ItemRecord item = testing::make_slot(1, kToday, 10, 0, 2).record;  // 12:00 there
  // 13 is Enter and 27 is Esc. One answer is used up for each box, in the order in which the
  // guests are asked.
  ui.message_answers = {13, 13};
  // The person goes on, the resource stops whatever the answer.
  EXPECT_EQ(CHECK_REMOTE_CONFLICTS(session, item, {.is_new = true}), kRemoteResourceBusy);
  EXPECT_EQ(ui.count("message"), 2);
  EXPECT_EQ(ui.last("message")->text, text_by_number(160));
  EXPECT_EQ(ui.last("message")->second_line, "BIG ROOM");
  set_key_flags(keys[1], kKeyInformationOnly);  // a key flagged 0x20c is skipped
  EXPECT_EQ(CHECK_REMOTE_CONFLICTS(session, item, {.is_new = true}), kRemoteFree);
  // 8:00 here is 10:00 there, slots 40 and 41, and both guests are busy only from slot 48.
  item.start_hour = 8;
  EXPECT_EQ(CHECK_REMOTE_CONFLICTS(session, item, {.is_new = true}), kRemoteFree);
  item.start_hour = 10;
  item.remote_list_offset = 99;
  session.edit.item.guests = set_of({1});
  // Through CHECK_CONFLICTS, Esc at the person's box ends the whole check as cancelled.
  ui.message_answers = {27};
  EXPECT_EQ(CHECK_CONFLICTS(session, item, {.is_new = true}), kConflictCancelled);
}

// The DOS client's walk: its conflict box's two forms, declined guests still tested, persons switched off by
// the caller or option 0x400, and a new item's open index tested before anything is stored.
TEST_F(RemoteAvail, TheDosClientsRemoteTestNamesTheKindThatStopped) {
  session.flavour = ClientFlavour::kDos;
  publish({day_map(kToday, "PAT REMOTE", slots(48, 4), 7), day_map(kToday, "BIG ROOM", slots(48, 4), 7)});
  std::vector<IndexKey> keys(2);
  keys[0].record = kRemote;
  keys[1].record = kRemoteResource;
  session.hooks.remote_guest_keys = [&](Session&, const ItemRecord&) { return keys; };
  ItemRecord item = testing::make_slot(1, kToday, 10, 0, 2).record;
  // One walk over the same two busy guests. The answers are given in order, and the boxes list the
  // texts that must appear, so a box too many or in the wrong order fails as well as a wrong
  // result.
  struct Case {
    const char* what;
    std::vector<int> answers;
    RemoteConflictOptions options;
    int option_a;
    int resource_key_flags;
    int result;
    std::vector<int> boxes;  // the texts shown, by number, in order
  };
  const std::vector<Case> cases = {
      {"Enter lets the person pass; the resource stops", {13, 13}, {.is_new = true}, 0, 0, kRemoteResourceBusy,
       {493, 494}},
      {"Esc at the person stops the walk there", {27}, {.is_new = true}, 0, 0, kRemotePersonBusy,
       {493}},
      {"persons off: only the resource is asked", {13}, {.is_new = true, .persons_off = true}, 0, 0,
       kRemoteResourceBusy, {494}},
      {"option 0x400: the same", {13}, {.is_new = true}, kOptionPeopleNotTested, 0, kRemoteResourceBusy,
       {494}},
      {"a declined resource is still tested here", {13, 13}, {.is_new = true}, 0, kKeyDeclined,
       kRemoteResourceBusy, {493, 494}},
      {"a resource taken out is not", {13}, {.is_new = true}, 0, kKeyTakenOut, kRemoteFree,
       {493}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The events, options and key flags are set anew for each case, so nothing is carried over
    // from the case before.
    ui.events.clear();
    ui.message_answers.assign(c.answers.begin(), c.answers.end());
    session.directory.settings.options_a = static_cast<std::uint16_t>(c.option_a);
    keys[1] = IndexKey{};
    keys[1].record = kRemoteResource;
    set_key_flags(keys[1], static_cast<std::uint16_t>(c.resource_key_flags));
    EXPECT_EQ(CHECK_REMOTE_CONFLICTS(session, item, c.options), c.result);
    std::vector<std::string> shown, expected;
    for (const auto& event : ui.events)
      if (event.kind == "message") shown.push_back(event.text);
    for (int text : c.boxes) expected.emplace_back(text_by_number(text));
    EXPECT_EQ(shown, expected);
  }
  // The last case shows the person's box alone, so this is its second line: in this flavour the
  // name stands behind a blank.
  EXPECT_EQ(ui.last("message")->second_line, " PAT REMOTE");
}

}  // namespace
}  // namespace mrv

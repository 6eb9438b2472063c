// Laptop synchronisation between an office data directory and a laptop's copy
// for the same user: a record written on one side and imported on the other,
// both ways; a corrupt record among good ones is kept aside.
#include "store/exchange/sync_files.h"

#include <gtest/gtest.h>

#include "store/exchange/exchange_fixture.h"
#include "store/exchange/guest_chain.h"
#include "store/files/opener.h"
#include "store/items/remove_item.h"
#include "tests/new_appointment.h"

namespace mrv {
namespace {

using testing::ExchangeFixture;
using testing::file_bytes;

class SyncFilesTest : public ExchangeFixture {
 public:
  SyncFilesTest() {
    laptop.session.retry.pause = {};
    MAKE_DIRECTORY_PATH(laptop.data + "\\T");
    EXPECT_EQ(laptop.add("USER 3", kOwner), kOwner);
    laptop.main.clock.set({{0, 0, 0, 9}, kToday});
    laptop.session.client.current_user = kOwner;
    for (Session *s : {&session, &laptop.session}) s->directory.settings.options_a |= kLaptopSyncOption;
  }

  // The records of one side's outgoing file become the other side's incoming
  // file.
  static void carry(Session &from, Session &to) {
    const auto bytes = file_bytes(BUILD_DATA_PATH(from, kSyncOut, kOwner));
    dosfs::remove(BUILD_DATA_PATH(to, kSyncIn, kOwner));
    ASSERT_TRUE(dosfs::create_whole(BUILD_DATA_PATH(to, kSyncIn, kOwner), bytes).ok());
    RESET_SYNC_FILE(from, true, kOwner);
  }

  std::vector<ItemRecord> records_on(Session &s) {
    std::vector<ItemRecord> records;
    BookFile book(s, kOwner, kAppointments);
    const std::uint16_t first = book.day_block(day_of(kToday));
    if (first == kNoBlock) return records;
    const auto run = book.read_run(first);
    for (std::uint32_t at : run->slot_offsets()) {
      const ItemRecord r = run->slot_at(at).record;
      if (!r.is_deleted()) records.push_back(r);
    }
    return records;
  }

  std::vector<std::string> texts_on(Session &s) {
    std::vector<std::string> texts;
    for (const ItemRecord &r : records_on(s)) {
      std::vector<std::uint8_t> text(r.description_length);
      READ_ITEM_TEXT(s, kOwner, r.description_offset, text, kAppointments);
      texts.emplace_back(text.begin(), text.end());
    }
    return texts;
  }

  testing::Installation laptop;
};

TEST_F(SyncFilesTest, AnItemSavedInTheOfficeReachesTheLaptopAndOneMadeOnTheLaptopTheOffice) {
  const ItemRecord office_item = add_item("Office meeting");
  session.hooks.queue_sync_item(session, kOwner,
                                office_item);  // as a save does, through the assembled hook
  carry(session, laptop.session);
  SyncImport in = IMPORT_SYNC_FILE(laptop.session);
  EXPECT_EQ(in.imported, 1);
  EXPECT_EQ(in.kept, 0);
  EXPECT_EQ(texts_on(laptop.session), (std::vector<std::string>{"Office meeting"}));
  EXPECT_TRUE(file_bytes(BUILD_DATA_PATH(laptop.session, kSyncIn, kOwner)).empty());

  laptop.session.client.item_kind = kAppointments;
  NewItem item;
  item.owner = kOwner;
  item.date = item.second_date = item.first_date = kToday;
  item.start_hour = 15;
  item.duration = 2;
  const auto text = testing::bytes_of("Written on the train");
  item.description = text;
  const AddResult added = ADD_ITEM_TO_BOOK(laptop.session, item);
  laptop.session.hooks.queue_sync_item(laptop.session, kOwner, added.record);
  carry(laptop.session, session);
  in = IMPORT_SYNC_FILE(session);
  EXPECT_EQ(in.imported, 1);
  EXPECT_EQ(texts_on(session), (std::vector<std::string>{"Office meeting", "Written on the train"}));
}

// The office item's guest list travels with its record: on the laptop its remote guest stays one, and the
// laptop's user himself, the owner, is no remote guest of his own item.
TEST_F(SyncFilesTest, AnOfficeItemsRemoteGuestReachesTheLaptopsCopy) {
  save_with({remote("FAR PERSON")});
  carry(session, laptop.session);
  ASSERT_EQ(IMPORT_SYNC_FILE(laptop.session).imported, 1);
  const auto copies = records_on(laptop.session);
  ASSERT_EQ(copies.size(), 1u);
  std::vector<std::string> names;
  walk_guest_chain(laptop.session, kOwner, copies[0].remote_list_offset, copies[0].remote_list_length,
                   [&](StoredGuestBlock &b) {
                     for (int i = 0; i < b.count; ++i) names.emplace_back(field_text(b.block.guests[i].name));
                     return true;
                   });
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"FAR PERSON"}));
  EXPECT_TRUE(copies[0].flags & kItemHasGuests);
}

TEST_F(SyncFilesTest, AnItemDeletedInTheOfficeGoesFromTheLaptopAndOtherItemsOfTheTimeStay) {
  ItemRecord kept = add_item("Dentist");
  ItemRecord gone = add_item("Office meeting");
  QUEUE_SYNC_ITEM(session, kOwner, kept);
  QUEUE_SYNC_ITEM(session, kOwner, gone);
  carry(session, laptop.session);
  ASSERT_EQ(IMPORT_SYNC_FILE(laptop.session).imported, 2);
  gone.flags |= kItemDeleted;
  QUEUE_SYNC_ITEM(session, kOwner, gone);
  carry(session, laptop.session);
  EXPECT_EQ(IMPORT_SYNC_FILE(laptop.session).imported, 1);
  EXPECT_EQ(texts_on(laptop.session), (std::vector<std::string>{"Dentist"}));
}

// Ann withdraws her meeting with the laptop's user as a guest: his laptop holds the cancellation notice his
// office book got, and his copy is gone from it as from the office.
TEST_F(SyncFilesTest, AGuestsLaptopGetsTheCancellationNoticeAndLosesTheCopy) {
  session.client.current_user = kAnn;
  testing::put_new_appointment(session, kAnn, kToday, testing::set_of({kAnn, kOwner}), {}, "Planning");
  ASSERT_TRUE(SAVE_ITEM(session));
  carry(session, laptop.session);
  ASSERT_EQ(IMPORT_SYNC_FILE(laptop.session).imported, 1);
  ASSERT_EQ(texts_on(laptop.session), (std::vector<std::string>{"Planning"}));

  ItemRecord withdrawn = FIND_ITEM_IN_BOOK(session, kAnn, session.edit.item.record).record;
  REMOVE_ITEM(session, withdrawn);
  EXPECT_EQ(texts_on(session), (std::vector<std::string>{"CANCELLED: Planning"}));
  carry(session, laptop.session);
  const SyncImport in = IMPORT_SYNC_FILE(laptop.session);
  EXPECT_EQ(in.kept, 0);
  EXPECT_EQ(texts_on(laptop.session), (std::vector<std::string>{"CANCELLED: Planning"}));
  const auto notices = records_on(laptop.session);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].owner, kOwner) << "his own record, not Ann's copy";
}

TEST_F(SyncFilesTest, ACorruptMiddleRecordIsKeptAsideAndTheOthersAreImported) {
  std::vector<std::size_t> starts;
  for (const char *text : {"First", "Second", "Third"}) {
    starts.push_back(file_bytes(BUILD_DATA_PATH(session, kSyncOut, kOwner)).size());
    ItemRecord r = add_item(text);
    WRITE_SYNC_RECORD(session, kOwner, r, std::nullopt, kSyncActivityNew);
  }
  const std::string out = BUILD_DATA_PATH(session, kSyncOut, kOwner);
  auto bytes = file_bytes(out);
  const std::vector<std::uint8_t> middle(bytes.begin() + starts[1], bytes.begin() + starts[2]);
  bytes[starts[1] + 128 + 11] = 30;  // an hour of 30
  dosfs::remove(BUILD_DATA_PATH(laptop.session, kSyncIn, kOwner));
  ASSERT_TRUE(dosfs::create_whole(BUILD_DATA_PATH(laptop.session, kSyncIn, kOwner), bytes).ok());
  const SyncImport in = IMPORT_SYNC_FILE(laptop.session);
  EXPECT_EQ(in.imported, 2);
  EXPECT_EQ(in.kept, 1);
  EXPECT_EQ(texts_on(laptop.session), (std::vector<std::string>{"First", "Third"}));
  auto kept = middle;
  kept[128 + 11] = 30;
  EXPECT_EQ(file_bytes(laptop.data + "\\T\\BAD\\SYNCOTRI.003"), kept);
  const auto log = file_bytes(laptop.data + "\\T\\BAD\\BAD.LOG");
  EXPECT_NE(std::string(log.begin(), log.end()).find("hour 30"), std::string::npos);
  EXPECT_TRUE(file_bytes(BUILD_DATA_PATH(laptop.session, kSyncIn, kOwner)).empty());
}

TEST_F(SyncFilesTest, NoRecordIsWrittenWithSynchronisationOffOrWhileTheUsersFileIsImported) {
  const ItemRecord r = add_item("Quiet");
  session.directory.settings.options_a &= static_cast<std::uint16_t>(~kLaptopSyncOption);
  QUEUE_SYNC_ITEM(session, kOwner, r);
  session.directory.settings.options_a |= kLaptopSyncOption;
  session.exchange.sync_in_user = kOwner;
  QUEUE_SYNC_ITEM(session, kOwner, r);
  session.exchange.sync_in_user = 0;
  EXPECT_TRUE(file_bytes(BUILD_DATA_PATH(session, kSyncOut, kOwner)).empty());
  QUEUE_SYNC_ITEM(session, kRoom, r);  // a resource has no laptop
  EXPECT_TRUE(file_bytes(BUILD_DATA_PATH(session, kSyncOut, kRoom)).empty());
}

// Each activity writes its record with the header kind activity + 2, header code 0 and the body code of its
// own: 0 for a new item, 0x0100 for a change or deletion, 0x0200 for a removal for a change, 0x0002 for an answer.
TEST_F(SyncFilesTest, EachActivityHasItsHeaderKindAndBodyCode) {
  const struct {
    std::uint16_t activity;
    std::uint16_t body_code;
  } table[] = {{kSyncActivityNew, 0},
               {kSyncActivityChanged, 0x0100},
               {kSyncActivityCancelled, 0x0200},
               {kSyncActivityAccepted, 0x0002},
               {kSyncActivityDeclined, 0x0002}};
  const ItemRecord r = add_item("Planning");
  for (const auto &row : table) {
    SCOPED_TRACE(row.activity);
    RESET_SYNC_FILE(session, true, kOwner);
    WRITE_SYNC_RECORD(session, kOwner, r, std::nullopt, row.activity);
    const auto bytes = file_bytes(BUILD_DATA_PATH(session, kSyncOut, kOwner));
    ASSERT_GE(bytes.size(), 128u + 64 + 344);
    TransferHeader h;
    OriginatorBlock b;
    std::memcpy(&h, bytes.data(), sizeof h);
    std::memcpy(&b, bytes.data() + 128 + 64, sizeof b);
    EXPECT_EQ(h.kind.get(), row.activity + 2);
    EXPECT_EQ(h.notice_code.get(), 0);
    EXPECT_EQ(b.body_notice_code.get(), row.body_code);
    EXPECT_EQ(field_text(h.user_name), "USER 3");
  }
}

// A record imported twice: the laptop's copy (the primary user's installation) is replaced by the second, with
// no activity notice; the office's copy stays and the second is skipped.
TEST_F(SyncFilesTest, ARepeatedRecordReplacesTheLaptopsCopyAndIsSkippedInTheOffice) {
  const ItemRecord item = add_item("Dentist");
  std::vector<std::uint16_t> serials;
  for (int round = 0; round < 2; ++round) {
    WRITE_SYNC_RECORD(session, kOwner, item, std::nullopt, kSyncActivityNew);
    carry(session, laptop.session);
    ASSERT_EQ(IMPORT_SYNC_FILE(laptop.session).imported, 1);
    const auto copies = records_on(laptop.session);
    ASSERT_EQ(copies.size(), 1u);
    serials.push_back(copies[0].serial);
  }
  EXPECT_NE(serials[0], serials[1]) << "the second record took the first one's place";
  const auto on_laptop = records_on(laptop.session);

  laptop.session.client.item_kind = kAppointments;
  for (int round = 0; round < 2; ++round) {
    WRITE_SYNC_RECORD(laptop.session, kOwner, on_laptop[0], std::nullopt, kSyncActivityNew);
    carry(laptop.session, session);
    ASSERT_EQ(IMPORT_SYNC_FILE(session).imported, 1);
  }
  const auto in_office = records_on(session);
  ASSERT_EQ(in_office.size(), 1u) << "the office keeps its own copy alone";
  EXPECT_EQ(in_office[0].serial, item.serial);
}

}  // namespace
}  // namespace mrv

// Two servers with the test gateway between them: an invitation to a guest on the other server travels out
// of one installation into the other's book, his acceptance comes back into the remote-guest list, and a
// cancellation follows; incoming files are applied in the order they were written, refused ones kept in BAD.
#include <gtest/gtest.h>

#include <cstring>

#include "store/base/bitmap.h"
#include "store/books/book_writer.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/directory/group_files.h"
#include "store/exchange/day_records.h"
#include "store/exchange/guest_chain.h"
#include "store/exchange/import_incoming.h"
#include "store/exchange/message_reader.h"
#include "store/exchange/remote_guest_index.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "store/mail/send_plan.h"
#include "tests/mail_gateway.h"

namespace mrv {
namespace {

constexpr DosDate kDay{12, 3, 2025};

// Both installations live in one process, each with its own session and data directory. A message
// moves only when run_gateway is called and is applied only when the receiving session scans, so a
// test can look at the files between the two steps.
class MailRoundTrip : public ::testing::Test {
 public:
  MailRoundTrip() {
    anna = a.inst.add("ANNA");
    bert = b.inst.add("BERT");
    a.session.client.current_user = anna;
    b.session.client.current_user = bert;
    bert_at_a = a.add_entry("BERT", kDirPeerUser, "SERVERB", "SERVERB");
  }

  // Anna's appointment with Bert as remote guest, saved; her record.
  ItemRecord invite(const std::string& text) {
    Session& s = a.session;
    // The guest index has to be open and filled before SAVE_ITEM, which takes the remote guests
    // from it, and is discarded once the save is done. The edit buffer is left as the save left
    // it, so that a test can go on to change the same item.
    OPEN_GUEST_INDEX(s);
    ADD_DIR_GUEST_TO_INDEX(s, bert_at_a);
    s.edit = EditBuffer{};
    ItemRecord& r = s.edit.item.record;
    r.owner = static_cast<std::uint16_t>(anna);
    r.date = r.second_date = kDay;
    r.start_hour = 10;
    r.duration = 4;
    r.flags = kItemHasGuests;
    r.alarm = kNoAlarm;
    std::memcpy(r.layout_mark, "W1", 2);
    // The buffer was just made new, so the toggle sets Anna's bit; on a bit already set it would
    // clear it.
    TOGGLE_BIT(s.edit.item.guests.bits, anna);
    s.edit.description.assign(text.begin(), text.end());
    EXPECT_TRUE(SAVE_ITEM(s));
    DISCARD_GUEST_INDEX(s);
    // Looked up in the book, so that callers get the record as it is stored and not the one in the
    // edit buffer.
    return FIND_ITEM_IN_BOOK(s, anna, s.edit.item.record).record;
  }

  // Reads appointments only; the task test calls day_records itself.
  std::vector<ItemRecord> day_of(testing::MailServer& server, int user) {
    std::vector<ItemRecord> out;
    for (const ItemSlot& slot : day_records(server.session, user, kAppointments, kDay)) out.push_back(slot.record);
    return out;
  }
  std::string text_of(testing::MailServer& server, const ItemRecord& r) {
    // The buffer takes its size from the record, which therefore has to be the current one: a
    // record read before a change may give an old offset and length.
    std::vector<std::uint8_t> t(r.description_length.get());
    READ_ITEM_TEXT(server.session, r.owner, r.description_offset.get(), t, kAppointments);
    return {t.begin(), t.end()};
  }
  std::vector<std::string> files(testing::MailServer& server, const std::string& dir) {
    return files_in_written_order(server.inst.data + "\\" + dir, "*.*");
  }

  testing::MailServer a{"SERVERA", "POSTA", "SERVERB"};
  testing::MailServer b{"SERVERB", "POSTB", "SERVERA"};
  int anna = 0, bert = 0;
  std::uint32_t bert_at_a = 0;
};

TEST_F(MailRoundTrip, ASaveWithARemoteGuestWritesANativeMessageInThePeersOutbox) {
  invite("Review");
  // No gateway has run yet, so the message still lies in the outbox where the save put it.
  const auto out = files(a, "out\\SERVERB");
  ASSERT_EQ(out.size(), 1u);
  const MessageRead read = read_item_message(testing::file_bytes(out[0]), receiving_end(a.session));
  // An assertion, because the message is examined below and means nothing after a fault.
  ASSERT_FALSE(read.fault) << *read.fault;
  EXPECT_EQ(std::string(field_text(read.message.header.user_name)), "BERT");
  EXPECT_EQ(read.message.header.kind.get(), kKindOtherServer);
  EXPECT_EQ(read.message.header.notice_code.get(), 0x1800);
  ASSERT_EQ(read.message.bodies.size(), 1u);
  EXPECT_EQ(std::string(read.message.bodies[0].text.begin(), read.message.bodies[0].text.end()), "Review");
  // A peer reached by native message gets no text mail besides.
  EXPECT_TRUE(files(a, "out\\EMAIL").empty());
}

TEST_F(MailRoundTrip, InvitationAcceptanceAndCancellationTravelBetweenTheServers) {
  const ItemRecord mine = invite("Review");
  EXPECT_EQ(testing::run_gateway(a, b), 1);
  SCAN_GATEWAY(b.session);
  auto copies = day_of(b, bert);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(text_of(b, copies[0]), "Review");
  EXPECT_TRUE(files(b, "in").empty());

  // Bert accepts; his answer goes to the originator's server.
  ItemRecord copy = copies[0];
  // The flag is set in the local copy first, so that the rewritten record in Bert's book and the
  // answer sent from it agree.
  copy.flags |= kItemAccepted;
  ASSERT_TRUE(REWRITE_ITEM(b.session, bert, copy));
  FORWARD_TO_MAIL_ADDRESSES(b.session, bert, copy, 0x0007, 0, 0);
  EXPECT_EQ(testing::run_gateway(b, a), 1);
  SCAN_GATEWAY(a.session);
  EXPECT_TRUE(files(a, "in").empty());
  std::vector<std::uint16_t> states;
  // The record is looked up again after the scan, with the older one as the key, because the
  // acceptance has changed what the book holds.
  const ItemRecord now = FIND_ITEM_IN_BOOK(a.session, anna, mine).record;
  walk_guest_chain(a.session, anna, now.remote_list_offset, now.remote_list_length, [&](StoredGuestBlock& blk) {
    for (int i = 0; i < blk.count; ++i) states.push_back(blk.block.guests[i].state.get());
    return true;
  });
  // One state shows that the answer updated Bert's existing entry in the list and did not add a
  // second.
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(states[0] & kGuestAccepted);
  EXPECT_EQ(now.accepted_or_note_length.get(), 1);

  // Anna cancels; Bert finds the notice in place of his copy.
  ItemRecord r = now;
  // Removal starts from the record that already counts the acceptance, not from the one returned
  // by invite.
  REMOVE_ITEM(a.session, r);
  EXPECT_EQ(testing::run_gateway(a, b), 1);
  SCAN_GATEWAY(b.session);
  copies = day_of(b, bert);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(copies[0].flags & kItemNotice);
  EXPECT_EQ(text_of(b, copies[0]), "CANCELLED: Review");
}

// A done task that its owner deletes: the guest on the other server loses his copy too, a notice in its place
// (its first word his server's, from his copy).
TEST_F(MailRoundTrip, ADeletedDoneTaskLeavesNoCopyOnTheOtherServer) {
  // Set before invite, so that the save, the lookup and the later removal all work on tasks.
  a.session.client.item_kind = kTasks;
  ItemRecord mine = invite("Report");
  EXPECT_EQ(testing::run_gateway(a, b), 1);
  SCAN_GATEWAY(b.session);
  ASSERT_EQ(day_records(b.session, bert, kTasks, kDay).size(), 1u);

  mine.flags |= kItemDone;
  // The done mark is stored before the removal, so that the book too holds a finished task when it
  // is deleted.
  ASSERT_TRUE(REWRITE_ITEM(a.session, anna, mine));
  REMOVE_ITEM(a.session, mine);
  EXPECT_EQ(testing::run_gateway(a, b), 1);
  SCAN_GATEWAY(b.session);
  const auto left = day_records(b.session, bert, kTasks, kDay);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].record.flags & kItemNotice);
  // Read by hand because text_of looks in the appointments.
  std::vector<std::uint8_t> t(left[0].record.description_length.get());
  READ_ITEM_TEXT(b.session, bert, left[0].record.description_offset.get(), t, kTasks);
  EXPECT_TRUE(std::string(t.begin(), t.end()).ends_with(": Report"));
}

TEST_F(MailRoundTrip, AChangeReplacesTheGuestsCopyOnTheOtherServer) {
  invite("Review");
  testing::run_gateway(a, b);
  SCAN_GATEWAY(b.session);
  ASSERT_EQ(day_of(b, bert).size(), 1u);
  // Anna moves the meeting to two o'clock with a new text.
  a.session.edit.item.record.start_hour = 14;
  const std::string text = "Review, moved";
  a.session.edit.description.assign(text.begin(), text.end());
  // The edit buffer still holds the item that invite saved, so this save changes it and makes no
  // new one. The guest index was discarded by then, yet the change has to reach Bert all the same.
  ASSERT_TRUE(SAVE_ITEM(a.session));
  EXPECT_EQ(testing::run_gateway(a, b), 1);
  SCAN_GATEWAY(b.session);
  EXPECT_TRUE(files(b, "in").empty());
  const auto copies = day_of(b, bert);
  // One copy at the new hour: the change took the place of the ten o'clock entry and was not added
  // beside it.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].start_hour, 14);
  EXPECT_EQ(text_of(b, copies[0]), text);
}

TEST_F(MailRoundTrip, AnInvitationAndItsCancellationUnderSwappedNamesAreAppliedInTheOrderWritten) {
  ItemRecord r = invite("Review");
  testing::run_gateway(a, b);
  const std::string in = b.inst.data + "\\in\\";
  const auto first = files(b, "in");
  ASSERT_EQ(first.size(), 1u);
  // The last three characters are kept because the extension carries the user number; only the
  // name before it may change if the file is still to reach Bert.
  const std::string late_name = in + "ZZZZZZZZ." + first[0].substr(first[0].size() - 3);
  ASSERT_TRUE(dosfs::rename(first[0], late_name).ok());
  // Bert's server has not scanned yet, so the cancellation will wait in D\in beside the
  // invitation.
  REMOVE_ITEM(a.session, r);
  testing::run_gateway(a, b);
  const auto both = files(b, "in");
  ASSERT_EQ(both.size(), 2u);
  // The invitation was written first, its name now sorts last.
  const auto stamp = [](const std::string& path, std::uint32_t packed) {
    auto h = dosfs::open(path, 0x42);
    dosfs::set_file_time(h.value, packed);
    dosfs::close(h.value);
  };
  // A packed DOS time has the date in the high word, with years counted from 1980, and the time in
  // the low word. Here 45 << 9 | 3 << 5 | 10 is 10 March 2025, and 10 << 11 is ten o'clock.
  const std::uint32_t ten = (static_cast<std::uint32_t>((2025 - 1980) << 9 | 3 << 5 | 10) << 16) | (10u << 11);
  stamp(late_name, ten);
  // Seconds are kept in units of two, so the 5 makes the cancellation ten seconds younger than the
  // invitation. Explicit stamps are needed because two files written this close together could
  // otherwise carry the same time.
  for (const std::string& f : both)
    if (f != late_name) stamp(f, ten | 5);
  EXPECT_EQ(files(b, "in").back(), both[0] == late_name ? both[1] : both[0]);
  SCAN_GATEWAY(b.session);
  const auto copies = day_of(b, bert);
  ASSERT_EQ(copies.size(), 1u);
  // Taken by name, the invitation would have come after its own cancellation; a notice at the end
  // shows that the written time decided.
  EXPECT_TRUE(copies[0].flags & kItemNotice);
}

TEST_F(MailRoundTrip, AServerFileThatIsATextMailOrNoMessageGoesToBad) {
  const std::string in = b.inst.data + "\\in";
  // No gateway has run in this test, so the directory is made here before files are put in it.
  MAKE_DIRECTORY_PATH(in);
  std::vector<std::uint8_t> text{128, 0};
  const std::string mail = "FROM:SOMEONE\nTO:SERVERB\nSUBJECT:hello\nTEXT:0002\nhi";
  text.insert(text.end(), mail.begin(), mail.end());
  // The extension 000 addresses the server itself, which is also the user number 0 passed to the
  // import below.
  ASSERT_TRUE(dosfs::create_whole(in + "\\FORGED.000", text).ok());
  ASSERT_TRUE(dosfs::create_whole(in + "\\JUNK.000", std::vector<std::uint8_t>(300, 7)).ok());
  // The result is 1 although two files are refused, so it is no count of them.
  EXPECT_EQ(IMPORT_GATEWAY_FILES(b.session, 0), 1);
  EXPECT_TRUE(files(b, "in").empty());
  EXPECT_EQ(files_in_written_order(in + "\\BAD", "*.000").size(), 2u);
  EXPECT_TRUE(testing::file_bytes(in + "\\BAD\\BAD.LOG").size() > 0);
}

TEST_F(MailRoundTrip, AFileThatCannotBeOpenedNowIsSkippedAndTheRestImported) {
  invite("Review");
  testing::run_gateway(a, b);
  const std::string in = b.inst.data + "\\in";
  // "00" and the number give a three-digit extension only while the number has one digit: user 1
  // becomes .001.
  ASSERT_TRUE(dosfs::create_whole(in + "\\AAAAAAAA.00" + std::to_string(bert), std::vector<std::uint8_t>(200, 1)).ok());
  auto held = dosfs::open(in + "\\AAAAAAAA.00" + std::to_string(bert), 0x12);  // another program holds it
  ASSERT_TRUE(held.ok());
  // The import runs while the handle is still open; the held file must neither stop it nor keep
  // the invitation from being applied.
  EXPECT_EQ(IMPORT_GATEWAY_FILES(b.session, bert), 1);
  dosfs::close(held.value);
  EXPECT_EQ(day_of(b, bert).size(), 1u);
  EXPECT_EQ(files(b, "in").size(), 1u);  // the held file stays for the next scan
}

TEST_F(MailRoundTrip, AnAddressThatNamesNoKnownPeerNeverBecomesAPath) {
  const ItemRecord r = invite("Review");
  // The first two lack the gateway-name form. The last two have it, but one is this server's own
  // gateway name and the other is not in the directory, so the form alone does not earn an outbox.
  for (const char* hostile : {"..\\T", "A/B", "SERVERA", "UNKNOWN"}) {
    OutgoingItem what;
    what.item = &r;
    OutgoingMail m;
    m.address.name = hostile;
    // Equal to kNativeGateway, so each address asks for native delivery and still ends up as text
    // mail.
    m.address.gateway = "MAROVANE";
    m.header_name = "BERT";
    const auto written = WRITE_OUTGOING_ITEM(a.session, what, m);
    ASSERT_TRUE(written) << hostile;
    // Only the directory is compared, since the file name is chosen by the writer.
    EXPECT_EQ(written->substr(0, (a.inst.data + "\\out\\EMAIL\\").size()), a.inst.data + "\\out\\EMAIL\\") << hostile;
  }
  dosfs::FindData d;
  std::vector<std::string> dirs;
  for (auto s = dosfs::find_first(a.inst.data + "\\out\\*.*", dosfs::kAttrDirectory, d); s.ok(); s = dosfs::find_next(d))
    dirs.push_back(d.name);
  // "SERVERB" comes from the invitation and "EMAIL" from the loop; a further entry would be a
  // directory made from one of the four names.
  EXPECT_EQ(dirs, (std::vector<std::string>{"EMAIL", "SERVERB"}));
  // "..\T" joined to D\out would have led to D\T, so that place is checked as well.
  EXPECT_FALSE(FILE_EXISTS(a.inst.data + "\\T\\M0000001"));
}

}  // namespace
}  // namespace mrv

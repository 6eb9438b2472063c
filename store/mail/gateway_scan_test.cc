// The scan of \miscout and the batch import of \in, and the questions for this server's names.
#include "store/mail/gateway_scan.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/directory/dir_lookup.h"
#include "store/books/item_lookup.h"
#include "store/exchange/item_id_tag.h"
#include "store/exchange/message_writer.h"
#include "store/items/remove_item.h"
#include "store/mail/mail_fixture.h"
#include "store/mail/mail_paths.h"
#include "store/mail/send_plan.h"
#include "store/mail/wan_config.h"

namespace mrv {
namespace {

using testing::set_of;

class GatewayScan : public testing::MailFixture {
 public:
  GatewayScan() { MAKE_DIRECTORY_PATH(miscout_directory(session)); }

  std::vector<std::uint8_t> miscout_header(std::uint8_t type, std::uint8_t flags, const std::string& to,
                                           bool ok = true) {
    std::vector<std::uint8_t> h(512, 0);
    h[0] = type;
    h[1] = flags;
    std::memcpy(h.data() + 2, to.data(), to.size());
    if (ok) {
      h[510] = 'O';
      h[511] = 'k';
    }
    return h;
  }
  void put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(dosfs::create_whole(path, bytes).ok());
  }
  std::string misc(const std::string& name) { return miscout_directory(session) + "\\" + name; }
  // The owner's item as a message of the kind for the addressee: message header, record, block, text.
  std::vector<std::uint8_t> message_of(const ItemRecord& item, std::uint16_t kind, const std::string& to) {
    const TransferHeader h = BUILD_MESSAGE_HEADER(session, &item, kind, 0, to);
    const auto* hp = reinterpret_cast<const std::uint8_t*>(&h);
    std::vector<std::uint8_t> bytes(hp, hp + sizeof h);
    const auto body = WRITE_ITEM_BODY(session, kOwner, item);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
  }
  // A message of the item as another server sends it to USER 4's office.
  std::vector<std::uint8_t> server_message(const ItemRecord& item) {
    return message_of(item, kKindOtherServer, "USER 4");
  }
  // A type-1 file of the item as another program drops it: header, message header, record, block, text.
  // `dropped` stands in the file for the record (an older or other form of the item).
  std::vector<std::uint8_t> item_file(const ItemRecord& item, const std::string& to,
                                      const ItemRecord* dropped = nullptr) {
    auto bytes = miscout_header(1, 1, to);
    const auto message = message_of(item, 1, "");
    bytes.insert(bytes.end(), message.begin(), message.end());
    if (dropped) std::memcpy(bytes.data() + 512 + sizeof(TransferHeader), dropped, sizeof *dropped);
    return bytes;
  }
  // The one mail the scan made, empty when none.
  std::string only_mail() {
    const auto mails = files_of(outbox("EMAIL"));
    return mails.size() == 1 ? text_of_file(mails[0]) : std::string();
  }
};

TEST_F(GatewayScan, AFileForThisInstallationIsDroppedOneForAPeerCopiedWithoutTheLocalHeader) {
  auto own = miscout_header(3, 0, "SERVERA");
  put(misc("OWN"), own);
  auto peer_file = miscout_header(3, 0, "SERVERB");
  peer_file.insert(peer_file.end(), {'d', 'a', 't', 'a'});
  put(misc("PEER"), peer_file);
  put(misc("NOTOK"), miscout_header(3, 0, "SERVERB", false));
  put(misc("HOSTILE"), miscout_header(3, 0, "..\\T"));
  put(misc("WITH.EXT"), miscout_header(3, 0, "SERVERB"));
  CONVERT_MISCOUT_FILES(session);
  EXPECT_FALSE(FILE_EXISTS(misc("OWN")));
  EXPECT_FALSE(FILE_EXISTS(misc("PEER")));
  EXPECT_TRUE(FILE_EXISTS(misc("NOTOK")));
  EXPECT_TRUE(FILE_EXISTS(misc("HOSTILE")));  // no outbox of that name: left for a later scan
  EXPECT_TRUE(FILE_EXISTS(misc("WITH.EXT")));
  const auto out = files_of(outbox("SERVERB"));
  ASSERT_EQ(out.size(), 1u);
  std::vector<std::uint8_t> expected(128, 0);
  expected[1] = 0x80;
  expected.insert(expected.end(), {'d', 'a', 't', 'a'});
  EXPECT_EQ(testing::file_bytes(out[0]), expected);
}

TEST_F(GatewayScan, AnItemLeftForMailBecomesATextMailOfTheOwnersItem) {
  const ItemRecord item = save_with(set_of({kOwner, kAnn}), {}, "Budget");
  auto bytes = miscout_header(1, 1, "boss@example.org");
  bytes[506] = 9;  // the addressee's entry
  const auto message = message_of(item, 1, "");
  bytes.insert(bytes.end(), message.begin(), message.end());
  put(misc("ITEM"), bytes);
  put(misc("SHORT"), miscout_header(1, 1, "boss@example.org"));
  CONVERT_MISCOUT_FILES(session);
  EXPECT_FALSE(FILE_EXISTS(misc("ITEM")));
  EXPECT_TRUE(FILE_EXISTS(misc("SHORT")));
  const auto mails = files_of(outbox("EMAIL"));
  ASSERT_EQ(mails.size(), 1u);
  const std::string mail = text_of_file(mails[0]);
  EXPECT_EQ(mail.substr(0, mail.find("SUBJECT:")), "FROM:SERVERA\nTO:boss@example.org\n");
  EXPECT_NE(mail.find("  Budget\r\n"), std::string::npos);
  EXPECT_NE(mail.find("T00000009\r\n"), std::string::npos);
  EXPECT_NE(mail.find("  USER 4 "), std::string::npos);
}

// The DOS client's conversion: the item as its owner's book holds it, with the guests whose copy still carries
// it; an item that is gone, or that is another item now (the file is older than a compaction), goes out with
// the file's own text and no guests.
TEST_F(GatewayScan, TheDosClientSendsTheOwnersItemOnlyWhenItIsTheSameItem) {
  session.flavour = ClientFlavour::kDos;
  struct Case {
    const char* what;
    bool found;
  };
  for (const Case c : {Case{"as saved", true}, Case{"serial moved", false}, Case{"start moved", false},
                       Case{"owner gone", false}}) {
    for (const std::string& f : files_of(outbox("EMAIL"))) dosfs::remove(f);
    const ItemRecord item = save_with(set_of({kOwner, kAnn, kBob}), {}, "Budget");
    ItemRecord dropped = item;
    if (std::string(c.what) == "serial moved") dropped.serial = static_cast<std::uint16_t>(item.serial + 1);
    if (std::string(c.what) == "start moved") dropped.start_hour = static_cast<std::uint8_t>(item.start_hour + 1);
    if (std::string(c.what) == "owner gone") dropped.owner = 1111;
    ItemRecord bobs = copy_of(kBob);
    ASSERT_TRUE(DELETE_ITEM_FOR(session, kBob, bobs, 0));
    put(misc("ITEM"), item_file(item, "boss@example.org", &dropped));
    CONVERT_MISCOUT_FILES(session);
    EXPECT_FALSE(FILE_EXISTS(misc("ITEM"))) << c.what;
    const std::string mail = only_mail();
    ASSERT_FALSE(mail.empty()) << c.what;
    EXPECT_NE(mail.find("  Budget\r\n"), std::string::npos) << c.what;
    EXPECT_EQ(mail.find("  USER 4 ") != std::string::npos, c.found) << c.what << mail;
    EXPECT_EQ(mail.find("  USER 5 "), std::string::npos) << c.what << ": a guest without his copy";
    EXPECT_EQ(mail.find(" CHANGED/CANCELLED") != std::string::npos, !c.found) << c.what;
  }
}

TEST_F(GatewayScan, TheAddressListIsReadToItsZeroWithinItsField) {
  const ItemRecord item = save_with(set_of({kOwner}), {}, "Budget");
  auto bytes = item_file(item, "");
  std::fill(bytes.begin() + 2, bytes.begin() + 506, 'A');  // no zero: the list ends at the field's end
  bytes[506] = 9;
  put(misc("LONG"), bytes);
  CONVERT_MISCOUT_FILES(session);
  const std::string mail = only_mail();
  EXPECT_NE(mail.find("TO:" + std::string(66, 'A') + "\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("T00000009\r\n"), std::string::npos);
}

TEST_F(GatewayScan, TheBatchImportTakesFilesWithoutExtensionAndWaitingFilesAndKeepsFailuresInBad) {
  const std::string in = inst.data + "\\in";
  MAKE_DIRECTORY_PATH(in);
  const ItemRecord item = save_with(set_of({kOwner}), {}, "Visit");
  const auto message = server_message(item);
  put(in + "\\VISIT", message);
  put(in + "\\JUNK.WAI", std::vector<std::uint8_t>(200, 3));
  put(in + "\\OTHER.005", std::vector<std::uint8_t>(200, 3));
  EXPECT_EQ(IMPORT_IN_DIRECTORY(session, 0), 1);
  EXPECT_FALSE(FILE_EXISTS(in + "\\VISIT"));
  EXPECT_FALSE(FILE_EXISTS(in + "\\JUNK.WAI"));
  EXPECT_TRUE(FILE_EXISTS(in + "\\BAD\\JUNK.WAI"));
  EXPECT_TRUE(FILE_EXISTS(in + "\\OTHER.005"));  // the gateway scan's, not the batch's
  EXPECT_EQ(day_slots(kAnn).size(), 1u);
}

// A tagged text reply among the server's files answers for the guest it names and is deleted; the same reply
// in a user's files is no reply of his and goes to BAD.
TEST_F(GatewayScan, TheServersTextReplyIsAppliedAndDeleted) {
  const std::string in = inst.data + "\\in";
  MAKE_DIRECTORY_PATH(in);
  set_addresses(kAnn, "ann@example.org");
  const ItemRecord item = save_with(set_of({kOwner, kAnn}), {}, "Budget");
  const std::string tag = format_item_id_tag({item.description_offset, item.owner, kAnn, item.date, 0});
  const std::string mail = "FROM:ann@example.org\nTO:SERVERA\nSUBJECT:Budget\nTEXT:0040\n\r\n" + tag + "\r\nRSVP:N\r\n";
  std::vector<std::uint8_t> reply{128, 0};
  reply.insert(reply.end(), mail.begin(), mail.end());
  put(in + "\\R1.000", reply);
  put(in + "\\R2.004", reply);
  EXPECT_EQ(IMPORT_GATEWAY_FILES(session, 0), 1);
  EXPECT_FALSE(FILE_EXISTS(in + "\\R1.000"));
  EXPECT_FALSE(FILE_EXISTS(in + "\\BAD\\R1.000"));
  EXPECT_TRUE(FIND_ITEM_IN_BOOK(session, kAnn, item).record.flags & kItemDeclined);
  EXPECT_EQ(IMPORT_GATEWAY_FILES(session, kAnn), 1);
  EXPECT_TRUE(FILE_EXISTS(in + "\\BAD\\R2.004"));
}

// Only a text mail (its first word 0x0080) is tried as a reply: an item message whose description quotes a
// tag and an "RSVP:" line is imported as the message it is.
TEST_F(GatewayScan, AMessageQuotingATagAndAnRsvpLineIsImportedNotAppliedAsAReply) {
  const std::string in = inst.data + "\\in";
  MAKE_DIRECTORY_PATH(in);
  const ItemRecord asked = save_with(set_of({kOwner, kAnn}), {}, "Budget");
  const std::string tag = format_item_id_tag({asked.description_offset, asked.owner, kAnn, asked.date, 0});
  const ItemRecord item = save_with(set_of({kOwner}), {}, "Minutes\r\n" + tag + "\r\nRSVP:N\r\n");
  const auto message = server_message(item);
  put(in + "\\M0000002", message);
  const std::size_t before = day_slots(kAnn).size();
  EXPECT_EQ(IMPORT_IN_DIRECTORY(session, 0), 1);
  EXPECT_FALSE(FILE_EXISTS(in + "\\M0000002"));
  EXPECT_FALSE(FILE_EXISTS(in + "\\BAD\\M0000002"));
  EXPECT_EQ(day_slots(kAnn).size(), before + 1);
  EXPECT_FALSE(FIND_ITEM_IN_BOOK(session, kAnn, asked).record.flags & kItemDeclined);
}

// A file that stays after its import (its move into BAD failed) is tried once in a scan, not found first
// again for ever; the next scan moves it.
TEST_F(GatewayScan, AFileWhoseMoveIntoBadFailsIsTriedOncePerScan) {
  const std::string in = inst.data + "\\in";
  MAKE_DIRECTORY_PATH(in);
  put(in + "\\JUNK", std::vector<std::uint8_t>(200, 3));
  put(in + "\\JUNK2", std::vector<std::uint8_t>(200, 3));
  dosfs::set_faults({.stop_at = 1});
  const int result = IMPORT_IN_DIRECTORY(session, 0);
  dosfs::clear_faults();
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(FILE_EXISTS(in + "\\JUNK"));
  EXPECT_TRUE(FILE_EXISTS(in + "\\JUNK2"));
  std::vector<int> seen;
  EXPECT_EQ(IMPORT_IN_DIRECTORY(session, 0, [&](const ImportOutcome& out) { seen.push_back(out.result); }), 1);
  EXPECT_EQ(seen, (std::vector<int>{0, 0}));
  EXPECT_TRUE(FILE_EXISTS(in + "\\BAD\\JUNK"));
  EXPECT_TRUE(FILE_EXISTS(in + "\\BAD\\JUNK2"));
}

// What a post office delivered under its own name (no extension) is the server's: the DOS client's scan takes
// it at the log-on of any user; the windowed client's scan, of the user's own files alone, leaves it.
TEST_F(GatewayScan, AFileDeliveredUnderItsOwnNameIsImportedByTheServersScan) {
  const std::string in = inst.data + "\\in";
  MAKE_DIRECTORY_PATH(in);
  const ItemRecord item = save_with(set_of({kOwner}), {}, "Visit");
  const auto message = server_message(item);
  put(in + "\\M0000001", message);
  session.directory.settings.runtime_options = kOptionGatewayScan;
  session.client.current_user = kBob;
  SCAN_GATEWAY(session);
  EXPECT_TRUE(FILE_EXISTS(in + "\\M0000001"));
  SCAN_GATEWAY(session, {.server = true});
  EXPECT_FALSE(FILE_EXISTS(in + "\\M0000001"));
  EXPECT_EQ(day_slots(kAnn).size(), 1u);
  EXPECT_EQ(session.client.current_user, kBob);
}

// A file of \in that cannot be opened for another reason than a sharing conflict gives the scan's result 0
// and stays where it is; one held by another program is passed over with result 1.
TEST_F(GatewayScan, AFileThatCannotBeOpenedStaysAndOnlyASharingConflictIsNoFailure) {
  const std::string in = inst.data + "\\in";
  MAKE_DIRECTORY_PATH(in);
  put(in + "\\HELD", std::vector<std::uint8_t>(200, 3));
  auto held = dosfs::open(in + "\\HELD", 0x12);
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(IMPORT_IN_DIRECTORY(session, 0), 1);
  dosfs::close(held.value);
  EXPECT_TRUE(FILE_EXISTS(in + "\\HELD"));
  dosfs::remove(in + "\\HELD");
  // With every handle of the process taken, the scan cannot open its file (error 4): result 0, the file stays.
  put(in + "\\LATER.000", std::vector<std::uint8_t>(200, 3));
  put(inst.data + "\\SPARE", std::vector<std::uint8_t>(1, 0));
  std::vector<dosfs::Handle> taken;
  for (auto h = dosfs::open(inst.data + "\\SPARE", 0x40); h.ok(); h = dosfs::open(inst.data + "\\SPARE", 0x40))
    taken.push_back(h.value);
  const int result = IMPORT_GATEWAY_FILES(session, 0);
  for (dosfs::Handle h : taken) dosfs::close(h);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(FILE_EXISTS(in + "\\LATER.000"));
  EXPECT_FALSE(FILE_EXISTS(in + "\\BAD\\LATER.000"));
}

// A gateway file names its user by three digits, which a user above 999 does not have: the extension his
// number would give ("1105" cut to "110") is user 110's, whose files his scan leaves alone.
TEST_F(GatewayScan, AUserAbove999TakesNoGatewayFilesOfTheUserHisNumberCutsTo) {
  const std::string in = inst.data + "\\in";
  MAKE_DIRECTORY_PATH(in);
  add_user(110);
  add_user(1105);
  put(in + "\\JUNK.110", std::vector<std::uint8_t>(200, 3));
  EXPECT_EQ(IMPORT_GATEWAY_FILES(session, 1105), 1);
  EXPECT_TRUE(FILE_EXISTS(in + "\\JUNK.110"));
  EXPECT_EQ(IMPORT_GATEWAY_FILES(session, 110), 1);
  EXPECT_TRUE(FILE_EXISTS(in + "\\BAD\\JUNK.110"));  // user 110's own scan takes it
}

TEST_F(GatewayScan, TheScanRunsOnlyWithItsOption) {
  put(misc("OWN"), miscout_header(3, 0, "SERVERA"));
  SCAN_GATEWAY(session);
  EXPECT_TRUE(FILE_EXISTS(misc("OWN")));
  session.directory.settings.runtime_options = kOptionGatewayScan;
  SCAN_GATEWAY(session);
  EXPECT_FALSE(FILE_EXISTS(misc("OWN")));
}

TEST_F(GatewayScan, AGatewayNameIsAskedWhenMissingAndTakenOnlyInItsForm) {
  session.directory.settings.gateway_name.clear();
  ui.prompt_answers = {std::string("..\\X")};
  ENSURE_LOCAL_SERVER(session);
  EXPECT_EQ(session.directory.settings.gateway_name, "");
  EXPECT_EQ(ui.count("beep"), 1);
  ui.prompt_answers = {std::string("serverc")};
  ENSURE_LOCAL_SERVER(session);
  EXPECT_EQ(session.directory.settings.gateway_name, "SERVERC");
  EXPECT_NE(FIND_DIR_ID_BY_NAME(session, "SERVERC"), 0u);
  session.directory.settings.wan_exchange = false;
  session.directory.settings.gateway_name.clear();
  ENSURE_LOCAL_SERVER(session);  // nothing asked without WAN exchange
  EXPECT_EQ(ui.count("prompt"), 2);
}

}  // namespace
}  // namespace mrv

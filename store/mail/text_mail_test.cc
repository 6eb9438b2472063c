// The text mail of an item: envelope, body, tag and length field, and what no sender or description can forge.
#include "store/mail/text_mail.h"

#include <gtest/gtest.h>

#include "store/mail/mail_fixture.h"
#include "store/mail/outgoing_item.h"
#include "store/base/text_format.h"
#include "store/mail/phone_message.h"

namespace mrv {
namespace {

using testing::set_of;

class TextMail : public testing::MailFixture {
 public:
  std::string mail_of(const ItemRecord& item, const std::string& to, std::uint16_t code = 0, int user = 0,
                      std::uint32_t dir_id = 0) {
    OutgoingItem what;
    what.item = &item;
    what.guests = &session.edit.item.guests;
    OutgoingMail m;
    m.address.name = to;
    m.code = code;
    m.user = user;
    m.dir_id = dir_id;
    const auto bytes = text_mail_bytes(session, what, m);
    return {bytes.begin(), bytes.end()};
  }
  // The length field's value and the bytes behind its line.
  static std::pair<int, std::size_t> length_field(const std::string& mail) {
    const auto at = mail.find("TEXT:");
    return {std::stoi(mail.substr(at + 5, 4)), mail.size() - (at + 5 + 5)};
  }
};

TEST_F(TextMail, AnInvitationAsTextMail) {
  set_email(kAnn, "ann@example.org");
  const ItemRecord item = save_with(set_of({kOwner, kAnn, kRoom}), {}, std::string("Planning\0Room 4", 15));
  const std::string mail = mail_of(item, "ann@example.org", 0, kAnn);
  char tag[80];
  std::snprintf(tag, sizeof tag, "MarovaneID:%08xU%08xI%08x", item.description_offset.get(), kOwner << 16 | kAnn,
                2025u << 16 | 3u << 8 | 6u);
  const std::string body = std::string("\r\n") +
                           "  To: USER 4            > ann@example.org\r\n"
                           "From: USER 3            > \r\n"
                           "When: 03/06/25 10:00a-11:00a\r\n"
                           "Type: Appointment\r\n\r\n"
                           "  Planning\r\n"
                           "  Room 4\r\n\r\n" +
                           tag + "\r\n\r\n" +
                           "People:\r\n"
                           "  USER 4            > ann@example.org\r\n"
                           "\r\n"
                           "Resources:\r\n"
                           "  USER 6            > \r\n"
                           "\r\n"
                           "\r\n"
                           "\r\n**** Do NOT RSVP directly to this E-MAIL ****\r\n";
  char field[8];
  std::snprintf(field, sizeof field, "%04zu\n", body.size());
  EXPECT_EQ(mail, "FROM:SERVERA\nTO:ann@example.org\nSUBJECT:USER 3-Meeting:  03/06/25 10:00a-11:00a\nTEXT:" +
                      std::string(field) + body);
  EXPECT_EQ(length_field(mail).first, static_cast<int>(length_field(mail).second));
}

TEST_F(TextMail, AnAnswerCarriesTheRsvpLineAndNoGuestsOrDescription) {
  ItemRecord item = save_with(set_of({kOwner, kAnn}), {}, "Planning");
  for (bool declined : {false, true}) {
    item.flags = static_cast<std::uint16_t>(declined ? (item.flags | kItemDeclined) : (item.flags & ~kItemDeclined));
    const std::string mail = mail_of(item, "SERVERB", 0x0007, 0, 12);
    EXPECT_NE(mail.find(declined ? "\r\nRSVP:N\r\n" : "\r\nRSVP:Y\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Type: RSVP to Appointment"), std::string::npos);
    EXPECT_EQ(mail.find("People:"), std::string::npos);
    EXPECT_EQ(mail.find("  Planning"), std::string::npos);
    EXPECT_NE(mail.find("T0000000c\r\n"), std::string::npos);  // a remote addressee's tag has its T field
  }
}

TEST_F(TextMail, AnAnswerToAnItemFromAnotherServerNamesItsAddresseeNotALocalNumber) {
  ItemRecord item = save_with(set_of({kOwner, kAnn}), {}, "Planning");
  const std::uint32_t origin = add_entry("ANNA AT A", kDirPeerUser, "SERVERB", "SERVERB");
  EXPECT_NE(mail_of(item, "SERVERB", 0x0007, 0, origin).find("  To: USER 3 "), std::string::npos);
  item.flags2 |= kItem2Remote;
  EXPECT_NE(mail_of(item, "SERVERB", 0x0007, 0, origin).find("  To: ANNA AT A "), std::string::npos);
}

TEST_F(TextMail, ControlCharactersInNamesGiveACleanEnvelope) {
  const ItemRecord item = save_with(set_of({kOwner}), {}, "Planning");
  const std::string mail = mail_of(item, "evil\r\nTO:other\0x", 0);
  EXPECT_EQ(mail.substr(0, mail.find("SUBJECT:")), "FROM:SERVERA\nTO:evil  TO:other\n");
  EXPECT_EQ(mail_line_value(std::string("a\0b\x7f\x1b", 5)), "a b  ");
}

TEST_F(TextMail, AQuotedTagOrAnswerInTheDescriptionIsNeutralised) {
  const ItemRecord item = save_with(set_of({kOwner}), {}, "see MarovaneID:00000001U00030000I07e90306 rsvp:Y");
  const std::string mail = mail_of(item, "x@y");
  EXPECT_NE(mail.find("  see MarovaneID 00000001U00030000I07e90306 rsvp Y\r\n"), std::string::npos);
  EXPECT_EQ(mail.find("rsvp:"), std::string::npos);
}

TEST_F(TextMail, ALongBodyIsCappedAtWhatFourDigitsCanSayAndKeepsItsTag) {
  const ItemRecord item = save_with(set_of({kOwner}), {}, "Planning");
  MailBody body;
  body.item = &item;
  const std::vector<std::uint8_t> text{'P', 'l', 'a', 'n'};
  body.description = text;
  for (std::uint32_t id = 1000; id < 1500; ++id) body.remote_guests.push_back({id, 0});  // 500 lines of 22 bytes
  const std::string out = RENDER_ITEM_AS_TEXT(session, body);
  EXPECT_GT(out.size() - 5, kLongestMailBody - 30);  // whole guest lines up to the cap
  EXPECT_LE(out.size() - 5, kLongestMailBody);
  EXPECT_EQ(std::stoul(out.substr(0, 4)), out.size() - 5);
  EXPECT_NE(out.find("MarovaneID:"), std::string::npos);
  EXPECT_NE(out.find("**** Do NOT RSVP directly to this E-MAIL ****\r\n"), std::string::npos);
}

TEST_F(TextMail, TagsOfLocalAndRemoteAddressees) {
  ItemRecord item{};
  item.description_offset = 0x1234;
  item.owner = 3;
  item.date = {6, 3, 2025};
  EXPECT_EQ(APPEND_ITEM_ID_TAG(item, 4, 99), "MarovaneID:00001234U00030004I07e90306");
  EXPECT_EQ(APPEND_ITEM_ID_TAG(item, 0, 99), "MarovaneID:00001234U00030000I07e90306T00000063");
}

TEST_F(TextMail, AGuestNameIsCutTo18BeforeItsMark) {
  const std::uint32_t id = add_entry("ABCDEFGHIJKLMNOPQ", 0, "x");  // 17, the longest a name field holds
  EXPECT_EQ(APPEND_GUEST_LINE(session, 0, id, kSelectPeople), "ABCDEFGHIJKLMNOPQ > \r\n");
  EXPECT_EQ(APPEND_GUEST_LINE(session, 0, id, kSelectResources), "");
}

TEST_F(TextMail, AnOverlappingItemOfTheAddresseeIsListedAsAConflict) {
  edit_new(set_of({kAnn}), {}, "Other meeting");
  session.client.current_user = kAnn;
  session.edit.item.record.owner = kAnn;
  ASSERT_TRUE(SAVE_ITEM(session));
  session.client.current_user = kOwner;
  const ItemRecord item = save_with(set_of({kOwner, kAnn}), {}, "Planning");
  const std::string lines = APPEND_CONFLICT_LINES(session, item, kAnn);
  EXPECT_EQ(lines.substr(0, lines.find("MarovaneID")),
            "CONFLICTS WITH: \r\n  03/06/25 10:00a-11:00a RE:  Other meeting\r\n ");
  EXPECT_EQ(APPEND_CONFLICT_LINES(session, item, 0), "");
}

// A phone message goes as its lines: summary with single blanks, who took it when, the caller, the message
// pairs that hold something, the notes; never its raw record.
TEST_F(TextMail, APhoneMessageGoesAsItsLines) {
  PhoneMessageForm form{};
  const auto put = [](auto& field, const char* text) { std::memcpy(field, text, std::strlen(text)); };
  put(form.summary, "Please   call  back");
  form.received_date = kToday;
  form.received_time = make_hour_minute(14, 30);
  put(form.taker, "Eva");
  put(form.caller, "Mr Olsen");
  put(form.company, "Olsen AB");
  put(form.telephone, "555 0101");
  put(form.extension, "12");
  put(form.lines[0], "  About the");
  put(form.lines[1], "offer  ");
  put(form.lines[5], "today");
  put(form.notes, "Urgent");
  const std::vector<std::uint8_t> lines =
      PHONE_MESSAGE_TO_LINES(session, {reinterpret_cast<const std::uint8_t*>(&form), sizeof form});
  const std::string when = FORMAT_DATE_TEXT(session.intl, kToday) + " " + short_time_text(session, make_hour_minute(14, 30));
  const std::string expected = std::string("Please call back") + '\0' + "Operator: Eva " + when + '\0' +
                               "Mr Olsen Company: Olsen AB Tel: 555 0101 Ext: 12" + '\0' + "About the offer" + '\0' +
                               "today" + '\0' + "Urgent" + std::string(5, '\0');
  EXPECT_EQ(std::string(lines.begin(), lines.end()), expected);

  ItemRecord item = save_with(set_of({kOwner}), {}, std::string(reinterpret_cast<const char*>(&form), sizeof form));
  item.flags2 |= kItem2EntryForm;
  const std::string mail = mail_of(item, "ann@example.org");
  EXPECT_NE(mail.find("  Operator: Eva "), std::string::npos) << mail;
  EXPECT_NE(mail.find("  About the offer\r\n"), std::string::npos);
  EXPECT_EQ(mail.find("Please   call"), std::string::npos);
}

}  // namespace
}  // namespace mrv

// The text mail of an item: envelope, body, tag and length field, and what no sender or description can forge.
#include "store/mail/text_mail.h"

#include <gtest/gtest.h>

#include "store/mail/mail_fixture.h"
#include "store/mail/outgoing_item.h"
#include "store/base/text_format.h"
#include "store/mail/phone_message.h"
#include "store/phone/phone_message.h"
#include "store/mail/send_plan.h"

namespace mrv {
namespace {

using testing::set_of;

class TextMail : public testing::MailFixture {
 public:
  // The guests come from the session's edit state and not from the item passed, so a test saves
  // its item first and calls this while that state still holds its guests; flags changed on the
  // item afterwards leave the list as it was.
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
    // Five bytes are the keyword, four the digits and one the LF, so the body starts at at + 10.
    // The first value is what the mail claims, the second what it really holds.
    const auto at = mail.find("TEXT:");
    return {std::stoi(mail.substr(at + 5, 4)), mail.size() - (at + 5 + 5)};
  }
};

TEST_F(TextMail, AnInvitationAsTextMail) {
  set_email(kAnn, "ann@example.org");
  // The length 15 is given because the zero between the two lines would end a plain literal: 8 for
  // the first line, 1 for the zero, 6 for the second.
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
  // The size counts from the body's opening CR LF; the LF behind the digits belongs to the length
  // line and is left out.
  std::snprintf(field, sizeof field, "%04zu\n", body.size());
  EXPECT_EQ(mail, "FROM:SERVERA\nTO:ann@example.org\nSUBJECT:USER 3-Meeting:  03/06/25 10:00a-11:00a\nTEXT:" +
                      std::string(field) + body);
  EXPECT_EQ(length_field(mail).first, static_cast<int>(length_field(mail).second));
}

TEST_F(TextMail, AnAnswerCarriesTheRsvpLineAndNoGuestsOrDescription) {
  ItemRecord item = save_with(set_of({kOwner, kAnn}), {}, "Planning");
  for (bool declined : {false, true}) {
    item.flags = static_cast<std::uint16_t>(declined ? (item.flags | kItemDeclined) : (item.flags & ~kItemDeclined));
    // 0x0007 & 0x001E is 0x0006, not zero, which makes this an answer body. User 0 with entry 12
    // stands for a remote addressee, and 12 is 0000000c in the tag.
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
  // The call is the same before and after the remote flag is set: without it the To: line names
  // the item's owner as a local user, with it the directory entry passed as dir_id.
  EXPECT_NE(mail_of(item, "SERVERB", 0x0007, 0, origin).find("  To: USER 3 "), std::string::npos);
  item.flags2 |= kItem2Remote;
  EXPECT_NE(mail_of(item, "SERVERB", 0x0007, 0, origin).find("  To: ANNA AT A "), std::string::npos);
}

TEST_F(TextMail, ControlCharactersInNamesGiveACleanEnvelope) {
  const ItemRecord item = save_with(set_of({kOwner}), {}, "Planning");
  // The two blanks stand for CR and LF, one each, so the second "TO:" stays inside the first one's
  // value. The literal becomes a string that ends at its zero, so the x is no part of the address;
  // a zero inside a value is tested below, where the length is given.
  const std::string mail = mail_of(item, "evil\r\nTO:other\0x", 0);
  EXPECT_EQ(mail.substr(0, mail.find("SUBJECT:")), "FROM:SERVERA\nTO:evil  TO:other\n");
  EXPECT_EQ(mail_line_value(std::string("a\0b\x7f\x1b", 5)), "a b  ");
}

TEST_F(TextMail, AQuotedTagOrAnswerInTheDescriptionIsNeutralised) {
  // The answer keyword is caught in lower case too. Just the colon is replaced by a blank, so the
  // text keeps its length and stays readable but no longer has the form of a tag or answer.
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
  // A line is 18 columns, the mark, a blank and CR LF; 500 of them make 11,000 bytes, more than
  // the cap, so some must be left out.
  for (std::uint32_t id = 1000; id < 1500; ++id) body.remote_guests.push_back({id, 0});  // 500 lines of 22 bytes
  const std::string out = RENDER_ITEM_AS_TEXT(session, body);
  // The 5 taken off are the length line. Fewer than 30 bytes may stay unused, which is less than
  // two more guest lines.
  EXPECT_GT(out.size() - 5, kLongestMailBody - 30);  // whole guest lines up to the cap
  EXPECT_LE(out.size() - 5, kLongestMailBody);
  EXPECT_EQ(std::stoul(out.substr(0, 4)), out.size() - 5);
  EXPECT_NE(out.find("MarovaneID:"), std::string::npos);
  EXPECT_NE(out.find("**** Do NOT RSVP directly to this E-MAIL ****\r\n"), std::string::npos);
}

TEST_F(TextMail, TheTagOfAnItemOfJune1993) {
  ItemRecord item{};
  item.description_offset = 0x1A2B;
  item.owner = 3;
  // The fields are day, month, year, while the tag has the year first: 1993 is 0x07c9, June 06 and
  // the 15th 0f.
  item.date = {15, 6, 1993};
  EXPECT_EQ(APPEND_ITEM_ID_TAG(item, 0, 0), "MarovaneID:00001a2bU00030000I07c9060f");  // no "T" part
}

TEST_F(TextMail, TheLengthFieldHasFourDigitsAndEmptyLinesAreLeftOut) {
  const ItemRecord item = save_with(set_of({kOwner}), {}, "x");
  MailBody body;
  body.item = &item;
  // The description is a span into text, which ends with this call, so body is rendered through
  // this lambda alone, which points the span at fresh bytes each time.
  const auto render = [&](const std::vector<std::string>& lines) {
    std::vector<std::uint8_t> text;
    for (const std::string& line : lines) {
      text.insert(text.end(), line.begin(), line.end());
      text.push_back(0);
    }
    body.description = text;
    return RENDER_ITEM_AS_TEXT(session, body);
  };
  const std::size_t bare = render({"x"}).size() - 5;
  // Lines of 70 and one of the rest make a body of 873 bytes after the length line.
  std::vector<std::string> lines;
  // bare holds one description line of five bytes: two blanks, x and CR LF. Without it the fixed
  // part remains. A line adds its length and 4, so 70 letters add 74, and the last line gets what
  // is still short of 873, less its own 4.
  std::size_t size = bare - 5;
  while (size + 74 < 873) {
    lines.push_back(std::string(70, 'a'));
    size += 74;
  }
  lines.push_back(std::string(873 - size - 4, 'b'));
  ASSERT_LE(lines.size(), 9u);
  EXPECT_EQ(render(lines).substr(0, 5), "0873\n");

  const std::string gaps = render({"one", "", "three", "", "", "", "", "", "nine"});
  EXPECT_NE(gaps.find("\r\n  one\r\n  three\r\n  nine\r\n\r\n"), std::string::npos);
  std::vector<std::string> nine;
  for (char c = '1'; c <= '9'; ++c) nine.push_back(std::string(74, c));
  const std::string full = render(nine);
  for (const std::string& line : nine) EXPECT_NE(full.find("  " + line + "\r\n"), std::string::npos);

  // Without the length line the output is five bytes shorter, which is bare, and starts with the
  // body's own CR LF.
  body.length_field = false;
  EXPECT_EQ(render({"x"}).size(), bare);
  EXPECT_EQ(render({"x"}).substr(0, 2), "\r\n");
}

TEST_F(TextMail, AReferenceToAFreeOrMissingEntryNamesNobody) {
  const std::uint32_t id = add_entry("GONE AWAY", 0, "x");
  DirHeader header{};
  DirEntry e{};
  // The deletion is handed the entry as read, hence the read first. Afterwards id is the number of
  // a free entry, a different case from a number past the directory's end.
  READ_DIR_ENTRY(session, 0, id, e);
  ASSERT_TRUE(DELETE_DIR_ENTRY(session, 0, id, e, header));
  const std::string nobody = std::string(18, ' ') + "> \r\n";
  EXPECT_EQ(APPEND_GUEST_LINE(session, 0, id, kSelectPeople), nobody);
  EXPECT_EQ(APPEND_GUEST_LINE(session, 0, 0x7FFFFFFF, kSelectPeople), nobody);  // past the file, never read
}

// A batch run forwards a remote originator's answer: he is the sender of the mail and of its tag.
TEST_F(TextMail, AnAnswerForwardedInABatchRunIsTheRemoteOriginators) {
  set_email(kAnn, "ann@home.example+MAROVANE");
  session.directory.settings.runtime_options = kOptionAnswerCopies;
  const ItemRecord item = save_with(set_of({kOwner, kAnn}), {}, "Planning");
  const std::uint32_t far = add_remote("FAR GUEST");
  OriginatorBlock block{};
  block.addressee_dir_id = far;
  std::memcpy(block.sender_name, "FAR GUEST FROM B\0", 17);
  for (const bool batch : {false, true}) {
    for (const std::string& f : files_of(outbox("EMAIL"))) dosfs::remove(f);
    const std::vector<std::uint8_t> note{'O', 'k', 0};
    SEND_TO_FORWARD_ADDRESS(session, item, kAnn, 0x0002, note, {&block, batch});
    const auto mails = files_of(outbox("EMAIL"));
    ASSERT_EQ(mails.size(), 1u) << "MAROVANE as server goes out as text mail";
    const std::string mail = text_of_file(mails[0]);
    EXPECT_NE(mail.find("TO:ann@home.example\n"), std::string::npos) << mail;
    char t[16];
    std::snprintf(t, sizeof t, "T%08x", far);
    // Comparing presence with batch tests both rounds: the remote originator's name, tag and
    // subject must appear in a batch run and be missing otherwise.
    EXPECT_EQ(mail.find("From: FAR GUEST ") != std::string::npos, batch) << mail;
    EXPECT_EQ(mail.find(std::string("U00030000I07e90306") + t + "\r\n") != std::string::npos, batch) << mail;
    EXPECT_EQ(mail.find("SUBJECT:FAR GUEST FROM B") != std::string::npos, batch) << mail;
  }
  block.addressee_dir_id = 0x7FFFFFFF;  // no entry: the answer stays the current user's
  for (const std::string& f : files_of(outbox("EMAIL"))) dosfs::remove(f);
  SEND_TO_FORWARD_ADDRESS(session, item, kAnn, 0x0002, std::nullopt, {&block, true});
  const auto mails = files_of(outbox("EMAIL"));
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(text_of_file(mails[0]).find("T7fffffff"), std::string::npos);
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
  // Ann is current user and owner while this item is saved, so that it stands in her day before
  // the overlapping one is made; the switch back comes before the owner's save.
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
  PhoneMessage form{};
  // No ending zero is copied: the form starts as all zeros, so a text shorter than its field is
  // ended by what was there.
  const auto put = [](auto& field, const char* text) { std::memcpy(field, text, std::strlen(text)); };
  put(form.summary, "\x07Please   call  back");
  form.received_date = kToday;
  form.received_time = make_hour_minute(14, 30);
  put(form.taker, "Eva");
  put(form.caller, "Mr Olsen");
  put(form.company, "Olsen AB");
  put(form.phone, "555 0101");
  put(form.extension, "12");
  // The lines go in pairs: 0 and 1 join into "About the offer" with the outer blanks gone, 2 and 3
  // are empty and give no line, 4 and 5 give "today".
  put(form.lines[0], "  About the");
  put(form.lines[1], "offer  ");
  put(form.lines[5], "today");
  put(form.notes[0], "Urgent");
  put(form.notes[1], " today ");
  const std::vector<std::uint8_t> lines =
      PHONE_MESSAGE_TO_LINES(session, {reinterpret_cast<const std::uint8_t*>(&form), sizeof form});
  const std::string when = FORMAT_DATE_TEXT(session.intl, kToday) + " " + short_time_text(session, make_hour_minute(14, 30));
  // Of the five zeros at the end the first closes "Urgent today", the sixth line; the others are
  // empty lines behind it.
  const std::string expected = std::string("Please call back") + '\0' + "Operator: Eva " + when + '\0' +
                               "Mr Olsen Company: Olsen AB Tel: 555 0101 Ext: 12" + '\0' + "About the offer" + '\0' +
                               "today" + '\0' + "Urgent today" + std::string(5, '\0');
  EXPECT_EQ(std::string(lines.begin(), lines.end()), expected);

  // The description saved here is the raw record with its zeros; the form flag set next is what
  // has the mail carry the lines made from it.
  ItemRecord item = save_with(set_of({kOwner}), {}, std::string(reinterpret_cast<const char*>(&form), sizeof form));
  item.flags2 |= kItem2EntryForm;
  const std::string mail = mail_of(item, "ann@example.org");
  EXPECT_NE(mail.find("  Operator: Eva "), std::string::npos) << mail;
  EXPECT_NE(mail.find("  About the offer\r\n"), std::string::npos);
  EXPECT_EQ(mail.find("Please   call"), std::string::npos);
}

}  // namespace
}  // namespace mrv

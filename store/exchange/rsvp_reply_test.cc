// Answers by text mail: the item-id tag written into a mail reads back to the same fields; a reply with the
// tag and "RSVP:" answers for the local guest or the remote guest the tag names; every malformed reply is
// refused with its reason and leaves the books byte for byte.
#include "store/exchange/rsvp_reply.h"

#include <gtest/gtest.h>

#include "store/books/item_lookup.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/exchange/exchange_fixture.h"
#include "store/exchange/guest_chain.h"
#include "store/exchange/item_id_tag_parse.h"

namespace mrv {
namespace {

using testing::set_of;

TEST(ItemIdTag, WhatIsWrittenReadsBackToTheSameFields) {
  // The first tag names a local user and has no entry id; the second has user 0 and an entry id,
  // which brings in the "T" field. Its offset has the top bit set and its owner, 1200, needs more
  // than two hex digits, so a signed or narrowed field would not read back equal.
  const ItemIdTag tags[] = {
      {0x0001a2f0, 3, 4, {6, 5, 2027}, 0},
      {0xfedcba98, 1200, 0, {31, 12, 2030}, 0x00abcdef},
  };
  for (const ItemIdTag& t : tags) {
    const std::string text = format_item_id_tag(t);
    SCOPED_TRACE(text);
    ASSERT_EQ(text.rfind(kItemIdKeyword, 0), 0u);
    const auto back = parse_item_id_tag(std::string_view(text).substr(kItemIdKeyword.size()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->description_offset, t.description_offset);
    EXPECT_EQ(back->owner, t.owner);
    EXPECT_EQ(back->user, t.user);
    EXPECT_EQ(back->date, t.date);
    EXPECT_EQ(back->dir_id, t.dir_id);
  }
  ItemRecord record{};
  // The digits are hex: "0003" is owner 3, "0004" user 4, "07eb" the year 2027, then month 5 and
  // day 6. The user is the return value, while owner, offset and date go into the record.
  EXPECT_EQ(PARSE_ITEM_ID_TAG(record, "0001A2F0U00030004I07eb0506"), 4);  // upper case as a mail may turn it
  EXPECT_EQ(record.owner, 3);
  EXPECT_EQ(record.description_offset, 0x0001a2f0u);
  EXPECT_EQ(record.date, (DosDate{6, 5, 2027}));
}

TEST(ItemIdTag, AnythingButTheFieldsInTheirOrderIsNoTag) {
  // The values leave fields out or swap them, give the offset ten digits, put a letter behind the
  // date, follow "T" with no digit or just one, or set a sign or blank among the fields. Common
  // number scanners would let a sign or a leading blank pass, so the parser has to check each
  // digit itself.
  for (const char* value : {"", "0001a2f0", "0001a2f0U00030004", "U00030004I07eb0506", "0001a2f0I07eb0506U00030004",
                            "000001a2f0U00030004I07eb0506", "0001a2f0U00030004I07eb0506x", "0001a2f0U00030004I07eb0506T",
                            "0001a2f0U00030004I07eb0506T0", "0001a2f0U0003-004I07eb0506", "0001a2f0 U00030004I07eb0506"}) {
    ItemRecord record{};
    EXPECT_FALSE(PARSE_ITEM_ID_TAG(record, value)) << value;
    // The record starts zeroed, so an owner still 0 shows that the refused value wrote none, even
    // where its owner field was readable.
    EXPECT_EQ(record.owner, 0) << value;
  }
}

TEST(RsvpReplyText, TheNoteIsTheLineAboveTheTagAndTheKeywordsMayBeInAnyCase) {
  // In the second case the tag ends at the blank before "quoted", while the answer runs to the end
  // of its line and keeps its inner blank. The third has no line above the tag, so the note is
  // empty. In the fourth that line is blank, and the search does not go further up to "first".
  const struct {
    const char* text;
    const char* tag;
    const char* answer;
    const char* note;
  } cases[] = {
      {"I bring the figures   \r\nMarovaneID:0001a2f0U00030004I07eb0506\r\n\r\nRSVP:Y\r\n", "0001a2f0U00030004I07eb0506",
       "Y", "I bring the figures"},
      {"Sorry\nmarovaneid:00000010u00030004i07eb0506 quoted\nrsvp:  no thanks \n", "00000010u00030004i07eb0506",
       "no thanks", "Sorry"},
      {"MarovaneID:00000010U00030004I07eb0506\r\nRSVP:N", "00000010U00030004I07eb0506", "N", ""},
      {"first\r\n\r\nMarovaneID:00000010U00030004I07eb0506\r\nRSVP:N", "00000010U00030004I07eb0506", "N", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto reply = find_rsvp_reply(testing::bytes_of(c.text));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->tag, c.tag);
    EXPECT_EQ(reply->answer, c.answer);
    EXPECT_EQ(reply->note, c.note);
  }
  EXPECT_FALSE(find_rsvp_reply(testing::bytes_of("MarovaneID:00000010U00030004I07eb0506 and no answer")));
  EXPECT_FALSE(find_rsvp_reply(testing::bytes_of("RSVP:Y but no tag")));
  // The filler puts both keywords past the searched range, so a well-formed tag and answer there
  // count as missing.
  std::string late(700, 'x');
  late += "MarovaneID:00000010U00030004I07eb0506\r\nRSVP:Y";
  EXPECT_FALSE(find_rsvp_reply(testing::bytes_of(late)));  // only the first 684 bytes are searched
}

// Ann and Bob get directory addresses up front because a reply is taken only from an address of
// the tagged guest; without them the accepting tests would be refused for their sender.
class RsvpReplies : public testing::ExchangeFixture {
 public:
  RsvpReplies() {
    address(kAnn, "ann@example.org");
    address(kBob, "bob@example.org");
  }
  // Writes the whole 82-byte field, zero-filled behind the list, so nothing of an earlier address
  // stays. The list must fit in those bytes. ASSERT_TRUE needs a function returning void, which is
  // why the constructor calls this method instead of writing the field itself.
  void address(int user, const std::string& list) {
    std::vector<std::uint8_t> bytes(82, 0);
    std::copy(list.begin(), list.end(), bytes.begin());
    ASSERT_TRUE(WRITE_DIR_FIELD(session, 0, GET_USER_DIR_ID(session, user), offsetof(DirEntry, address), bytes));
  }
  // A local guest is given by his user number with entry id 0, a remote guest by user 0 and his
  // entry id. The result already starts with the keyword, so callers put it into the text as it
  // is.
  std::string tag_for(const ItemRecord& item, int user, std::uint32_t dir_id = 0) {
    return format_item_id_tag({item.description_offset, item.owner, static_cast<std::uint16_t>(user), item.date, dir_id});
  }
  // A text reply as the gateway hands it over: the word 128, then the mail's text.
  static std::vector<std::uint8_t> reply(const std::string& text) {
    // The word is stored low byte first, so 128 is the bytes 128 and 0.
    std::vector<std::uint8_t> bytes{128, 0};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
  }
  // The guest's mail: its envelope from `from`, his note, the tag and the answer line.
  std::vector<std::uint8_t> answer(const std::string& tag, const std::string& letter,
                                   const std::string& note = "I bring the figures",
                                   const std::string& from = "ann@example.org") {
    // The note has to be the line directly above the tag. An empty note still leaves its line
    // break, so the blank line is read as the note and not the "TEXT:" line above it.
    return reply("FROM:" + from + "\nTO:SERVERA\nSUBJECT:RE: Planning\nTEXT:0080\n" + note + "\r\n" + tag +
                 "\r\n\r\n" + "RSVP:" + letter + "\r\n");
  }
};

TEST_F(RsvpReplies, ALocalGuestsReplyAnswersHisCopyAndKeepsHisNote) {
  const struct {
    const char* letter;
    std::uint16_t flag;
  } cases[] = {{"Y", kItemAccepted}, {"n", kItemDeclined}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    // Each round adds an item of its own, so the owner's counts checked below start afresh and the
    // first answer cannot show in the second round.
    const UserSet guests = set_of({kOwner, kAnn});
    const ItemRecord item = add_item(std::string("Planning ") + c.letter, kAppointments, &guests);
    session.client.current_user = kOwner;
    EXPECT_EQ(PARSE_RSVP_REPLY(session, answer(tag_for(item, kAnn), c.letter), false), 1);
    // The answer is entered in Ann's copy while the owner is the current user, and he must be the
    // current user again afterwards.
    EXPECT_EQ(session.client.current_user, kOwner);
    const ItemRecord anns = FIND_ITEM_IN_BOOK(session, kAnn, item).record;
    EXPECT_EQ(anns.flags & (kItemAccepted | kItemDeclined), c.flag);
    // In the guest's copy this offset leads to his note, whose text is 19 bytes long.
    EXPECT_EQ(text_of(kAnn, anns.answers_or_note_offset, 19), "I bring the figures");
    const ItemRecord owners = FIND_ITEM_IN_BOOK(session, kOwner, item).record;
    // The same field has two uses: in the owner's copy it counts acceptances. One "Y" makes it 1
    // and leaves the declined count 0; "n" does the reverse.
    EXPECT_EQ(owners.accepted_or_note_length, c.flag == kItemAccepted ? 1 : 0);
    EXPECT_EQ(owners.declined_people(), c.flag == kItemDeclined ? 1 : 0);
  }
}

TEST_F(RsvpReplies, ARemoteGuestsReplyIsEnteredInTheOwnersGuestList) {
  const std::uint32_t far = remote("FAR PERSON");
  const ItemRecord item = save_with({far});
  // The count is taken before the reply, so the check is for a rise of exactly one whatever saving
  // the item had entered.
  const std::uint16_t accepted = item.accepted_or_note_length;
  EXPECT_EQ(PARSE_RSVP_REPLY(session, answer(tag_for(item, 0, far), "Y", "Gladly", "far"), false), 1);
  const ItemRecord owners = copy_of(kOwner);
  EXPECT_EQ(owners.accepted_or_note_length, accepted + 1);
  std::optional<RemoteGuest> entry;
  // The list holds one guest, so the first block is enough. The entry is copied out for the checks
  // after the walk, and stays empty if no block is visited.
  walk_guest_chain(session, kOwner, owners.remote_list_offset, owners.remote_list_length, [&](StoredGuestBlock& b) {
    entry = b.block.guests[0];
    return false;
  });
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->state & kGuestAccepted);
  EXPECT_EQ(text_of(kOwner, entry->answer_offset, entry->answer_length), "Gladly");
}

TEST_F(RsvpReplies, EveryMalformedReplyIsRefusedAndChangesNothing) {
  const std::uint32_t far = remote("FAR PERSON"), stranger = remote("STRANGER");
  const ItemRecord item = save_with({far});
  // Each copy differs from the saved item in one field, so its tag is well formed and has just
  // that field to be refused for.
  ItemRecord elsewhere = item;
  elsewhere.description_offset = item.description_offset + 1;
  ItemRecord no_owner = item;
  no_owner.owner = 0;
  ItemRecord unused_owner = item;
  unused_owner.owner = 77;
  ItemRecord bad_date = item;
  bad_date.date = DosDate{31, 2, 2027};
  const std::string ann = tag_for(item, kAnn);
  // text_reply tells the unmarked buffer from the rest: it begins with the word 1, so it is no
  // text reply and gets no reason, while the marked ones must each give one. Bob's case carries
  // his own address, so the sender is not what stops it.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool text_reply;
  } corpus[] = {
      {"not marked", std::vector<std::uint8_t>{1, 0, 'R', 'S', 'V', 'P', ':', 'Y'}, false},
      {"no tag", reply("RSVP:Y\r\n"), true},
      {"no answer", reply(ann + "\r\n"), true},
      {"unknown answer letter", answer(ann, "X"), true},
      {"unreadable tag", answer("MarovaneID:12zU00030004I07eb0506", "Y"), true},
      {"no such item", answer(tag_for(elsewhere, kAnn), "Y"), true},
      {"owner 0", answer(tag_for(no_owner, kAnn), "Y"), true},
      {"owner not in use", answer(tag_for(unused_owner, kAnn), "Y"), true},
      {"date not in the books", answer(tag_for(bad_date, kAnn), "Y"), true},
      {"guest without a copy", answer(tag_for(item, kBob), "Y", "", "bob@example.org"), true},
      {"guest not in use", answer(tag_for(item, 99), "Y"), true},
      {"the owner as guest", answer(tag_for(item, kOwner), "Y"), true},
      {"remote guest, unknown letter", answer(tag_for(item, 0, far), "maybe", "", "FAR"), true},
      {"entry that is no guest", answer(tag_for(item, 0, stranger), "Y", "", "FAR"), true},
  };
  for (const auto& m : corpus) {
    SCOPED_TRACE(m.name);
    // The snapshot is taken before both calls below and compared after them, so it covers the
    // outcome form and the 0-or-1 form together.
    const auto before = books();
    const RsvpOutcome out = read_rsvp_reply(session, m.bytes, false);
    EXPECT_EQ(out.text_reply, m.text_reply);
    EXPECT_FALSE(out.applied);
    EXPECT_EQ(static_cast<bool>(out.fault), m.text_reply);
    EXPECT_EQ(PARSE_RSVP_REPLY(session, m.bytes, false), 0);
    EXPECT_EQ(changed(before, books()), std::vector<std::string>{});
  }
}

// A reply answers only for the guest whose address sent it: a forged sender, or none, changes nothing.
TEST_F(RsvpReplies, AReplyFromAnotherSenderThanTheTaggedGuestIsRefused) {
  const std::uint32_t far = remote("FAR PERSON");
  const ItemRecord item = save_with({far});
  const UserSet guests = set_of({kOwner, kAnn});
  const ItemRecord local = add_item("Planning", kAppointments, &guests);
  // Tags and answer letters are valid here, so the sender is what differs. Bob's address shows
  // that being a known user is not enough: it has to be the tagged guest's own. The last mail has
  // no "FROM:" line at all.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } forged[] = {
      {"another sender for a local guest", answer(tag_for(local, kAnn), "N", "", "mallory@example.org")},
      {"another local user's address", answer(tag_for(local, kAnn), "N", "", "bob@example.org")},
      {"another sender for a remote guest", answer(tag_for(item, 0, far), "N", "", "NEAR")},
      {"no sender", reply("x\r\n" + tag_for(local, kAnn) + "\r\nRSVP:N\r\n")},
  };
  for (const auto& f : forged) {
    SCOPED_TRACE(f.name);
    const auto before = books();
    const RsvpOutcome out = read_rsvp_reply(session, f.bytes, false);
    EXPECT_TRUE(out.text_reply);
    EXPECT_FALSE(out.applied);
    ASSERT_TRUE(out.fault);
    EXPECT_EQ(changed(before, books()), std::vector<std::string>{});
  }
  // The same tag and letter are accepted from Ann's address in another case and with blanks around
  // it. This also shows that the local tag above was good and was refused for its sender.
  EXPECT_EQ(PARSE_RSVP_REPLY(session, answer(tag_for(local, kAnn), "N", "", " Ann@Example.org "), false), 1);
}

TEST_F(RsvpReplies, AForcedBufferIsReadWithoutTheMarkingWord) {
  const UserSet guests = set_of({kOwner, kAnn});
  const ItemRecord item = add_item("Planning", kAppointments, &guests);
  const std::string text = "FROM:ann@example.org\nTEXT:0040\nok\r\n" + tag_for(item, kAnn) + "\r\nRSVP:Y\r\n";
  // The text starts with "FR", not the word 128, so it is passed over until forced. The unforced
  // call comes first, while the item is still unanswered; forced, the text is read from its first
  // byte, which keeps the "FROM:" line whole.
  EXPECT_EQ(PARSE_RSVP_REPLY(session, testing::bytes_of(text), false), 0);
  EXPECT_EQ(PARSE_RSVP_REPLY(session, testing::bytes_of(text), true), 1);
  EXPECT_TRUE(FIND_ITEM_IN_BOOK(session, kAnn, item).record.flags & kItemAccepted);
}

}  // namespace
}  // namespace mrv

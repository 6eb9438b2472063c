// Phone messages: the summary line, sending to a local user and to a person on another server, reading a
// record some other client wrote, and the done mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "store/base/kept_value.h"
#include "store/books/book_file.h"
#include "store/books/text_heap.h"
#include "store/dates/dos_clock.h"
#include "store/mail/mail_fixture.h"
#include "store/phone/phone_message.h"
#include "store/phone/phone_messages.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"

namespace mrv {
namespace {

template <std::size_t N>
void put(std::uint8_t (&field)[N], const std::string& text) {
  put_field_text(field, text.c_str());
}

// Reads at most 55 bytes, so a summary that fills its field without a closing zero still gives a
// bounded string.
std::string summary_of(const PhoneMessage& m) {
  return std::string(reinterpret_cast<const char*>(m.summary), strnlen(reinterpret_cast<const char*>(m.summary), 55));
}

PhoneMessage message(const std::string& caller, std::uint16_t flags) {
  PhoneMessage m{};
  put(m.caller, caller);
  m.flags = flags;
  return m;
}

TEST(PhoneSummary, MarkerNameAndCallTextAsTheFlagsSay) {
  // The cases fix the layout and the precedence. Byte 0 is the marker, where done beats urgent.
  // The name then takes 26 places, so the nine characters of Mara Voss get 17 spaces and thirty
  // letters lose four. After it come the dash or the forward mark and the call text. With two call
  // flags set one text wins: wanting to see you and stopping by each beat please call, which beats
  // returned call, which beats will call back. No call flag at all gives Called.
  struct Case {
    std::string caller;
    std::uint16_t flags;
    bool forwarding;
    // A hex escape takes in every hex digit that follows, so the literal with 1A is split before
    // Called; joined, the C and the a would become part of the number.
    std::string expected;
  } cases[] = {
      {"Mara Voss", kPhoneCalled, false, "\x07Mara Voss" + std::string(17, ' ') + "-Called"},
      {"Mara Voss", kPhoneWantsToSee | kPhonePleaseCall, false,
       "\x07Mara Voss" + std::string(17, ' ') + "-Wants to see you"},
      {"Mara Voss", kPhoneStoppedBy | kPhonePleaseCall, false, "\x07Mara Voss" + std::string(17, ' ') + "-Stopped By"},
      {"Mara Voss", kPhonePleaseCall | kPhoneReturnedCall, false,
       "\x07Mara Voss" + std::string(17, ' ') + "-Wants you to Call"},
      {"Mara Voss", kPhoneReturnedCall | kPhoneWillCallBack, false,
       "\x07Mara Voss" + std::string(17, ' ') + "-Returned your call"},
      {"Mara Voss", kPhoneWillCallBack, false, "\x07Mara Voss" + std::string(17, ' ') + "-Will Call Back"},
      {"Mara Voss", kPhoneUrgent, false, "\x10Mara Voss" + std::string(17, ' ') + "-Called"},
      {"Mara Voss", kPhoneUrgent | kPhoneDone, false, "!Mara Voss" + std::string(17, ' ') + "-Called"},
      {"Mara Voss", kPhoneCalled, true, "\x07Mara Voss" + std::string(17, ' ') + "\x1A" "Called"},
      {std::string(30, 'N'), kPhoneCalled, false, "\x07" + std::string(26, 'N') + "-Called"},
      {"", kPhoneCalled, false, "\x07" + std::string(26, ' ') + "-Called"},
  };
  for (const Case& c : cases) {
    PhoneMessage m = message(c.caller, c.flags);
    BUILD_PHONE_SUMMARY(m, c.forwarding);
    EXPECT_EQ(summary_of(m), c.expected) << c.caller << " " << c.flags;
    // message() zeroed this field, so another value would mean that building the summary had
    // changed it.
    EXPECT_EQ(m.saved_from_view, 0);
  }
}

// A record another client or a damaged heap wrote: fields without their zeros, bytes in the zero fields,
// shorter than the record.
TEST(PhoneRecord, ReadBackEveryFieldEndsInsideItsWidth) {
  // The input holds no zero byte, so each length below comes from the field's own limit and not
  // from where a text happened to end. The zero fields must come out cleared although their bytes
  // arrived as x.
  std::vector<std::uint8_t> bytes(kPhoneMessageSize, 'x');
  PhoneMessage m = phone_message_from(bytes);
  EXPECT_EQ(field_text(m.caller).size(), 32u);
  EXPECT_EQ(field_text(m.phone).size(), 21u);
  EXPECT_EQ(field_text(m.extension).size(), 4u);
  EXPECT_EQ(field_text(m.lines[5]).size(), 32u);
  EXPECT_EQ(field_text(m.notes[1]).size(), 57u);
  EXPECT_EQ(m.zero163, 0);
  EXPECT_EQ(m.zero46[0], 0);

  // Only offsets 0 to 199 are left. What the input does not reach must read as empty, so phone
  // keeps two letters and the lines after it none.
  bytes.resize(200);
  m = phone_message_from(bytes);
  EXPECT_EQ(field_text(m.phone), "xx");  // 198 and 199 came
  EXPECT_EQ(field_text(m.lines[0]), "");
}

// Adds a ready message and two views of where it went: the notes in a local user's book and the
// text of the outgoing files.
class PhoneMessages : public testing::MailFixture {
 public:
  // The summary is built last because it is made from the caller and the flags. addressee and
  // addressee_id name the same user here; a test that wants a recipient elsewhere replaces
  // addressee_id afterwards.
  PhoneMessage to(int user, const std::string& caller = "Mara Voss") {
    PhoneMessage m = message(caller, kPhoneCalled | kPhonePleaseCall);
    put(m.taker, "USER 3");
    put(m.for_user, "USER " + std::to_string(user));
    m.addressee = static_cast<std::uint16_t>(user);
    m.addressee_id = user_record(user).dir_id.get();
    put(m.phone, "555 0101");
    put(m.lines[0], "About the offer");
    BUILD_PHONE_SUMMARY(m, false);
    return m;
  }

  std::vector<ItemRecord> notes_of(int user) {
    std::vector<ItemRecord> out;
    // The kind is set and not put back, so whatever runs after this call in a test works with
    // kENotes.
    session.client.item_kind = kENotes;
    BookFile book(session, user, kENotes);
    const std::uint16_t first = book.day_block(day_of(kToday));
    // A day without a block gives an empty vector. Otherwise the slots of today's run are read,
    // and deleted records, which still hold a slot, are left out.
    if (first != kNoBlock) {
      auto run = book.read_run(first);
      for (std::uint32_t at : run->slot_offsets())
        if (!run->slot_at(at).record.is_deleted()) out.push_back(run->slot_at(at).record);
    }
    return out;
  }

  std::string all_outgoing() {
    std::string all;
    for (const std::string& dir : {std::string("\\out\\EMAIL"), std::string("\\out\\SERVERB")})
      for (const std::string& f : files_of(inst.data + dir)) all += text_of_file(f);
    return all;
  }
};

TEST_F(PhoneMessages, ALocalUserGetsAnENoteWithTheFormBitAndThePhoneNotice) {
  const PhoneMessage m = to(kAnn);
  const PhoneSendResult sent = SEND_PHONE_MESSAGE(session, m);
  ASSERT_EQ(sent.status, PhoneSendStatus::kSent);
  const auto notes = notes_of(kAnn);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].flags2.get() & kItem2EntryForm);
  EXPECT_EQ(notes[0].owner.get(), kAnn);
  EXPECT_EQ(notes[0].description_length.get(), kPhoneMessageSize);
  const auto back = READ_PHONE_MESSAGE(session, notes[0]);
  ASSERT_TRUE(back);
  // Compares the whole record byte for byte, so sending may not alter even a field this test
  // leaves empty.
  EXPECT_EQ(std::memcmp(&*back, &m, sizeof m), 0);
  EXPECT_TRUE(GET_ACTIVITY_FLAGS(session, kAnn) & 0x0020);
  EXPECT_EQ(activity_of(kAnn).size(), 1u);
  EXPECT_TRUE(notes_of(kOwner).empty());
  EXPECT_EQ(session.client.item_kind, kENotes);  // the kind the test set, given back
}

TEST_F(PhoneMessages, APersonOnAnotherServerGetsTheLinesAndNoCopyStays) {
  const std::uint32_t olsen = add_entry("OLSEN", kDirMailAddress, "olsen@example.org");
  PhoneMessage m = to(kOwner);
  // The user number still says kOwner while the directory id now says OLSEN. The id has to decide:
  // the owner's book and activity list stay empty below.
  m.addressee_id = olsen;
  put(m.for_user, "OLSEN");
  const PhoneSendResult sent = SEND_PHONE_MESSAGE(session, m);
  EXPECT_EQ(sent.status, PhoneSendStatus::kSent);
  EXPECT_TRUE(notes_of(kOwner).empty());
  EXPECT_TRUE(activity_of(kOwner).empty());
  const std::string mail = all_outgoing();
  EXPECT_NE(mail.find("Operator: USER 3 "), std::string::npos) << mail;
  EXPECT_NE(mail.find("Mara Voss Company:  Tel: 555 0101 Ext: "), std::string::npos);
  EXPECT_FALSE(session.group_files.guest_index_exists);
}

TEST_F(PhoneMessages, AFailedSendToAnotherServerKeepsTheMessage) {
  session.directory.settings.wan_exchange = false;  // nothing can go out
  const std::uint32_t olsen = add_entry("OLSEN", kDirMailAddress, "olsen@example.org");
  PhoneMessage m = to(kOwner);
  m.addressee_id = olsen;
  EXPECT_EQ(SEND_PHONE_MESSAGE(session, m).status, PhoneSendStatus::kWanFailed);
  // A failed send must not lose the message: it stays as a note in the book of the user in
  // addressee, here the owner.
  EXPECT_EQ(notes_of(kOwner).size(), 1u);
}

TEST_F(PhoneMessages, DoneAndActiveSetAndClearTheMarkWithItsStamp) {
  PhoneMessage m = to(kAnn);
  BUILD_PHONE_SUMMARY(m, true);  // forwarded once
  SEND_PHONE_MESSAGE(session, m);
  // This one record serves both marks and the reads after them, so marking has to change the text
  // where it stands; a copy stored at a new offset would not be found through it.
  const ItemRecord item = notes_of(kAnn).at(0);

  ASSERT_TRUE(MARK_PHONE_MESSAGE_READ(session, item, true));
  auto back = READ_PHONE_MESSAGE(session, item);
  EXPECT_TRUE(back->flags.get() & kPhoneDone);
  DosDateTime now{};
  GET_TIMESTAMP(session.clock, now);
  EXPECT_EQ(back->completed_date.day, now.date.day);
  EXPECT_EQ(back->completed_time.get(), make_hour_minute(now.time.hour, now.time.minute));
  EXPECT_EQ(back->summary[0], kPhoneDoneMarker);
  EXPECT_EQ(back->summary[kPhoneMarkAt], kPhoneForwardMark);  // the mark the record carries stays

  ASSERT_TRUE(MARK_PHONE_MESSAGE_READ(session, item, false));
  back = READ_PHONE_MESSAGE(session, item);
  EXPECT_FALSE(back->flags.get() & kPhoneDone);
  EXPECT_EQ(back->summary[0], kPhoneMarker);

  // Without its flags2 bits the item no longer says that its text is a phone message, and marking
  // must refuse it.
  ItemRecord plain = item;
  plain.flags2 = 0;
  EXPECT_FALSE(MARK_PHONE_MESSAGE_READ(session, plain, true));
}

// Saved done or active from the view: the notice moves only once the record was written. A message whose text
// block is shorter than the record (as an earlier build's forwarded copies were) cannot be: its notice stays and
// the user is told.
TEST_F(PhoneMessages, ASavedMessageMovesItsNoticeOnlyWhenItWasWritten) {
  SEND_PHONE_MESSAGE(session, to(kAnn));
  const ItemRecord item = notes_of(kAnn).at(0);
  session.client.current_user = kAnn;
  const PhoneMessage m = *READ_PHONE_MESSAGE(session, item);
  ItemRecord cut = item;
  {
    // The 200 bytes end two bytes into phone, as in the read-back test. This copy gets its own
    // text offset and its own notice, so it can be told from the whole message.
    std::vector<std::uint8_t> head(reinterpret_cast<const std::uint8_t*>(&m), reinterpret_cast<const std::uint8_t*>(&m) + 200);
    const auto offset = STORE_TEXT(session, kAnn, head);
    ASSERT_TRUE(offset);
    cut.description_offset = *offset;
    cut.description_length = 201;
    KeptValue kind(session.client.item_kind, static_cast<int>(kENotes));
    POST_ACTIVITY(session, kAnn, cut, 0, kNewPhoneMessage);
  }
  // Counts the notices that point at the record's text. Both records are Ann's, so the offset
  // tells them apart, and a notice posted twice would give 2.
  const auto noticed = [&](const ItemRecord& r) {
    const auto offsets = activity_of(kAnn);
    return std::count(offsets.begin(), offsets.end(), r.description_offset.get());
  };
  // Done would take the notice away and active would add one, so a count of 1 after each shows
  // that the failed write stopped both. Clearing the events makes each round bring its own error
  // message.
  for (bool done : {true, false}) {
    ui.events.clear();
    EXPECT_FALSE(SAVE_VIEWED_PHONE_MESSAGE(session, cut, m, done)) << done;
    EXPECT_EQ(noticed(cut), 1) << done;
    ASSERT_TRUE(ui.last("message")) << done;
    EXPECT_EQ(ui.last("message")->text.rfind("ERROR WHILE WRITING FILE ", 0), 0u) << ui.last("message")->text;
  }
  ASSERT_TRUE(SAVE_VIEWED_PHONE_MESSAGE(session, item, m, true));
  EXPECT_EQ(noticed(item), 0);
  EXPECT_TRUE(READ_PHONE_MESSAGE(session, item)->flags.get() & kPhoneDone);
  ASSERT_TRUE(SAVE_VIEWED_PHONE_MESSAGE(session, item, m, false));
  EXPECT_EQ(noticed(item), 1);
  EXPECT_FALSE(READ_PHONE_MESSAGE(session, item)->flags.get() & kPhoneDone);
}

TEST_F(PhoneMessages, AForwardGivesEachChosenUserTheMessageWithTheMark) {
  SEND_PHONE_MESSAGE(session, to(kAnn));
  const ItemRecord item = notes_of(kAnn).at(0);
  const UserSet first = phone_message_guests(session, item);
  EXPECT_TRUE(TEST_BIT(first.bits, kAnn) && !TEST_BIT(first.bits, kBob)) << "the owner alone";
  PhoneMessage m = *READ_PHONE_MESSAGE(session, item);
  // The item is Ann's, so a forward that relied on the current user would now look in the wrong
  // book.
  session.client.current_user = kOwner;  // another user's book opened, say
  ASSERT_TRUE(FORWARD_PHONE_MESSAGE(session, item, m, testing::set_of({kBob, kCid})));
  EXPECT_EQ(session.client.current_user, kOwner) << "the current user back";
  for (int user : {kAnn, kBob, kCid}) {
    const auto notes = notes_of(user);
    ASSERT_EQ(notes.size(), 1u) << user;
    const auto back = READ_PHONE_MESSAGE(session, notes[0]);
    ASSERT_TRUE(back) << user;
    EXPECT_EQ(back->summary[kPhoneMarkAt], kPhoneForwardMark) << user;
    EXPECT_EQ(field_text(back->caller), "Mara Voss");
  }
  // Read anew, because item still holds Ann's record from before the forward. She was not among
  // the chosen users, yet she must stay in the set with them.
  const ItemRecord forwarded = notes_of(kAnn).at(0);
  const UserSet after = phone_message_guests(session, forwarded);
  for (int user : {kAnn, kBob, kCid}) EXPECT_TRUE(TEST_BIT(after.bits, user)) << user;
}

}  // namespace
}  // namespace mrv

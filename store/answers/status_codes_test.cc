// Status codes of the originator's record and of guests' copies, the key letters that show them (built in,
// and replaced by text 1114), and the readings of phone messages and remote guests.
#include "store/answers/status_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "store/base/key_letters.h"
#include "store/base/texts.h"
#include "store/exchange/remote_guest_format.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

// Saves real items where the owner's counters matter, since his status needs a stored guest list,
// and builds records by hand where the flags alone decide.
class StatusCodes : public testing::GuestFixture {
 public:
  // The owner's appointment whose guest set holds three people, the owner one of them.
  ItemRecord save_three(const UserSet& guests) {
    // The owner must be current when the item is saved and stay so when its status is read; for
    // any other user the record would be judged as a guest's copy.
    session.client.current_user = kOwner;
    edit_new(guests, {}, "Review");
    EXPECT_TRUE(SAVE_ITEM(session));
    return copy_of(kOwner);
  }
};

// Three people are in the set, so two answers besides the owner's complete it. Each case changes
// counters or flags on a record in memory only; the stored item stays as saved.
TEST_F(StatusCodes, TheOriginatorsRecordShowsWhatItsCountersSayOfThreeGuests) {
  struct Case {
    const char* name;
    int accepted, fyi, declined_people, declined_resources;
    std::uint16_t flags, flags2;
    int code;
    char letter;
  };
  // The last two cases show precedence. Overlap gives 2 although nobody has answered, which would
  // otherwise be 13, and the originator-only mark gives 3 although two acceptances would otherwise
  // give 0.
  const Case cases[] = {
      {"one accepted, one informed", 1, 1, 0, 0, 0, 0, 0, 'Y'},
      {"one accepted, nobody informed", 1, 0, 0, 0, 0, 0, 13, '*'},
      {"a person declined", 1, 0, 1, 0, 0, 0, 12, 'P'},
      {"both accepted", 2, 0, 0, 0, 0, 0, 0, 'Y'},
      {"a resource declined", 0, 0, 0, 1, 0, 0, 11, 'U'},
      {"nobody answered", 0, 0, 0, 0, 0, 0, 13, '*'},
      {"overlapping another item", 0, 0, 0, 0, kItemOverlaps, 0, 2, 'C'},
      {"for the originator only", 2, 0, 0, 0, 0, kItem2OriginatorOnly, 3, '\xA8'},
  };
  const ItemRecord stored = save_three(set_of({kOwner, kAnn, kBob}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, because the flags are added with |= and GET_GUEST_STATUS
    // itself changes the record.
    ItemRecord r = stored;
    r.accepted_or_note_length = static_cast<std::uint16_t>(c.accepted);
    r.fyi_count = static_cast<std::uint16_t>(c.fyi);
    r.set_declined_people(static_cast<std::uint16_t>(c.declined_people));
    r.set_declined_resources(static_cast<std::uint8_t>(c.declined_resources));
    r.flags |= c.flags;
    r.flags2 |= c.flags2;
    EXPECT_EQ(GET_GUEST_STATUS(session, r), c.code);
    EXPECT_EQ(GET_GUEST_STATUS_LETTER(session, r), c.letter);
  }
}

// The groups of the guest set count with their members; resources do not count as people.
TEST_F(StatusCodes, TheOriginatorCountsTheGroupsMembersAndNotItsResources) {
  // Waiting at one answer and accepted at two fix the count at three people: guests - 1 is 2. If
  // the room were counted as well, three answers would be needed and the second check would fail.
  ItemRecord r = save_three(set_of({kOwner, group, kRoom}));
  r.accepted_or_note_length = 1;
  EXPECT_EQ(GET_GUEST_STATUS(session, r), kStatusWaiting);
  r.accepted_or_note_length = 2;
  EXPECT_EQ(GET_GUEST_STATUS(session, r), kStatusAccepted);
}

// These records are never saved. For another user's item the code comes from the record and the
// session's item kind alone, and kItemHasGuests, set in every case, must not lead to the owner's
// counters.
TEST_F(StatusCodes, AGuestsCopyShowsItsOwnAnswer) {
  struct Case {
    const char* name;
    int kind;
    std::uint16_t flags, flags2, mark_kind;
    int code;
  };
  // The special day is also accepted, so 5 shows that its mark is tested first. The two done tasks
  // reach 4 by different paths: the unanswered one returns early in guest_status, the accepted one
  // goes through status_of_kind.
  const Case cases[] = {
      {"unanswered", kAppointments, 0, 0, 0, 15},
      {"unanswered, overlapping", kAppointments, kItemOverlaps, 0, 0, 14},
      {"accepted", kAppointments, kItemAccepted, 0, 0, 0},
      {"accepted, overlapping", kAppointments, kItemAccepted | kItemOverlaps, 0, 0, 2},
      {"declined", kAppointments, kItemDeclined, 0, 0, 1},
      {"information only", kAppointments, 0, kItem2Fyi, 0, 5},
      {"a special day", kAppointments, kItemAccepted, 0, kMarkSpecialDay, 5},
      {"an accepted e-note", kENotes, kItemAccepted, 0, 0, 9},
      {"a done task, unanswered", kTasks, kItemDone, 0, 0, 4},
      {"a done task, accepted", kTasks, kItemDone | kItemAccepted, 0, 0, 4},
  };
  session.client.current_user = kAnn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.client.item_kind = c.kind;
    ItemRecord r{};
    r.owner = kOwner;
    r.flags = static_cast<std::uint16_t>(kItemCurrentLayout | kItemHasGuests | c.flags);
    r.flags2 = c.flags2;
    r.mark_kind = c.mark_kind;
    EXPECT_EQ(GET_GUEST_STATUS(session, r), c.code);
  }
}

TEST_F(StatusCodes, AnInformationCodeMarksTheRecordWhileTheListShowsNewItemsOnly) {
  session.client.current_user = kAnn;
  ItemRecord r{};
  r.owner = kOwner;
  // The transient flag is already set at the start. The first call has to clear and set it again;
  // the second, without the new-items bit, has to leave it cleared.
  r.flags = kItemCurrentLayout | kItemTransient;
  r.flags2 = kItem2Fyi;
  session.client.item_kind = kAppointments | kNewItemsBit;
  EXPECT_EQ(GET_GUEST_STATUS(session, r), kStatusInformation);
  EXPECT_TRUE(r.flags & kItemTransient);
  session.client.item_kind = kAppointments;
  EXPECT_EQ(GET_GUEST_STATUS(session, r), kStatusInformation);
  EXPECT_FALSE(r.flags & kItemTransient);
}

TEST_F(StatusCodes, TheOwnersListShowsTheAttentionByte) {
  ItemRecord r = save_three(set_of({kOwner, kAnn, kBob}));
  // With the byte at 1 the list code is 16 whatever the counters say. Back at 0, the same record
  // shows 13, as neither of the two other guests has answered.
  r.set_answer_requested(1);
  EXPECT_EQ(GET_LIST_STATUS(session, r), kStatusAttention);
  r.set_answer_requested(0);
  EXPECT_EQ(GET_LIST_STATUS(session, r), kStatusWaiting);
}

TEST_F(StatusCodes, KeyLettersAreBuiltInUnlessText1114BeginsWithTheMakersLetters) {
  // The position in the string is the code: '*' stands at 13 and '?' at 15. The literal is split
  // after \xAD because a hex escape takes in every hex digit that follows, and the D would become
  // part of it.
  const std::string built_in = "YNC\xA8!Ii\xAD" "DRrUP*~?\x0E\x1A\x10\x07.OSPGZV";
  const std::string translated = "JNK\xA8!Ii\xAD" "DGgUT*~?\x0E\x1A\x10\x07.OSPGZV";
  struct Case {
    const char* name;
    std::optional<std::string> text_1114;
    std::string letters;
  };
  const Case cases[] = {
      {"the text 1114 as shipped", std::nullopt, built_in},
      {"the maker's letters first", "VTX" + translated, translated},
      {"another beginning", "XYZ" + translated, built_in},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so letters loaded by the case before cannot make this one pass.
    session.key_letters = {};
    // Declared inside the loop, so an override is destroyed at the end of its pass. The first case
    // leaves it empty and reads the text as it stands.
    std::optional<TextOverride> text;
    if (c.text_1114) text.emplace(1114, *c.text_1114);
    EXPECT_EQ(LOAD_KEY_LETTERS(session, {}, {}), 1);
    std::string letters;
    for (int code = 0; code < kKeyLetterCount; ++code) letters += GET_KEY_LETTER(session, code);
    EXPECT_EQ(letters, c.letters);
    // Code 7 is the one whose printable form is checked to differ from its letter; code 6 must
    // come back unchanged. The line after them checks that the first code past the end gives a
    // zero character.
    EXPECT_EQ(GET_KEY_LETTER_PRINTABLE(session, 7), '|');
    EXPECT_EQ(GET_KEY_LETTER_PRINTABLE(session, 6), c.letters[6]);
    EXPECT_EQ(GET_KEY_LETTER(session, kKeyLetterCount), '\0');
  }
}

TEST_F(StatusCodes, TheAmAndPmLettersComeFromIntlOrTheTexts) {
  // Only the first letter is kept, in lower case: VORM gives 'v' and NACHM 'n'. Empty arguments
  // fall back to 'a' and 'p'.
  LOAD_KEY_LETTERS(session, "VORM", "NACHM");
  EXPECT_EQ(session.key_letters.am, 'v');
  EXPECT_EQ(session.key_letters.pm, 'n');
  LOAD_KEY_LETTERS(session, {}, {});
  EXPECT_EQ(session.key_letters.am, 'a');
  EXPECT_EQ(session.key_letters.pm, 'p');
}

// The translated letters decide which code a phone message's text shows.
TEST_F(StatusCodes, APhoneMessagesCodeFollowsItsTextsMarks) {
  session.client.current_user = kOwner;
  ItemRecord own{};
  own.owner = kOwner;
  // Differs from `own` in the owner alone, so the different codes for the same marked text come
  // from ownership.
  ItemRecord others = own;
  others.owner = kAnn;
  // Sixty characters long so that position 55 exists; thirty are enough below for the mark at 27.
  std::string handled(60, ' ');
  handled[0] = 'N';
  handled[55] = 'x';
  std::string marked(30, ' ');
  marked[0] = 'Y';
  // This is the built-in letter of code 17, which GET_RESPONSE_CODE compares with the character at
  // position 27.
  marked[27] = '\x1A';
  struct Case {
    const char* name;
    const ItemRecord& record;
    std::string text;
    int code;
  };
  // In the done case, '!' and 54 blanks put the x exactly at position 55, and the code stays 4.
  // The handled text begins with N, code 1, and becomes 26. The marked text begins with Y, so it
  // falls back to 0 when the message is another user's.
  const Case cases[] = {
      {"a key letter first", own, "?", 15},
      {"a done mark stays done", own, std::string("!") + std::string(54, ' ') + "x", 4},
      {"handled", own, handled, 26},
      {"the own message marked", own, marked, 17},
      {"another's message marked", others, marked, 0},
      {"no key letter", own, "#", 15},
  };
  for (const Case& c : cases) EXPECT_EQ(GET_RESPONSE_CODE(session, c.record, c.text), c.code) << c.name;
}

TEST_F(StatusCodes, ARemoteGuestsStateBitsGiveHisCode) {
  struct Case {
    std::uint16_t state;
    int kind;
    int code;
  };
  // The first pair has the same bits under two kinds, so the done bit must count for tasks only.
  // kGuestSent alone is no answer and falls through to 15. The last case checks that the new-items
  // bit does not hide the task kind.
  const Case cases[] = {
      {kGuestDone | kGuestAccepted, kTasks, 4},         {kGuestDone | kGuestAccepted, kAppointments, 0},
      {kGuestDeclined, kAppointments, 1},               {kGuestOwnerEntry, kAppointments, 0},
      {kGuestInformationOnly, kAppointments, 5},        {kGuestSent, kAppointments, 15},
      {kGuestDone, kTasks | kNewItemsBit, 4},
  };
  for (const Case& c : cases) {
    session.client.item_kind = c.kind;
    EXPECT_EQ(GET_DISPLAY_STATUS(session, c.state), c.code) << c.state;
  }
}

TEST_F(StatusCodes, AResourceAmongTheGuestsIsFound) {
  EXPECT_TRUE(SET_HAS_RESOURCE(session, set_of({kAnn, kRoom})));
  EXPECT_FALSE(SET_HAS_RESOURCE(session, set_of({kAnn, kBob})));
  // Here the guest set is read back through a saved item, while the two checks above test a set
  // directly.
  EXPECT_TRUE(HAS_RESOURCE_GUEST(session, save_three(set_of({kOwner, kAnn, kRoom}))));
  EXPECT_FALSE(HAS_RESOURCE_GUEST(session, save_three(set_of({kOwner, kAnn, kBob}))));
}

}  // namespace
}  // namespace mrv

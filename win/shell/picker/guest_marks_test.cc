// A picker row's letters and status line without windows, over the owner's appointment with Ann, Bob, the room
// and an FYI guest: a new item against the guests' busy maps, an existing one against their copies' answers and
// notes, groups and pools, e-notes, and the in/out status texts.
#include "win/shell/picker/guest_marks.h"

#include <gtest/gtest.h>

#include <string>

#include "store/answers/rsvp_answers.h"
#include "store/base/bitmap.h"
#include "store/books/book_writer.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"

namespace mrv::shell {
namespace {

using testing::set_of;

constexpr std::uint16_t kGuestFlags = 0x0F14;  // GuestPickerFlags + 0x14, as the guest loop runs

class GuestMarksTest : public testing::GuestFixture {
 protected:
  GuestMarksTest() { session.client.current_user = kOwner; }

  // The owner's saved appointment with Ann, Bob and the room, the FYI guest informed; the edit buffer holds it
  // as the editor does when it changes an existing item.
  void save_existing() {
    edit_new(set_of({kOwner, kAnn, kBob, kRoom, kFyi}), set_of({kFyi}), "Review");
    ASSERT_TRUE(SAVE_ITEM(session));
    saved = session.edit.item.record;
    session.edit.loaded_guests = session.edit.item.guests;
    session.edit.current_item = &saved;
  }
  void answer(int guest, bool accept) {
    session.client.current_user = guest;
    ItemRecord copy = copy_of(guest);
    if (accept) ACCEPT_ITEM(session, copy);
    else DECLINE_COPY(session, copy);
    session.client.current_user = kOwner;
  }
  void note(int guest, const std::string& text, bool private_note = false) {
    ItemRecord copy = copy_of(guest);
    if (private_note) copy.flags2 |= kItem2Private;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    ASSERT_TRUE(REPLACE_PERSONAL_NOTE(session, guest, copy, bytes));
  }
  std::string letters(int n, std::uint16_t flags = kGuestFlags, bool running = true) {
    GuestMarkOptions o;
    o.picker_running = running;
    return GUEST_MARKS(session, session.edit.item.guests, flags, n, states, o).letters;
  }
  std::string status(int n, std::uint16_t flags = kGuestFlags) { return ENTRY_STATUS_TEXT(session, flags, n, states); }

  ItemRecord saved{};
  DisplayStates states{};
};

TEST_F(GuestMarksTest, ANewItemShowsSelectionGroupConflictAndInformationOnly) {
  // Bob is busy at 10:00 with an appointment of his own.
  session.client.current_user = kBob;
  edit_new(set_of({kBob}), {}, "Dentist");
  session.edit.item.record.owner = kBob;
  session.edit.item.record.flags = 0;
  ASSERT_TRUE(SAVE_ITEM(session));
  session.client.current_user = kOwner;
  edit_new(set_of({kOwner, kAnn, kBob, kFyi, group}), set_of({kFyi}), "Plan");
  struct Case {
    int n;
    std::uint16_t flags;
    const char* letters;
    const char* status;
  } cases[] = {
      {kOwner, kGuestFlags, "O...", "Selected Person is originator"},
      {kAnn, kGuestFlags, "S...", "Selected Person hasn't responded"},
      {kBob, kGuestFlags, "S.C.", "Selected Person has a conflict and hasn't responded"},
      {kFyi, kGuestFlags, "S..i", "Selected Person will be informed "},
      {kFyi, 0x0014, "S..", "Selected Person will be informed "},
      {kFyi, 0x8014, "S.i", "Selected Person will be informed "},
      {group, kGuestFlags, "SG..", "Selected GLOBAL Group hasn't responded"},
      {kCid, kGuestFlags, "", " Person unselected"},
      {kRoom, kGuestFlags, "", " Resource unselected"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(letters(c.n, c.flags), c.letters) << c.n;
    EXPECT_EQ(status(c.n, c.flags), c.status) << c.n;
  }
  EXPECT_TRUE(states[kBob] & kStateConflict);
  EXPECT_FALSE(session.directory.names.entries[kCid].flags & 0x0200) << "an entry not in the set loses its mark";
}

TEST_F(GuestMarksTest, AnExistingItemShowsEachGuestsAnswerAndNote) {
  save_existing();
  answer(kAnn, true);
  answer(kBob, false);
  answer(kRoom, false);
  note(kAnn, "Bringing slides");
  note(kBob, "Private reason", true);
  struct Case {
    int n;
    const char* letters;
    const char* status;
  } cases[] = {
      {kAnn, "S..rY", "Selected Person has accepted, Press <Enter> for NOTE"},
      {kBob, "S..rN", "Selected Person has declined, Press <Enter> for NOTE"},
      {kRoom, "S...N", "Selected Resource is unavailable"},
      {kFyi, "S...i", "Selected Person will be informed "},
      {kOwner, "O...Y", "Selected Person has accepted"},  // the owner's own record counts as accepted
  };
  for (const Case& c : cases) {
    EXPECT_EQ(letters(c.n), c.letters) << c.n;
    EXPECT_EQ(status(c.n), c.status) << c.n;
  }
  EXPECT_TRUE(states[kAnn] & kStateHasNote);
}

TEST_F(GuestMarksTest, APrivateNoteIsSeenOnlyByTheGuestAndTheOwner) {
  save_existing();
  note(kBob, "Private reason", true);
  struct Case {
    int current, acting;
    bool seen;
  } cases[] = {
      {kOwner, 0, true},      // the owner
      {kAnn, 0, false},       // a third user looking at the guests
      {kBob, 0, true},        // the guest himself
      {kOwner, kAnn, false},  // Ann acting for the owner
      {kOwner, kBob, true},   // Bob acting for the owner
  };
  for (const Case& c : cases) {
    session.client.current_user = c.current;
    session.client.acting_user = c.acting;
    EXPECT_EQ(letters(kBob)[3], c.seen ? 'r' : '.') << c.current << " " << c.acting;
  }
  session.client.acting_user = 0;
  session.client.current_user = kOwner;
}

TEST_F(GuestMarksTest, AGuestWithoutHisCopyDeletedItAndAReadNoteShowsR) {
  save_existing();
  note(kAnn, "Seen");
  ItemRecord copy = copy_of(kAnn);
  copy.flags2 |= kItem2NoteRead;
  REWRITE_ITEM_HEADER(session, kAnn, copy);
  EXPECT_EQ(letters(kAnn).substr(3, 1), "R");
  TEST_AND_SET_BIT(session.edit.loaded_guests, kCid);
  TEST_AND_SET_BIT(session.edit.item.guests, kCid);
  EXPECT_EQ(letters(kCid), "S...D");
  EXPECT_EQ(status(kCid), "Selected Person deleted it");
}

TEST_F(GuestMarksTest, InOutTexts) {
  auto in_out = [](std::initializer_list<std::uint8_t> head, const char* reason) {
    std::uint8_t field[42] = {};
    std::size_t i = 0;
    for (std::uint8_t b : head) field[i++] = b;
    for (const char* r = reason; *r && i < sizeof field; ++r) field[i++] = static_cast<std::uint8_t>(*r);
    return IN_OUT_STATUS_TEXT(false, field, [](HourMinute t) {
      return std::to_string(t >> 8) + ":" + std::to_string(t & 0xFF);
    });
  };
  std::uint8_t none[42] = {};
  EXPECT_EQ(IN_OUT_STATUS_TEXT(true, none, {}), "IN");
  EXPECT_EQ(in_out({30, 14}, "Lunch"), "OUT - Lunch  - RETURNING AT: 14:30");
  EXPECT_EQ(in_out({0, 0}, "Gone home"), "OUT - Gone home") << "no return time";
  EXPECT_EQ(in_out({75, 14}, "Bank"), "OUT - Bank") << "a damaged minute";
  EXPECT_EQ(in_out({10, 28}, "Bank"), "OUT - Bank") << "a damaged hour";
  EXPECT_EQ(in_out({}, ""), "OUT ");
  std::uint8_t full[42];
  full[0] = 0;
  full[1] = 9;
  for (std::size_t i = 2; i < sizeof full; ++i) full[i] = 'x';
  EXPECT_EQ(IN_OUT_STATUS_TEXT(false, full, [](HourMinute) { return std::string("9:00"); }),
            "OUT - " + std::string(40, 'x') + "  - RETURNING AT: 9:00")
      << "a reason filling its 40 bytes";
}

}  // namespace
}  // namespace mrv::shell

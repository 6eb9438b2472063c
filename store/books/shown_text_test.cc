/*
 * Checks what text a viewer gets to see and whether he may print an item. Each case sets the
 * client state and the access rights in the session, writes the item to its owner's book and
 * compares the returned text and result code. The descriptions come from a reader passed in by the
 * test, so no text heap is involved; the guest sets are really stored, because private items are
 * decided by reading them back.
 */
#include "store/books/shown_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/users/access_rights.h"
#include "tests/book_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

// Must equal text 458 exactly, leading blank included, since refused results are compared with it
// as whole strings.
constexpr const char* kDenied = " ! Vantix Access Denied !";

class ShownText : public testing::BookFixture {
 public:
  static constexpr int kAnn = 1, kBob = 2, kCid = 3;
  ShownText() {
    for (int user : {kAnn, kBob, kCid}) add_user(user);
  }
  // An item of `owner` in his book; with guests its guest set is stored behind it.
  ItemRecord item_of(int owner, const UserSet* guests = nullptr) {
    ItemSlot s = testing::make_slot(owner, kToday, 9, 0, 4);
    // No text is stored at this offset; `shown` supplies the description through its reader.
    s.record.description_offset = 100;
    if (guests) {
      s.guests = *guests;
      s.record.flags |= kItemHasGuests;
    }
    testing::BookBuilder b;
    b.add_day(day_of(kToday), {s});
    b.write(session, owner, kAppointments);
    return s.record;
  }
  // Returns the buffer as a string and leaves the return code in `result`. The buffer has 100
  // bytes but the length passed is 82, so the last 18 stay zero and the string is terminated even
  // for a long text.
  std::string shown(const ItemRecord& item, int owner, const std::string& text) {
    char buffer[100] = {};
    // The span handed to the reader is already cut to 82 bytes, hence the bounded copy.
    auto read = [&text](const ItemRecord&, std::span<std::uint8_t> b) {
      std::memcpy(b.data(), text.data(), std::min(text.size(), b.size()));
      return true;
    };
    result = GET_ITEM_SHOWN_TEXT(session, item, owner, std::span(reinterpret_cast<std::uint8_t*>(buffer), 100), 82,
                                 read);
    return buffer;
  }
  // Neither of the two codes the function returns, so a value never set cannot pass for one.
  int result = -1;
};

// Who sees what: the owner of the book, a colleague through what the owner grants him, a guest of the item, a
// guest of the book by its rights word, and the manager's holiday mode.
TEST_F(ShownText, ByViewerBookAndRights) {
  const std::string open_text = "Budget review with the department heads about the spring offer";
  const std::string private_text = "*Talk with the bank about the loan";
  std::string blanked = open_text;
  // Characters 38 to 47 are "s about th", the end of "heads" up to the middle of "the"; they
  // become ten blanks and "e spring offer" follows unchanged.
  blanked.replace(38, 10, 10, ' ');
  const UserSet with_cid = set_of({kAnn, kCid});
  struct Case {
    const char* what;
    // `book` is passed as the owner of the book shown. When it equals `current`, the viewer is
    // `logon`, as when Bob has Ann's book open; when it differs, the viewer is `current`, as when
    // Bob prints her items from his own session.
    int item_owner, book, current, logon;
    bool access_test, guest_access, cid_invited, is_private;
    // Bit 0x0002 grants appointments, 0x0004 tasks and 0x0010 shortens descriptions, so 0x0012
    // means appointments with the detail characters blanked.
    std::uint16_t guest_rights, ann_grants_bob, bob_grants_ann;
    std::string expected;
  } cases[] = {
      {"own book on screen, a private text", kAnn, kAnn, kAnn, kAnn, false, false, false, true, 0, 0, 0, private_text},
      {"own book on paper, his own private text", kAnn, kAnn, kAnn, kAnn, true, false, false, true, 0, 0, 0,
       private_text},
      {"Ann's book, Bob looking, open text granted", kAnn, kAnn, kAnn, kBob, true, false, false, false, 0, 0x0002, 0,
       open_text},
      {"Ann's book, Bob looking, nothing granted", kAnn, kAnn, kAnn, kBob, true, false, false, false, 0, 0, 0,
       kDenied},
      {"Ann's book, Bob looking, her private text", kAnn, kAnn, kAnn, kBob, true, false, false, true, 0, 0x0002, 0,
       kDenied},
      {"Ann's book, Bob looking, short descriptions", kAnn, kAnn, kAnn, kBob, true, false, false, false, 0, 0x0012,
       0, blanked},
      {"Bob prints Ann's items, granted", kAnn, kAnn, kBob, kBob, true, false, false, false, 0, 0x0002, 0, open_text},
      // The owner's grant decides, not what the viewer grants the owner.
      {"Bob prints Ann's items, only Bob grants", kAnn, kAnn, kBob, kBob, true, false, false, false, 0, 0, 0x0002,
       kDenied},
      {"Cid prints Ann's private item he is invited to", kAnn, kAnn, kCid, kCid, true, false, true, true, 0, 0, 0,
       private_text},
      {"Cid prints Ann's private item, not invited", kAnn, kAnn, kCid, kCid, true, false, false, true, 0, 0x0002, 0,
       kDenied},
      {"a guest without the appointments right", kAnn, kAnn, kAnn, kBob, false, true, false, false, 0x0004, 0, 0,
       kDenied},
      {"a guest with it, short descriptions", kAnn, kAnn, kAnn, kBob, false, true, false, false, 0x0012, 0, 0,
       blanked},
      {"a guest and a private text", kAnn, kAnn, kAnn, kBob, false, true, false, true, 0x0002, 0, 0, kDenied},
  };
  for (const auto& c : cases) {
    session.client.current_user = c.current;
    session.client.logon_user = c.logon;
    session.client.item_access_test = c.access_test;
    session.client.guest_access = c.guest_access;
    session.client.guest_rights = c.guest_rights;
    // The viewer comes first, then the person whose book it is. Both directions are written on
    // every pass, zeros too, because rights stored by one case would otherwise carry over into the
    // next.
    ASSERT_EQ(SET_ACCESS_RIGHTS(session, kBob, kAnn, c.ann_grants_bob), 1);
    ASSERT_EQ(SET_ACCESS_RIGHTS(session, kAnn, kBob, c.bob_grants_ann), 1);
    ItemRecord item = item_of(c.item_owner, c.cid_invited ? &with_cid : nullptr);
    EXPECT_EQ(shown(item, c.book, c.is_private ? private_text : open_text), c.expected) << c.what;
    EXPECT_EQ(result, c.expected == kDenied ? 0 : 1) << c.what;
    // Repeated under the settings of each case, refused ones included, because holiday mode
    // returns the text before any right is looked at. It is switched off again so that the next
    // case is judged by its rights.
    session.client.holiday_mode = true;
    EXPECT_EQ(shown(item, c.book, "Seen"), "Seen") << c.what;
    session.client.holiday_mode = false;
  }
  // A length of 0 returns before the client state is consulted, so the settings left by the last
  // case do not matter.
  EXPECT_EQ(GET_ITEM_SHOWN_TEXT(session, item_of(kAnn), kAnn, {}, 0), 0);
}

// A private invitation of Ann's in Bob's book is Bob's to see on screen but prints as refused from his book.
TEST_F(ShownText, APrivateInvitationPrintsRefusedFromTheGuestsBook) {
  // Bob is both current and logon user, so his own book is shown to himself; with the access test
  // off the text is returned without a look at its privacy.
  session.client.current_user = session.client.logon_user = kBob;
  const UserSet with_bob = set_of({kAnn, kBob});
  ItemRecord item = item_of(kAnn, &with_bob);
  EXPECT_EQ(shown(item, kBob, "*Surprise party"), "*Surprise party");
  // From here the access test applies. The item is Ann's while book and viewer are both Bob's, and
  // that combination refuses a private text even though he is among its guests.
  ItemAccessTestScope scope(session.client);
  EXPECT_EQ(shown(item, kBob, "*Surprise party"), kDenied);
}

TEST_F(ShownText, CanPrintItemForGuestsOrByTheOwnersGrant) {
  session.client.current_user = kBob;
  // The kind decides which bit counts: 0x0006 grants appointments and tasks but not e-notes, which
  // need 0x0008. An invitation is enough with no rights at all.
  const struct {
    int kind;
    bool bob_invited;
    std::uint16_t ann_grants_bob;
    int expected;
  } cases[] = {
      {kAppointments, true, 0, 1},      {kAppointments, false, 0x0002, 1}, {kAppointments, false, 0x0004, 0},
      {kTasks, false, 0x0004, 1},       {kENotes, false, 0x0006, 0},       {kENotes, false, 0x0008, 1},
  };
  // One item serves all cases, since CAN_PRINT_ITEM does not look at the record: the kind comes
  // from the client state and the guests from the set passed in.
  ItemRecord item = item_of(kAnn);
  for (const auto& c : cases) {
    session.client.item_kind = c.kind;
    ASSERT_EQ(SET_ACCESS_RIGHTS(session, kBob, kAnn, c.ann_grants_bob), 1);
    UserSet guests = c.bob_invited ? set_of({kAnn, kBob}) : set_of({kAnn});
    EXPECT_EQ(CAN_PRINT_ITEM(session, item, guests, kAnn), c.expected) << c.kind << " " << c.ann_grants_bob;
  }
}

}  // namespace
}  // namespace mrv

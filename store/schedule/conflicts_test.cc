/*
 * Tests the conflict check against real books in a fixture. ConflictWorld sets up users and a
 * pool, book() makes somebody busy, and the edited guests are written straight into the session
 * before CHECK_CONFLICTS is called. Warnings are answered from a queue filled beforehand, and the
 * recorded message events show who was named and with which text. With the queue empty, the tests
 * count on a warning being answered with Enter.
 */
#include "store/schedule/conflicts.h"

#include <gtest/gtest.h>

#include "store/books/book_writer.h"
#include "store/users/groups.h"
#include "store/base/texts.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"

namespace mrv {
namespace {

using testing::set_of;

// The owner (1, the current user), a person, a resource, the two members of a pool of people, an FYI guest
// and user 1200; an appointment at 10:00 for half an hour.
class ConflictWorld : public testing::BookFixture {
 public:
  // The numbers matter: users are tested in ascending order, which fixes the order of the expected
  // warnings, and 1200 covers the upper end of the user range.
  static constexpr int kOwner = 1, kPerson = 2, kResource = 3, kMember1 = 4, kMember2 = 5, kFyi = 6, kLast = 1200;

  ConflictWorld() {
    for (int user : {kOwner, kPerson, kResource, kMember1, kMember2, kFyi, kLast}) add_user(user, user == kResource);
    LOAD_GROUP_TABLE(session, kOwner);
    const UserSet members = set_of({kMember1, kMember2});
    // The pool's number is known only once the group is added, so the cases refer to it by a
    // placeholder.
    pool = ADD_GROUP(session, kOwner, "$POOL", kGroupDefined | kGroupPoolToggle, &members, {.personal = true});
  }
  // An empty body makes the fixture a concrete class, so a test can create it as a local object,
  // even several times.
  void TestBody() override {}

  // The user's item at the hour, in his book alone: with guests, their set is the slot's.
  ItemRecord book(int user, int hour, const UserSet* guests = nullptr) {
    // The guest flag is set only when a set is given, so the record and its slot agree.
    const ItemRecord r = testing::plain_record(
        session, {.owner = user, .date = kToday, .hour = hour, .quarters = 2,
                  .flags = static_cast<std::uint16_t>(guests ? kItemHasGuests : 0)});
    // The record as written is returned, because the tests of a change must pass the stored item
    // and not the one it was made from.
    return PUT_ITEM_IN_DAY(session, user, r, {.guests = guests}).written;
  }
  ItemRecord item() {
    // This item is only built, never put in a book, so a guest is busy only through what book()
    // stored.
    ItemRecord r = testing::make_slot(kOwner, kToday, 10, 0, 2).record;
    r.description_offset = 4;
    return r;
  }

  int pool = 0;
};

// One row of the table: who is busy, who is invited, the queued answers, and the result with the
// names expected in the warnings.
struct ConflictCase {
  const char* name;
  std::vector<int> busy;       // users with another item at 10:00
  std::vector<int> guests;     // the edited guests (the pool written as 0)
  std::vector<int> fyi;        // the edited FYI guests
  std::vector<int> keys;       // what the warnings are answered with
  int expected;
  // The pool is written as -1 here, unlike the 0 used in the guests.
  std::vector<int> warned;     // whom the warnings named, in order
  bool special_day = false;
  bool people_untested = false;
};

TEST(ConflictTest, EachGuestKindAndAnswerGivesItsResult) {
  using W = ConflictWorld;
  // In the answers 13 is Enter, 27 cancels and 0 is No. For "each busy person in turn", users 2
  // and 1200 are busy: the first 13 takes out user 2, the next search finds 1200, and the second
  // 13 lets the item go on after two warnings. "The owner himself" does not list the owner as a
  // guest, so his warning shows that the current user is added to the test.
  const ConflictCase cases[] = {
      {"all free", {}, {W::kPerson, W::kResource}, {}, {}, kConflictGoOn, {}},
      {"a busy person goes on with Enter", {W::kPerson}, {W::kPerson, W::kResource}, {}, {13}, kConflictGoOn,
       {W::kPerson}},
      {"a busy person cancelled", {W::kPerson}, {W::kPerson}, {}, {27}, kConflictCancelled, {W::kPerson}},
      {"a warning answered No", {W::kPerson}, {W::kPerson}, {}, {0}, kConflictNoKey, {W::kPerson}},
      {"a busy resource cancels even on Enter", {W::kResource}, {W::kPerson, W::kResource}, {}, {13},
       kConflictCancelled, {W::kResource}},
      {"resources are tested first", {W::kPerson, W::kResource}, {W::kPerson, W::kResource}, {}, {13},
       kConflictCancelled, {W::kResource}},
      {"each busy person in turn", {W::kPerson, W::kLast}, {W::kPerson, W::kLast}, {}, {13, 13}, kConflictGoOn,
       {W::kPerson, W::kLast}},
      {"user 1200 is tested", {W::kLast}, {W::kLast}, {}, {27}, kConflictCancelled, {W::kLast}},
      {"a pool with a free member", {W::kMember1}, {0}, {}, {}, kConflictGoOn, {}},
      {"a pool without one, Enter", {W::kMember1, W::kMember2}, {0}, {}, {13}, kConflictGoOn, {-1}},
      {"a pool without one, cancelled", {W::kMember1, W::kMember2}, {0}, {}, {27}, kConflictCancelled, {-1}},
      {"an FYI guest is not tested", {W::kFyi}, {W::kFyi}, {W::kFyi}, {}, kConflictGoOn, {}},
      {"the owner himself", {W::kOwner}, {W::kPerson}, {}, {13}, kConflictGoOn, {W::kOwner}},
      {"a special day never conflicts", {W::kPerson}, {W::kPerson}, {}, {}, kConflictGoOn, {}, true},
      {"people untested by the option", {W::kPerson}, {W::kPerson}, {}, {}, kConflictGoOn, {}, false, true},
      {"resources tested under the option", {W::kResource}, {W::kResource}, {}, {13}, kConflictCancelled,
       {W::kResource}, false, true},
  };
  for (const auto& c : cases) {
    // A new world for each row keeps books, unused answers and recorded messages from reaching the
    // next one.
    ConflictWorld w;
    for (int user : c.busy) w.book(user, 10);
    UserSet guests{};
    for (int g : c.guests) TOGGLE_BIT(guests.bits, g == 0 ? w.pool : g);
    w.session.edit.item.guests = guests;
    w.session.edit.info_guests = UserSet{};
    for (int f : c.fyi) TOGGLE_BIT(w.session.edit.info_guests.bits, f);
    // This sets the option bit that leaves people untested, or clears the whole word.
    w.session.directory.settings.options_a = c.people_untested ? 0x0400 : 0;
    for (int key : c.keys) w.ui.message_answers.push_back(key);
    ItemRecord item = w.item();
    if (c.special_day) {
      item.flags |= kItemDayMark;
      item.mark_kind = kMarkSpecialDay;
    }
    EXPECT_EQ(CHECK_CONFLICTS(w.session, item, {.is_new = true}), c.expected) << c.name;
    // The whole list is compared, so a row with no names also proves that no warning appeared. The
    // names carry the leading space of the message's second line.
    std::vector<std::string> warned, expected;
    for (const auto& e : w.ui.events)
      if (e.kind == "message") warned.push_back(e.second_line);
    for (int n : c.warned) expected.push_back(n == -1 ? " $POOL" : " USER " + std::to_string(n));
    EXPECT_EQ(warned, expected) << c.name;
    EXPECT_EQ(w.session.client.selected_date, testing::BookFixture::kToday) << c.name;  // put back
  }
}

TEST(ConflictTest, AResourceIsWarnedOfWithItsOwnText) {
  ConflictWorld w;
  w.book(ConflictWorld::kResource, 10);
  w.session.edit.item.guests = set_of({ConflictWorld::kResource});
  w.ui.message_answers.push_back(27);
  CHECK_CONFLICTS(w.session, w.item(), {.is_new = true});
  EXPECT_EQ(w.ui.last("message")->text, text_by_number(494));
  // The resource is still booked but no longer a guest, so the second warning can only be about
  // the person. The one queued answer is used up by then, and only the text is checked.
  w.book(ConflictWorld::kPerson, 10);
  w.session.edit.item.guests = set_of({ConflictWorld::kPerson});
  CHECK_CONFLICTS(w.session, w.item(), {.is_new = true});
  EXPECT_EQ(w.ui.last("message")->text, text_by_number(493));
}

TEST(ConflictTest, AChangeIsTestedWhenForcedAndIgnoresTheItemItself) {
  ConflictWorld w;
  const UserSet guests = set_of({ConflictWorld::kOwner, ConflictWorld::kPerson});
  ItemRecord own = w.book(ConflictWorld::kOwner, 10, &guests);
  // The same stored record goes into the guest's book, so both users hold a copy of one item.
  PUT_ITEM_IN_DAY(w.session, ConflictWorld::kPerson, own, {.guests = &guests});
  w.session.edit.item.guests = guests;
  EXPECT_EQ(CHECK_CONFLICTS(w.session, own), kConflictGoOn);  // a change alone is not tested
  EXPECT_EQ(CHECK_CONFLICTS(w.session, own, {.force = true}), kConflictGoOn);
  EXPECT_EQ(w.ui.count("message"), 0);  // both are busy only with the item being changed
  // A second item at the same hour means the person is no longer busy with the changed item alone,
  // so the warning appears and 27 cancels.
  w.book(ConflictWorld::kPerson, 10);
  w.ui.message_answers.push_back(27);
  EXPECT_EQ(CHECK_CONFLICTS(w.session, own, {.force = true}), kConflictCancelled);
  // Tested as new, the item's own copies are not excused, so the owner is warned of as well as the
  // person.
  EXPECT_EQ(CHECK_CONFLICTS(w.session, own, {.is_new = true}), kConflictGoOn);  // Enter this time
}

TEST(ConflictTest, EachAttendeesBookIsReadOnceHoweverManyAreBusy) {
  ConflictWorld w;
  UserSet guests{};
  for (int user = 10; user < 30; ++user) {
    w.add_user(user);
    TOGGLE_BIT(guests.bits, user);
    // The even numbers from 10 to 28 are busy, which gives the ten warnings expected below.
    if (user % 2 == 0) w.book(user, 10);
  }
  w.session.edit.item.guests = guests;
  // Taken after the bookings, so that only the opens made by the check are counted.
  const std::uint64_t before = w.session.book_stats.opens;
  // The people pass searches eleven times, once for each of the ten busy users and once more to
  // find nobody left. The opens stay within the bound only if the searches share their answers.
  EXPECT_EQ(CHECK_CONFLICTS(w.session, w.item(), {.is_new = true}), kConflictGoOn);
  EXPECT_EQ(w.ui.count("message"), 10);
  EXPECT_LE(w.session.book_stats.opens - before, 21u);  // the 20 attendees and the owner
}

}  // namespace
}  // namespace mrv

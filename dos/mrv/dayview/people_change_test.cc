// The people and resources keys: the question a forwarding guest is asked and what his answer does, the conflict
// test before any selection is saved, and a day mark's change carried to every day it covers.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dos/mrv/dayview/day_actions.h"
#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/ui/input/client_keys.h"
#include "store/base/kept_value.h"
#include "store/books/book_file.h"
#include "store/books/book_writer.h"
#include "store/items/next_day_copy.h"
#include "store/items/owner_changes.h"
#include "store/users/access_rights.h"

namespace mrv::dos::ui {
namespace {

using mrv::testing::make_date;

constexpr std::uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kF8 = 0x4200, kF9 = 0x4300, kKeyY = 0x1559,
                        kKeyN = 0x314E, kKeyI = 0x1749;

class PeopleKeys : public testing::DayViewTest {
 protected:
  PeopleKeys() {
    // The day view's own pickers add Eva; another owner's entry is picked through the engine's UI seam.
    client->day_view.pickers.select_item_guests = [this](Client&, const UserSet& guests, bool) {
      UserSet more = guests;
      TOGGLE_BIT(more.bits, eva);
      return std::optional<UserSet>(more);
    };
    client->day_view.pickers.select_group_members = client->day_view.pickers.select_item_guests;
  }
  // Carl, a guest of the entry, may change Anna's entries for her.
  void grant_carl() { ASSERT_EQ(SET_ACCESS_RIGHTS(inst.session, carl, anna, kRightCreateModify), 1); }
  // The view over the keys, whatever of them it left unread thrown away.
  void run_keys(std::initializer_list<std::uint16_t> keys, int kind) {
    run(keys, kind);
    FLUSH_CLIENT_KEYS(*client);
  }
  // The user's record of the owner's entry as stored now: a save gives every copy a new identity, so it is
  // found by the owner and serial the copies share.
  std::optional<ItemRecord> copy_of(int user, const ItemRecord& owners, int kind = kAppointments) {
    KeptValue<int> kept(inst.session.client.item_kind, kind);
    BookFile book(inst.session, user, kind, OpenOptions{.may_be_missing = true});
    return FIND_DAY_COPY(book, owners.date, owners.owner, owners.serial.get());
  }
  std::uint16_t answer_of(int user, const ItemRecord& owners, int kind = kAppointments) {
    const auto copy = copy_of(user, owners, kind);
    return copy ? copy->flags & (kItemAccepted | kItemDeclined) : 0xFFFF;
  }
};

// A case's name as the test's name.
template <typename Case>
std::string name_of_case(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// What the forwarder's copy shows afterwards: its answer as it was, accepted, declined, or kept (its answer
// as it was, its imported mark and its notice gone).
enum Outcome { kUnchanged, kAccepted, kDeclined, kKept };

struct InvolvementCase {
  const char* name;
  bool by_guest;         // Carl, a guest of Anna's entry, presses the key; else Anna on her own entry
  bool granted;          // Anna lets Carl change her entries
  int kind;              // appointments, tasks or e-notes
  bool information;      // Carl's copy is information only
  std::uint16_t flags;   // set on the presser's record: done
  std::uint16_t flags2;  // set on the presser's record: imported (only ever the user's own record)
  bool new_entries;      // the view lists the new entries only
  std::uint16_t key;     // F8 or F9
  std::uint16_t answer;  // typed after the key: the prompt's answer when it is asked, else a key the list ignores
  Outcome outcome;
};

class Involvement : public PeopleKeys, public ::testing::WithParamInterface<InvolvementCase> {};

TEST_P(Involvement, TheForwardingGuestIsAskedWhetherHeTakesPart) {
  const InvolvementCase& c = GetParam();
  Session& s = inst.session;
  const ItemRecord owners = c.information ? save(anna, c.kind, "Planning", kToday, 10, {carl}, 4, {carl})
                                          : save(anna, c.kind, "Planning", kToday, 10, {carl});
  const int me = c.by_guest ? carl : anna;
  if (c.flags != 0 || c.flags2 != 0) {
    ItemRecord mine = *copy_of(me, owners, c.kind);
    mine.flags |= c.flags;
    mine.flags2 |= c.flags2;
    s.client.item_kind = c.kind;
    ASSERT_TRUE(REWRITE_ITEM_HEADER(s, me, mine));
  }
  if (c.granted) grant_carl();
  log_on(me);
  s.day_list.task_range = true;
  const std::uint16_t before = answer_of(me, owners, c.kind);
  const int kind = c.new_entries ? c.kind | kNewItemsBit : c.kind;
  inst.ui.guest_selections.push_back(set_of({anna, carl, eva}));
  // Enter leaves the reply note out, the Escs leave whatever box and the view are left open.
  run_keys({c.key, c.answer, kEnter, kEsc, kEsc, kEsc}, kind);

  const std::optional<ItemRecord> mine = copy_of(me, owners, c.kind);
  ASSERT_TRUE(mine) << c.name;
  const std::uint16_t answer = mine->flags & (kItemAccepted | kItemDeclined);
  switch (c.outcome) {
    case kUnchanged: EXPECT_EQ(answer, before) << c.name; break;
    case kAccepted: EXPECT_EQ(answer, kItemAccepted) << c.name; break;
    case kDeclined: EXPECT_EQ(answer, kItemDeclined) << c.name; break;
    case kKept:
      EXPECT_EQ(answer, before) << c.name;
      EXPECT_FALSE(mine->flags2 & kItem2OriginatorOnly) << c.name;
      EXPECT_TRUE(notices(me, c.kind).empty()) << c.name;
      break;
  }
  // The save itself: Eva is invited whenever Anna's grant or ownership allowed it.
  EXPECT_EQ(copy_of(eva, owners, c.kind).has_value(), !c.by_guest || c.granted) << c.name;
}

constexpr std::uint16_t kImported = kItem2OriginatorOnly;

INSTANTIATE_TEST_SUITE_P(
    PeopleKeys, Involvement,
    ::testing::Values(
        InvolvementCase{"owner", false, false, kAppointments, false, 0, 0, false, kF8, kKeyI, kUnchanged},
        InvolvementCase{"owner imported", false, false, kAppointments, false, 0, kImported, false, kF8, kKeyI,
                        kUnchanged},
        InvolvementCase{"guest N", true, true, kAppointments, false, 0, 0, false, kF8, kKeyN, kDeclined},
        InvolvementCase{"guest Y", true, true, kAppointments, false, 0, 0, false, kF8, kKeyY, kAccepted},
        InvolvementCase{"guest I", true, true, kAppointments, false, 0, 0, false, kF8, kKeyI, kAccepted},
        InvolvementCase{"guest Enter", true, true, kAppointments, false, 0, 0, false, kF8, kEnter, kAccepted},
        InvolvementCase{"guest without grant", true, false, kAppointments, false, 0, 0, false, kF8, kKeyI,
                        kUnchanged},
        InvolvementCase{"guest F9", true, true, kAppointments, false, 0, 0, false, kF9, kKeyI, kUnchanged},
        InvolvementCase{"e-note", true, true, kENotes, false, 0, 0, false, kF8, kKeyI, kUnchanged},
        InvolvementCase{"information only", true, true, kAppointments, true, 0, 0, false, kF8, kKeyI, kUnchanged},
        InvolvementCase{"done task", true, true, kTasks, false, kItemDone, 0, false, kF8, kKeyI, kAccepted},
        InvolvementCase{"new entries Y", true, true, kAppointments, false, 0, 0, true, kF8, kKeyY, kAccepted},
        InvolvementCase{"new entries done task", true, true, kTasks, false, kItemDone, 0, true, kF8, kKeyI,
                        kKept}),
    name_of_case<InvolvementCase>);

TEST_F(PeopleKeys, TheNewEntryAnsweredAfterTheForwardLeavesTheList) {
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  grant_carl();
  log_on(carl);
  inst.ui.guest_selections.push_back(set_of({anna, carl, eva}));
  run_keys({kF8, kKeyY, kEnter, kEsc}, kAppointments | kNewItemsBit);
  EXPECT_TRUE(notices(carl, kAppointments).empty());
  ASSERT_TRUE(copy_of(anna, owners));
  EXPECT_EQ(copy_of(anna, owners)->accepted_or_note_length, 1);
}

TEST_F(PeopleKeys, TheAddedGuestFindsWhoForwardedAndTheOwnersRecordIsMarkedRead) {
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  grant_carl();
  log_on(carl);
  inst.ui.guest_selections.push_back(set_of({anna, carl, eva}));
  run_keys({kF8, kKeyN, kEnter, kEsc}, kAppointments);
  const std::optional<ItemRecord> evas = copy_of(eva, owners);
  ASSERT_TRUE(evas);
  EXPECT_NE(evas->accepted_or_note_length, 0);  // the forward line is her copy's note
  EXPECT_EQ(copy_of(anna, owners)->answer_requested(), 1);
}

// A guest whom the owner lets change nothing still sees who is invited, as the status line tells him to; the
// list takes no change and no refusal is shown.
TEST_F(PeopleKeys, AGuestWithoutTheOwnersGrantSeesThePeopleOnly) {
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  std::optional<bool> only;
  UserSet shown;
  client->day_view.pickers.select_item_guests = [&](Client&, const UserSet& guests, bool view_only) {
    only = view_only;
    shown = guests;
    UserSet more = guests;
    TOGGLE_BIT(more.bits, eva);
    return std::optional<UserSet>(more);
  };
  log_on(carl);
  run_keys({kF8, kEsc, kEsc}, kAppointments);
  ASSERT_TRUE(only.has_value()) << "the people list was not shown";
  EXPECT_TRUE(*only);
  EXPECT_TRUE(TEST_BIT(shown.bits, anna));
  EXPECT_TRUE(TEST_BIT(shown.bits, carl));
  EXPECT_EQ(inst.ui.last("message"), nullptr) << inst.ui.last("message")->text;
  EXPECT_FALSE(copy_of(eva, owners).has_value());
}

// The question as the guest sees it: the typist answers only once it stands on the screen.
TEST_F(PeopleKeys, TheQuestionStandsOnTheScreenUntilItIsAnswered) {
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  grant_carl();
  log_on(carl);
  inst.ui.guest_selections.push_back(set_of({anna, carl, eva}));
  std::vector<std::string> screen;
  std::thread typist([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (screen.empty() && std::chrono::steady_clock::now() < until) {
      std::vector<std::string> rows;
      for (int row = 0; row < 25; ++row) rows.push_back(row_text(row));
      for (const std::string& r : rows)
        if (r.find("Will YOU be involved as well? N/[Y]:") != std::string::npos) screen = rows;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    type({kKeyY, kEnter, kEsc});
  });
  run({kF8}, kAppointments);
  typist.join();
  FLUSH_CLIENT_KEYS(*client);
  ASSERT_FALSE(screen.empty());
  EXPECT_NE(screen[15].find("Planning"), std::string::npos) << screen[15];  // the entry's row stays in sight
  EXPECT_EQ(answer_of(carl, owners), kItemAccepted);
}

// Eva, or the room, is busy at 10:00 when Anna adds her to her own entry (or Carl to Anna's).
struct ConflictCase {
  const char* name;
  bool by_guest;
  bool room;     // the room is added and busy instead of Eva
  int key;       // the answer to the conflict warning
  bool saved;
};

class Conflicts : public PeopleKeys, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(Conflicts, ASelectionIsSavedOnlyPastTheConflictTest) {
  const ConflictCase& c = GetParam();
  const int busy = c.room ? room : eva;
  save(busy, kAppointments, "Elsewhere", kToday, 10);
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  grant_carl();
  client->day_view.pickers.select_item_guests = [&](Client&, const UserSet& guests, bool) {
    UserSet more = guests;
    TOGGLE_BIT(more.bits, busy);
    return std::optional<UserSet>(more);
  };
  inst.ui.guest_selections.push_back(set_of({anna, carl, busy}));
  inst.ui.message_answers.push_back(c.key);
  log_on(c.by_guest ? carl : anna);
  run_keys({kF8, kKeyI, kEnter, kEsc, kEsc}, kAppointments);
  const auto* warning = inst.ui.last("message");
  ASSERT_NE(warning, nullptr) << c.name;
  EXPECT_NE(warning->text.find(c.room ? "resources" : "guests"), std::string::npos) << warning->text;
  EXPECT_EQ(copy_of(busy, owners).has_value(), c.saved) << c.name;
  if (c.by_guest) {
    EXPECT_EQ(answer_of(carl, owners, kAppointments), c.saved ? kItemAccepted : 0) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(PeopleKeys, Conflicts,
                         ::testing::Values(ConflictCase{"refused", false, false, 27, false},
                                           ConflictCase{"passed with Enter", false, false, 13, true},
                                           ConflictCase{"a resource is always refused", false, true, 13, false},
                                           ConflictCase{"guest refused", true, false, 27, false},
                                           ConflictCase{"guest passed", true, false, 13, true}),
                         name_of_case<ConflictCase>);

TEST_F(PeopleKeys, ADayMarkTakesTheNewGuestOnEachDayItCovers) {
  Session& s = inst.session;
  const std::uint16_t serial = save_vacation(make_date(12, 3, 2025));
  s.edit.day_mark_kind = kMarkDayMark | kMarkVacation;  // the vacation view
  run_keys({kF8, kEsc}, kAppointments);
  s.edit.day_mark_kind = 0;
  s.client.item_kind = kAppointments;
  BookFile evas(s, eva, kAppointments);
  for (int day = 10; day <= 12; ++day)
    EXPECT_TRUE(FIND_DAY_COPY(evas, make_date(day, 3, 2025), anna, serial).has_value()) << day;
  EXPECT_FALSE(FIND_DAY_COPY(evas, make_date(13, 3, 2025), anna, serial).has_value());
}

TEST_F(PeopleKeys, F9OnAnotherOwnersEntryPicksFromTheResources) {
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  grant_carl();
  log_on(carl);
  inst.ui.guest_selections.push_back(set_of({anna, carl, room}));
  run_keys({kF9, kEsc, kEsc}, kAppointments);
  const ScriptedUi::Event* asked = inst.ui.last("select guests");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->second_line, "resources");
  (void)owners;
}

}  // namespace
}  // namespace mrv::dos::ui

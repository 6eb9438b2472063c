// The book-wide runs on a fixture of people, a resource and groups, checked by reading the books back.
#include "store/maintenance/book_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/base/bitmap.h"
#include "store/base/texts.h"
#include "store/books/book_writer.h"
#include "store/books/day_queries.h"
#include "store/dates/dates.h"
#include "store/items/add_item.h"
#include "store/items/save_item.h"
#include "store/users/accounts.h"
#include "store/users/groups.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

// Fixture for the runs: it saves items through the editor or puts marks straight into a book, and
// reads the stored guest sets back as sorted lists of numbers.
class BookRuns : public testing::GuestFixture {
 public:
  // A new appointment of the owner on the day with these guests; the owner's stored record.
  ItemRecord save_on(const DosDate& date, const UserSet& guests, const std::string& text) {
    edit_new(guests, {}, text);
    ItemRecord& r = session.edit.item.record;
    r.owner = session.client.current_user;
    // All three dates are set alike, so that the item lies on the wanted day whichever of them is
    // consulted.
    r.date = r.second_date = r.first_date = date;
    std::memcpy(r.layout_mark, "W1", 2);
    EXPECT_TRUE(SAVE_ITEM(session));
    // The record is fetched from the book again, because callers later use it to read and rewrite
    // the stored guests.
    FoundItem f = FIND_ITEM_IN_BOOK(session, r.owner, session.edit.item.record);
    EXPECT_TRUE(f.found);
    return f.record;
  }
  UserSet stored_guests(const ItemRecord& item) {
    // The raw read gives the set as stored in the book. A set that cannot be read comes back empty
    // and so fails any comparison with expected guests.
    GuestReadOptions raw;
    raw.raw = true;
    return READ_ITEM_GUESTS(session, item, raw).value_or(UserSet{});
  }
  std::vector<int> members(const UserSet& set) {
    std::vector<int> numbers;
    // The range reaches past the users into the group numbers, so a group left behind in a set
    // would show up in the comparison.
    for (int n = 1; n <= 1360; ++n)
      if (TEST_BIT(set.bits, n)) numbers.push_back(n);
    return numbers;
  }
  // A system-wide holiday mark of the owner on the day, in his book alone.
  void add_system_holiday(const DosDate& date, const std::string& text) {
    NewItem item;
    item.owner = kOwner;
    item.date = item.second_date = item.first_date = date;
    item.duration = 1;
    // Together with the private flag below, these are exactly the marks that
    // REMOVE_DUPLICATE_SYSTEM_ITEMS looks for; without one of them the run would pass the record
    // over.
    item.flags = kItemDayMark | kItemSystemWide | kItemAccepted;
    item.flags2 = kItem2Private;
    const auto bytes = testing::bytes_of(text);
    item.description = bytes;
    ASSERT_EQ(ADD_ITEM_TO_BOOK(session, item).status, AddStatus::kAdded);
  }
};

TEST_F(BookRuns, APurgeWithTheReleaseSwitchLeavesTheDaysFromTheDateOnWithoutBlocks) {
  save_on(march(6), set_of({kOwner, kAnn}), "Stays");
  save_on(march(7), set_of({kOwner, kAnn}), "Goes");
  save_on(march(12), set_of({kOwner}), "Goes too");
  PURGE_USER_ITEMS(session, kOwner, march(7), GET_RANGE_END(session.range), true);
  EXPECT_EQ(day_slots(kOwner, march(6)).size(), 1u);
  // Having no block is more than having no items: it shows that the release switch gave the
  // emptied days back.
  for (int d : {7, 12}) EXPECT_EQ(GET_DAY_BLOCK(session, kOwner, day_of(march(d))), kNoBlock) << d;
  // The owner's removal withdrew the guest's copy and left her its cancellation notice, a record of her own.
  const std::vector<ItemSlot> left = day_slots(kAnn, march(7));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].record.owner, kAnn);
  EXPECT_EQ(day_slots(kAnn, march(6)).size(), 1u);
  EXPECT_EQ(session.client.current_user, kOwner);
}

TEST_F(BookRuns, DeactivatingAUserPurgesHisItemsFromTheSelectedDateThroughTheHook) {
  session.client.current_user = kAnn;
  save_on(march(5), set_of({kAnn}), "Before");
  save_on(march(9), set_of({kAnn}), "After");
  session.client.current_user = kOwner;
  // The hook purges from the selected date on, so with 6 March selected the item of the 5th
  // survives and that of the 9th goes. The owner is the current user here, yet it is Ann's book
  // that must be purged.
  session.client.selected_date = march(6);
  ASSERT_EQ(TOGGLE_USER_INACTIVE(session, kAnn), 1);
  EXPECT_EQ(day_slots(kAnn, march(5)).size(), 1u);
  EXPECT_EQ(GET_DAY_BLOCK(session, kAnn, day_of(march(9))), kNoBlock);
}

TEST_F(BookRuns, ReplacingAGuestNeedsF3AndChangesOnlyTheItemsHeWasAGuestOf) {
  const ItemRecord with_ann = save_on(march(6), set_of({kOwner, kAnn}), "With Ann");
  const ItemRecord without = save_on(march(6), set_of({kOwner, kBob}), "With Bob");
  // The data files are compared as a whole, so a declined question must not have written anywhere,
  // not just left the guests alone.
  const auto before = snapshot(inst.data);
  ui.message_answers = {kKeyOk};  // what the Windows message dialog answers
  EXPECT_EQ(REPLACE_GUEST_IN_ITEMS(session, kAnn, kCid, march(1), march(31)), 0);
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
  // The warning names both users by number, the old one first: Ann is 4 and Cid is 10.
  EXPECT_EQ(ui.last("message")->text, std::string(text_by_number(315)) + "4" + std::string(text_by_number(316)) + "10");
  ui.message_answers = {kConfirmKey};
  // Two items lie on the day, but Ann is a guest of only one, so the count is 1 and Bob's item
  // keeps its guests.
  EXPECT_EQ(REPLACE_GUEST_IN_ITEMS(session, kAnn, kCid, march(1), march(31)), 1);
  EXPECT_EQ(members(stored_guests(with_ann)), (std::vector<int>{kOwner, kCid}));
  EXPECT_EQ(members(stored_guests(without)), (std::vector<int>{kOwner, kBob}));
  EXPECT_EQ(day_slots(kAnn).size(), 2u - 1u);  // the guests' own copies are left as they are
}

TEST_F(BookRuns, TheUnattendedReplacementWalksEveryUsersBooksWithoutAsking) {
  const ItemRecord owners = save_on(march(6), set_of({kOwner, kAnn}), "Owner's");
  session.client.current_user = kBob;
  const ItemRecord bobs = save_on(march(9), set_of({kBob, kAnn}), "Bob's");
  ItemRecord task;
  {
    // The scope switches the fixture to the task book for this one save, so that the run has to
    // visit a second kind of book.
    ItemKindScope tasks(session.client, kTasks);
    task = save_on(march(10), set_of({kBob, kAnn}), "Bob's task");
  }
  session.client.current_user = kOwner;
  // One for each item saved: two appointments of different owners and a task. The copies held by
  // guests do not add to the count.
  EXPECT_EQ(REPLACE_GUEST_IN_ALL_BOOKS(session, kAnn, kCid), 3);
  EXPECT_FALSE(ui.last("message"));
  for (const ItemRecord& r : {owners, bobs})
    EXPECT_EQ(members(stored_guests(r)), (std::vector<int>{r.owner, kCid})) << r.owner;
  // Reading the guests depends on the current item kind, so the task's set has to be read with
  // tasks selected.
  ItemKindScope tasks(session.client, kTasks);
  EXPECT_EQ(members(stored_guests(task)), (std::vector<int>{kBob, kCid}));
  EXPECT_EQ(session.client.current_user, kOwner);
}

TEST_F(BookRuns, DissolvingAGroupPutsItsMembersInAndAResourceGroupIsOnlyTakenOut) {
  const UserSet kit_members = set_of({kRoom});
  // The room is the only member of this resource group, which has no pool flag; the room must
  // therefore be missing from the expected guests once the group is dissolved.
  const int kit = ADD_GROUP(session, kOwner, "$KIT", kGroupSystemWide | kGroupResources, &kit_members);
  ItemRecord item = save_on(march(6), set_of({kOwner, kCid}), "Team");
  ItemRecord other = save_on(march(7), set_of({kOwner, kCid}), "Kit");
  struct Case {
    ItemRecord* record;
    int group;
    std::vector<int> after;
  };
  // The first case expects Ann and Bob, the group's members, beside the guests already there; the
  // second ends with the guests it began with.
  for (const Case& c : {Case{&item, group, {kOwner, kAnn, kBob, kCid}}, Case{&other, kit, {kOwner, kCid}}}) {
    UserSet with_group = stored_guests(*c.record);
    // The group's bit is written straight into the stored set, so that the run meets a group that
    // has not yet been expanded.
    TOGGLE_BIT(with_group.bits, c.group);
    RewriteOptions options;
    ASSERT_TRUE(REWRITE_ITEM(session, kOwner, *c.record, &with_group, options));
    ASSERT_EQ(DISSOLVE_GROUP_IN_ITEMS(session, c.group, march(1), march(31)), 1) << c.group;
    EXPECT_EQ(members(stored_guests(*c.record)), c.after) << c.group;
  }
  // Under guest access the run must answer 0 and show the refusal text before it looks at any
  // group or day.
  session.client.guest_access = true;
  EXPECT_EQ(DISSOLVE_GROUP_IN_ITEMS(session, group, march(1), march(31)), 0);
  EXPECT_EQ(ui.last("message")->text, text_by_number(154));
}

TEST_F(BookRuns, DuplicatedSystemHolidaysAreThinnedToOneOrRemoved) {
  struct Case {
    int batch_mode;
    std::size_t left;
  };
  // Mode 514 keeps one of the three marks and 513, like any other mode, keeps none. The ordinary
  // appointment survives both, hence the total of one more than the marks left.
  for (const Case& c : {Case{kKeepFirstDuplicate, 1}, Case{513, 0}}) {
    for (int i = 0; i < 3; ++i) add_system_holiday(march(10), "Holiday");
    save_on(march(10), set_of({kOwner}), "Ordinary");
    REMOVE_DUPLICATE_SYSTEM_ITEMS(session, c.batch_mode);
    std::size_t marks = 0;
    for (const ItemSlot& s : day_slots(kOwner, march(10))) marks += (s.record.flags & kItemSystemWide) ? 1 : 0;
    EXPECT_EQ(marks, c.left) << c.batch_mode;
    EXPECT_EQ(day_slots(kOwner, march(10)).size(), c.left + 1) << c.batch_mode;
    EXPECT_EQ(session.client.current_user, kOwner);
    // Clears 10 March for the next case, which would otherwise start with the leftover mark and
    // appointment. The end date is not included, so 11 March stands for a purge of the 10th alone.
    PURGE_USER_ITEMS(session, kOwner, march(10), march(11));
  }
}

// Every run walks on past New Year: a booked 31 December is no end of the book.
class AcrossNewYear : public BookRuns {
 public:
  static DosDate dec(int day) { return testing::make_date(day, 12, 2025); }
  static DosDate jan(int day) { return testing::make_date(day, 1, 2026); }
};

TEST_F(AcrossNewYear, ThePurgeGoesOnIntoTheNewYearAndStopsTheDayBeforeItsEnd) {
  save_on(dec(28), set_of({kOwner}), "Before");
  // The dates cover the last day of the old year, two days inside the range and the end date
  // itself, which must keep its item.
  for (const DosDate& d : {dec(31), jan(5), jan(9), jan(10)}) save_on(d, set_of({kOwner, kAnn}), "Item");
  PURGE_USER_ITEMS(session, kOwner, dec(29), jan(10));
  EXPECT_EQ(day_slots(kOwner, dec(28)).size(), 1u);
  for (const DosDate& d : {dec(31), jan(5), jan(9)}) EXPECT_EQ(day_slots(kOwner, d).size(), 0u) << d.day;
  EXPECT_EQ(day_slots(kOwner, jan(10)).size(), 1u) << "the end date itself stays";
}

TEST_F(AcrossNewYear, GuestReplacementAndGroupDissolutionChangeTheNewYearsItemsToo) {
  const ItemRecord december = save_on(dec(31), set_of({kOwner, kAnn}), "December");
  const ItemRecord january = save_on(jan(3), set_of({kOwner, kAnn}), "January");
  ui.message_answers = {kConfirmKey};
  // One record on each side of New Year; a walk that stopped at 31 December would return 1.
  EXPECT_EQ(REPLACE_GUEST_IN_ITEMS(session, kAnn, kCid, dec(1), jan(31)), 2);
  for (const ItemRecord& r : {december, january})
    EXPECT_EQ(members(stored_guests(r)), (std::vector<int>{kOwner, kCid})) << r.date.month;
  for (ItemRecord r : {december, january}) {
    // The set now holds the owner and Cid, since Ann was replaced above. Adding the group and
    // dissolving it brings her back as a member, together with Bob.
    UserSet with_group = stored_guests(r);
    TOGGLE_BIT(with_group.bits, group);
    ASSERT_TRUE(REWRITE_ITEM(session, kOwner, r, &with_group, RewriteOptions{}));
  }
  EXPECT_EQ(DISSOLVE_GROUP_IN_ITEMS(session, group, dec(1), jan(31)), 2);
  for (const ItemRecord& r : {december, january})
    EXPECT_EQ(members(stored_guests(r)), (std::vector<int>{kOwner, kAnn, kBob, kCid})) << r.date.month;
}

TEST_F(AcrossNewYear, DuplicatedHolidaysAreRemovedOnBothSidesOfIt) {
  for (const DosDate& d : {dec(31), jan(2)})
    for (int i = 0; i < 2; ++i) add_system_holiday(d, "Holiday");
  REMOVE_DUPLICATE_SYSTEM_ITEMS(session, kKeepFirstDuplicate);
  // Each day keeps its own first mark, so two marks on each of two days leave one on each, not one
  // in all.
  for (const DosDate& d : {dec(31), jan(2)}) EXPECT_EQ(day_slots(kOwner, d).size(), 1u) << d.month;
}

TEST_F(BookRuns, SkewingWithoutKindsMovesTheAppointmentBookOnly) {
  save_on(march(10), set_of({kOwner}), "Moves");
  session.client.item_kind = kTasks;
  save_on(march(10), set_of({kOwner}), "Stays");
  session.client.item_kind = kAppointments;
  // A positive number moves days earlier: with 2, the item of 10 March must be found on the 8th,
  // while the task book still has its block on the 10th.
  EXPECT_EQ(SKEW_USER_DATES(session, kOwner, march(1), 2), SkewResult::kMoved);
  EXPECT_EQ(GET_DAY_BLOCK(session, kOwner, day_of(march(10))), kNoBlock);
  EXPECT_NE(GET_DAY_BLOCK(session, kOwner, day_of(march(8))), kNoBlock);
  session.client.item_kind = kTasks;
  EXPECT_NE(GET_DAY_BLOCK(session, kOwner, day_of(march(10))), kNoBlock);
  // The two refusals are told apart: 99 is a number nobody uses, while Bob exists but has just
  // been made inactive.
  EXPECT_EQ(SKEW_USER_DATES(session, 99, march(1), 2), SkewResult::kNotInUse);
  ASSERT_EQ(TOGGLE_USER_INACTIVE(session, kBob, false), 1);
  EXPECT_EQ(SKEW_USER_DATES(session, kBob, march(1), 2), SkewResult::kInactive);
}

}  // namespace
}  // namespace mrv

/*
 * Runs DELETE_ITEM_CHECKED against a saved series of five copies, held by an owner, guests and a
 * room, and against day marks. Single tests cover the refusals, the notice and the marks, while
 * the DeleteScenario table covers owner and guest deletes with their questions. The tests save
 * their data, open a record as some user, delete it and read the books back. The fixture's ui logs
 * messages in events and takes replies from message_answers, so replies have to be queued before
 * the call.
 */
#include "store/edit/delete_checked.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "store/edit/series_fixture.h"
#include "store/items/owner_changes.h"
#include "store/marks/day_marks.h"
#include "store/users/access_rights.h"

namespace mrv {
namespace {

using testing::set_of;

class DeleteChecked : public testing::SeriesFixture {
 public:
  int asked(std::string_view text) const {
    int n = 0;
    for (const auto& e : ui.events)
      if (e.kind == "message" && e.text == text) ++n;
    return n;
  }
};

// asked() compares whole strings, so the blank at the end of kConfirm has to stay.
constexpr std::string_view kAffect = "Affect repeated copies?";
constexpr std::string_view kConfirm = "Attention: You are about to delete the selected entry. ";

// One row holds who deletes which copy with what answers, then the state expected afterwards. In
// the book strings place n is copy n, 1 for present and 0 for gone; in declines a dash stands for
// a copy the owner no longer holds.
struct Scenario {
  const char* name;
  int who;                  // the user who deletes his copy
  int copy;                 // 1 to 5
  bool ask;                 // the view confirms first (answered with Enter)
  bool with_copies;
  std::optional<int> affect;  // the answer at "Affect repeated copies?"; none: not asked
  int result;
  const char* owner_holds;  // the copies left in each book
  const char* ann_holds;
  const char* bob_holds;
  const char* room_holds;
  int notices_each;         // cancellation notices in Ann's and in Bob's book
  std::size_t ann_activity; // the nodes of Ann's activity list: her copies' and her notices'
  std::size_t owner_activity;  // the owner's: a decline notice for each copy a guest declined
  const char* declines;     // the owner's declined count of each copy
};

// The first call has every right except deletion and the second has only that one, so the outcome
// rests on a single bit. The first call also passes ask as true, yet ends with the refusal, since
// the right is tested before the question.
TEST_F(DeleteChecked, AGuestPasswordWithoutTheDeleteRightChangesNothing) {
  save_series();
  ItemRecord* copy = open_copy(kOwner, 2);
  ASSERT_NE(copy, nullptr);
  session.client.guest_access = true;
  session.client.guest_rights = 0xFFFF & ~kRightDelete;
  // Taken just before the refused call, so that any write to the data by that call shows up as a
  // difference.
  const auto before = snapshot(inst.data);
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, *copy, true, true), kNothingDeleted);
  EXPECT_EQ(ui.count("beep"), 1);
  EXPECT_EQ(ui.last("message")->text, "SORRY: Insufficient security privileges. ");
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
  session.client.guest_rights = kRightDelete;
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, *copy, false, false), kItemDeleted1);
}

// Only kKeyOk confirms; any other key ends the call before the lock test and the removal.
TEST_F(DeleteChecked, AnAnswerOtherThanEnterAtTheConfirmationKeepsTheItem) {
  save_series();
  ItemRecord* copy = open_copy(kOwner, 2);
  ASSERT_NE(copy, nullptr);
  ui.message_answers = {kKeyCancel};
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, *copy, true, true), kNothingDeleted);
  EXPECT_EQ(copies_held(kOwner), "11111");
}

// The owner's delete of copy 2 leaves a notice in Ann's book. She deletes that notice with ask and
// with_copies both true, and still no message may appear.
TEST_F(DeleteChecked, ACancellationNoticeGoesWithoutTheQuestion) {
  save_series();
  ItemRecord* copy = open_copy(kOwner, 2);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(DELETE_ITEM_CHECKED(session, *copy, false, false), kItemDeleted1);
  session.client.current_user = kAnn;
  session.day_list.single_day_load = true;
  LOAD_CURRENT_DAY_LIST(session, copy_date(2));
  ItemRecord* notice = nullptr;
  for (int i = 0; i < session.day_list.current.size(); ++i)
    if (session.day_list.current[i].flags & kItemNotice) notice = &session.day_list.current[i];
  ASSERT_NE(notice, nullptr);
  // Clears the events of the setup, so that the count below belongs to the second delete alone.
  ui.events.clear();
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, *notice, true, true), kItemDeleted1);
  EXPECT_EQ(ui.count("message"), 0);
  EXPECT_EQ(notices(kAnn), 0);
}

// The mark runs from the 12th to the 14th, so saving it returns 3. It is opened on the 13th, in
// the middle, and deleting it from there has to clear all three days.
TEST_F(DeleteChecked, ASystemWideMarkIsTheManagersAndAnOwnMarkGoesOverItsRange) {
  const std::vector<std::uint8_t> text = testing::bytes_of("Offsite");
  NewDayMark m;
  m.owner = kOwner;
  m.first = march(12);
  m.last = march(14);
  m.kind = kMarkVacation;
  m.description = text;
  ASSERT_EQ(save_day_mark(session, m), 3);
  session.client.current_user = kOwner;
  session.day_list.single_day_load = true;
  LOAD_CURRENT_DAY_LIST(session, march(13));
  ASSERT_EQ(session.day_list.current.size(), 1);
  ItemRecord mark = session.day_list.current[0];
  // Only this copy in memory gets the flag; the stored mark stays an ordinary one for the second
  // delete.
  ItemRecord system_wide = mark;
  system_wide.flags |= kItemSystemWide;
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, system_wide, true, true), kNothingDeleted);
  EXPECT_EQ(ui.last("message")->text, "SYSTEM-WIDE entries can only be altered by SYSMANAGER ");
  // Starting from 0 lets the last check show that the call put the old value back and did not
  // leave the mark's own kind behind.
  session.edit.day_mark_kind = 0;
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, mark, true, true), kItemDeleted1);
  for (int day : {12, 13, 14}) EXPECT_TRUE(day_slots(kOwner, march(day)).empty()) << day;
  EXPECT_EQ(session.edit.day_mark_kind, 0);
}

// Ann's record serves for both deletes. Outside holiday mode it is refused; in holiday mode it
// clears both days from all five books, although only her copy was passed.
TEST_F(DeleteChecked, TheManagersSystemWideMarkGoesFromEveryBook) {
  const std::vector<std::uint8_t> text = testing::bytes_of("Founders day");
  NewDayMark m;
  m.owner = kOwner;
  m.first = march(12);
  m.last = march(13);
  m.kind = kMarkDayMark;
  m.system_wide = true;
  EXPECT_EQ(save_day_mark(session, m), 0);  // only in holiday mode
  session.client.holiday_mode = true;
  session.client.manager_proved = true;
  m.description = text;
  ASSERT_EQ(save_day_mark(session, m), 2 * 5);  // two days of the five people; the room has none
  for (int user : {kOwner, kAnn, kBob, kCid, kFyi}) {
    for (int day : {12, 13}) {
      const auto slots = day_slots(user, march(day));
      ASSERT_EQ(slots.size(), 1u) << user << " " << day;
      // Each copy is owned by the person whose book it is in, not by whoever saved the mark.
      EXPECT_EQ(slots[0].record.owner, user);
      EXPECT_TRUE(slots[0].record.flags & kItemSystemWide);
    }
  }
  EXPECT_TRUE(day_slots(kRoom, march(12)).empty());

  session.client.holiday_mode = false;
  session.client.current_user = kAnn;
  session.day_list.single_day_load = true;
  LOAD_CURRENT_DAY_LIST(session, march(13));
  ASSERT_EQ(session.day_list.current.size(), 1);
  ItemRecord mark = session.day_list.current[0];
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, mark, false, false), kNothingDeleted);
  EXPECT_EQ(ui.last("message")->text, "SYSTEM-WIDE entries can only be altered by SYSMANAGER ");
  session.client.holiday_mode = true;
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, mark, false, false), kItemDeleted1);
  for (int user : {kOwner, kAnn, kBob, kCid, kFyi})
    for (int day : {12, 13}) EXPECT_TRUE(day_slots(user, march(day)).empty()) << user << " " << day;
}

// gtest finds this overload by argument lookup and prints the row's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

class DeleteScenario : public DeleteChecked, public ::testing::WithParamInterface<Scenario> {};

TEST_P(DeleteScenario, ResultBooksNoticesAndCounters) {
  const Scenario& s = GetParam();
  save_series();
  ui.events.clear();
  // Replies are used up in the order of the questions: the confirmation first, then the one about
  // the copies.
  if (s.ask) ui.message_answers.push_back(kKeyOk);
  if (s.affect) ui.message_answers.push_back(*s.affect);
  ItemRecord* copy = open_copy(s.who, s.copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, *copy, s.ask, s.with_copies), s.result);
  EXPECT_EQ(asked(kConfirm), s.ask ? 1 : 0);
  EXPECT_EQ(asked(kAffect), s.affect ? 1 : 0);
  // A reply left over would mean that a question the row expects was not put.
  EXPECT_TRUE(ui.message_answers.empty());
  EXPECT_EQ(copies_held(kOwner), s.owner_holds);
  EXPECT_EQ(copies_held(kAnn), s.ann_holds);
  EXPECT_EQ(copies_held(kBob), s.bob_holds);
  EXPECT_EQ(copies_held(kRoom), s.room_holds);
  EXPECT_EQ(notices(kAnn, "CANCELLED: "), s.notices_each);
  EXPECT_EQ(notices(kBob, "CANCELLED: "), s.notices_each);
  EXPECT_EQ(notices(kRoom), 0);
  EXPECT_EQ(activity_of(kAnn).size(), s.ann_activity);
  EXPECT_EQ(activity_of(kOwner).size(), s.owner_activity);
  EXPECT_EQ(owner_declines(), s.declines);
}

// Deleting from the daily view (no confirmation) or the list view (confirmed with Enter).
constexpr int kOwner = DeleteChecked::kOwner, kAnn = DeleteChecked::kAnn;
// In OwnerMiddleCopyEnter copies 3 to 5 go from each book and Ann gets 3 notices, so her activity
// list has 2 + 3 = 5 nodes. With No only copy 3 goes, which gives 4 + 1 = 5 again, and the result
// is still 2. When Ann deletes from copy 3 on, only her copies go: she keeps 2 nodes, the owner
// gets 3 decline notices and the counts become 00111. Copy 5 has no later copy, so its row expects
// no question.
const Scenario kScenarios[] = {
    {"OwnerMiddleCopyEnter", kOwner, 3, false, true, kKeyOk, 2, "11000", "11000", "11000", "11000", 3, 5, 0, "00---"},
    {"OwnerMiddleCopyNo", kOwner, 3, false, true, kKeyNo, 2, "11011", "11011", "11011", "11011", 1, 5, 0, "00-00"},
    {"OwnerMiddleCopyAlone", kOwner, 3, true, false, std::nullopt, 1, "11011", "11011", "11011", "11011", 1, 5, 0,
     "00-00"},
    {"OwnerLastCopyNoQuestion", kOwner, 5, false, true, std::nullopt, 2, "11110", "11110", "11110", "11110", 1, 5, 0,
     "0000-"},
    {"OwnerFirstCopyEnter", kOwner, 1, true, true, kKeyOk, 2, "00000", "00000", "00000", "00000", 5, 5, 0, "-----"},
    {"GuestMiddleCopyEnter", kAnn, 3, false, true, kKeyOk, 2, "11111", "11000", "11111", "11111", 0, 2, 3, "00111"},
    {"GuestMiddleCopyNo", kAnn, 3, false, true, kKeyNo, 2, "11111", "11011", "11111", "11111", 0, 4, 1, "00100"},
    {"GuestFirstCopyAlone", kAnn, 1, true, false, std::nullopt, 1, "11111", "01111", "11111", "11111", 0, 4, 1,
     "10000"},
};
// gtest accepts only letters, digits and underscores in these names and needs them unique, so a
// new row's name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Table, DeleteScenario, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mrv

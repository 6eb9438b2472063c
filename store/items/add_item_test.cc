// ADD_ITEM_TO_BOOK refuses an appointment of no length or longer than its day, and names the owner whose full day
// refused the item.
#include "store/items/add_item.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/book_fixture.h"

namespace mrv {
namespace {

// One owner in a fixture book; add() sets the session's item kind, because ADD_ITEM_TO_BOOK reads
// it from there.
class AddItem : public testing::BookFixture {
 public:
  AddItem() { add_user(kOwner); }

  // The start hour wraps at 24 while the text keeps the whole number: hour 47 starts at 23 with
  // the text "item 47".
  AddResult add(int kind, int hour, int quarters) {
    session.client.item_kind = kind;
    NewItem n;
    n.owner = kOwner;
    n.date = n.second_date = n.first_date = kToday;
    n.start_hour = static_cast<std::uint8_t>(hour % 24);
    n.duration = quarters;
    const std::string text = "item " + std::to_string(hour);
    n.description = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    return ADD_ITEM_TO_BOOK(session, n);
  }

  static constexpr int kOwner = 3;
};

// 96 and 97 stand on either side of the upper limit, 1 and 0 on either side of the lower; the task
// of length 0 shows that the limits do not reach tasks.
TEST_F(AddItem, AnAppointmentMustLastOneToNinetySixQuarterHours) {
  const struct {
    int kind;
    int quarters;
    AddStatus status;
  } cases[] = {
      {kAppointments, 0, AddStatus::kBadDuration},  {kAppointments, 97, AddStatus::kBadDuration},
      {kAppointments, 200, AddStatus::kBadDuration}, {kAppointments, 96, AddStatus::kAdded},
      {kAppointments, 1, AddStatus::kAdded},         {kTasks, 0, AddStatus::kAdded},
  };
  int hour = 9;
  for (const auto& c : cases) EXPECT_EQ(add(c.kind, hour++, c.quarters).status, c.status) << c.kind << ' ' << c.quarters;
}

// Every add that fills the day is asserted, so the refused one is the first beyond kMaxDayItems.
TEST_F(AddItem, AFullDayIsRefusedInTheOwnersName) {
  for (int i = 0; i < kMaxDayItems; ++i) ASSERT_EQ(add(kAppointments, i, 2).status, AddStatus::kAdded) << i;
  const AddResult refused = add(kAppointments, 47, 2);
  EXPECT_EQ(refused.status, AddStatus::kDayFull);
  EXPECT_EQ(refused.position, -1);
  EXPECT_EQ(refused.full_user, kOwner);
}

}  // namespace
}  // namespace mrv

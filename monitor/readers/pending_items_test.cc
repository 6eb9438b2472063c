/*
 * Posts invitations from one user to another and reads them back as pager texts. The fixture
 * builds a small installation with two users, and next_pending_item is then called repeatedly on
 * the invited user's file. State carries over between calls through the mark in that file, so the
 * order of the calls matters.
 */
#include <gtest/gtest.h>

#include "monitor/readers/pending_items.h"
#include "store/books/text_heap.h"
#include "store/users/activity_queue.h"
#include "tests/installation.h"

namespace mrv::monitor {
namespace {

using mrv::testing::Installation;

class PendingItems : public ::testing::Test {
 protected:
  Installation inst;
  int anna = inst.add("Anna Berg");  // the current user, who invites
  int carl = inst.add("Carl Dahl");
  MonitorFiles files{inst.session, [] { return std::int64_t{0}; }};

  // Stores the text in the inviter's heap first, because the item needs the resulting offset. A
  // failed ASSERT here leaves just this helper, and the test body goes on.
  void invite(std::string_view description, std::uint8_t day) {
    std::vector<std::uint8_t> text(description.begin(), description.end());
    auto offset = STORE_TEXT(inst.session, anna, text);
    ASSERT_TRUE(offset);
    ItemRecord item{};
    item.owner = static_cast<std::uint16_t>(anna);
    item.date = DosDate{day, 4, 2025};
    item.start_hour = 9;
    item.duration = 4;
    item.description_offset = *offset;
    ASSERT_NE(POST_ACTIVITY(inst.session, carl, item, 0, 0), 0u);
  }
};

TEST_F(PendingItems, EachItemIsPagedOnceInListOrder) {
  invite("Budget review with the whole team", 5);
  invite("Lunch", 6);
  auto first = next_pending_item(files, carl, PendingKind::kAppointment);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->starts_with("Anna Berg 5 Apr 25 ")) << *first;
  // The description has 33 characters and an appointment shows 30, so "team" is cut to "t".
  EXPECT_TRUE(first->ends_with(" Budget review with the whole t")) << *first;  // 30 characters
  auto second = next_pending_item(files, carl, PendingKind::kAppointment);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->ends_with(" Lunch")) << *second;
  // Both nodes now carry the mark, so the walk reaches the end of the list and finds nothing.
  EXPECT_FALSE(next_pending_item(files, carl, PendingKind::kAppointment));
  EXPECT_FALSE(next_pending_item(files, carl, PendingKind::kTask));
}

}  // namespace
}  // namespace mrv::monitor

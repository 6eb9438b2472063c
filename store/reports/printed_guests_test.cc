#include "store/reports/printed_guests.h"

#include <gtest/gtest.h>

#include "store/answers/task_done.h"
#include "store/exchange/exchange_fixture.h"
#include "store/users/access_rights.h"

namespace mrv {
namespace {

using Names = std::vector<std::string>;

// The owner's appointment with Ann, Bob, the room and an information copy for the FYI guest, and two people of
// another server.
class PrintedGuests : public testing::ExchangeFixture {
 public:
  ItemRecord invite() {
    OPEN_GUEST_INDEX(session);
    for (const char* name : {"ZOE FAR", "ABE FAR"}) ADD_DIR_GUEST_TO_INDEX(session, remote(name));
    edit_new(testing::set_of({kOwner, kAnn, kBob, kRoom, kFyi}), testing::set_of({kFyi}), "Review");
    EXPECT_TRUE(SAVE_ITEM(session));
    DISCARD_GUEST_INDEX(session);
    return copy_of(kOwner);
  }
  void decline(int user) {
    ItemRecord copy = copy_of(user);
    copy.flags |= kItemDeclined;
    ASSERT_TRUE(REWRITE_ITEM_HEADER(session, user, copy));
  }
};

TEST_F(PrintedGuests, PeopleWithTheirCopyResourcesAndTheRemoteListInNameOrder) {
  const ItemRecord item = invite();
  mrv::PrintedGuests lists = printed_guest_lists(session, item);
  EXPECT_EQ(lists.people, (Names{"USER 4", "USER 5"})) << "neither the viewer nor an information copy's holder";
  EXPECT_EQ(lists.resources, (Names{"USER 6"}));
  EXPECT_EQ(lists.remote, (Names{"ABE FAR", "ZOE FAR"}));

  // Who declined is not listed; the owner always is.
  decline(kBob);
  session.client.current_user = kAnn;
  lists = printed_guest_lists(session, item);
  EXPECT_EQ(lists.people, (Names{"USER 3"}));
  EXPECT_EQ(lists.remote, (Names{"ABE FAR", "ZOE FAR"})) << "a guest's view reads the owner's list";

  // A guest log-on that sees only the beginnings of texts gets no lists at all.
  session.client.guest_access = true;
  session.client.guest_rights = kRightAppointments | kRightShortDescriptions;
  EXPECT_TRUE(printed_guest_lists(session, item).empty());
}

TEST(TaskReportDate, ADoneTaskShowsTheDayItWasCompleted) {
  ItemRecord task{};
  task.date = DosDate{3, 3, 2025};
  task.second_date = DosDate{7, 3, 2025};
  EXPECT_EQ(task_report_date(task), (DosDate{3, 3, 2025})) << "an open task: its day";
  task.flags = kItemDone;
  EXPECT_EQ(task_report_date(task), (DosDate{7, 3, 2025}));
  task.second_date = DosDate{};
  EXPECT_EQ(task_report_date(task), (DosDate{3, 3, 2025})) << "no completion date kept";
}

}  // namespace
}  // namespace mrv

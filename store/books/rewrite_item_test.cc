// REWRITE_ITEM's answer counters on an FYI decision.
#include <gtest/gtest.h>

#include "store/books/book_writer.h"
#include "store/books/item_lookup.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"

namespace mrv {
namespace {

class RewriteCounters : public testing::BookFixture {
 public:
  RewriteCounters() {
    add_user(kOwner);
    add_user(kGuest);
    add_user(kRoom, true);
  }

  // The owner's item with a declined copy in the user's book.
  ItemRecord declined_copy_for(int user) {
    ItemRecord r =
        testing::put_plain_item(session, {.owner = kOwner, .date = kToday, .hour = 9, .quarters = 2}, text).written;
    PUT_ITEM_IN_DAY(session, user, r);
    ItemRecord copy = FIND_ITEM_IN_BOOK(session, user, r).record;
    copy.flags |= kItemDeclined;
    EXPECT_TRUE(REWRITE_ITEM_HEADER(session, user, copy));
    return r;
  }

  static constexpr int kOwner = 3, kGuest = 4, kRoom = 9;
  const std::string text = "Meet";
};

// A declined guest made an information-only guest no longer counts among the declines, a person among the
// people's and a resource among the resources'; one made a full guest again is not counted back.
TEST_F(RewriteCounters, AnFyiDecisionOnADeclinedCopyLowersTheCallersDeclines) {
  for (int user : {kGuest, kRoom}) {
    ItemRecord r = declined_copy_for(user);
    r.set_declined_people(2);
    r.set_declined_resources(2);
    RewriteOptions fyi;
    fyi.fyi_decision = true;
    ASSERT_TRUE(REWRITE_ITEM(session, user, r, nullptr, fyi)) << user;
    EXPECT_EQ(r.declined_people(), user == kGuest ? 1 : 2) << user;
    EXPECT_EQ(r.declined_resources(), user == kRoom ? 1 : 2) << user;
    RewriteOptions again = fyi;
    ASSERT_TRUE(REWRITE_ITEM(session, user, r, nullptr, again)) << user;
    EXPECT_EQ(r.declined_people() + r.declined_resources(), 3) << "an FYI copy already is one";
    RewriteOptions full;
    full.fyi_decision = false;
    ASSERT_TRUE(REWRITE_ITEM(session, user, r, nullptr, full)) << user;
    EXPECT_EQ(r.declined_people() + r.declined_resources(), 3) << user;
  }
}

}  // namespace
}  // namespace mrv

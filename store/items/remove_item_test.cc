#include "store/items/remove_item.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/books/book_writer.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::bytes_of;
using testing::set_of;

class RemoveItem : public testing::GuestFixture {
 public:
  RemoveItem() {
    session.hooks.send_cancellation = [this](Session&, const ItemRecord&, int guest,
                                             std::span<const std::uint8_t> text) {
      cancellations.emplace_back(guest, std::string(text.begin(), text.end()));
    };
    edit_new(set_of({kAnn, kBob, kRoom}), {}, "Planning");
    EXPECT_TRUE(SAVE_ITEM(session));
    item = session.edit.item.record;
  }

  bool day_is_free(int user) {
    BookFile book(session, user, kAppointments);
    const std::uint16_t first = book.day_block(day_of(kToday));
    if (first == kNoBlock) return true;
    const SlotMap busy = book.read_run(first)->header.busy;
    for (std::uint8_t b : busy.bits)
      if (b != 0) return false;
    return true;
  }

  // The user answers his copy.
  void answer(int user, std::uint16_t bit) {
    ItemRecord c = copy_of(user);
    c.flags |= bit;
    ASSERT_TRUE(REWRITE_ITEM(session, user, c));
  }

  ItemRecord item{};
  std::vector<std::pair<int, std::string>> cancellations;
};

TEST_F(RemoveItem, TheOwnersRemovalCancelsThePeopleAndDeletesEveryCopy) {
  ItemRecord r = copy_of(kOwner);
  REMOVE_ITEM(session, r);
  const std::vector<std::pair<int, std::string>> expected = {{kAnn, "CANCELLED: Planning"},
                                                             {kBob, "CANCELLED: Planning"}};
  EXPECT_EQ(cancellations, expected);
  for (int user : {kOwner, kAnn, kBob, kRoom}) {
    EXPECT_TRUE(day_slots(user).empty()) << user;
    EXPECT_TRUE(day_is_free(user)) << user;
  }
}

TEST_F(RemoveItem, AGuestsRemovalDeclinesAndLeavesTheOriginatorsRecord) {
  session.client.current_user = kAnn;
  ItemRecord r = copy_of(kAnn);
  DECLINE_BEFORE_DELETE(session, r);
  REMOVE_ITEM(session, r);
  session.client.current_user = kOwner;
  EXPECT_TRUE(day_slots(kAnn).empty());
  EXPECT_TRUE(cancellations.empty());
  const ItemRecord own = copy_of(kOwner);
  EXPECT_EQ(own.declined_people(), 1);
  EXPECT_EQ(day_slots(kBob).size(), 1u);
}

TEST_F(RemoveItem, TheOwnerOfAnEntryFormItemKeepsTheTextHisGuestsStillShow) {
  ItemRecord own = copy_of(kOwner);
  own.flags2 |= kItem2EntryForm;
  ASSERT_TRUE(REWRITE_ITEM(session, kOwner, own));
  REMOVE_ITEM(session, own);
  ASSERT_EQ(day_slots(kAnn).size(), 1u);
  EXPECT_EQ(text_of(kOwner, day_slots(kAnn)[0].record.description_offset, 8), "Planning");
}

TEST_F(RemoveItem, TheSummaryTalliesTheAnswers) {
  const UserSet guests = set_of({kOwner, kAnn, kBob, kRoom});
  GuestSummary s = GET_GUEST_SUMMARY(session, guests, item);
  EXPECT_EQ(s.total, 4);
  EXPECT_EQ(s.accepted, 2);  // the owner and the resource
  EXPECT_EQ(s.unanswered, 2);
  EXPECT_EQ(s.status, kPending);

  answer(kAnn, kItemAccepted);
  answer(kBob, kItemAccepted);
  EXPECT_EQ(GET_GUEST_SUMMARY(session, guests, item).status, kAllAccepted);

  ItemRecord room = copy_of(kRoom);
  room.flags = static_cast<std::uint16_t>((room.flags & ~kItemAccepted) | kItemDeclined);
  ASSERT_TRUE(REWRITE_ITEM(session, kRoom, room));
  s = GET_GUEST_SUMMARY(session, guests, item);
  EXPECT_EQ(s.declined, 1);
  EXPECT_EQ(s.status, kResourceDeclined);
}

TEST_F(RemoveItem, TheSummaryReportsMissingCopies) {
  ItemRecord bob = copy_of(kBob);
  DELETE_ITEM_FOR(session, kBob, bob, 0);
  const GuestSummary s = GET_GUEST_SUMMARY(session, set_of({kOwner, kAnn, kBob, kRoom}), item);
  EXPECT_EQ(s.missing, 1);
  EXPECT_EQ(s.status, kCopiesMissing);
}

}  // namespace
}  // namespace mrv

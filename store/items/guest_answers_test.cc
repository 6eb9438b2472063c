// What guests' copies keep of their answers when the owner's item is rewritten, the length of a deselection
// notice, and the summary of an item whose guests are all information-only.
#include <gtest/gtest.h>

#include <string>

#include "store/books/book_writer.h"
#include "store/items/guest_copies.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::bytes_of;
using testing::set_of;

class GuestAnswers : public testing::GuestFixture {
 public:
  void save(const UserSet& guests, const UserSet& fyi, const std::string& text) {
    edit_new(guests, fyi, text);
    ASSERT_TRUE(SAVE_ITEM(session));
    item = session.edit.item.record;
  }
  ItemRecord item{};
};

// The owner's record is accepted; a kept guest's copy keeps its own answer, and one who has not answered yet
// stays unanswered.
TEST_F(GuestAnswers, RewrittenCopiesKeepEachGuestsOwnAnswer) {
  save(set_of({kAnn, kBob, kCid}), {}, "Review");
  ItemRecord anns = copy_of(kAnn);
  anns.flags |= kItemAccepted;
  ASSERT_TRUE(REWRITE_ITEM_HEADER(session, kAnn, anns));
  ItemRecord bobs = copy_of(kBob);
  bobs.flags |= kItemDeclined;
  ASSERT_TRUE(REWRITE_ITEM_HEADER(session, kBob, bobs));
  ItemRecord owners = copy_of(kOwner);
  owners.flags |= kItemAccepted;
  owners.start_hour = 11;
  CopyUpdate update;
  update.identity_offset = owners.description_offset;
  UPDATE_GUEST_COPIES(session, kOwner, owners, set_of({kOwner, kAnn, kBob, kCid}), update);
  const std::pair<int, std::uint16_t> answers[] = {{kAnn, kItemAccepted}, {kBob, kItemDeclined}, {kCid, 0}};
  for (const auto& [guest, answer] : answers) {
    const ItemRecord c = copy_of(guest);
    EXPECT_EQ(c.start_hour, 11) << guest;
    EXPECT_EQ(c.flags & (kItemAccepted | kItemDeclined), answer) << guest;
  }
}

// "DESELECTED: " and the description, 100 bytes in all.
TEST_F(GuestAnswers, ADeselectionNoticeHoldsAHundredBytesAtMost) {
  const std::string long_text(150, 'x');
  save(set_of({kAnn, kBob}), {}, long_text);
  ItemRecord owners = copy_of(kOwner);
  NOTIFY_DESELECTED_GUESTS(session, owners, set_of({kAnn}), bytes_of(long_text), owners.description_offset);
  const std::vector<ItemSlot> slots = day_slots(kAnn);
  ASSERT_EQ(slots.size(), 1u);
  const ItemRecord& notice = slots[0].record;
  ASSERT_NE(notice.flags & kItemNotice, 0);
  const std::string text = text_of(kAnn, notice.description_offset, notice.description_length);
  EXPECT_EQ(text.substr(0, text.find('\0')), "DESELECTED: " + std::string(88, 'x'));
}

// Every guest but the owner an unanswered information-only guest: status 0x80.
TEST_F(GuestAnswers, OnlyUnansweredFyiGuestsBesideTheOwnerGiveStatus80) {
  const UserSet guests = set_of({kAnn, kBob});
  save(guests, guests, "For your information");
  const GuestSummary s = GET_GUEST_SUMMARY(session, set_of({kOwner, kAnn, kBob}), item);
  EXPECT_EQ(s.total, 3);
  EXPECT_EQ(s.fyi_unanswered, 2);
  EXPECT_EQ(s.status, kOnlyFyiUnanswered);
}

}  // namespace
}  // namespace mrv

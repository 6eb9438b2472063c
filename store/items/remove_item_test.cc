#include "store/items/remove_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "store/books/book_writer.h"
#include "store/books/heap_format.h"
#include "store/books/text_heap.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"
#include "tests/new_appointment.h"

namespace mrv {
namespace {

using testing::bytes_of;
using testing::file_bytes;
using testing::set_of;

class RemoveItem : public testing::GuestFixture {
 public:
  RemoveItem() {
    session.hooks.send_cancellation = [this](Session&, const ItemRecord&, std::span<const std::uint8_t> text) {
      remote_cancellations.emplace_back(text.begin(), text.end());
    };
    session.hooks.forward_to_mail_addresses = [this](Session&, const ItemRecord&, int code) {
      forward_codes.push_back(code);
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

  // The notice in the guest's book, with its text; the guest's day holds nothing else.
  std::string notice_of(int guest) {
    const auto slots = day_slots(guest);
    EXPECT_EQ(slots.size(), 1u) << guest;
    if (slots.size() != 1) return {};
    const ItemRecord& n = slots[0].record;
    EXPECT_TRUE(n.flags & kItemNotice) << guest;
    EXPECT_EQ(n.owner, guest);
    EXPECT_EQ(n.former_owner, kOwner) << guest;
    EXPECT_EQ(n.alarm, kNoAlarm) << guest;
    return text_of(guest, n.description_offset, n.description_length);
  }

  ItemRecord item{};
  std::vector<std::string> remote_cancellations;
  std::vector<int> forward_codes;
};

TEST_F(RemoveItem, TheOwnersRemovalLeavesThePeopleANoticeAndDeletesEveryCopy) {
  ItemRecord r = copy_of(kOwner);
  REMOVE_ITEM(session, r);
  for (int guest : {kAnn, kBob}) {
    EXPECT_EQ(notice_of(guest), "CANCELLED: Planning") << guest;
    // The invitation has left his activity list; the notice is in it.
    EXPECT_EQ(activity_of(guest), std::vector<std::uint32_t>{day_slots(guest)[0].record.description_offset});
  }
  for (int user : {kOwner, kRoom}) EXPECT_TRUE(day_slots(user).empty()) << user;
  for (int user : {kOwner, kAnn, kBob, kRoom}) EXPECT_TRUE(day_is_free(user)) << user;
  // The mail side of the withdrawal hears of it too (mail-only guests and e-mail copies are its to decide).
  EXPECT_EQ(remote_cancellations, std::vector<std::string>{"CANCELLED: Planning"});
  EXPECT_TRUE(forward_codes.empty());
}

// A done task's guests here lose their copies without a notice; the guests elsewhere are told it is completed,
// so that their copies go too. A change of the done task tells nobody.
TEST_F(RemoveItem, ADoneTasksRemovalTellsOnlyTheGuestsElsewhere) {
  session.client.item_kind = kTasks;
  edit_new(set_of({kAnn, kBob}), {}, "Report");
  ASSERT_TRUE(SAVE_ITEM(session));
  ItemRecord done = copy_of(kOwner);
  done.flags |= kItemDone;
  ASSERT_TRUE(REWRITE_ITEM(session, kOwner, done));
  ItemRecord changed = done;
  RemoveOptions change;
  change.changed = true;
  REMOVE_ITEM(session, changed, change);
  EXPECT_TRUE(remote_cancellations.empty());

  edit_new(set_of({kAnn, kBob}), {}, "Report");
  ASSERT_TRUE(SAVE_ITEM(session));
  done = copy_of(kOwner);
  done.flags |= kItemDone;
  ASSERT_TRUE(REWRITE_ITEM(session, kOwner, done));
  REMOVE_ITEM(session, done);
  for (int user : {kOwner, kAnn, kBob}) EXPECT_TRUE(day_slots(user, kToday, kTasks).empty()) << user;
  EXPECT_EQ(remote_cancellations, std::vector<std::string>{"COMPLETED: Report"});
}

TEST_F(RemoveItem, AMoveTellsTheGuestsOfAChangeAndKeepsTheDescriptionForTheMovedItem) {
  ItemRecord r = copy_of(kOwner);
  session.edit.description.clear();
  RemoveOptions options;
  options.moving = true;
  REMOVE_ITEM(session, r, options);
  EXPECT_EQ(notice_of(kAnn), "CHANGED: Planning");
  EXPECT_EQ(std::string(session.edit.description.begin(), session.edit.description.end()), "Planning");
  EXPECT_EQ(std::string(session.edit.lines[0].data()), "Planning");
  EXPECT_EQ(r.former_owner, 0);
}

TEST_F(RemoveItem, TheOwnersGuestsOnOtherServersAndAForeignOriginatorAreLeftToTheExchange) {
  ItemRecord r = copy_of(kOwner);
  r.remote_list_offset = 0x40;
  ASSERT_TRUE(REWRITE_ITEM(session, kOwner, r));
  REMOVE_ITEM(session, r);
  EXPECT_EQ(remote_cancellations, std::vector<std::string>{"CANCELLED: Planning"});

  // An item that came from another server: no notices here, the originator's addresses get code 7.
  edit_new(set_of({kAnn}), {}, "From afar");
  ASSERT_TRUE(SAVE_ITEM(session));
  ItemRecord far = copy_of(kOwner);
  const std::vector<std::uint8_t> block(40, 1);
  far.originator_offset = *STORE_TEXT(session, kOwner, block);
  ASSERT_TRUE(REWRITE_ITEM(session, kOwner, far));
  REMOVE_ITEM(session, far);
  EXPECT_EQ(forward_codes, std::vector<int>{7});
  EXPECT_EQ(day_slots(kAnn).size(), 1u);  // the earlier notice only
}

TEST_F(RemoveItem, WhenTheSystemMailsItemsEvenAnItemWithoutGuestsIsWithdrawn) {
  for (bool mails : {false, true}) {
    session.directory.settings.runtime_options = mails ? 0x0008 : 0;
    edit_new(set_of({kOwner}), {}, "Alone");
    ASSERT_TRUE(SAVE_ITEM(session));
    const std::size_t before = availability_updates();
    ItemRecord r = copy_of(kOwner);
    REMOVE_ITEM(session, r);
    // A withdrawal publishes through the exchange, a plain removal its own update.
    EXPECT_EQ(availability_updates(), before + (mails ? 0 : 1)) << mails;
    EXPECT_EQ(r.former_owner, mails ? kOwner : 0) << mails;
  }
}

TEST_F(RemoveItem, AGuestsRemovalDeclinesAndLeavesTheOriginatorsRecord) {
  session.client.current_user = kAnn;
  ItemRecord r = copy_of(kAnn);
  session.hooks.decline_before_delete(session, r);
  REMOVE_ITEM(session, r);
  session.client.current_user = kOwner;
  EXPECT_TRUE(day_slots(kAnn).empty());
  EXPECT_TRUE(remote_cancellations.empty());
  const ItemRecord own = copy_of(kOwner);
  EXPECT_EQ(own.declined_people(), 1);
  EXPECT_EQ(day_slots(kBob).size(), 1u);
}

TEST_F(RemoveItem, AGuestDroppingACopyWithAnOriginatorKeepsHisOwnTextAtTheSameOffset) {
  // A filler at the end of each heap, freed afterwards, makes the next text of both start at one offset.
  const auto heap_end = [&](int user) {
    return static_cast<std::uint32_t>(file_bytes(BUILD_DATA_PATH(session, kTextHeap, user)).size());
  };
  constexpr std::uint32_t kHeader = sizeof(TextBlockHeader);
  const std::uint32_t next = std::max(heap_end(kOwner), heap_end(kAnn)) + kHeader + 4;
  std::vector<std::pair<int, std::uint32_t>> fillers;
  for (int user : {kOwner, kAnn}) {
    const std::vector<std::uint8_t> filler(next - heap_end(user) - kHeader - 1, 'f');
    fillers.emplace_back(user, *STORE_TEXT(session, user, filler));
  }
  // Ann's own item, its text in her heap there.
  session.client.current_user = kAnn;
  testing::put_new_appointment(session, kAnn, march(20), UserSet{}, UserSet{}, "Mine alone");
  session.edit.item.record.flags = 0;
  session.edit.item.guests = set_of({kAnn});
  ASSERT_TRUE(SAVE_ITEM(session));
  const ItemRecord mine = session.edit.item.record;
  session.edit = EditBuffer{};
  session.client.current_user = kOwner;
  ASSERT_EQ(mine.description_offset, next);
  // The owner's item came from another server: its originator copy lies in the owner's heap there, and every
  // copy points at it.
  const std::vector<std::uint8_t> block(40, 1);
  ASSERT_EQ(*STORE_TEXT(session, kOwner, block), next);
  for (int user : {kOwner, kAnn}) {
    ItemRecord r = FIND_ITEM_IN_BOOK(session, user, item).record;
    r.originator_offset = next;
    r.originator_length = static_cast<std::uint16_t>(block.size());
    ASSERT_TRUE(REWRITE_ITEM(session, user, r));
  }
  for (const auto& [user, at] : fillers) ASSERT_TRUE(FREE_TEXT_AT(session, user, at));

  // Ann drops her copy of the owner's item: her own text stays.
  session.client.current_user = kAnn;
  ItemRecord r = FIND_ITEM_IN_BOOK(session, kAnn, item).record;
  session.hooks.decline_before_delete(session, r);
  REMOVE_ITEM(session, r);
  session.client.current_user = kOwner;
  EXPECT_EQ(FIND_ITEM_IN_BOOK(session, kAnn, mine).record.description_offset, next);
  EXPECT_TRUE(day_slots(kAnn).empty());
  // Her text's block is still taken: a new text of its size goes elsewhere.
  const auto other = STORE_TEXT(session, kAnn, bytes_of("Other text"));
  ASSERT_TRUE(other);
  EXPECT_NE(*other, next);
  EXPECT_EQ(text_of(kAnn, mine.description_offset, mine.description_length), "Mine alone");
  if (*other != next) EXPECT_TRUE(FREE_TEXT_AT(session, kAnn, *other));
  // The teardown's heap checkers find Ann's heap and the owner's sound.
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

TEST_F(RemoveItem, OnlyUnansweredFyiGuestsBesideTheOwnerMakeTheFyiStatus) {
  const auto make_fyi = [&](int user) {
    ItemRecord c = copy_of(user);
    c.flags &= static_cast<std::uint16_t>(~kItemAccepted);
    c.flags2 |= kItem2Fyi;
    RewriteOptions options;
    options.fyi_decision = true;
    ASSERT_TRUE(REWRITE_ITEM(session, user, c, nullptr, options));
  };
  const UserSet people = set_of({kOwner, kAnn, kBob});
  make_fyi(kAnn);
  make_fyi(kBob);
  EXPECT_EQ(GET_GUEST_SUMMARY(session, people, item).status, kOnlyFyiUnanswered);  // all but the owner
  answer(kBob, kItemAccepted);
  make_fyi(kOwner);
  // Two of three are unanswered FYI copies, but the odd one is a guest, not the owner.
  const GuestSummary s = GET_GUEST_SUMMARY(session, people, item);
  EXPECT_EQ(s.fyi_unanswered, 2);
  EXPECT_EQ(s.status, kPending);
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

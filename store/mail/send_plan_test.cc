// Who is written to, in which form and with which code: the addressing table of the senders.
#include "store/mail/send_plan.h"

#include <gtest/gtest.h>

#include "store/base/bitmap.h"
#include "store/books/item_lookup.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dir_names.h"
#include "store/exchange/exchange_state.h"
#include "store/directory/dir_keys.h"
#include "store/items/remove_item.h"
#include "store/mail/remote_guests.h"
#include "store/schedule/avail_update.h"
#include "store/mail/mail_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

struct Sent {
  std::string name;
  bool native;
  std::uint16_t code;
  bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Sent& s) {
  return os << "{" << s.name << (s.native ? " native " : " text ") << std::hex << s.code << "}";
}

std::vector<Sent> sent(const std::vector<OutgoingMail>& plan) {
  std::vector<Sent> out;
  for (const OutgoingMail& m : plan) out.push_back({m.address.name, m.native(), m.code});
  return out;
}

class SendPlan : public testing::MailFixture {
 public:
  SendPlan() {
    set_addresses(kAnn, "ann1+ann2+ann3");
    set_addresses(kBob, "bob1+bob2+bob3");
    item.owner = kOwner;
    item.date = kToday;
  }
  ItemRecord item{};
};

TEST_F(SendPlan, AMailOnlyGuestGetsOneMessageAForwardingUserTwoFlaggedAsFurther) {
  set_user_flags(kAnn, kUserMailOnly);
  set_user_flags(kBob, kUserForwarded);
  EXPECT_EQ(sent(plan_item_over_wan(session, item, set_of({kOwner, kAnn, kBob, kCid}), 0)),
            (std::vector<Sent>{{"ann1", false, 0}, {"bob2", false, 0x0800}, {"bob3", false, 0x0800}}));
}

TEST_F(SendPlan, ActingForTheOwnerAndInformationOnlyAddTheirBits) {
  set_user_flags(kAnn, kUserMailOnly);
  session.client.acting_user = kBob;
  TOGGLE_BIT(session.edit.info_guests.bits, kAnn);
  EXPECT_EQ(sent(plan_item_over_wan(session, item, set_of({kAnn}), 0x0400)),
            (std::vector<Sent>{{"ann1", false, 0x2408}}));
}

TEST_F(SendPlan, WithTheOwnEmailOptionTheCurrentUserGetsAnEmailCopyOnly) {
  set_email(kOwner, "me@example.org+second@example.org");
  session.directory.settings.runtime_options = kOptionOwnEmailCopy;
  EXPECT_EQ(sent(plan_item_over_wan(session, item, set_of({kOwner}), 0)),
            (std::vector<Sent>{{"me@example.org", false, 0x8000}}));
  EXPECT_EQ(plan_item_over_wan(session, item, set_of({kOwner}), 0).front().address.gateway, "EMAIL");
}

TEST_F(SendPlan, WithWanExchangeOffNothingGoesOverTheWan) {
  set_user_flags(kAnn, kUserMailOnly);
  session.directory.settings.wan_exchange = false;
  EXPECT_TRUE(plan_item_over_wan(session, item, set_of({kAnn}), 0).empty());
  EXPECT_TRUE(plan_forward_to_mail_addresses(session, kOwner, item, 7, user_record(kAnn).dir_id.get(), kAnn).empty());
}

// The send shows its wait (the DOS client's key line 26) only while WAN exchange is on.
TEST_F(SendPlan, TheSendWaitsOnlyWithWanExchangeOn) {
  set_user_flags(kAnn, kUserMailOnly);
  for (const bool on : {true, false}) {
    session.directory.settings.wan_exchange = on;
    const int before = ui.count("wait");
    SEND_ITEM_OVER_WAN(session, item, set_of({kAnn}), 0);
    EXPECT_EQ(ui.count("wait") - before, on ? 1 : 0) << on;
    EXPECT_EQ(ui.wait_depth, 0);
  }
}

TEST_F(SendPlan, RemoteGuestsGetEveryAddressNativeOnlyAtAPeersEntry) {
  const std::uint32_t bert = add_remote("BERT");
  const std::uint32_t mail = add_entry("CAROL", kDirMailAddress, "carol@example.org+carol2@example.org");
  const ItemRecord saved = save_with(set_of({kOwner}), {bert, mail}, "Planning");
  const auto plan = plan_item_over_wan(session, saved, set_of({kOwner}), 0);
  EXPECT_EQ(sent(plan), (std::vector<Sent>{{"SERVERB", true, 0x1800},
                                           {"carol@example.org", false, 0x1800},
                                           {"carol2@example.org", false, 0x1800}}));
  EXPECT_EQ(plan[0].header_name, "BERT");
  EXPECT_EQ(plan[0].dir_id, bert);
}

TEST_F(SendPlan, AChangeToARemoteGuestWhoNeverHadTheItemGoesAsNew) {
  const std::uint32_t bert = add_remote("BERT");
  // Just added in the editor, his key is not marked sent: the change reaches him as a new item.
  OPEN_GUEST_INDEX(session);
  ADD_DIR_GUEST_TO_INDEX(session, bert);
  auto plan = plan_item_over_wan(session, item, set_of({kOwner}), 0x0400);
  DISCARD_GUEST_INDEX(session);
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].code, 0x1800);
  // Once the item was sent to him, a change replaces his copy.
  const ItemRecord saved = save_with(set_of({kOwner}), {bert}, "Planning");
  plan = plan_item_over_wan(session, saved, set_of({kOwner}), 0x0400);
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].code, 0x1C00);
}

TEST_F(SendPlan, ACancellationGoesToTheMailOnlyGuestAndTheRemoteGuestWithTheirCodes) {
  set_user_flags(kAnn, kUserMailOnly);
  const std::uint32_t bert = add_remote("BERT");
  const ItemRecord saved = save_with(set_of({kOwner, kAnn}), {bert}, "Planning");
  for (bool change : {false, true}) {
    session.exchange.change_notice = change;
    EXPECT_EQ(sent(plan_change_notice(session, saved, set_of({kOwner, kAnn}))),
              (std::vector<Sent>{{"ann1", false, 0x0100}, {"SERVERB", true, static_cast<std::uint16_t>(change ? 0x0300 : 0x0100)}}))
        << change;
  }
}

// The e-mail copies of a cancellation: the owner's with option 0x0008, each guest's with 0x0020, as text mail
// with the notice's code; the sender's own only through the owner's option.
TEST_F(SendPlan, ACancellationsEmailCopiesFollowTheirOptions) {
  set_email(kOwner, "owner@example.org");
  set_email(kAnn, "ann@example.org");
  set_email(kBob, "bob@example.org");
  const ItemRecord saved = save_with(set_of({kOwner, kAnn, kBob}), {}, "Planning");
  const struct {
    std::uint16_t options;
    std::vector<Sent> sent;
  } table[] = {
      {0, {}},
      {kOptionOwnEmailCopy, {{"owner@example.org", false, 0x0100}}},
      {kOptionGuestEmailCopies, {{"ann@example.org", false, 0x0100}, {"bob@example.org", false, 0x0100}}},
      {kOptionOwnEmailCopy | kOptionGuestEmailCopies,
       {{"owner@example.org", false, 0x0100}, {"ann@example.org", false, 0x0100}, {"bob@example.org", false, 0x0100}}},
  };
  for (const auto& row : table) {
    session.directory.settings.runtime_options = row.options;
    EXPECT_EQ(sent(plan_change_notice(session, saved, set_of({kOwner, kAnn, kBob}))), row.sent) << row.options;
  }
}

// The owner's withdrawal of an item with guests publishes its removal once, with its guests but the FYI one;
// one without guests (withdrawn since the system mails items) publishes it without any.
TEST_F(SendPlan, AWithdrawalPublishesTheItemsRemovalOnce) {
  session.directory.settings.runtime_options = kOptionOwnEmailCopy;
  for (const bool guests : {true, false}) {
    SCOPED_TRACE(guests);
    edit_new(guests ? set_of({kOwner, kAnn, kFyi}) : set_of({kOwner}), guests ? set_of({kFyi}) : UserSet{},
             "Planning");
    ASSERT_TRUE(SAVE_ITEM(session));
    const std::size_t before = availability_updates();
    ItemRecord r = copy_of(kOwner);
    ASSERT_TRUE(REMOVE_ITEM(session, r));
    ASSERT_EQ(availability_updates(), before + 1);
    const AvailUpdate u = availability_update(before);
    EXPECT_EQ(u.operation.get(), kAvailRemoved);
    EXPECT_EQ(u.kind.get(), guests ? kAvailItemWithGuests : kAvailItem);
    if (guests) {
      EXPECT_TRUE(TEST_BIT(u.previous_guests.bits, kAnn));
      EXPECT_TRUE(TEST_BIT(u.previous_guests.bits, kOwner));
      EXPECT_FALSE(TEST_BIT(u.previous_guests.bits, kFyi));
    }
  }
}

TEST_F(SendPlan, AForwardingUsersFurtherAddressesLoseTheAnswerBitsAndGainTheFurtherBit) {
  set_user_flags(kAnn, kUserForwarded);
  session.client.current_user = kAnn;
  ItemRecord copy = item;  // an item of the owner here, without an originator copy: forwarding only
  EXPECT_EQ(sent(plan_forward_to_mail_addresses(session, kAnn, copy, 0x0007, 0, 0)),
            (std::vector<Sent>{{"ann2", false, 0x4C02}, {"ann3", false, 0x4C02}}));
  // An item that came from another server is not forwarded.
  copy.flags2 = kItem2Remote;
  EXPECT_TRUE(plan_forward_to_mail_addresses(session, kAnn, copy, 0x0007, 0, 0).empty());
}

TEST_F(SendPlan, AnAnswerCopyToTheUsersEmailAddressNeedsItsOption) {
  set_email(kAnn, "ann@example.org");
  EXPECT_TRUE(plan_forward_address(session, kAnn, 0x0002).empty());
  session.directory.settings.runtime_options = kOptionAnswerCopies;
  EXPECT_EQ(sent(plan_forward_address(session, kAnn, 0x0002)), (std::vector<Sent>{{"ann@example.org", false, 2}}));
  EXPECT_TRUE(plan_forward_address(session, kAnn, 0x0001).empty());
}

// A local user among the remote guests a received list gave the item is no mail address: on the import's
// re-send he becomes a guest here and gets his copy.
TEST_F(SendPlan, TheImportsResendMakesALocalUserOfTheListAGuest) {
  const ItemRecord item = save_with(set_of({kOwner}), {GET_USER_DIR_ID(session, kBob), add_remote("FAR")}, "Review");
  ASSERT_FALSE(FIND_ITEM_IN_BOOK(session, kBob, item).found);
  session.exchange.import_resend = true;
  SEND_ITEM_OVER_WAN(session, item, set_of({kOwner}), 0);
  session.exchange.import_resend = false;
  EXPECT_TRUE(FIND_ITEM_IN_BOOK(session, kBob, item).found);
  const auto stored = READ_ITEM_GUESTS(session, copy_of(kOwner));
  ASSERT_TRUE(stored);
  EXPECT_TRUE(TEST_BIT(stored->bits, kBob));
  EXPECT_TRUE(copy_of(kOwner).flags & kItemHasGuests);
}

// Bob's own entry among an item's remote guests, during the import's re-send and outside one: only the re-send
// makes him a guest here (his copy information only when his key was) and takes his key out of the stored
// list; either way no mail goes to him, only to the guest who is remote.
TEST_F(SendPlan, ALocalUsersEntryAmongTheRemoteGuestsIsTakenInOnlyDuringTheImportsResend) {
  const std::uint32_t bob = GET_USER_DIR_ID(session, kBob);
  const std::uint32_t far = add_remote("FAR");
  const struct {
    bool resend;
    bool information_only;
  } table[] = {{false, false}, {true, false}, {true, true}};
  for (const auto& row : table) {
    SCOPED_TRACE(::testing::Message() << row.resend << row.information_only);
    ItemRecord saved = save_with(set_of({kOwner}), {bob, far}, "Review");
    if (row.information_only) {
      std::vector<IndexKey> keys = remote_guest_keys(session, saved);
      for (IndexKey& k : keys)
        if (k.record.get() == bob) set_key_flags(k, static_cast<std::uint16_t>(key_flags(k) | kKeyInformationOnly));
      ASSERT_TRUE(store_remote_guest_keys(session, saved, keys));
    }
    const std::string outbox_b = outbox("SERVERB");
    const std::size_t files_before = files_of(outbox_b).size();
    session.exchange.import_resend = row.resend;
    const WanSendCount count = SEND_ITEM_OVER_WAN(session, saved, set_of({kOwner}), 0);
    session.exchange.import_resend = false;
    EXPECT_EQ(count.planned, 1);
    EXPECT_EQ(count.written, 1);
    EXPECT_EQ(files_of(outbox_b).size(), files_before + 1);

    const ItemRecord owners = copy_of(kOwner);
    std::vector<std::uint32_t> listed;
    for (const MailRemoteGuest& g : mail_remote_guests(session, owners)) listed.push_back(g.dir_id);
    const FoundItem bobs = FIND_ITEM_IN_BOOK(session, kBob, owners);
    EXPECT_EQ(bobs.found, row.resend);
    // The count of remote guests who owe an answer (byte 62) is the stored list's.
    EXPECT_EQ(owners.moved, row.resend || row.information_only ? 1 : 2);
    if (row.resend) {
      EXPECT_EQ(listed, std::vector<std::uint32_t>{far});
      const auto stored = READ_ITEM_GUESTS(session, owners);
      ASSERT_TRUE(stored);
      EXPECT_TRUE(TEST_BIT(stored->bits, kBob));
      EXPECT_EQ((bobs.record.flags2 & kItem2Fyi) != 0, row.information_only);
    } else {
      EXPECT_EQ(listed.size(), 2u);
    }
  }
}

// A peer installation entered as the directory's server list enters it (the server-name index) is a native
// outbox, as one entered among the other names is.
TEST_F(SendPlan, APeerInTheServerListIsAKnownPeer) {
  EXPECT_FALSE(is_known_peer(session, "SERVERC"));
  ASSERT_EQ(ADD_DIRECTORY_NAME(session, std::string("SERVERC")), 1);
  EXPECT_TRUE(is_known_peer(session, "SERVERC"));
  EXPECT_TRUE(is_known_peer(session, "SERVERB"));
  EXPECT_FALSE(is_known_peer(session, "SERVERA")) << "this installation itself";
}

TEST_F(SendPlan, TheDisplayNameIsCachedUntilAnEntryIsRewritten) {
  set_addresses(kOwner, "owner+POSTA");
  EXPECT_EQ(GET_DIR_DISPLAY_NAME(session, kOwner, 0, false).text, "owner+POSTA");
  set_addresses(kOwner, "changed");  // a field write keeps the cache
  EXPECT_EQ(GET_DIR_DISPLAY_NAME(session, kOwner, 0, false).text, "owner+POSTA");
  DirEntry e{};
  READ_DIR_ENTRY(session, 0, user_record(kOwner).dir_id.get(), e);
  ASSERT_TRUE(UPDATE_DIR_ENTRY(session, 0, user_record(kOwner).dir_id.get(), e));
  EXPECT_EQ(GET_DIR_DISPLAY_NAME(session, kOwner, 0, false).text, "changed");
  EXPECT_EQ(GET_DIR_DISPLAY_NAME(session, 0, 0, false).text, "SERVERA");
}

}  // namespace
}  // namespace mrv

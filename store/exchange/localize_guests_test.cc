// The laptop copy's remote-guest list: the entries of people here become the copy's local guests, the rest
// stay remote and are stored anew.
#include "store/exchange/localize_guests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/directory/dir_lookup.h"
#include "store/exchange/exchange_fixture.h"
#include "store/exchange/guest_chain.h"

namespace mrv {
namespace {

class LocalizeGuests : public testing::ExchangeFixture {
 public:
  std::vector<std::string> stored_names(const ItemRecord& item) {
    std::vector<std::string> names;
    // Only the first `count` places of a block are read; the names come out in stored order.
    walk_guest_chain(session, item.owner, item.remote_list_offset, item.remote_list_length, [&](StoredGuestBlock& b) {
      for (int i = 0; i < b.count; ++i) names.emplace_back(field_text(b.block.guests[i].name));
      return true;
    });
    return names;
  }
  // An entry of a person on the server named `gateway`.
  std::uint32_t on_server(const std::string& name, const std::string& gateway) {
    // Without the peer-user flag the entry would be turned down before its name or server is
    // compared, and every case would stay remote.
    DirEntry e = testing::named_entry(name, kDirPeerUser, "AT " + gateway);
    // At most the field's size less one is copied, which leaves its last byte alone.
    std::memcpy(e.gateway, gateway.data(), std::min(gateway.size(), sizeof e.gateway - 1));
    DirHeader header{};
    return ADD_DIR_ENTRY(session, 0, e, header);
  }
};

TEST_F(LocalizeGuests, ALocalUsersEntryBecomesAGuestAndTheOthersStayRemote) {
  const std::uint32_t bob = GET_USER_DIR_ID(session, kBob);
  ASSERT_NE(bob, 0u);
  ItemRecord item = save_with({remote("FAR PERSON"), bob});
  // Both guests must be in the list beforehand, or the single name found later would prove
  // nothing.
  ASSERT_EQ(stored_names(item).size(), 2u);
  // Taken before the call, which lowers the count in the item itself.
  const std::uint8_t answering = item.moved;
  OriginatorBlock block{};
  UserSet guests{}, fyi{};
  // Laptop is false and the block names no server, so Bob has to be known by the user number in
  // his own entry.
  EXPECT_EQ(LOCALIZE_REMOTE_GUESTS(session, item, block, guests, fyi, false), 1);
  EXPECT_TRUE(TEST_BIT(guests.bits, kBob));
  EXPECT_EQ(item.moved, answering - 1);
  EXPECT_EQ(stored_names(item), std::vector<std::string>{"FAR PERSON"});
  EXPECT_TRUE(item.flags & kItemHasGuests);
  EXPECT_FALSE(session.group_files.guest_index_exists);
}

TEST_F(LocalizeGuests, OnTheLaptopTheUsersOwnEntryOnTheItemsServerIsHimself) {
  OriginatorBlock block{};
  std::memcpy(block.gateway_name, "OFFICE", 6);
  // The second and third cases each change one condition of the first. "ELSEWHERE" passes the name
  // check but fails against the block's "OFFICE"; without the laptop the servers are not compared
  // at all.
  const struct {
    const char* gateway;
    bool laptop;
    bool himself;
  } cases[] = {{"OFFICE", true, true}, {"ELSEWHERE", true, false}, {"OFFICE", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gateway) + (c.laptop ? " laptop" : ""));
    ItemRecord item = save_with({on_server("USER 3", c.gateway)});
    // The entry's name is compared with the current user's record, so the owner must be current
    // before the call.
    session.client.current_user = kOwner;
    UserSet guests{}, fyi{};
    const int remote_left = LOCALIZE_REMOTE_GUESTS(session, item, block, guests, fyi, c.laptop);
    EXPECT_EQ(remote_left, c.himself ? 0 : 1);
    EXPECT_EQ(TEST_BIT(guests.bits, kOwner) != 0, c.himself);
    // His was the only entry, so a match empties the list and clears the offset; otherwise the
    // list keeps its place.
    EXPECT_EQ(item.remote_list_offset == 0, c.himself);
  }
}

}  // namespace
}  // namespace mrv

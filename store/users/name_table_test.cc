/*
 * Checks the hash, the number bitmap, the number tests and the chain rebuild on values set
 * directly in memory. The bitmap tests work on a bare array, while the later ones share a fixture
 * session whose header, groups and initials list they fill by hand before calling.
 */
#include "store/users/name_table.h"

#include <gtest/gtest.h>

#include <array>

#include "store/base/errors.h"

namespace mrv {
namespace {

TEST(NameHash, RotatesAndAddsOverTheNameAndItsZero) {
  EXPECT_EQ(NAME_HASH("abc"), 0x02AB);
  // 0x02AB is 683 in decimal, and the bucket is the remainder of the hash.
  EXPECT_EQ(NAME_BUCKET(NAME_HASH("abc")), 683);
  EXPECT_EQ(NAME_HASH(""), 0);
  // 18 characters: no zero within the first 18 bytes, so the sum of 18 bytes is rotated right once.
  const std::string long_name = "ABCDEFGHIJKLMNOPQRSTU";
  // Repeats the calculation without the closing zero, which a name this long does not reach.
  std::uint16_t h = 0;
  for (int i = 0; i < 18; ++i) h = static_cast<std::uint16_t>(((h << 1) | (h >> 15)) + long_name[i]);
  h = static_cast<std::uint16_t>((h >> 1) | (h << 15));
  EXPECT_EQ(NAME_HASH(long_name), h);
  // Cutting the name at 18 characters changes nothing, so whatever follows them has no part in the
  // hash.
  EXPECT_EQ(NAME_HASH(long_name.substr(0, 18)), h);
}

TEST(UserNumbers, AllocationTakesTheLowestFreeNumberAndNeverZero) {
  std::array<std::uint8_t, kUserBitmapBytes> bitmap{};
  EXPECT_EQ(ALLOC_USER_NUMBER(bitmap), 1);
  EXPECT_EQ(ALLOC_USER_NUMBER(bitmap), 2);
  EXPECT_EQ(FREE_USER_NUMBER(bitmap, 1), 1);
  EXPECT_EQ(FREE_USER_NUMBER(bitmap, 1), 0);
  // Number 2 is still taken here, so getting 1 shows that the search starts from the bottom and
  // reuses a freed number.
  EXPECT_EQ(ALLOC_USER_NUMBER(bitmap), 1);
  EXPECT_EQ(FREE_USER_NUMBER(bitmap, 2, true), 1);  // test only: still set
  EXPECT_EQ(FREE_USER_NUMBER(bitmap, 2, true), 1);
}

TEST(UserNumbers, WithAllTakenAllocationGivesZeroAndChangesNothing) {
  std::array<std::uint8_t, kUserBitmapBytes> bitmap;
  bitmap.fill(0xFF);
  const auto before = bitmap;
  EXPECT_EQ(ALLOC_USER_NUMBER(bitmap), 0);
  EXPECT_EQ(bitmap, before);
  // Byte 149 holds numbers 1193 to 1200, and clearing its top bit frees the highest of them.
  bitmap[149] = 0x7F;  // 1200 free
  EXPECT_EQ(ALLOC_USER_NUMBER(bitmap), 1200);
}

class NumberTests : public ::testing::Test {
 protected:
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({"/srv/MRVDAT", ui, clock});
};

TEST_F(NumberTests, UserTestsReadTheNameTableAndAreFalseForGroups) {
  // Bit 0 of the first byte stands for user 1.
  session.directory.header.user_bitmap[0] = 0x01;
  session.directory.names.entries[1].flags = kUserResource | kUserInactive | kUserMailOnly | kUserForwarded;
  EXPECT_TRUE(IS_NUMBER_IN_USE(session, 1));
  EXPECT_FALSE(IS_NUMBER_IN_USE(session, 2));
  EXPECT_FALSE(IS_NUMBER_IN_USE(session, 0));
  EXPECT_TRUE(IS_RESOURCE(session, 1) && IS_INACTIVE_USER(session, 1));
  EXPECT_TRUE(IS_MAIL_ONLY_USER(session, 1) && IS_FORWARDING_USER(session, 1));

  GroupEntry& group = session.directory.groups.entries[5];
  // All flags are set, so the false results for inactive, mail-only and forwarding below can only
  // come from the number being above the users.
  group.flags = 0xFFFF;
  group.name[0] = ' ';
  EXPECT_FALSE(IS_NUMBER_IN_USE(session, 1206));  // a name without "$" is free
  group.name[0] = '$';
  EXPECT_TRUE(IS_NUMBER_IN_USE(session, 1206));
  EXPECT_TRUE(IS_RESOURCE(session, 1206));
  EXPECT_FALSE(IS_INACTIVE_USER(session, 1206) || IS_MAIL_ONLY_USER(session, 1206) || IS_FORWARDING_USER(session, 1206));
  // Index 160 lies past the end of the group table and must be refused without reading an entry.
  EXPECT_FALSE(IS_NUMBER_IN_USE(session, 1361));
}

TEST_F(NumberTests, RelinkFollowsTheInitialsListAndRefusesACircularOne) {
  UserDirectory& d = session.directory;
  // Each linked user needs his bit set, because the rebuild refuses a link to a free number.
  d.header.user_bitmap[0] = 0x07;  // users 1, 2, 3
  d.header.initials_head = 2;
  d.initials.entries[2].next = 1;
  d.initials.entries[1].next = 3;
  RELINK_NAME_TABLE(session);
  std::vector<int> order;
  for_each_user_in_order(session, [&](int n) { order.push_back(n); });
  // The order comes from the links and not from the numbers; the link of user 3 is 0, which ends
  // the chain.
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));

  // Turns the chain into 2, 1, 3, 2, so user 2 is met a second time.
  d.initials.entries[3].next = 2;
  EXPECT_THROW(RELINK_NAME_TABLE(session), FatalStoreError);
  EXPECT_EQ(ui.last("message")->second_line, "Run MRV /X16, RELAYX /X16, and NAMBOX /X16 to reindex data.");
  // Ends the circle but leads to a number whose bit is clear, so the other condition is what
  // fails.
  d.initials.entries[3].next = 4;  // a user who is not allocated
  EXPECT_THROW(RELINK_NAME_TABLE(session), FatalStoreError);
}

}  // namespace
}  // namespace mrv

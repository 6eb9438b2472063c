/*
 * Checks the bitmap routines against bytes and masks written out by hand. The parameterised tests
 * place single bits in a whole user set and look for effects on neighbouring bits and bytes. The
 * others put marked bytes behind a short map, so that a read or write past its end would show.
 */
#include "store/base/bitmap.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <cstring>

#include "store/base/user_set.h"

namespace mrv {

struct BitPlace {
  int n;
  std::size_t byte;
  std::uint8_t mask;
};
// GoogleTest finds this by its name and argument types and uses it to print the parameter.
void PrintTo(const BitPlace& p, std::ostream* os) { *os << "bit " << p.n; }

class BitPlaces : public testing::TestWithParam<BitPlace> {};

TEST_P(BitPlaces, TestBitReadsOnlyItsByteAndMask) {
  const BitPlace p = GetParam();
  UserSet set{};
  set.bits[p.byte] = p.mask;
  EXPECT_EQ(TEST_BIT(set.bits, p.n), 1);
  // Bit 0 has no lower neighbour to test.
  if (p.n > 0) {
    EXPECT_EQ(TEST_BIT(set.bits, p.n - 1), 0);
  }
  // For the last case, 1535, the upper neighbour lies outside the set and gives 0 through the
  // range check.
  EXPECT_EQ(TEST_BIT(set.bits, p.n + 1), 0);
}

TEST_P(BitPlaces, ToggleBitFlipsOnlyItsByteAndMask) {
  const BitPlace p = GetParam();
  UserSet set{};
  EXPECT_EQ(TOGGLE_BIT(set.bits, p.n), 1);
  UserSet expected{};
  expected.bits[p.byte] = p.mask;
  // The whole set is compared, so a stray change in any other byte fails the test too.
  EXPECT_EQ(std::memcmp(set.bits, expected.bits, sizeof set.bits), 0);
  EXPECT_EQ(TOGGLE_BIT(set.bits, p.n), 0);
  EXPECT_EQ(std::memcmp(set.bits, UserSet{}.bits, sizeof set.bits), 0);
}

// Covers both sides of a byte border (7 and 8) and the set's last bit; 1201 is 150 * 8 + 1, hence
// byte 150 and mask 0x02.
INSTANTIATE_TEST_SUITE_P(UserAndGroupNumbers, BitPlaces,
                         testing::Values(BitPlace{0, 0, 0x01}, BitPlace{7, 0, 0x80}, BitPlace{8, 1, 0x01},
                                         BitPlace{1200, 150, 0x01}, BitPlace{1201, 150, 0x02},
                                         BitPlace{1360, 170, 0x01}, BitPlace{1535, 191, 0x80}));

TEST(Bitmap, ToggleOfMinusOneChangesNothingAndGivesMinusOne) {
  UserSet set{};
  set.bits[0] = 0x5A;
  EXPECT_EQ(TOGGLE_BIT(set.bits, -1), -1);
  EXPECT_EQ(set.bits[0], 0x5A);
}

TEST(Bitmap, BitsOutsideTheMapAreNeverTouched) {
  std::uint8_t bytes[13] = {};
  std::span<std::uint8_t> map(bytes, 12);
  bytes[12] = 0xFF;  // the byte after the map
  EXPECT_EQ(TEST_BIT(map, 96), 0);
  // Bit 96 would be the lowest bit of bytes[12]; flipping it would turn the 0xFF there into 0xFE.
  EXPECT_EQ(TOGGLE_BIT(map, 96), -1);
  EXPECT_EQ(TOGGLE_BIT(map, -2), -1);
  EXPECT_EQ(bytes[12], 0xFF);
  // The last bit inside: 95 = 11 * 8 + 7, so byte 11 under mask 0x80.
  EXPECT_EQ(TOGGLE_BIT(map, 95), 1);
  EXPECT_EQ(bytes[11], 0x80);
}

// A busy map is ORed over its own 12 bytes: nothing behind a 12-byte map is read or written.
TEST(Bitmap, OrBitmapCoversExactlyTheBytesOfBothMaps) {
  std::uint8_t destination[16] = {0x01};
  const std::uint8_t source[16] = {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF};
  OR_BITMAP(std::span(destination).first(12), std::span(source));
  EXPECT_EQ(destination[0], 0x11);
  EXPECT_EQ(destination[11], 0x80);
  for (int i = 12; i < 16; ++i) EXPECT_EQ(destination[i], 0) << i;
  // Now the source is the shorter one: two bytes are merged, and the 0xFF at source[12] must not
  // arrive.
  OR_BITMAP(std::span(destination), std::span(source).first(2));
  EXPECT_EQ(destination[12], 0);
}

TEST(Bitmap, AndBitmapCoversExactlyTheBytesOfBothMaps) {
  std::uint8_t destination[16];
  // Starting from all ones makes an AND past byte 11 visible, because the source holds zeros
  // there.
  std::fill(std::begin(destination), std::end(destination), 0xFF);
  const std::uint8_t source[16] = {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x81, 0, 0, 0, 0};
  AND_BITMAP(std::span(destination).first(12), std::span(source));
  EXPECT_EQ(destination[0], 0x10);
  EXPECT_EQ(destination[1], 0);
  EXPECT_EQ(destination[11], 0x81);
  for (int i = 12; i < 16; ++i) EXPECT_EQ(destination[i], 0xFF) << i;
}

}  // namespace mrv

// UserSet: a 1536-bit set of numbers, kept whole inside file records (guests of an item, members of a group,
// selections, access grants). Numbers 1..1200 are users, 1201..1360 groups and lists (1360 the temporary group);
// bit 0 and bits 1361..1535 belong to no number. Bits are read and flipped with TEST_BIT and TOGGLE_BIT.
#pragma once

#include <cstdint>
#include <type_traits>

#include "store/base/client_flavour.h"

namespace mrv {

struct UserSet {
  std::uint8_t bits[192];
};
static_assert(sizeof(UserSet) == 192 && alignof(UserSet) == 1);
static_assert(std::is_trivially_copyable_v<UserSet>);

constexpr int kLastUserNumber = 1200;
constexpr int kFirstGroupNumber = 1201;
constexpr int kTemporaryGroupNumber = 1360;

// All 192 bytes 0.
void CLEAR_USER_SET(UserSet& set);
// All 192 bytes 0xFF.
void FILL_USER_SET(UserSet& set);
// destination = a AND b, byte by byte; any of the three may be the same set.
UserSet& AND_USER_SETS(UserSet& destination, const UserSet& a, const UserSet& b);
// destination |= source over all 192 bytes.
UserSet& OR_USER_SETS(UserSet& destination, const UserSet& source);
// destination = NOT source, byte by byte; the two may be the same set.
UserSet& INVERT_USER_SET(UserSet& destination, const UserSet& source);

// 1 when bit n was set (it is now clear), else 0.
int CLEAR_BIT_IF_SET(UserSet& set, int n);
// 1 when bit n was already set; else sets it and returns 0.
int TEST_AND_SET_BIT(UserSet& set, int n);

// True when the set holds any member other than `n` (0 = none); false when n is its only member or it is
// empty. The set is read only.
bool IS_SET_EMPTY_EXCEPT(int n, const UserSet& set);
// The same test under the name the neighbouring services use, arguments in their order.
inline bool HAS_MEMBER_EXCEPT(int user, const UserSet& set) { return IS_SET_EMPTY_EXCEPT(user, set); }

// Clears the group part once groups have been expanded into their members. The Windows client clears numbers 1201
// to 1359 and keeps the mark of the temporary group (1360) and the bits beyond; the DOS client clears every bit from
// 1201 to the end of the set. Users, 1200 included, stay in both.
void CLEAR_GROUP_BITS(UserSet& set, ClientFlavour flavour);

}  // namespace mrv

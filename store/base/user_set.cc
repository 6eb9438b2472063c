/*
 * Set operations on the fixed 192-byte bit field of UserSet. Whole-set routines go byte by byte,
 * which lets a destination double as an operand, while single members go through the bitmap
 * helpers. Bit n lies in byte n / 8 at position n % 8.
 */
#include "store/base/user_set.h"

#include <cstring>
#include <span>

#include "store/base/bitmap.h"

namespace mrv {

void CLEAR_USER_SET(UserSet& set) { std::memset(set.bits, 0, sizeof set.bits); }

void FILL_USER_SET(UserSet& set) { std::memset(set.bits, 0xFF, sizeof set.bits); }

UserSet& AND_USER_SETS(UserSet& destination, const UserSet& a, const UserSet& b) {
  for (std::size_t i = 0; i < sizeof destination.bits; ++i)
    destination.bits[i] = static_cast<std::uint8_t>(a.bits[i] & b.bits[i]);
  return destination;
}

UserSet& OR_USER_SETS(UserSet& destination, const UserSet& source) {
  OR_BITMAP(destination.bits, source.bits);
  return destination;
}

int CLEAR_BIT_IF_SET(UserSet& set, int n) {
  if (!TEST_BIT(set.bits, n)) return 0;
  clear_bit(set.bits, n);
  return 1;
}

int TEST_AND_SET_BIT(UserSet& set, int n) {
  if (TEST_BIT(set.bits, n)) return 1;
  // TEST_BIT has answered 0 for a number outside the set as well, so the range is checked before
  // anything is written.
  if (n >= 0 && n < static_cast<int>(sizeof set.bits * 8)) set_bit(set.bits, n);
  return 0;
}

bool IS_SET_EMPTY_EXCEPT(int n, const UserSet& set) {
  for (std::size_t i = 0; i < sizeof set.bits; ++i) {
    std::uint8_t byte = set.bits[i];
    // For n = 9 this clears bit 1 of byte 1 in the local copy. With n of 0 or below nothing is
    // masked, so bit 0 counts as a member like the rest.
    if (n > 0 && static_cast<std::size_t>(n) / 8 == i) byte &= static_cast<std::uint8_t>(~(1u << (n % 8)));
    if (byte != 0) return true;
  }
  return false;
}

UserSet& INVERT_USER_SET(UserSet& destination, const UserSet& source) {
  for (std::size_t i = 0; i < sizeof destination.bits; ++i)
    destination.bits[i] = static_cast<std::uint8_t>(~source.bits[i]);
  return destination;
}

void CLEAR_GROUP_BITS(UserSet& set, ClientFlavour flavour) {
  // The end is exclusive: 1536 for DOS, and 1360 for Windows, which spares the temporary group
  // itself.
  const int end = flavour == ClientFlavour::kDos ? static_cast<int>(sizeof set.bits * 8) : kTemporaryGroupNumber;
  for (int n = kFirstGroupNumber; n < end; ++n) clear_bit(set.bits, n);
}

}  // namespace mrv

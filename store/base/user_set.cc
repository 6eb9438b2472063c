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

UserSet& INVERT_USER_SET(UserSet& destination, const UserSet& source) {
  for (std::size_t i = 0; i < sizeof destination.bits; ++i)
    destination.bits[i] = static_cast<std::uint8_t>(~source.bits[i]);
  return destination;
}

void CLEAR_GROUP_BITS(UserSet& set, ClientFlavour flavour) {
  const int end = flavour == ClientFlavour::kDos ? static_cast<int>(sizeof set.bits * 8) : kTemporaryGroupNumber;
  for (int n = kFirstGroupNumber; n < end; ++n) clear_bit(set.bits, n);
}

}  // namespace mrv

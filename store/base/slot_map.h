// SlotMap: the 96 quarter hours of a day, one bit each (slot = hour * 4 + minute / 15), kept whole inside file
// records; and the run operations on it (busy times, the free-time search). The run operations work on any bitmap
// of the same numbering, take the first bit modulo 256 as the system does, and never pass the end of the map.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

namespace mrv {

struct SlotMap {
  std::uint8_t bits[12];
};
static_assert(sizeof(SlotMap) == 12 && alignof(SlotMap) == 1);
static_assert(std::is_trivially_copyable_v<SlotMap>);

constexpr int kSlotsPerDay = 96;

// 1 when the n bits from b on are all clear, 0 at the first set bit. A run that passes the end of the map is not
// free. 1 for n <= 0.
int TEST_SLOTS_FREE(std::span<const std::uint8_t> map, int b, int n);

// Sets the n bits from b on (those inside the map); nothing for n <= 0.
void SET_SLOTS(std::span<std::uint8_t> map, int b, int n);

// Clears the n bits from b on (those inside the map); nothing for n <= 0.
void CLEAR_SLOTS(std::span<std::uint8_t> map, int b, int n);

// The first bit p with start <= p and p + n <= end whose bits p .. p + n - 1 are all clear. Nothing when there is
// none, when n <= 0 or when end <= start, so that a free run at bit 0 (midnight) is told apart from no run.
// end is cut to the map (and to 256, the range of a first bit).
std::optional<int> FIRST_FREE_RUN(std::span<const std::uint8_t> map, int n, int start, int end);

}  // namespace mrv

// Single bits of the store's bitmaps (user sets, slot maps): bit n lies in byte n / 8 under mask 1 << (n mod 8).
// The bitmap is given with its size, and a bit outside it is never read or written.
#pragma once

#include <cstdint>
#include <span>

namespace mrv {

// 1 when bit n is set, else 0; 0 for a bit outside the map.
int TEST_BIT(std::span<const std::uint8_t> bitmap, int n);

// Flips bit n; 1 when it is now set, 0 when now clear. n = -1 (and any bit outside the map) changes nothing and
// gives -1.
int TOGGLE_BIT(std::span<std::uint8_t> bitmap, int n);

// ORs the source into the destination over the bytes that both hold (a slot map's 12, a user set's 192), and
// never past either.
void OR_BITMAP(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source);
// ANDs the source into the destination over the bytes that both hold.
void AND_BITMAP(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source);

// Our own helpers for the routines that set or clear runs of bits; the bit must lie inside the map.
inline void set_bit(std::span<std::uint8_t> bitmap, int n) {
  bitmap[static_cast<std::size_t>(n) / 8] |= static_cast<std::uint8_t>(1u << (n % 8));
}
inline void clear_bit(std::span<std::uint8_t> bitmap, int n) {
  bitmap[static_cast<std::size_t>(n) / 8] &= static_cast<std::uint8_t>(~(1u << (n % 8)));
}

}  // namespace mrv

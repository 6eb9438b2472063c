/*
 * Reads, flips and merges bits in byte spans, with one range check shared by the single-bit
 * routines and the shorter span limiting the merges.
 */
#include "store/base/bitmap.h"

#include <algorithm>

namespace mrv {

namespace {
// A 12-byte map holds bits 0 to 95, so 96 is already outside.
bool inside(std::span<const std::uint8_t> bitmap, int n) {
  return n >= 0 && static_cast<std::size_t>(n) < bitmap.size() * 8;
}
}  // namespace

int TEST_BIT(std::span<const std::uint8_t> bitmap, int n) {
  if (!inside(bitmap, n)) return 0;
  return (bitmap[static_cast<std::size_t>(n) / 8] >> (n % 8)) & 1;
}

int TOGGLE_BIT(std::span<std::uint8_t> bitmap, int n) {
  if (!inside(bitmap, n)) return -1;
  // Bit 10 lies in byte 1 under mask 0x04.
  bitmap[static_cast<std::size_t>(n) / 8] ^= static_cast<std::uint8_t>(1u << (n % 8));
  return TEST_BIT(bitmap, n);
}

void OR_BITMAP(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source) {
  const std::size_t n = std::min(destination.size(), source.size());
  for (std::size_t i = 0; i < n; ++i) destination[i] |= source[i];
}

void AND_BITMAP(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source) {
  // Destination bytes beyond a shorter source keep their value; they are not cleared.
  const std::size_t n = std::min(destination.size(), source.size());
  for (std::size_t i = 0; i < n; ++i) destination[i] &= source[i];
}

}  // namespace mrv

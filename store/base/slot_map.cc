#include "store/base/slot_map.h"

#include <algorithm>

#include "store/base/bitmap.h"

namespace mrv {

namespace {
int bit_count(std::span<const std::uint8_t> map) { return static_cast<int>(map.size() * 8); }

// The first bit of a run, as the system keeps it: one byte.
int first_bit(int b) { return b & 0xFF; }

// The bits from b on that a run of n covers inside the map: [first, last).
struct BitRange {
  int first;
  int last;
};
BitRange run_inside(std::span<const std::uint8_t> map, int b, int n) {
  const int first = first_bit(b);
  const int available = std::max(bit_count(map) - first, 0);
  return {first, first + std::clamp(n, 0, available)};
}
}  // namespace

int TEST_SLOTS_FREE(std::span<const std::uint8_t> map, int b, int n) {
  if (n <= 0) return 1;
  const BitRange r = run_inside(map, b, n);
  if (r.last - r.first < n) return 0;
  for (int bit = r.first; bit < r.last; ++bit)
    if (TEST_BIT(map, bit)) return 0;
  return 1;
}

void SET_SLOTS(std::span<std::uint8_t> map, int b, int n) {
  const BitRange r = run_inside(map, b, n);
  for (int bit = r.first; bit < r.last; ++bit) set_bit(map, bit);
}

void CLEAR_SLOTS(std::span<std::uint8_t> map, int b, int n) {
  const BitRange r = run_inside(map, b, n);
  for (int bit = r.first; bit < r.last; ++bit) clear_bit(map, bit);
}

std::optional<int> FIRST_FREE_RUN(std::span<const std::uint8_t> map, int n, int start, int end) {
  if (n <= 0) return std::nullopt;
  start = first_bit(start);
  end = std::min({end, bit_count(map), 256});
  int clear_count = 0;
  int run_begin = start;
  for (int p = start; p < end; ++p) {
    if (TEST_BIT(map, p)) {
      clear_count = 0;
      run_begin = p + 1;
    } else if (++clear_count == n) {
      return run_begin;
    }
  }
  return std::nullopt;
}

}  // namespace mrv

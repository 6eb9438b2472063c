/*
 * Exclusive-ors bytes in place with one key; an empty span holds no zero and so reads as
 * scrambled.
 */
#include "store/books/text_scramble.h"

#include <algorithm>

namespace mrv {

void SCRAMBLE_TEXT(std::span<std::uint8_t> text) {
  for (auto& b : text) b ^= kScrambleKey;
}

bool reads_as_scrambled(std::span<const std::uint8_t> stored) {
  auto window = stored.first(std::min<std::size_t>(stored.size(), kPlainTextWindow));
  return std::find(window.begin(), window.end(), std::uint8_t{0}) == window.end();
}

}  // namespace mrv

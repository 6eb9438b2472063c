// Marked-up screen text (MarkupText): characters written as they stand, and two-byte escapes that start with
// a backquote and choose palette colours, write blank runs, repeat characters and stretches, set margins,
// break lines (scrolling at the bottom), keep and return to a position, and report positions to the caller.
// Every escape is guarded: nothing is read past the terminator, nothing written off the page, and an escape
// that lacks what it needs (a character before it, a right margin, a kept position, a free position slot)
// does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

using AttributePalette = std::array<std::uint8_t, 16>;  // escape bytes "0" to "?" choose entries 0 to 15

struct ScreenPosition {
  std::uint16_t column = 0;
  std::uint16_t row = 0;
  bool operator==(const ScreenPosition&) const = default;
};

// Writes the text at the output position and moves it. The palette may be absent when the text chooses no
// colour, the positions when it reports none.
void WRITE_MARKUP_TEXT(Runtime& rt, const char* text, const AttributePalette* palette = nullptr,
                       std::span<ScreenPosition> positions = {});

}  // namespace mrv::rt

// The notifier's half of the link: the shared block filled in its own kept data and published in its PSP
// once it is resident, the client's start code, and the kind bits of new activity ORed into the request word
// while the client runs (atomically: the client takes the word by exchange meanwhile).
#pragma once

#include <cstdint>
#include <string>

#include "dos/runtime/notifier/notifier_link.h"
#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

struct NotifierBlockSetup {
  std::uint16_t options = 0;  // the notifier's option word; the shared flags are its bits of kSharedFlagsMask
  std::uint16_t cursor_shape = 0x0607;
  std::uint8_t colour_set = 0;
  std::uint16_t graphics_storage[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  std::uint32_t graphics_size = 0;
  std::uint16_t graphics_flags = 0;
  std::uint16_t path_text = 0;  // data-group offsets of the path buffer and of its "F"
  std::uint16_t path_cut = 0;
  std::uint16_t swap_path = 0;
  std::uint16_t swap_path_end = 0;
};

// Fills the block at the data-group offset (even, inside the kept data) and writes the offset at PSP 0x106.
void PUBLISH_NOTIFIER_BLOCK(Runtime& rt, std::uint16_t block_offset, const NotifierBlockSetup& setup);
NotifierSharedBlock& notifier_block(Runtime& rt);
// The interrupted program's PSP, written before each call-up.
void SET_INTERRUPTED_PSP(Runtime& rt, std::uint16_t psp);
void RAISE_NOTIFIER_REQUEST(Runtime& rt, std::uint16_t kinds);

// The client's tail part for a user (1..1200): the start-code byte and the number's digits.
std::string notifier_start_code(std::uint16_t user);
// The user of a start code in the tail, 0 when it has none or a number beyond 1..1200.
std::uint16_t parse_start_code(const char* tail);

}  // namespace mrv::rt

/*
 * Fills the block a resident notifier shares with its client and finds it again through the offset
 * word in the notifier's PSP. PUBLISH_NOTIFIER_BLOCK has to run first, since setting the
 * interrupted PSP and raising request bits both reach the block through that word. The start code
 * is built by one function and read back by another.
 */
#include "dos/runtime/notifier/notifier_side.h"

#include <cstdio>

#include "platform/dos/vpc/machine.h"

namespace mrv::rt {

NotifierSharedBlock& notifier_block(Runtime& rt) {
  const auto& link = rt.machine.record_at<NotifierLink>(rt.control.psp, kNotifierLinkOffset);
  return rt.data<NotifierSharedBlock>(link.block_offset);
}

void PUBLISH_NOTIFIER_BLOCK(Runtime& rt, std::uint16_t block_offset, const NotifierBlockSetup& setup) {
  NotifierSharedBlock& b = rt.data<NotifierSharedBlock>(block_offset);
  b = NotifierSharedBlock{};
  for (int i = 0; i < 4; ++i) b.graphics_storage[i] = setup.graphics_storage[i];
  b.swap_path = setup.swap_path;
  b.swap_path_end = setup.swap_path_end;
  b.cursor_shape = setup.cursor_shape;
  b.graphics_size = setup.graphics_size;
  b.path_text = setup.path_text;
  b.path_cut = setup.path_cut;
  b.flags = setup.options & kSharedFlagsMask;
  b.colour_set = setup.colour_set;
  b.graphics_flags = setup.graphics_flags;
  // The offset goes in last, under the interrupts lock, when the block is already filled.
  std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
  rt.machine.record_at<NotifierLink>(rt.control.psp, kNotifierLinkOffset).block_offset = block_offset;
}

void SET_INTERRUPTED_PSP(Runtime& rt, std::uint16_t psp) { notifier_block(rt).interrupted_psp = psp; }

void RAISE_NOTIFIER_REQUEST(Runtime& rt, std::uint16_t kinds) {
  vpc::atomic_word(notifier_block(rt).request).fetch_or(kinds);
}

std::string notifier_start_code(std::uint16_t user) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(user));
  return std::string(1, static_cast<char>(kStartCodeByte)) + digits;
}

std::uint16_t parse_start_code(const char* tail) {
  for (const char* p = tail; *p && *p != '\r'; ++p) {
    // The cast keeps bytes 252 to 255 from comparing as negative where char is signed; the first
    // of them settles the result.
    if (static_cast<std::uint8_t>(*p) <= 251) continue;
    unsigned user = 0;
    const char* d = p + 1;
    // Stopping once the number passes the limit prevents overflow: 99999 ends at 9999 and yields
    // 0.
    for (; *d >= '0' && *d <= '9' && user <= kHighestStartUser; ++d) user = user * 10 + (*d - '0');
    return d > p + 1 && user >= 1 && user <= kHighestStartUser ? static_cast<std::uint16_t>(user) : 0;
  }
  return 0;
}

}  // namespace mrv::rt

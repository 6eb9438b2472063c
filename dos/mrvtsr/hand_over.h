// What a second start hands the resident copy (a second copy never stays resident): pop-ups on or off, the
// no-repeat mode, the IN/OUT request, and the users it names, which replace the copy's (each found in the
// copy's data directory first: an unknown name ends the start and hands nothing over). The start writes them
// into the copy's hand-over record with a new serial; the copy takes them at its next step, and its new
// users start unproven, as at a load.
#pragma once

#include <cstdint>
#include <string>

#include "dos/mrvtsr/notifier.h"
#include "platform/common/le.h"

namespace mrv::mrvtsr {

struct HandedUser {
  char name[16];
  le16 watch_mask;
  le16 keys[2];
  std::uint8_t no_fyi;
  std::uint8_t key_count;
};
static_assert(sizeof(HandedUser) == 24);

struct HandOver {
  le16 serial;
  le16 popups;     // 0 as it is, 1 on, 2 off
  le16 no_repeat;  // 1: /NT or /LT
  le16 in_out;     // 0 none, 1 IN, 2 OUT
  le16 user_count;
  HandedUser users[kMaxUsers];
};
inline constexpr std::uint16_t kHandOverOffset = rt::kProgramDataOffset + 0x240;

// Writes the settings into the copy's record; the line the start ends with.
std::string HAND_OVER(rt::Runtime& rt, std::uint16_t copy, const NotifierSettings& s);
// The resident's side: applies a record it has not seen yet.
void take_hand_over(ResidentNotifier& n);

}  // namespace mrv::mrvtsr

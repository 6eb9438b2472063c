// The notifier's background step and its notices. The step (from the timer, one watched user a call) reads
// the user's activity file at its timing, takes the kinds he is watched for out of the header's flags (the
// flag word alone, under the engine's share rules), and when a kind is pending asks for a pop-up: the notice
// box over whatever program runs, with its beeps, until the user answers or the wait runs out. While the
// client runs no notice is shown; the kinds taken for the client's user go into the link's request word,
// so that the waiting client opens them.
#pragma once

#include <cstdint>
#include <string>

#include "dos/mrvtsr/notifier.h"

namespace mrv::mrvtsr {

// The pop-up word of a notice (no key has scan code 0).
inline constexpr std::uint16_t kNoticeWord = 0x0000;

enum NoticeAnswer : int { kTimedOut = 0, kPostponed = 1, kAnswered = 3, kDismissed = 4 };

// The label of the first pending kind in table order; empty when none.
std::string notice_label(std::uint16_t pending, std::uint16_t* bit = nullptr);

void BACKGROUND_STEP(ResidentNotifier& n);
// Reads the user's activity file: the bits taken (0 when it cannot be read).
std::uint16_t READ_ACTIVITY(ResidentNotifier& n, WatchedUser& u);
// On the pop-up's own thread, the interrupted program held: the box, the beeps, the answer.
int SHOW_NOTICE(ResidentNotifier& n, WatchedUser& u, const std::string& label, const std::string& text);
// The pop-up of a notice the step asked for.
void RUN_NOTICE(ResidentNotifier& n);

// Tones of the library's tone routine.
void double_beep(rt::Runtime& rt);
void short_tone(rt::Runtime& rt);
void low_tone(rt::Runtime& rt);
void error_tones(rt::Runtime& rt);

}  // namespace mrv::mrvtsr

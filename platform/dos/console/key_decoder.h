// Terminal input to PC keys: the bytes and escape sequences a terminal sends (xterm and tmux forms, with the
// modifier parameter, and the extended forms CSI code;mods u and CSI 27;mods;code ~ that carry Ctrl+Shift)
// become scan codes, the E0 mark of the grey keys, shift masks and BIOS key words. A combination that makes no
// BIOS word (Ctrl+1) still comes out as a scan code. The kitty keyboard protocol's reports (CSI code;mods:event
// u, with the Shift, Ctrl, Alt and lock keys alone as codes of their own, releases as event 3) become presses
// and releases of those keys; other keys' releases are dropped, as a key comes out whole when it is pressed.
// The terminal's answers to the host's questions (which keyboard protocol it speaks) come out as reports. A
// lone Esc is told from the start of a sequence by a short wait; while answers are due, an Esc waits for the
// rest of its sequence until their deadline, so that an answer the terminal sends in pieces is never typed.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/vpc/key_table.h"

namespace mrv::vpc {

// What the terminal answered: the kitty protocol's flags (CSI ? flags u), modifyOtherKeys's level (CSI > 4;
// level m), or its primary device attributes (CSI ? ... c), which every terminal answers, so they come last.
struct TerminalReport {
  enum Kind { kKittyFlags, kModifyOtherKeys, kDeviceAttributes } kind;
  int value = 0;
};

class KeyDecoder {
 public:
  using Millis = std::chrono::milliseconds;  // a monotonic clock reading
  static constexpr Millis kEscTimeout{50};

  // The keys that `bytes`, arriving at `now`, complete.
  std::vector<KeyStroke> feed(std::string_view bytes, Millis now);
  // The keys whose wait has run out by `now`: a lone Esc, or an unfinished sequence taken as typed.
  std::vector<KeyStroke> expire(Millis now);
  // When expire() has something to do; nullopt when nothing waits.
  std::optional<Millis> deadline() const;
  // The terminal's answers decoded so far, taken.
  std::vector<TerminalReport> take_reports();
  // Answers to the host's questions are due until `deadline` (the last one, the device attributes, ends it).
  void expect_answers_until(Millis deadline) { answers_due_ = deadline; }
  void answers_in() { answers_due_ = Millis{0}; }

 private:
  enum class Parse { kKey, kIgnored, kNeedMore, kReport };
  Parse parse_one(std::size_t& used, KeyStroke& key, TerminalReport& report) const;
  void drain(std::vector<KeyStroke>& out, bool expired);

  std::vector<TerminalReport> reports_;
  std::string pending_;
  Millis pending_since_{0};
  Millis answers_due_{0};
};

}  // namespace mrv::vpc

// Terminal input to PC keys: the bytes and escape sequences a terminal sends (xterm and tmux forms, with the
// modifier parameter, and the extended forms CSI code;mods u and CSI 27;mods;code ~ that carry Ctrl+Shift)
// become scan codes, the E0 mark of the grey keys, shift masks and BIOS key words. A lone Esc is told from the
// start of a sequence by a short wait.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/key_table.h"

namespace mrv::vpc {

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

 private:
  enum class Parse { kKey, kIgnored, kNeedMore };
  Parse parse_one(std::size_t& used, KeyStroke& key) const;
  void drain(std::vector<KeyStroke>& out, bool expired);

  std::string pending_;
  Millis pending_since_{0};
};

}  // namespace mrv::vpc

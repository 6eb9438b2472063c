// The news a monitored user has waiting, read from his activity file (n.001) in one deny-write open, so no
// client changes the flags between the monitor's read and its write; and his in/out status word in the system
// activity file, where an unreadable file counts as "in" and a short one as a zero word.
#pragma once

#include <cstdint>
#include <optional>

#include "monitor/readers/monitor_files.h"
#include "store/users/activity_file.h"

namespace mrv::monitor {

struct NewActivity {
  std::uint16_t flags = 0;  // as found, before any bit was taken
  std::optional<std::uint16_t> quick_alarm;  // when the options were saved (0x0200)
  int lead_minutes = 0;  // the default lead time
  int lists = 0;  // 1 appointments, 2 tasks, 4 e-notes: the lists that are not empty
};

// The first read takes nothing and sets 0x1000 as in the mask; later reads take every bit of the mask but
// 0x0800 and 0x1000. Nothing when the file cannot be opened.
std::optional<NewActivity> read_new_activity(MonitorFiles& files, int user, bool initial, std::uint16_t mask);

// The flags as found; the file keeps only the bits of keep_mask. Nothing when it cannot be opened.
std::optional<std::uint16_t> take_flags(MonitorFiles& files, int user, std::uint16_t keep_mask);

// The user's status word (0x0800 when the file cannot be read); whether the bit is set there.
std::uint16_t get_status_word(MonitorFiles& files, int user);
bool get_status_bit(MonitorFiles& files, int user, std::uint16_t bit);
// Sets or clears the bit; false when the file cannot be opened.
bool set_status_bit(MonitorFiles& files, int user, std::uint16_t bit, bool on);

}  // namespace mrv::monitor

// The monitor's settings outside the shared data: WIN.INI's [sounds] entries (written back at every start, so
// a missing one appears with its default and a changed one stays), [intl], and the [Marovane] keys of
// Marovane.ini: the snooze time (1 to 60 minutes), the mini monitors' choices and the pager line, whose first
// seven keys are written back at start. The pager password is kept sealed and the file only the user's.
#pragma once

#include <array>

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

inline constexpr const char* kMonitorIni = "Marovane.ini";
inline constexpr const char* kMonitorSection = "Marovane";

inline constexpr std::array<const char*, 9> kSoundKeys = {"MrvNewAppt",    "MrvNewTask", "MrvNewNote",
                                                          "MrvNewPinkpad", "MrvQuickAlarm", "MrvNegRSVP",
                                                          "MrvApptTime",   "MrvZapchat", "MrvDelete"};
inline constexpr int kFirstSoundText = 1001;

void write_sound_entries(MonitorState& monitor);
void read_intl(MonitorState& monitor);
// The snooze time, the mini monitors' choices and the pager line; the pager's first seven keys go back.
void read_monitor_ini(MonitorState& monitor);
// The pager line into Marovane.ini, the password sealed.
void write_pager_line(MonitorState& monitor, bool all_keys);
// What the notification setup confirms: snooze time, on top, persistent.
void write_notify_choices(MonitorState& monitor);

int clamp_snooze(long minutes);

// The mini monitors' stored places ("x, y, width, height"; the key without a number serves user 1 when his is
// missing), each moved inside the screen with a margin of 5 pixels on every side.
void read_mini_monitor_positions(MonitorState& monitor);
win::RECT onto_screen(win::RECT place, int screen_width, int screen_height);

}  // namespace mrv::monitor

// The monitor's heartbeat. Timer 2 ticks sixteen times a poll interval; every seventeenth tick is a pass, and
// every fifth pass looks for the upgrade marker, which ends the monitor (and the client). A pass reads the
// first user's news and raises the alert for it; a pass never starts while another one still runs (inside a
// modal alert, say), but the countdown that closes a non-persistent alert box goes on. The icon shows the state:
// quiet (snoozing or notifications off), flashing for an alert, else gently alternating.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

inline constexpr std::uint16_t kNewsKinds = 0x002F;
inline constexpr std::uint16_t kKeptBits = 0x1800;

void TIMERFLASH(win::HWND hwnd, win::UINT message, win::UINT id, win::DWORD time);
void poll_pass(MonitorState& monitor);
// The user check of one user; the alert's answer (1 when none was raised).
int check_user(MonitorState& monitor, std::size_t index);
void update_icon(MonitorState& monitor);

// The alert's first line and sound for the flags, by the first kind of news found; empty when none.
struct AlertText {
  std::string line1;
  std::string sound;
};
AlertText alert_text(MonitorState& monitor, std::uint16_t flags, const std::string& name);

bool upgrade_marker_present(const MonitorState& monitor);

}  // namespace mrv::monitor

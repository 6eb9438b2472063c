// The monitor's heartbeat. Timer 2 ticks sixteen times a poll interval; every seventeenth tick is a pass, and
// every fifth pass looks for the upgrade marker, which ends the monitor (and the client). A pass tells the
// windowed client the monitor started about its user's news, checks the first user (and, once a minute, one
// other user in turn), pages the first user, answers chat calls, and rings the quick alarms and appointment
// times. Snoozing or with notifications and pager off, a pass only answers a chat call. A pass never starts
// while another one still runs (inside a modal alert, say), but the countdown that closes a non-persistent
// alert box goes on. The icon shows the state: quiet (snoozing or notifications off), flashing for an alert,
// else gently alternating.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/program/monitor_state.h"
#include "monitor/readers/activity_readers.h"

namespace mrv::monitor {

inline constexpr std::uint16_t kNewsKinds = 0x002F;
inline constexpr std::uint16_t kKeptBits = 0x1800;
inline constexpr std::uint16_t kAppointmentsChanged = 0x0100;

void TIMERFLASH(win::HWND hwnd, win::UINT message, win::UINT id, win::DWORD time);
void poll_pass(MonitorState& monitor);
// The user check of one user; the alert's answer (1 when none was raised). `read`: his news as the pass's
// client link already read it.
int check_user(MonitorState& monitor, std::size_t index, const std::optional<NewActivity>& read = std::nullopt);
// The quick alarms and appointment times of every user; the alert's answer.
int ring_alarms(MonitorState& monitor);
void update_icon(MonitorState& monitor);

// Today's items of the user again: his rows, his next alarm, the reload countdown and the loaded day.
void load_today(MonitorState& monitor, MonitoredUser& user);

// The alert's first line and sound for the flags, by the first kind of news found; empty when none.
struct AlertText {
  std::string line1;
  std::string sound;
};
AlertText alert_text(MonitorState& monitor, std::uint16_t flags, const std::string& name);

bool upgrade_marker_present(const MonitorState& monitor);

// A clock time by [intl] ("9:05" or "09:05").
std::string format_clock_time(const MonitorIntl& intl, int minutes);

}  // namespace mrv::monitor

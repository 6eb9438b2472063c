// Starting the clients for a monitored user, or bringing forward the one that runs. The windowed client gets
// the monitor's window handle in its notifier switch and, when the user has a password, the password on an
// inherited descriptor (never on its command line); the DOS client starts from its PIF in a DOS session.
// Running clients are told apart by class as well as title, since the windowed client's frame and a DOS box
// may both be titled "Marovane": a DOS box (class "tty", titled as the PIF says) is never taken for the
// windowed client, nor the windowed client for a DOS box. A failed start shows "Could not exec %s.\n Error:
// %d." in a box titled "Mrvwin". The accessory selector is cleared after every attempt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

inline constexpr int kNoAccessory = 0, kPinkpadAccessory = 1, kNamboxAccessory = 2, kZapchatAccessory = 3;
inline constexpr const char* kClientPasswordVariable = "MRVW3_PASSWORD_FD";

// user: an index into the monitored users, or none (the client asks who).
void start_windows_client(MonitorState& monitor, std::optional<std::size_t> user);
void start_dos_client(MonitorState& monitor, std::optional<std::size_t> user);
// The default client (W or D) for the user.
void start_default_client(MonitorState& monitor, std::optional<std::size_t> user);

// The command lines as started, without any password.
std::string windows_client_line(const MonitorState& monitor, std::optional<std::size_t> user);
std::string dos_client_line(const MonitorState& monitor, std::optional<std::size_t> user);
// " /", 0x7F, "00001" when the windowed client has reported the user in this run (else "00000"), "H" and the
// monitor's window handle in five digits.
std::string NOTIFIER_SWITCH(const MonitorState& monitor, std::optional<std::size_t> user);

// The running windowed client (the one the monitor started when it still runs), or none.
win::HWND find_windows_client(const MonitorState& monitor);
win::HWND find_dos_client();
win::BOOL ENUMERATEPARENTWINDOWSWINDOWS(win::HWND hwnd, win::LPARAM found);
win::BOOL ENUMERATEPARENTWINDOWS(win::HWND hwnd, win::LPARAM found);

// Message 1065 from the windowed client: a user number marks that user reported and reads his IN status again;
// 0 means the client has ended. Taken only from the client the monitor started.
void client_reported(MonitorState& monitor, int user_number);

// Tells the client the monitor started about the news of its user (message 1065: the flags and the lists that
// are not empty), unless its window is minimised. `flags` as read by the pass.
void tell_client(MonitorState& monitor, std::uint16_t flags, int lists);

}  // namespace mrv::monitor

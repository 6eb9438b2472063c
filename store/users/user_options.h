// A user's UserOptions, the 6 bytes at offset 2 of his activity file: quick alarm, alarm lead time, option
// byte and option bits (with the date and time separators the client shows).
#pragma once

#include <optional>

#include "store/users/activity_file.h"
#include "store/base/session.h"

namespace mrv {

// Reads user n's options. For the current user the client also takes them as its own: whether a quick alarm
// is set, the date separator (bits 0xC000: "/", ".", "-"; 0xC000 keeps it) and the time separator (bits
// 0x3000: ":", "."; other values keep it), and re-applies the personal display defaults.
void LOAD_USER_OPTIONS(Session& session, int n, UserOptions& out);

// The default alarm lead in minutes, -1 for none. The minute byte holds the minutes beside the hour byte
// (0xFF: none) as the text-mode client writes them, or a whole lead of minutes with the hour byte 0, as
// older windowed clients wrote it; both clients read and write it through these two.
inline constexpr std::uint8_t kNoLeadHours = 0xFF;
int default_lead_minutes(const UserOptions& options);
void set_default_lead_minutes(UserOptions& options, int minutes);  // -1: none

// The list's appointment look-ahead follows the stored option: at log-on and when the user saves his defaults.
void apply_look_ahead_option(Session& session, const UserOptions& options);

// Stores user n's options and sets header bit 0x0200 (the options have been saved).
void SAVE_USER_OPTIONS(Session& session, int n, const UserOptions& options);

// Quick Reminder's save: the first word of the options becomes the new time (none: as it is) and the header
// raises 0x0200 so that the notifiers read it again, in one deny-write open; the word now stored.
std::uint16_t SAVE_QUICK_ALARM(Session& session, int n, std::optional<std::uint16_t> word);

// Clears the quick alarm only while it still holds the time announced, so that one set again meanwhile
// stays; true when it was cleared. The flag word is left as it is.
bool CLEAR_QUICK_ALARM(Session& session, int n, std::uint16_t announced);

// The names the printing and reminder code know them by.
inline void READ_USER_OPTIONS(Session& session, int n, UserOptions& out) { LOAD_USER_OPTIONS(session, n, out); }
inline void WRITE_USER_OPTIONS(Session& session, int n, const UserOptions& options) {
  SAVE_USER_OPTIONS(session, n, options);
}

}  // namespace mrv

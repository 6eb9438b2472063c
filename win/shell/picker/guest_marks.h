// A picker row's guest state without windows: the letters behind the entry's name (selected or originator,
// person, group or pool, conflict, note, answer, information only), the display-state word the status line and
// the right click read, and the status line itself. They are worked out from the edit buffer (EditItem with
// EditGuests, InfoGuests, LoadedGuests), the guests' own copies and their busy maps. Both pickers (the member
// picker and the directory guests) show a row through these.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/dates/dos_date.h"

namespace mrv::shell {

// PickerFlags bits that decide the letters.
inline constexpr std::uint16_t kShowConflicts = 0x0100;  // conflict letters and the originator letter
inline constexpr std::uint16_t kShowAnswers = 0x0200;    // answer letters: the item exists already
inline constexpr std::uint16_t kShowGroupLetter = 0x0800;
inline constexpr std::uint16_t kShowInfoLetter = 0x8000;

// Display-state bits of an entry.
inline constexpr std::uint16_t kStateConflict = 0x0040;
inline constexpr std::uint16_t kStateAccepted = 0x0080;  // accepted, or read
inline constexpr std::uint16_t kStateDeclined = 0x0100;  // declined, or unavailable
inline constexpr std::uint16_t kStateHasNote = 0x0800;
inline constexpr std::uint16_t kStateDeleted = 0x1000;
inline constexpr std::uint16_t kStateDone = 0x2000;

// The display-state word of every user and group number, kept for the length of a picker run.
using DisplayStates = std::array<std::uint16_t, kTemporaryGroupNumber + 1>;

enum class GuestState { kNone, kAccepted, kDeclined, kUnavailable, kUnanswered, kDeleted, kDone, kInformed,
                        kInformedRead, kOtherSummary };

struct GuestMarks {
  std::string letters;  // OEM letters to append; empty: the row gets none
  GuestState state = GuestState::kNone;
  bool conflict = false;
};

struct GuestMarkOptions {
  bool picker_running = false;  // PickerRunning
  bool members_view = false;    // the set's groups count with their members
};

// SHOW_GUEST_MARKERS' reckoning for entry n of set S with flags F: the letters, the entry's selection mark set
// or cleared and its display state updated.
GuestMarks GUEST_MARKS(Session& session, const UserSet& set, std::uint16_t flags, int n, DisplayStates& states,
                       const GuestMarkOptions& options);

// What SHOW_ENTRY_STATUS shows for entry n outside the in/out display.
std::string ENTRY_STATUS_TEXT(Session& session, std::uint16_t flags, int n, const DisplayStates& states);

// The in/out display's status: "IN", or "OUT " with the entry's 42-byte in/out text; a return time at its
// start (hour high, minute low) becomes "- " before the reason and is shown at the end after
// "  - RETURNING AT: " when it is a time of day.
std::string IN_OUT_STATUS_TEXT(bool in, const std::uint8_t (&in_out)[42],
                               const std::function<std::string(HourMinute)>& format_time);

}  // namespace mrv::shell

// Today's remaining appointments of a monitored user, as his mini monitor lists them, and the next alarm the
// poll rings. Nine rows at most, by start time; an item stays listed until its end or its alarm time has
// passed. Alarm and end times stay within the day. A description starting with "*" shows "Private
// Appointment", and so does one in another user's book that the first user may not read. A "$" item runs a
// program at its start, but only in the first user's own book, so no user's book can run a command on another
// user's desktop.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/readers/monitor_files.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"

namespace mrv::monitor {

inline constexpr int kMiniRows = 9;
inline constexpr int kEndOfDay = 23 * 60 + 59;  // an empty row's time, and the latest of any
inline constexpr std::size_t kRowTextLength = 38;
inline constexpr std::uint8_t kNoLead = 254;  // an item's alarm byte: no alarm, as kNoAlarm

// Times are minutes of the day.
struct MiniRow {
  int start = kEndOfDay, alarm = kEndOfDay, end = kEndOfDay;
  std::string text;  // empty: an empty row
  bool empty() const { return text.empty(); }
};

struct NextAlarm {
  bool found = false;
  int time = kEndOfDay;
  ItemRecord item{};
  bool runs_program = false;
  std::string command;  // what follows "$", for a program item
};

struct TodayScan {
  std::array<MiniRow, kMiniRows> rows;
  NextAlarm alarm;
};

// Who asks: the monitored user, whether he is the first user, the first user's number (whose right to read
// the book decides what another user's rows show), and his default lead time in minutes.
struct ScanFor {
  int user = 0;
  bool first = true;
  int first_user = 0;
  int default_lead = 0;
};

TodayScan scan_today(MonitorFiles& files, const ScanFor& who, const DosDate& date, int now);

// The item as the book holds it now, when it is still there, not deleted, at the same start: an alarm for
// an item deleted or moved since the scan stays silent.
bool item_still_there(MonitorFiles& files, int user, const DosDate& date, const ItemRecord& item);

// The words of a program item's command: what follows "$", split at blanks, nothing expanded.
std::vector<std::string> command_words(const std::string& command);

inline int minutes_of(HourMinute t) { return (t >> 8) * 60 + (t & 0xFF); }

}  // namespace mrv::monitor

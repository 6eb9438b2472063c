// A time typed into an entry field, one key at a time and echoed: digits with one ":" or "." between hour and
// minutes, a one-digit minute 1, 3 or 4 standing for a quarter, on the 12-hour clock an A or P to say the half
// of the day (else 7 to 11 are the morning, every other hour the afternoon, and a morning time already past
// today the evening); or a duration, where a plain number counts minutes. Under the 24-hour option a time is
// taken as typed, 0:00 to 23:59 and 24:00 as the end of a day. A time that is none is refused with the
// two-tone and typed again.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::ui {

enum class TimeKind { kTimeOfDay, kDuration };

// What READ_TIME_TEXT read: the hour and minute as typed (a duration's plain number as hours and minutes), and
// the half of the day on the 12-hour clock.
struct TypedTime {
  int hour = 0;
  int minute = 0;
  bool morning = true;
};

// READ_TIME_TEXT: the typed text at the output position; 1 with the time read, -1 for Esc or Ctrl-C.
int READ_TIME_TEXT(Client& client, TimeKind kind, TypedTime& typed);

// EDIT_TIME_TEXT: reads until the text is a time (the field of 8 columns, 6 for a duration, blanked before
// every try); 1 with the 24-hour time (a duration as hours and minutes), 0 for Esc.
int EDIT_TIME_TEXT(Client& client, int column, int row, TimeKind kind, HourMinute& time);

// SHOW_TIME_FIELD: the time in its display form at the place (" 9:30 AM", "13:30   ").
void SHOW_TIME_FIELD(Client& client, int column, int row, HourMinute time);

}  // namespace mrv::dos::ui

// The fields of an entry asked on row 13 of the entry form, each over the edit record of the session's edit
// buffer: the date (and a day mark's last date), the start and end time, a task's priority, the alarm's lead
// time and whether the entry repeats. Each pushes its key line and help topic for as long as it asks, writes in
// the colour it finds, and returns the key that ended it: 0 for Esc (the field as it was), 13 Enter, 9 Tab,
// 15 Shift-Tab (the field before). A field is written into the record only when it is accepted.
//
// The time fields step by the arrows (Up and Down an hour, Left and Right a quarter; 23:xx a step later is
// 24:00, the end of the day, and one more 0:00) or take a typed time. A start is rounded down to the quarter
// hour and may not be 24:00; an end is rounded up, 0:00 is taken as 24:00, and it must lie after the start.
// A new entry's changed start keeps its duration, a stored entry's keeps its end.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::ui {

inline constexpr int kFieldRow = 13;
inline constexpr int kStartColumn = 27, kEndColumn = 43, kPriorityColumn = 45, kAlarmColumn = 61,
                     kGuestAlarmColumn = 71, kRepeatColumn = 77, kEndDateColumn = 27;
inline constexpr std::uint16_t kFieldEsc = 0;

// READ_FIELD_KEY: the cursor at the place, a command key read (F1 shows the help page and reads again); any
// key but Enter, Tab and Shift-Tab first blanks `width` cells. The key as READ_COMMAND_KEY gives it, Enter as 0
// (and Down too when `down_is_enter`).
struct FieldKey {
  std::uint16_t key = 0;
  int key_class = 0;
};
FieldKey READ_FIELD_KEY(Client& client, int column, int row, int width = 10, bool down_is_enter = false);

// The date's column on row 13 for the current item kind.
int entry_date_column(const Client& client);

std::uint16_t EDIT_ENTRY_DATE(Client& client);
// A day mark's last date: from the last date when it is valid and not before the date, else from the date;
// a last date before the date is refused with the two-tone and the field starts again at the date.
std::uint16_t EDIT_END_DATE(Client& client);
std::uint16_t EDIT_START_TIME(Client& client);
// `afternoon`: the start lies at 12:00 or later, so a typed, Tab- or Shift-Tab-accepted end of the morning on
// the 12-hour clock is taken in the afternoon.
std::uint16_t EDIT_END_TIME(Client& client, bool afternoon);
// A time at any place (Suggest Time's form): Enter accepts at once; rounded down to the quarter hour.
std::uint16_t EDIT_TIME_AT(Client& client, int column, int row, HourMinute& time);
std::uint16_t EDIT_PRIORITY(Client& client);
std::uint16_t EDIT_REPEAT_ANSWER(Client& client);
std::uint16_t EDIT_ALARM_LEAD_TIME(Client& client);

}  // namespace mrv::dos::ui

// A day's busy map as the text of a bar in the OEM fixed font: 12 hours of quarter hours from the first shown
// hour, block 219 where busy, dot 250 at a free hour's start, marks " - " and " + " for busy time before and after
// the shown hours; a selected range shows 8 where someone is busy and 4 where all are free. The hour scale above
// the bars is written to match, four characters an hour. The group graph and the monthly view draw with these.
#pragma once

#include <functional>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/slot_map.h"
#include "store/dates/dos_date.h"

namespace mrv::views {

inline constexpr int kBarHours = 12;
inline constexpr int kBarLength = 55;  // 3 + 4 x 12 + 1 + 3
inline constexpr unsigned char kBarBusy = 219, kBarHourMark = 250, kBarSelectedBusy = 8, kBarSelectedFree = 4;

// The selection a bar highlights: start <= t < end, as minutes of the day.
struct BarSelection {
  bool on = false;
  HourMinute start = 0, end = 0;
};

// HIGHLIGHT_BAR_CHAR: the character shown for the quarter hour at `time`.
unsigned char HIGHLIGHT_BAR_CHAR(unsigned char c, const BarSelection& selection, HourMinute time);

// The 55 characters of a bar from the first shown time (its minutes not used). Slots past the day are free.
std::string busy_bar_text(HourMinute first_shown, const SlotMap& busy, bool hour_marks, const BarSelection& selection);

// FORMAT_BUSY_BAR_TEXT: the bar's text into the dialog's control.
void FORMAT_BUSY_BAR_TEXT(win::HWND dialog, int control, HourMinute first_shown, const SlotMap& busy, bool hour_marks,
                          const BarSelection& selection);

// The two lines of the hour scale: the am/pm letters (52 characters; blank on the 24-hour clock) from texts
// " AM" and " PM", and the hour numbers of the 13 hours from the first shown one.
struct HourScale {
  std::string letters, numbers;
};
HourScale hour_scale_text(int first_hour, bool twenty_four_hours, const std::string& am, const std::string& pm);

// SET_HOUR_SCALE_TEXT: the scale into controls 52 and 54.
void SET_HOUR_SCALE_TEXT(win::HWND dialog, int first_hour, bool twenty_four_hours, const std::string& am,
                         const std::string& pm);

}  // namespace mrv::views

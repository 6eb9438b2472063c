// The Repeat dialog's control numbers, which its resource script (repeat_dialog.rc) reads too.
#pragma once

namespace mrv::shell {

// The options, whose numbers are also the dialog's results.
inline constexpr int kRepNone = 65;
inline constexpr int kRepDaily = 60;
inline constexpr int kRepWeekly = 61;
inline constexpr int kRepMonthly = 62;
inline constexpr int kRepYearly = 64;

inline constexpr int kRepEveryDays = 120;
inline constexpr int kRepDaysTimes = 121;
inline constexpr int kRepSunday = 125;
inline constexpr int kRepSaturday = 126;
inline constexpr int kRepDailyHolidays = 127;
inline constexpr int kRepEveryWeeks = 100;
inline constexpr int kRepWeeksTimes = 101;
inline constexpr int kRepWeeklyHolidays = 105;
inline constexpr int kRepWeekCombo = 140;
inline constexpr int kRepWeekdayCombo = 141;
inline constexpr int kRepMonthDay = 142;
inline constexpr int kRepEveryMonths = 143;
inline constexpr int kRepMonthsTimes = 144;
inline constexpr int kRepSpecificDay = 145;
inline constexpr int kRepWhichWeek = 146;
inline constexpr int kRepOnce = 162;
inline constexpr int kRepTwice = 163;
inline constexpr int kRepHelp = 998;

// The groups' frames and labels, shown and hidden with their group.
inline constexpr int kRepDailyFrame = 128;
inline constexpr int kRepEveryDaysLabel = 122;
inline constexpr int kRepDaysTimesLabel = 123;
inline constexpr int kRepWeeklyFrame = 106;
inline constexpr int kRepEveryWeeksLabel = 102;
inline constexpr int kRepWeeksTimesLabel = 103;
inline constexpr int kRepMonthlyFrame = 147;
inline constexpr int kRepEveryMonthsLabel = 149;
inline constexpr int kRepMonthsTimesLabel = 150;
inline constexpr int kRepYearlyFrame = 160;

}  // namespace mrv::shell

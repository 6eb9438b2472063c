// The monthly view's control numbers, read by its resource script and its code.
#pragma once

namespace mrv::views {

inline constexpr int kMonthlyFocus = 59;
inline constexpr int kMonthlyTime = 204;  // cycles the quarter hours a row
inline constexpr int kMonthlyTimeColumn = 2300;
inline constexpr int kMonthlyHourScroll = 2900;
inline constexpr int kMonthlyGrid = 3000;
inline constexpr int kMonthlyWeekdays = 3020;
inline constexpr int kMonthlyResources = 3030;
inline constexpr int kMonthlyResourceList = 3040;
inline constexpr int kMonthlyPeopleList = 3050;
inline constexpr int kMonthlyPeople = 3060;
inline constexpr int kMonthlyDayNumbers = 3100;
inline constexpr int kMonthBox = 3200;
inline constexpr int kMonthlyLegend = 3400;
inline constexpr int kMonthlyZoomLabel = 3401;
inline constexpr int kMonthlyStatusFrame = 603;
inline constexpr int kMonthlyFeedbackOwner = 611;
inline constexpr int kMonthlyFeedbackDate = 612;
inline constexpr int kMonthlyFeedbackTime = 613;
inline constexpr int kMonthlyToday = 67;
inline constexpr int kMonthlyClock = 58;
inline constexpr int kMonthlyTodayFrame = 505;
inline constexpr int kMonthlyClockFrame = 504;
inline constexpr int kMonthlyToolFrame = 1700;
// The tool bar: the daily and weekly views, the card file, phone messages, chat, in or out, another user, print
// and the new activity.
inline constexpr int kMonthlyToolDaily = 2800;
inline constexpr int kMonthlyToolWeekly = 2801;
inline constexpr int kMonthlyToolCards = 2803;
inline constexpr int kMonthlyToolPhone = 2804;
inline constexpr int kMonthlyToolChat = 2805;
inline constexpr int kMonthlyToolInOut = 2806;
inline constexpr int kMonthlyToolUser = 2807;
inline constexpr int kMonthlyToolPrint = 2808;
inline constexpr int kMonthlyToolNews = 2809;

}  // namespace mrv::views

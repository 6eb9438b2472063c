// The Suggest Appointment Time dialog's control numbers, which its resource script (suggest_time.rc) reads too.
#pragma once

namespace mrv::shell {

inline constexpr int kSugEarliestDate = 100;
inline constexpr int kSugLatestDate = 101;
inline constexpr int kSugEarliestStart = 102;
inline constexpr int kSugLatestEnd = 103;
inline constexpr int kSugDuration = 104;
inline constexpr int kSugStepEarliestDate = 200;  // the up-down of each field: field + 100
inline constexpr int kSugStepLatestDate = 201;
inline constexpr int kSugStepEarliestStart = 202;
inline constexpr int kSugStepLatestEnd = 203;
inline constexpr int kSugStepDuration = 204;
inline constexpr int kSugSaturday = 300;
inline constexpr int kSugSunday = 301;
inline constexpr int kSugFoundDate = 302;
inline constexpr int kSugFoundTime = 303;
inline constexpr int kSugFoundWeekday = 307;
inline constexpr int kSugNext = 524;
inline constexpr int kSugBack = 525;
inline constexpr int kSugHelp = 998;

}  // namespace mrv::shell

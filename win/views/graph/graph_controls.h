// The group graph's control numbers, read by its resource script and its code.
#pragma once

namespace mrv::views {

inline constexpr int kGgBanner = 50, kGgBannerCaption = 51, kGgLetters = 52, kGgRuler = 53, kGgHours = 54;
inline constexpr int kGgStartField = 55, kGgEndField = 56, kGgMakeAppointment = 57, kGgZoomOut = 58;
inline constexpr int kGgHourScroll = 60, kGgRowScroll = 61, kGgPeople = 62, kGgResources = 63;
inline constexpr int kGgTimesHeader = 64, kGgTextsHeader = 65, kGgHeaderLine = 66;
inline constexpr int kGgPreviousDay = 67, kGgNextDay = 68;
inline constexpr int kGgStartsLabel = 80, kGgEndsLabel = 81, kGgSelectionFrame = 82;
inline constexpr int kGgHelp = 998;
inline constexpr int kGgFirstRow = 100, kGgFirstBar = 1100, kGgRows = 7;
inline constexpr int kGroupGraphDialog = 24;

inline constexpr int row_button(int row) { return kGgFirstRow + 100 * row; }
inline constexpr int row_bar(int row) { return kGgFirstBar + 100 * row; }

}  // namespace mrv::views

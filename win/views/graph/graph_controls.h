// The group graph's control numbers, read by its resource script and its code.
#pragma once

namespace mrv::views {

inline constexpr int kGgBanner = 50;
inline constexpr int kGgBannerCaption = 51;
inline constexpr int kGgLetters = 52;  // am/pm over the scale; on the item level the member's header
inline constexpr int kGgRuler = 53;
inline constexpr int kGgHours = 54;
inline constexpr int kGgStartField = 55;
inline constexpr int kGgEndField = 56;
inline constexpr int kGgMakeAppointment = 57;
inline constexpr int kGgZoomOut = 58;
inline constexpr int kGgHourScroll = 60;
inline constexpr int kGgRowScroll = 61;
inline constexpr int kGgPeople = 62;
inline constexpr int kGgResources = 63;
inline constexpr int kGgTimesHeader = 64;
inline constexpr int kGgDescriptionsHeader = 65;
inline constexpr int kGgHeaderLine = 66;
inline constexpr int kGgPreviousDay = 67;
inline constexpr int kGgNextDay = 68;
inline constexpr int kGgStartsLabel = 80;
inline constexpr int kGgEndsLabel = 81;
inline constexpr int kGgSelectionFrame = 82;
inline constexpr int kGgHelp = 998;
inline constexpr int kGgFirstRow = 100;  // row r's button: 100 + 100 r
inline constexpr int kGgFirstBar = 1100;  // row r's bar: 1100 + 100 r
inline constexpr int kGgRows = 7;
inline constexpr int kGroupGraphDialog = 24;

}  // namespace mrv::views

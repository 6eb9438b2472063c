/*
 * Keeps the report options in a private profile, so a choice outlives the dialog. Loading gives
 * usable settings even when keys are absent or edited by hand: a missing key takes its default and
 * a format out of range becomes 0.
 */
#include "win/accessories/print/reports/report_settings.h"

#include "platform/win/win16.h"

namespace mrv::accessories {
namespace {

constexpr const char* kIni = "Marovane.ini";
constexpr const char* kSection = "Marovane";
// The option words' keys, kind 0 to 7, as the system spells them.
constexpr std::array<const char*, kReportKinds> kOptionKeys = {
    "PrintOrganizerOptions", "PrintPlannerOptions", "PrintSummarytions", "PrintDetailOptions",
    "PrintMonthlyOptions",   "PrintMonthlyFYIOptions", "PrintCompTasksOptions", "PrintGroupOptions"};

void write_number(const char* key, int value) {
  win::WritePrivateProfileString(kSection, key, std::to_string(value).c_str(), kIni);
}

}  // namespace

ReportSettings LOAD_REPORT_SETTINGS() {
  ReportSettings s;
  // A missing key gives 1, kIncludeAppointments, the same word a fresh ReportSettings holds.
  for (int k = 0; k < kReportKinds; ++k)
    s.options[static_cast<std::size_t>(k)] =
        static_cast<std::uint16_t>(win::GetPrivateProfileInt(kSection, kOptionKeys[static_cast<std::size_t>(k)], 1, kIni));
  s.planner_format = static_cast<int>(win::GetPrivateProfileInt(kSection, "PrintPlannerPullValue", 0, kIni));
  s.monthly_format = static_cast<int>(win::GetPrivateProfileInt(kSection, "PrintMonthlyPullValue", 0, kIni));
  // A stored 7 lies past kPlannerOneWeek, 6, and falls back to 0, the first row of the format's
  // combo box.
  if (s.planner_format < 0 || s.planner_format > kPlannerOneWeek) s.planner_format = 0;
  if (s.monthly_format < 0 || s.monthly_format > kMonthlyGroupBusy) s.monthly_format = 0;
  return s;
}

void SAVE_REPORT_SETTINGS(const ReportSettings& s) {
  for (int k = 0; k < kReportKinds; ++k)
    write_number(kOptionKeys[static_cast<std::size_t>(k)], s.options[static_cast<std::size_t>(k)]);
  // The organizer has no format in ReportSettings, so its key gets 0 and loading leaves it unread.
  write_number("PrintOrganizerPullValue", 0);
  write_number("PrintPlannerPullValue", s.planner_format);
  write_number("PrintMonthlyPullValue", s.monthly_format);
}

}  // namespace mrv::accessories

// What the report options remember and a report run takes: the eight report kinds, each kind's option word of
// its boxes, the planner and monthly formats, kept in [Marovane] of Marovane.ini (read when the options open,
// written at every run), and one run's choices: kind, format, dates or month, filter text, template, note.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "store/base/user_set.h"
#include "store/dates/dos_date.h"

namespace mrv::accessories {

enum ReportKind : int {
  kReportOrganizer = 0, kReportPlanners = 1, kReportSummary = 2, kReportDetailed = 3, kReportMonthly = 4,
  kReportMonthlyFyi = 5, kReportCompletedTasks = 6, kReportGroup = 7, kNoReportKind = 99,
};
inline constexpr int kReportKinds = 8;

// The option word's bits, one per box.
enum ReportOption : std::uint16_t {
  kIncludeAppointments = 0x0001, kIncludeTasks = 0x0002, kIncludeENotes = 0x0004, kIncludeSaturday = 0x0008,
  kIncludeSunday = 0x0010, kIncludeFyi = 0x0020, kOneLineLargeFont = 0x0040, kOneLineDescription = 0x0080,
  kTenLinesPerInch = 0x0100, kVariableBoxes = 0x0200, kVerticalByPerson = 0x0400, kOnePagePerDay = 0x0800,
  kPeopleResources = 0x1000,
};

enum PlannerFormat : int {
  kPlannerThreeWeek = 0, kPlannerDailyLarge = 1, kPlannerDailySmall = 2, kPlannerIndexCards = 3,
  kPlannerWeeklyLarge = 4, kPlannerWeeklySmall = 5, kPlannerOneWeek = 6,
};
enum MonthlyFormat : int {
  kMonthlyFull = 0, kMonthlyRolling4 = 1, kMonthlyRolling3 = 2, kMonthlyRolling3Landscape = 3, kMonthlyGroupBusy = 4,
};
// The weekly planner formats, whose start moves back to its Monday.
inline bool weekly_planner(int format) {
  return format == kPlannerThreeWeek || format == kPlannerWeeklyLarge || format == kPlannerWeeklySmall ||
         format == kPlannerOneWeek;
}

struct ReportSettings {
  std::array<std::uint16_t, kReportKinds> options{1, 1, 1, 1, 1, 1, 1, 1};
  int planner_format = 0;  // PlannerFormat
  int monthly_format = 0;  // MonthlyFormat
};

// LOAD_REPORT_SETTINGS, SAVE_REPORT_SETTINGS: the keys of Marovane.ini's [Marovane].
ReportSettings LOAD_REPORT_SETTINGS();
void SAVE_REPORT_SETTINGS(const ReportSettings& settings);

// One run as the options dialog reads it back.
struct ReportRun {
  int kind = kNoReportKind;
  DosDate start{}, end{}, month{};
  std::uint16_t options = 0;  // the kind's option word, "1 Line Description" off under "1 Line Large Font"
  int planner_format = 0, monthly_format = 0;
  bool draft = false;
  std::string filter;         // trimmed, at most 38 characters
  std::string template_name;  // empty for "None"
  std::string note;           // the organizer's note, lines ended by CR LF
  UserSet people{};           // index cards, the group busy page and the group report
};

}  // namespace mrv::accessories

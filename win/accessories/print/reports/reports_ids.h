// The control numbers of "ReportsDlg", the report options, read by print.rc too.
#pragma once

namespace mrv::accessories {

// The eight kinds' radio buttons, in kind order from 100.
inline constexpr int kReportOrganizerKind = 100;
// The eight buttons run from 100 to 107 without a gap, so a button's number less 100 is its place
// in the row: 103 - 100 = 3, the fourth button. Renumbering one of them breaks that order.
inline constexpr int kReportPlannersKind = 101;
inline constexpr int kReportSummaryKind = 102;
inline constexpr int kReportDetailedKind = 103;
inline constexpr int kReportMonthlyKind = 104;
inline constexpr int kReportMonthlyFyiKind = 105;
inline constexpr int kReportCompletedKind = 106;
inline constexpr int kReportGroupKind = 107;
// Directly after the last kind at 107 but no kind itself, so a range over the radio buttons has to
// stop one before it.
inline constexpr int kReportPreview = 108;
inline constexpr int kReportMonthlyFormat = 124;
inline constexpr int kReportNote = 125;
inline constexpr int kReportProof = 126;
inline constexpr int kReportDraft = 127;
inline constexpr int kReportPlannerFormat = 128;
inline constexpr int kReportStartDate = 130;
inline constexpr int kReportEndDate = 131;
inline constexpr int kReportStartLabel = 133;
// The start label's number plus 1000. The number after the start label's, 134, belongs to another
// label, so the two can't be reached by counting up from the first.
inline constexpr int kReportEndLabel = 1133;
inline constexpr int kReportWeekOfLabel = 134;
inline constexpr int kReportBeginningLabel = 135;
inline constexpr int kReportMonthOfLabel = 136;
inline constexpr int kReportMonthCombo = 137;
inline constexpr int kReportStartStep = 140;
inline constexpr int kReportEndStep = 141;
inline constexpr int kReportAppointments = 150;
inline constexpr int kReportTasks = 151;
inline constexpr int kReportENotes = 152;
inline constexpr int kReportSaturday = 153;
inline constexpr int kReportSunday = 154;
inline constexpr int kReportFyi = 157;
inline constexpr int kReportVariableBoxes = 158;
inline constexpr int kReportOneLine = 159;
// Paired with 159 by the same step of 1000, because 160 is the filter's.
inline constexpr int kReportOneLineLarge = 1159;
inline constexpr int kReportFilter = 160;
inline constexpr int kReportFilterLabel = 161;
inline constexpr int kReportTemplate = 170;
inline constexpr int kReportTemplateLabel = 171;
inline constexpr int kReportTenLines = 172;
inline constexpr int kReportPrinterSetup = 180;
inline constexpr int kReportOnePagePerDay = 185;
inline constexpr int kReportVertical = 191;
inline constexpr int kReportPeople = 195;
inline constexpr int kReportResources = 197;
inline constexpr int kReportMonth = 519;
inline constexpr int kReportHelp = 998;

}  // namespace mrv::accessories

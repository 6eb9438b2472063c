// The report options, "ReportsDlg" ("Report Options"): the kind of report, its format, its dates or month,
// what it includes and a few print options; each kind keeps its own boxes. OK prints the choice through
// RUN_REPORT and closes; Cancel closes and shows the views at their date again. The dialog is enabled again
// however a run ends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/core/procs.h"
#include "store/base/user_set.h"
#include "store/dates/dos_date.h"
#include "win/accessories/print/print_job.h"
#include "win/accessories/print/reports/report_settings.h"
#include "win/accessories/print/reports/run_report.h"

namespace mrv::accessories {

// What the options ask of the client.
struct ReportsHost {
  DosDate current_date{};  // the views' date
  // The people and groups of a report (the member picker); nothing when cancelled.
  std::function<std::optional<UserSet>()> pick_people;
  // The date picker on the two dates; false when cancelled.
  std::function<bool(DosDate& start, DosDate& end)> pick_date;
  // After Cancel: the views shown at their date again.
  std::function<void(const DosDate&)> show_views_at;
  // Bubble help "ReportsDlgHelp" over the dialog when the client has it on (true then), and off again.
  std::function<bool(win::HWND dialog)> bubble_help_on;
  std::function<void()> bubble_help_off;
  ReportRunHost run;
};

// The dialog's state while it is open.
struct ReportsDialog {
  kit::Shell* shell = nullptr;
  PrintJob* job = nullptr;
  ReportsHost* host = nullptr;
  ReportSettings settings;
  int kind = kNoReportKind;  // ReportKind
  DosDate start{}, end{};
  std::vector<DosDate> months;  // the month combo's entries
  int positions[2] = {50, 50};  // the up-down controls' last positions
  win::WNDPROC note_proc = nullptr;  // the note edit's own procedure, under PRINTNOTEINPUTPROC
  bool bubble_help = false;
};

// Runs the options modally over the owner; IDOK after a print, IDCANCEL otherwise.
int RUN_REPORTS_DLG(kit::Shell& shell, PrintJob& job, win::HWND owner, ReportsHost& host);
win::BOOL REPORTSDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// The note edit's subclass: Enter gives a line break in the note instead of pressing OK.
win::LRESULT PRINTNOTEINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// READ_REPORT_BOXES, SHOW_REPORT_BOXES.
std::uint16_t READ_REPORT_BOXES(win::HWND dlg);
void SHOW_REPORT_BOXES(win::HWND dlg, std::uint16_t options);

// What the dialog reads back for a run (for OK), without the people.
ReportRun read_report_run(win::HWND dlg, ReportsDialog& d);

}  // namespace mrv::accessories

/*
 * Runs the modal dialog in which a report is chosen, set up, previewed and printed. One
 * ReportsDialog, a local of RUN_REPORTS_DLG, holds the state; the dialog procedure finds it
 * through a window property and hands commands to helpers that change it and bring the controls
 * back in step. The tick boxes are shared by the eight kinds, so a change of kind moves their
 * state out to the old kind's option word and in from the new one's. OK and Preview both go
 * through prepare_run, which saves the settings and copies the choices into a ReportRun for
 * RUN_REPORT.
 */
#include "win/accessories/print/reports/reports_dialog.h"

#include <algorithm>
#include <array>
#include <set>

#include "platform/win/win16.h"
#include "store/base/text_format.h"
#include "store/base/texts.h"
#include "store/dates/calendar.h"
#include "store/dates/date_entry.h"
#include "store/dates/dates.h"
#include "store/reports/report_template.h"
#include "store/users/access_rights.h"
#include "win/accessories/print/reports/reports_ids.h"

namespace mrv::accessories {
namespace {

constexpr const char* kDialogProperty = "MrvReports";
constexpr int kFirstMonthName = 475;  // January
constexpr int kHelpTopic = 914;
// The same limits cap typing in open and size the buffers in read_report_run.
constexpr int kFilterLength = 38, kNoteLength = 500;

// A row's place is its PlannerFormat value, and that number is what the settings keep, so moving a
// row changes what a saved format selects.
constexpr std::array<const char*, 7> kPlannerFormats = {
    "3-Week (Landscape)", "Daily 5.5\"x8.5\"(Portrait)", "Daily 3.75\"x6.75\"(Portrait)", "3x5 Index cards(3 down)",
    "Weekly 5.5\"x8.5\"(Portrait)", "Weekly 3.75\"x6.75\"(Portrait)", "1-Week (Landscape)"};
// Rows in the order of MonthlyFormat: the combo box selection is stored as the format without any
// mapping.
constexpr std::array<const char*, 5> kMonthlyFormats = {"Full Month (Portrait)", "Rolling 4-Weeks (Portrait)",
                                                        "Rolling 3-Weeks (Portrait)", "Rolling 3-Weeks (L'scape)",
                                                        "Group Busy Report"};

// The boxes in the order of the option word's bits (People and Resources share one bit).
constexpr std::array<std::pair<int, std::uint16_t>, 14> kBoxes = {{
    {kReportAppointments, kIncludeAppointments}, {kReportTasks, kIncludeTasks}, {kReportENotes, kIncludeENotes},
    {kReportSaturday, kIncludeSaturday},          {kReportSunday, kIncludeSunday}, {kReportFyi, kIncludeFyi},
    {kReportOneLineLarge, kOneLineLargeFont},     {kReportOneLine, kOneLineDescription},
    {kReportTenLines, kTenLinesPerInch},          {kReportVariableBoxes, kVariableBoxes},
    {kReportVertical, kVerticalByPerson},         {kReportOnePagePerDay, kOnePagePerDay},
    {kReportPeople, kPeopleResources},            {kReportResources, kPeopleResources},
}};

// Every control a kind or format may hide.
constexpr std::array<int, 32> kOptional = {
    kReportNote, kReportPlannerFormat, kReportMonthlyFormat, kReportProof, kReportDraft, kReportStartDate,
    kReportEndDate, kReportStartLabel, kReportEndLabel, kReportWeekOfLabel, kReportBeginningLabel,
    kReportMonthOfLabel, kReportMonthCombo, kReportStartStep, kReportEndStep, kReportMonth, kReportAppointments,
    kReportTasks, kReportENotes, kReportSaturday, kReportSunday, kReportFyi, kReportVariableBoxes, kReportOneLine,
    kReportOneLineLarge, kReportFilter, kReportFilterLabel, kReportTemplate, kReportTemplateLabel, kReportTenLines,
    kReportOnePagePerDay, kReportVertical};

// A control the dialog template does not have is passed over.
void set_shown(win::HWND dlg, int id, bool shown) {
  if (win::HWND c = win::GetDlgItem(dlg, id)) win::ShowWindow(c, shown ? win::SW_SHOW : win::SW_HIDE);
}

Session& session_of(const ReportsDialog& d) { return d.shell->session; }

int combo_selection(win::HWND dlg, int id) {
  return static_cast<int>(win::SendDlgItemMessage(dlg, id, win::CB_GETCURSEL, 0, 0));
}

// The kind is tested too, because planner_format keeps its value while another kind is chosen.
bool is_weekly_planner(const ReportsDialog& d) { return d.kind == kReportPlanners && weekly_planner(d.settings.planner_format); }

// GET_WEEKDAY counts from Monday as 0 here: Wednesday 12 March 2025 goes back 2 days and Sunday 16
// March 6, both to Monday the 10th. A Monday stays put, so it does no harm to call this again.
void to_monday(DosDate& date) { SUBTRACT_DAYS(date, GET_WEEKDAY(date, true)); }

// 1026: both dates shown again in the [intl] form.
void show_dates(win::HWND dlg, ReportsDialog& d) {
  const IntlSettings& intl = session_of(d).intl;
  win::SetDlgItemText(dlg, kReportStartDate, FORMAT_DATE_TEXT(intl, d.start).c_str());
  win::SetDlgItemText(dlg, kReportEndDate, FORMAT_DATE_TEXT(intl, d.end).c_str());
}

// The guest's rights: the kinds he may not see unticked and disabled, and the organizer and planners with them.
void guest_limits(win::HWND dlg, ReportsDialog& d) {
  const ClientState& client = session_of(d).client;
  if (!client.guest_access) return;
  const struct {
    int box;
    std::uint16_t right;
  } kinds[] = {{kReportAppointments, kRightAppointments}, {kReportTasks, kRightTasks}, {kReportENotes, kRightENotes}};
  bool lost = false;
  for (const auto& k : kinds) {
    if (client.guest_rights & k.right) continue;
    // The tick is taken off as well as the box disabled, so READ_REPORT_BOXES cannot carry the bit
    // into a run.
    win::CheckDlgButton(dlg, k.box, 0);
    win::EnableWindow(win::GetDlgItem(dlg, k.box), win::FALSE);
    // A missing right to e-notes does not cost the guest the organizer and planners; one to
    // appointments or tasks does.
    if (k.box != kReportENotes) lost = true;
  }
  if (!lost) return;
  for (int id : {kReportOrganizerKind, kReportPlannersKind}) {
    win::CheckDlgButton(dlg, id, 0);
    win::EnableWindow(win::GetDlgItem(dlg, id), win::FALSE);
  }
}

// 1025: the controls of the kind and its format, all decided before any is shown or hidden: a control that
// stays is never hidden on the way, so it keeps the focus (a format combo box stays down while it is chosen in).
void layout(win::HWND dlg, ReportsDialog& d) {
  // The lambdas below only edit this set and ignore their window argument; no control changes
  // until the loops at the end. A later call can therefore take back what an earlier one asked
  // for.
  std::set<int> wanted;
  const auto show = [&](win::HWND, int id, bool shown) {
    if (shown) wanted.insert(id);
    else wanted.erase(id);
  };
  const auto show_all = [&](win::HWND, std::initializer_list<int> ids, bool shown = true) {
    for (int id : ids) show(dlg, id, shown);
  };
  // The start and end fields with their labels and steps, for the kinds that run over a span of
  // days.
  const auto dates = {kReportStartLabel, kReportStartDate, kReportStartStep, kReportEndLabel, kReportEndDate,
                      kReportEndStep, kReportMonth};
  switch (d.kind) {
    case kReportOrganizer:
      show_all(dlg, dates);
      show_all(dlg, {kReportNote, kReportFyi});
      break;
    case kReportPlanners: {
      const int f = d.settings.planner_format;
      show_all(dlg, {kReportPlannerFormat, kReportStartDate, kReportStartStep, kReportMonth, kReportFyi});
      // These three formats print from a start to an end date. The others are weekly_planner
      // formats, which take only a start, labelled as a week.
      if (f == kPlannerDailyLarge || f == kPlannerDailySmall || f == kPlannerIndexCards) {
        show_all(dlg, {kReportStartLabel, kReportEndLabel, kReportEndDate, kReportEndStep});
      } else {
        show(dlg, kReportWeekOfLabel, true);
      }
      if (f == kPlannerIndexCards) show_all(dlg, {kReportPeople, kReportResources});
      if (f == kPlannerOneWeek) show_all(dlg, {kReportTasks, kReportENotes});
      break;
    }
    case kReportSummary:
    case kReportDetailed:
      show_all(dlg, {kReportProof, kReportDraft});
      show_all(dlg, dates);
      show_all(dlg, {kReportAppointments, kReportTasks, kReportENotes, kReportSaturday, kReportSunday,
                     kReportFilter, kReportFilterLabel});
      if (d.kind == kReportSummary) show_all(dlg, {kReportTemplate, kReportTemplateLabel});
      break;
    case kReportMonthly: {
      const int f = d.settings.monthly_format;
      show_all(dlg, {kReportMonthlyFormat, kReportAppointments, kReportTasks, kReportFilter, kReportFilterLabel,
                     kReportTenLines, kReportFyi, kReportOneLine, kReportOneLineLarge, kReportVariableBoxes});
      // These two formats take their month from the combo box, which becomes run.month; the
      // rolling ones begin at the start date.
      if (f == kMonthlyFull || f == kMonthlyGroupBusy) {
        show_all(dlg, {kReportMonthCombo, kReportMonthOfLabel});
      } else {
        show_all(dlg, {kReportStartDate, kReportStartStep, kReportBeginningLabel});
      }
      // Takes back the tasks box added for all monthly formats above, so it has to come after that
      // call.
      if (f == kMonthlyGroupBusy) show(dlg, kReportTasks, false);
      break;
    }
    case kReportMonthlyFyi:
      show_all(dlg, {kReportMonthOfLabel, kReportMonthCombo, kReportAppointments, kReportTasks, kReportOneLine,
                     kReportOneLineLarge, kReportVariableBoxes});
      break;
    case kReportCompletedTasks:
      show_all(dlg, {kReportProof, kReportDraft, kReportSaturday, kReportSunday});
      show_all(dlg, dates);
      break;
    case kReportGroup:
      show_all(dlg, {kReportProof, kReportDraft, kReportSaturday, kReportSunday, kReportFilter, kReportFilterLabel,
                     kReportTemplate, kReportTemplateLabel, kReportVertical, kReportOnePagePerDay});
      show_all(dlg, dates);
      show_all(dlg, {kReportAppointments, kReportTasks});
      // By person, the report covers one week: the end date goes and the start date stays under
      // the week label. This must follow the calls that add these controls, and it is why a click
      // on this box runs layout again.
      if (win::IsDlgButtonChecked(dlg, kReportVertical)) {
        show_all(dlg, {kReportAppointments, kReportTasks, kReportEndDate, kReportEndStep, kReportStartLabel,
                       kReportEndLabel, kReportOnePagePerDay}, false);
        show(dlg, kReportWeekOfLabel, true);
      }
      break;
    default: break;
  }
  for (int id : kOptional) set_shown(dlg, id, wanted.count(id) != 0);
  // kOptional leaves these two out, so they need a pass of their own.
  for (int id : {kReportPeople, kReportResources}) set_shown(dlg, id, wanted.count(id) != 0);
  // Last, and at every layout, because SHOW_REPORT_BOXES may just have ticked a box the guest has
  // no right to.
  guest_limits(dlg, d);
}

// Needs d.settings and d.start already set, as they decide the rows chosen at the start.
void fill_combos(win::HWND dlg, ReportsDialog& d) {
  for (const char* f : kPlannerFormats) win::SendDlgItemMessage(dlg, kReportPlannerFormat, win::CB_ADDSTRING, 0, win::ParamRef<const char>(f));
  for (const char* f : kMonthlyFormats) win::SendDlgItemMessage(dlg, kReportMonthlyFormat, win::CB_ADDSTRING, 0, win::ParamRef<const char>(f));
  win::SendDlgItemMessage(dlg, kReportPlannerFormat, win::CB_SETCURSEL, static_cast<win::WPARAM>(d.settings.planner_format), 0);
  win::SendDlgItemMessage(dlg, kReportMonthlyFormat, win::CB_SETCURSEL, static_cast<win::WPARAM>(d.settings.monthly_format), 0);
  for (const std::string& name : report_template_names(session_of(d)))
    win::SendDlgItemMessage(dlg, kReportTemplate, win::CB_ADDSTRING, 0, win::ParamRef<const char>(name.c_str()));
  win::SendDlgItemMessage(dlg, kReportTemplate, win::CB_SETCURSEL, 0, 0);
  // One entry per month of the installed range, the current month chosen.
  const InstalledRange& range = session_of(d).range;
  DosDate month = range.start;
  // From day 1 the comparison below goes by whole months. With a range from 20 March to 10 May, 20
  // May would be after the end and May lost, while 1 May is not.
  month.day = 1;
  const DosDate end = GET_RANGE_END(range);
  int chosen = 0;
  while (!COMPARE_DATES(month, CompareMode::kAfter, end)) {
    if (month.month == d.start.month && month.year == d.start.year) chosen = static_cast<int>(d.months.size());
    // Grows in step with the combo box, so a row number there is an index here; read_report_run
    // relies on it.
    d.months.push_back(month);
    // The month names are consecutive texts from January's number, so March is 475 + 3 - 1 = 477.
    std::string text = std::string(text_by_number(kFirstMonthName + month.month - 1)) + " " + std::to_string(month.year.get());
    win::SendDlgItemMessage(dlg, kReportMonthCombo, win::CB_ADDSTRING, 0, win::ParamRef<const char>(text.c_str()));
    GO_NEXT_MONTH(month);
  }
  win::SendDlgItemMessage(dlg, kReportMonthCombo, win::CB_SETCURSEL, static_cast<win::WPARAM>(chosen), 0);
}

void open(win::HWND dlg, ReportsDialog& d) {
  // With no kind, layout falls to its default case and hides all the optional controls until a
  // kind is clicked.
  d.kind = kNoReportKind;
  d.settings = LOAD_REPORT_SETTINGS();
  d.start = d.end = d.host->current_date;
  show_dates(dlg, d);
  for (int id : {kReportStartStep, kReportEndStep}) {
    win::SendDlgItemMessage(dlg, id, win::TWM_SETRANGE, 0, win::MAKELONG(0, 100));
    // The steps start in the middle of 0 to 100. step_date compares each new position with
    // d.positions, which has to start from the same 50 for the first step to be read the right
    // way.
    win::SendDlgItemMessage(dlg, id, win::TWM_SETPOS, 50, 0);
  }
  win::CheckRadioButton(dlg, kReportProof, kReportDraft, kReportProof);
  win::SendDlgItemMessage(dlg, kReportFilter, win::EM_LIMITTEXT, kFilterLength, 0);
  win::SendDlgItemMessage(dlg, kReportNote, win::EM_LIMITTEXT, kNoteLength, 0);
  const win::HWND note = win::GetDlgItem(dlg, kReportNote);
  // The edit's own procedure is fetched before it is replaced, since PRINTNOTEINPUTPROC passes
  // messages on to it and WM_DESTROY puts it back.
  d.note_proc = win::WNDPROC(win::GetWindowLong(note, win::GWL_WNDPROC));
  win::SetWindowLong(note, win::GWL_WNDPROC, static_cast<win::LONG>(win::WNDPROC(PRINTNOTEINPUTPROC)));
  fill_combos(dlg, d);
  layout(dlg, d);
  d.bubble_help = d.host->bubble_help_on && d.host->bubble_help_on(dlg);
}

void choose_kind(win::HWND dlg, ReportsDialog& d, int kind) {
  // The boxes still show the old kind, so they are read before d.kind changes. The first choice
  // has no old kind, and 99 would index past the eight option words.
  if (d.kind != kNoReportKind) d.settings.options[static_cast<std::size_t>(d.kind)] = READ_REPORT_BOXES(dlg);
  d.kind = kind;
  // Before layout, which reads the tick of kReportVertical and then applies the guest's limits to
  // the boxes set here.
  SHOW_REPORT_BOXES(dlg, d.settings.options[static_cast<std::size_t>(kind)]);
  if (is_weekly_planner(d)) to_monday(d.start);
  layout(dlg, d);
  show_dates(dlg, d);
}

// A date field left: a date it cannot read keeps the focus, with a beep; an end before the start is raised.
void leave_date(win::HWND dlg, ReportsDialog& d, int id) {
  char text[40] = {};
  win::GetDlgItemText(dlg, id, text, sizeof text);
  DosDate date{};
  // Both tests come before the date is stored, so d.start and d.end keep their last good values
  // when the entry is refused.
  if (!PARSE_DATE_TEXT(session_of(d), text, date) || !IS_VALID_DATE(session_of(d).range, date)) {
    win::MessageBeep(0);
    win::SetFocus(win::GetDlgItem(dlg, id));
    return;
  }
  (id == kReportStartDate ? d.start : d.end) = date;
  if (id == kReportStartDate && is_weekly_planner(d)) to_monday(d.start);
  // This also catches a start typed past the end: with 10 to 12 March, a start of the 20th makes
  // both the 20th.
  if (COMPARE_DATES(d.end, CompareMode::kBefore, d.start)) d.end = d.start;  // the end raised to the start
  show_dates(dlg, d);
}

void step_date(win::HWND dlg, ReportsDialog& d, int id, int position) {
  int& old = d.positions[id == kReportStartStep ? 0 : 1];
  // The control reports only its position, so the direction comes from the last one: 50 to 51 is
  // up, and so is the wrap from 100 to 0. Other changes count as down, among them the wrap from 0
  // to 100.
  const bool up = position == old + 1 || (old == 100 && position == 0);
  old = position;
  DosDate& date = id == kReportStartStep ? d.start : d.end;
  // A weekly planner's start moves by whole weeks and so stays on its Monday.
  const int days = id == kReportStartStep && is_weekly_planner(d) ? 7 : 1;
  const InstalledRange& range = session_of(d).range;
  DosDate next = date;
  up ? ADD_DAYS(next, days) : SUBTRACT_DAYS(next, days);
  // A step that leaves the installed range stops at its edge: the day before GET_RANGE_END going
  // up, range.start going down.
  if (!IS_VALID_DATE(range, next)) {
    if (up) {
      next = GET_RANGE_END(range);
      SUBTRACT_DAYS(next, 1);
    } else {
      next = range.start;
    }
  }
  date = next;
  if (COMPARE_DATES(d.end, CompareMode::kBefore, d.start)) d.end = d.start;
  show_dates(dlg, d);
}

// The options dialog is disabled while a run prints and enabled again however the run ends.
class DisabledWhileRunning {
 public:
  // Not copyable, since a copy's destructor would enable the dialog while the run is still going.
  explicit DisabledWhileRunning(win::HWND dlg) : dlg_(dlg) { win::EnableWindow(dlg, win::FALSE); }
  ~DisabledWhileRunning() { win::EnableWindow(dlg_, win::TRUE); }
  DisabledWhileRunning(const DisabledWhileRunning&) = delete;
  DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

 private:
  win::HWND dlg_;
};

// OK and Preview before the print: the run read back, its settings saved and its people chosen; nothing when
// no kind is chosen (a beep) or the people were not chosen.
std::optional<ReportRun> prepare_run(win::HWND dlg, ReportsDialog& d) {
  if (d.kind == kNoReportKind) {
    win::MessageBeep(0);
    return std::nullopt;
  }
  d.settings.options[static_cast<std::size_t>(d.kind)] = READ_REPORT_BOXES(dlg);
  // CB_GETCURSEL gives -1 when nothing is selected; max turns that into format 0.
  d.settings.planner_format = std::max(0, combo_selection(dlg, kReportPlannerFormat));
  d.settings.monthly_format = std::max(0, combo_selection(dlg, kReportMonthlyFormat));
  // Saved before the people are asked for, so the options are kept even if that choice is
  // cancelled. read_report_run comes after, as it takes the options and formats from d.settings.
  SAVE_REPORT_SETTINGS(d.settings);
  ReportRun run = read_report_run(dlg, d);
  const bool picks = (d.kind == kReportPlanners && run.planner_format == kPlannerIndexCards) ||
                     (d.kind == kReportMonthly && run.monthly_format == kMonthlyGroupBusy) || d.kind == kReportGroup;
  if (picks) {
    // A host without pick_people ends the run just as a cancelled choice does.
    std::optional<UserSet> people = d.host->pick_people ? d.host->pick_people() : std::nullopt;
    if (!people) return std::nullopt;
    run.people = *people;
  }
  return run;
}

// OK: the choice printed; false when nothing was.
bool print_choice(win::HWND dlg, ReportsDialog& d) {
  std::optional<ReportRun> run = prepare_run(dlg, d);
  if (!run) return false;
  // The job outlives this dialog and is shared with Preview, so the flag is set for each print.
  d.job->preview = false;
  // Declared before print and so destroyed after it: the dialog is enabled again only when the
  // PrintRun has ended, also on the early return.
  DisabledWhileRunning disabled(dlg);
  PrintRun print(*d.shell, *d.job, dlg);
  if (!print.started()) return false;
  RUN_REPORT(*d.shell, *d.job, *run, d.host->run);
  return true;
}

// Preview: the first page drawn in the modal preview window at each of its repaints; the options stay open.
void preview_choice(win::HWND dlg, ReportsDialog& d) {
  std::optional<ReportRun> run = prepare_run(dlg, d);
  if (!run) return;
  PrintJob& job = *d.job;
  // One job at a time: a preview is refused while the job is busy or its abort window is up.
  if (job.state != kNoJob || job.abort_window) {
    win::MessageBeep(0);
    return;
  }
  // Cleared on every way out, because preview_page holds a reference to d, which is gone once the
  // dialog closes, while the job lives on.
  struct PreviewScope {
    PrintJob& job;
    ~PreviewScope() {
      job.preview = false;
      job.preview_page = {};
    }
  } scope{job};
  job.preview = true;
  // The run is captured by value, so each repaint draws from the same choices. The reference to d
  // holds because DialogBoxParam returns only when the preview closes.
  job.preview_page = [&d, r = *run](PrintJob& j) { RUN_REPORT(*d.shell, j, r, d.host->run); };
  win::DialogBoxParam(d.shell->instance, "PreviewDisplayDlg", dlg, ABORTDLG, win::ParamRef(&job));
}

}  // namespace

// Hidden boxes are read too, so a tick the current kind does not show stays in its word.
// Appointments and e-notes ticked give 0x0001 | 0x0004 = 0x0005. The shared people and resources
// bit is set when either box is ticked.
std::uint16_t READ_REPORT_BOXES(win::HWND dlg) {
  std::uint16_t word = 0;
  for (const auto& [id, bit] : kBoxes)
    if (win::IsDlgButtonChecked(dlg, id)) word |= bit;
  return word;
}

void SHOW_REPORT_BOXES(win::HWND dlg, std::uint16_t options) {
  for (const auto& [id, bit] : kBoxes) win::CheckDlgButton(dlg, id, (options & bit) ? 1 : 0);
}

ReportRun read_report_run(win::HWND dlg, ReportsDialog& d) {
  ReportRun run;
  run.kind = d.kind;
  run.start = d.start;
  run.end = d.end;
  // The start may be off its Monday here, as after pick_date or a step stopped at the edge of the
  // range. Only the run's copy is moved.
  if (is_weekly_planner(d)) to_monday(run.start);
  // Room for 38 characters and the terminator.
  char filter[kFilterLength + 2] = {};
  win::GetDlgItemText(dlg, kReportFilter, filter, sizeof filter);
  run.filter = filter;
  // Text of spaces alone ends up empty: the first erase removes it all, and the second then gets
  // npos + 1, which is 0, on an empty string.
  run.filter.erase(0, run.filter.find_first_not_of(' '));
  run.filter.erase(run.filter.find_last_not_of(' ') + 1);
  run.monthly_format = d.settings.monthly_format;
  run.planner_format = d.settings.planner_format;
  run.options = d.settings.options[static_cast<std::size_t>(d.kind)];
  // The large font wins when both one-line boxes are ticked: 0x00C1 becomes 0x0041. The saved
  // settings keep both bits.
  if (run.options & kOneLineLargeFont) run.options &= static_cast<std::uint16_t>(~kOneLineDescription);
  // Only these four kinds show the proof and draft buttons; a draft choice left in the hidden
  // buttons must not reach another kind.
  run.draft = (d.kind == kReportSummary || d.kind == kReportDetailed || d.kind == kReportCompletedTasks ||
               d.kind == kReportGroup) && win::IsDlgButtonChecked(dlg, kReportDraft);
  // Makes the edit return its word-wrap breaks as CR CR LF, so the note prints with the lines seen
  // on screen. The buffer's extra 64 bytes make room for them, and text beyond the buffer is cut
  // off.
  win::SendDlgItemMessage(dlg, kReportNote, win::EM_FMTLINES, 1, 0);
  char note[kNoteLength + 64] = {};
  win::GetDlgItemText(dlg, kReportNote, note, sizeof note);
  run.note = note;
  const int month = combo_selection(dlg, kReportMonthCombo);
  // With no row chosen the index is -1 and run.month stays zero.
  if (month >= 0 && month < static_cast<int>(d.months.size())) run.month = d.months[static_cast<std::size_t>(month)];
  const int chosen = combo_selection(dlg, kReportTemplate);
  // Row 0 stands for no template and leaves the name empty.
  if (chosen > 0) {
    char name[64] = {};
    win::SendDlgItemMessage(dlg, kReportTemplate, win::CB_GETLBTEXT, static_cast<win::WPARAM>(chosen), win::ParamRef<char>(name));
    run.template_name = name;
  }
  return run;
}

win::BOOL REPORTSDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      ReportsDialog* d = win::ParamPtr<ReportsDialog>(static_cast<win::DWORD>(lParam));
      // Set before open, which puts PRINTNOTEINPUTPROC on the note; that procedure looks up this
      // property on its parent for the messages it gets.
      win::SetPropObject(dlg, kDialogProperty, d);
      open(dlg, *d);
      return win::TRUE;
    }
    case win::WM_COMMAND: {
      ReportsDialog* d = win::GetPropObject<ReportsDialog>(dlg, kDialogProperty);
      // Controls can send WM_COMMAND before WM_INITDIALOG has set the property.
      if (!d) return win::FALSE;
      const int id = static_cast<int>(wParam);
      // The high word holds the notification code, or for the two step controls their new
      // position.
      const int code = win::HIWORD(lParam);
      // The kind buttons' ids run in the order of ReportKind, so the difference is the kind.
      if (id >= kReportOrganizerKind && id <= kReportGroupKind) {
        if (code == win::BN_CLICKED) choose_kind(dlg, *d, id - kReportOrganizerKind);
        return win::TRUE;
      }
      switch (id) {
        case kReportPlannerFormat:
        case kReportMonthlyFormat:
          if (code == win::CBN_SELCHANGE) {
            // Both formats are read whichever combo box changed; the hidden one still has its own
            // selection.
            d->settings.planner_format = std::max(0, combo_selection(dlg, kReportPlannerFormat));
            d->settings.monthly_format = std::max(0, combo_selection(dlg, kReportMonthlyFormat));
            if (is_weekly_planner(*d)) to_monday(d->start);
            layout(dlg, *d);
            show_dates(dlg, *d);
          }
          return win::TRUE;
        case kReportVertical: layout(dlg, *d); return win::TRUE;
        case kReportStartDate:
        case kReportEndDate:
          if (code == win::EN_KILLFOCUS) leave_date(dlg, *d, id);
          return win::TRUE;
        case kReportStartStep:
        case kReportEndStep: step_date(dlg, *d, id, code); return win::TRUE;
        case kReportMonth:
          if (d->host->pick_date && d->host->pick_date(d->start, d->end)) show_dates(dlg, *d);
          return win::TRUE;
        case kReportPrinterSetup: SETUP_PRINTER(*d->shell, *d->job, dlg); return win::TRUE;
        case kReportPreview: preview_choice(dlg, *d); return win::TRUE;
        case win::IDOK:
          // The dialog stays open when no kind was chosen, the people were not picked or the print
          // did not start.
          if (print_choice(dlg, *d)) win::EndDialog(dlg, win::IDOK);
          return win::TRUE;
        case win::IDCANCEL:
          if (d->host->show_views_at) d->host->show_views_at(d->host->current_date);
          win::EndDialog(dlg, win::IDCANCEL);
          return win::TRUE;
        case kReportHelp:
          win::PostMessage(d->shell->main_window, kit::MSG_SHOW_HELP, kHelpTopic, 0);
          return win::TRUE;
      }
      return win::FALSE;
    }
    case win::WM_CTLCOLOR:
      // The dialog's own background in the client's dialog grey; the controls keep their colours.
      if (win::HIWORD(static_cast<win::DWORD>(lParam)) != win::CTLCOLOR_DLG) return win::FALSE;
      // For this message the dialog procedure returns the brush handle itself instead of TRUE. A
      // stock brush needs no deleting.
      return static_cast<win::BOOL>(static_cast<win::WORD>(win::GetStockObject(win::LTGRAY_BRUSH)));
    case win::WM_DESTROY: {
      ReportsDialog* d = win::GetPropObject<ReportsDialog>(dlg, kDialogProperty);
      // The parent gets WM_DESTROY while its controls still exist, so the note can have its own
      // procedure back. The property stays until WM_NCDESTROY, after the controls are gone.
      if (d && d->note_proc)
        win::SetWindowLong(win::GetDlgItem(dlg, kReportNote), win::GWL_WNDPROC, static_cast<win::LONG>(d->note_proc));
      // Turned off only if open turned it on.
      if (d && d->bubble_help && d->host->bubble_help_off) d->host->bubble_help_off();
      return win::FALSE;
    }
    case win::WM_NCDESTROY: win::RemovePropObject(dlg, kDialogProperty); return win::FALSE;
  }
  return win::FALSE;
}

win::LRESULT PRINTNOTEINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_KEYDOWN && wParam == win::VK_RETURN) {
    // Enter is sent on as character 10, which a multi-line edit takes as a new line. The '\r' that
    // the same key press also produces is dropped below, so one press cannot count twice.
    win::PostMessage(hwnd, win::WM_CHAR, 10, 0);
    return 0;
  }
  if (message == win::WM_CHAR && wParam == '\r') return 0;
  ReportsDialog* d = win::GetPropObject<ReportsDialog>(win::GetParent(hwnd), kDialogProperty);
  // Without the dialog's state there is no earlier procedure to call, so the message gets the
  // default handling.
  if (!d || !d->note_proc) return win::DefWindowProc(hwnd, message, wParam, lParam);
  win::LRESULT result = win::CallWindowProc(d->note_proc, hwnd, message, wParam, lParam);
  // The dialog hands Enter to the edit instead of taking it as OK.
  if (message == win::WM_GETDLGCODE && wParam == win::VK_RETURN) result |= win::DLGC_WANTMESSAGE;
  return result;
}

int RUN_REPORTS_DLG(kit::Shell& shell, PrintJob& job, win::HWND owner, ReportsHost& host) {
  ReportsDialog d;
  d.shell = &shell;
  d.job = &job;
  d.host = &host;
  // The call is modal, so d outlives the window that refers to it. The result is IDOK after a
  // print and IDCANCEL after a cancel.
  return win::DialogBoxParam(shell.instance, "ReportsDlg", owner, REPORTSDLG, win::ParamRef(&d));
}

}  // namespace mrv::accessories

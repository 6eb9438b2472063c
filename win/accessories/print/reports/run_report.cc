/*
 * Turns one set of report options into printed pages: a guest's rights are checked first, the
 * option word is narrowed to what he may see, and the kind then picks the renderer. Each renderer
 * runs inside job_of, which opens and closes the print job around it. Planners and monthly reports
 * have a second choice by format, made in their own functions. The print job carries the run's
 * draft mode and line spacing, so these are set before any drawing. The views are told to reload
 * only when the run gets to its end.
 */
#include "win/accessories/print/reports/run_report.h"

#include "store/base/guest_access.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/users/access_rights.h"
#include "win/accessories/print/month_page.h"
#include "win/accessories/print/reports/index_cards.h"
#include "win/accessories/print/reports/item_list.h"
#include "win/accessories/print/reports/one_week.h"
#include "win/accessories/print/reports/planners.h"
#include "win/accessories/print/reports/vertical_group.h"
#include "win/kit/dialogs/message_dialog.h"

namespace mrv::accessories {
namespace {

constexpr int kPortrait = 1, kLandscape = 2;
constexpr int kMostOrganizerDays = 7;

// One job of the run: drawn only when the job started.
template <class Draw>
void job_of(kit::Shell& shell, PrintJob& job, int orientation, Draw draw) {
  BEGIN_PRINT_JOB(shell, job, orientation);
  // A job that did not start is left without END_PRINT_JOB, and the draw callback is not called,
  // so renderers run only with a job open.
  if (job.state == kNoJob) return;
  draw();
  END_PRINT_JOB(shell, job);
}

// Draft mode (no rules, frames or shades) for one run, off again however the run ends.
class DraftModeScope {
 public:
  DraftModeScope(PrintJob& job, bool draft) : job_(job) { job.draft_mode = draft; }
  // The flag goes to false, not back to its value before the run, so one scope must not be nested
  // inside another.
  ~DraftModeScope() { job_.draft_mode = false; }
  // A copy would clear the flag on its own destruction while the run was still drawing.
  DraftModeScope(const DraftModeScope&) = delete;
  DraftModeScope& operator=(const DraftModeScope&) = delete;

 private:
  PrintJob& job_;
};

ListReportArgs list_args(const ReportRun& run) {
  ListReportArgs a;
  a.options = run.options;
  a.people = run.people;
  // A template wins over the filter: both travel in the same text field, and the flag tells the
  // list which of them it holds. With a template named, the filter does not reach the list through
  // these arguments.
  if (!run.template_name.empty()) {
    a.flags = kListFlagTemplate;
    a.text = run.template_name;
  } else {
    a.text = run.filter;
  }
  return a;
}

MonthPageOptions month_options(const ReportRun& run) {
  MonthPageOptions o;
  o.fyi = run.options & kIncludeFyi;
  o.one_line = run.options & kOneLineDescription;
  o.one_line_large = run.options & kOneLineLargeFont;
  o.variable_boxes = run.options & kVariableBoxes;
  o.people = run.people;
  return o;
}

void monthly(kit::Shell& shell, PrintJob& job, const ReportRun& run, const ReportRunHost& host) {
  const MonthPageOptions options = month_options(run);
  const bool appointments = run.options & kIncludeAppointments, tasks = run.options & kIncludeTasks;
  // Appointments and tasks share one job, the tasks after the appointments. The job is tested
  // again between them, so a run stopped during the first part does not begin the second.
  auto pages = [&](const DosDate& date, int appointment_kind, int task_kind, std::string_view filter) {
    job_of(shell, job, kPortrait, [&] {
      if (appointments) PRINT_MONTH_PAGE(job, date, appointment_kind, filter, options);
      if (tasks && job.active) PRINT_MONTH_PAGE(job, date, task_kind, filter, options);
    });
  };
  switch (run.monthly_format) {
    // The full month and the group page start from the run's month, while the rolling formats
    // start from its start date.
    case kMonthlyFull: pages(run.month, kMonthAppointments, kMonthTasks, run.filter); break;
    case kMonthlyGroupBusy:
      job_of(shell, job, kPortrait, [&] { PRINT_MONTH_PAGE(job, run.month, kGroupBusy, run.filter, options); });
      break;
    // The rolling formats print every item whatever the filter says.
    case kMonthlyRolling4: pages(run.start, kRolling4Appointments, kRolling4Tasks, {}); break;
    case kMonthlyRolling3: pages(run.start, kRolling3Appointments, kRolling3Tasks, {}); break;
    case kMonthlyRolling3Landscape:
      job_of(shell, job, kLandscape, [&] {
        const bool fyi = run.options & kIncludeFyi;
        if (appointments) PRINT_WEEKS_LANDSCAPE(job, run.start, 10, fyi);
        if (tasks && job.active) PRINT_WEEKS_LANDSCAPE(job, run.start, 11, fyi);
      });
      break;
    default: host.not_available(); break;
  }
}

void planners(kit::Shell& shell, PrintJob& job, const ReportRun& run, const ReportRunHost& host) {
  PlannerOptions options;
  options.fyi = run.options & kIncludeFyi;
  DosDate monday = run.start;
  // The weekday counted from Monday is the distance back to Monday: Thursday 13 March 2025 gives
  // 3, so the week starts on the 10th. The week formats print from this day and do not look at the
  // run's end date.
  SUBTRACT_DAYS(monday, GET_WEEKDAY(monday, true));
  switch (run.planner_format) {
    case kPlannerIndexCards:
      job_of(shell, job, kPortrait, [&] {
        // One option bit turns on both people and resources; the cards cannot be asked for just
        // one of them here.
        const int who = (run.options & kPeopleResources) ? kCardPeople | kCardResources : 0;
        PRINT_INDEX_CARDS(job, run.start, run.end, who, run.people, run.options & kIncludeFyi);
      });
      break;
    case kPlannerThreeWeek:
      job_of(shell, job, kLandscape, [&] { PRINT_THREE_WEEK_BOOKLET(job, monday); });
      break;
    case kPlannerDailyLarge:
    case kPlannerDailySmall:
      job_of(shell, job, kPortrait, [&] {
        // The end date is included, so equal start and end dates print one day, and an end before
        // the start prints none. All days go into one job, and the loop stops once it is no longer
        // active.
        for (DosDate day = run.start; !COMPARE_DATES(day, CompareMode::kAfter, run.end) && job.active; ADD_DAYS(day, 1))
          run.planner_format == kPlannerDailyLarge ? PRINT_DAILY_PLANNER_LARGE(job, day) : PRINT_DAILY_PLANNER_SMALL(job, day);
      });
      break;
    case kPlannerWeeklyLarge:
      job_of(shell, job, kPortrait, [&] { PRINT_WEEKLY_PLANNER_LARGE(job, monday, options); });
      break;
    case kPlannerWeeklySmall:
      job_of(shell, job, kPortrait, [&] { PRINT_WEEKLY_PLANNER_SMALL(job, monday, options); });
      break;
    case kPlannerOneWeek:
      job_of(shell, job, kLandscape, [&] { PRINT_ONE_WEEK_LANDSCAPE(job, monday, run.options); });
      break;
    default: host.not_available(); break;
  }
}

}  // namespace

std::uint16_t guest_visible_options(const Session& session, std::uint16_t options) {
  if (!session.client.guest_access) return options;
  const std::uint16_t rights = session.client.guest_rights;
  // FYI items fall with the appointments right, having none of their own here. A guest with only
  // the tasks right keeps the tasks box and loses appointments, FYI and eNotes. The bits for
  // layout, weekends and fonts pass unchanged, as does the whole word for a user who is not a
  // guest. The cast brings the complement back from int to 16 bits.
  if (!(rights & kRightAppointments)) options &= static_cast<std::uint16_t>(~(kIncludeAppointments | kIncludeFyi));
  if (!(rights & kRightTasks)) options &= static_cast<std::uint16_t>(~kIncludeTasks);
  if (!(rights & kRightENotes)) options &= static_cast<std::uint16_t>(~kIncludeENotes);
  return options;
}

void RUN_REPORT(kit::Shell& shell, PrintJob& job, const ReportRun& asked, const ReportRunHost& host) {
  Session& session = shell.session;
  const ClientState& client = session.client;
  // A guest needs the group graph right for every kind. The short descriptions right works the
  // other way round, as a restriction: a guest who has it is refused the detailed report.
  if (client.guest_access && (!(client.guest_rights & kRightGroupGraph) ||
                              (asked.kind == kReportDetailed && (client.guest_rights & kRightShortDescriptions)))) {
    SHOW_GUEST_DENIED(session);
    return;
  }
  ReportRun run = asked;
  // Narrowed before list_args and the renderers copy or read the options; a later call would let
  // the full word through to them.
  run.options = guest_visible_options(session, run.options);
  DraftModeScope draft(job, run.draft);
  // Set anew on each run and not put back afterwards, unlike the draft flag.
  job.ten_lines_per_inch = run.options & kTenLinesPerInch;
  ItemAccessTestScope access(session.client);
  const ListReportArgs args = list_args(run);
  switch (run.kind) {
    case kReportOrganizer: {
      DosDate last = run.start;
      ADD_DAYS(last, kMostOrganizerDays);
      if (COMPARE_DATES(run.end, CompareMode::kAfter, last)) {
        session.ui.show_message("Error: You are Running more than ", "   Seven Copies of this report.", MessageKind::kError);
        return;
      }
      // One job, one document on the file port, per day.
      for (DosDate day = run.start; !COMPARE_DATES(day, CompareMode::kAfter, run.end); ADD_DAYS(day, 1)) {
        job_of(shell, job, kLandscape, [&] { PRINT_ORGANIZER_SHEET(job, day, run.note, run.options & kIncludeFyi); });
        // An aborted day stops the days after it, since each would otherwise open a job of its
        // own. The views still reload.
        if (job.aborted) break;
      }
      break;
    }
    case kReportPlanners: planners(shell, job, run, host); break;
    case kReportSummary:
      job_of(shell, job, kPortrait,
             [&] { RUN_LIST_REPORT(job, run.start, run.end, kListAppointments | kListTasks | kListENotes, 0, args); });
      break;
    case kReportDetailed: {
      // The detailed list goes by the filter even when a template is named, so the flag and text
      // that list_args chose are replaced.
      ListReportArgs detailed = args;
      detailed.flags = 0;
      detailed.text = run.filter;
      job_of(shell, job, kPortrait, [&] {
        RUN_LIST_REPORT(job, run.start, run.end, kListAppointments | kListTasks | kListENotes | kListDetailed, 0,
                        detailed);
      });
      break;
    }
    case kReportMonthly: monthly(shell, job, run, host); break;
    case kReportMonthlyFyi:
      job_of(shell, job, kPortrait,
             [&] { PRINT_MONTH_PAGE(job, run.month, kMonthFyi, run.filter, month_options(run)); });
      break;
    case kReportCompletedTasks:
      job_of(shell, job, kPortrait, [&] {
        ItemKindScope kind(session.client, kTasks);
        ListReportArgs completed = args;
        completed.flags = kListFlagDetailed;
        completed.completed = true;
        // Neither filter nor template applies to completed tasks. The date range goes in through
        // the arguments, as PRINT_ITEM_LIST has no parameters for it.
        completed.text.clear();
        completed.start = run.start;
        completed.end = run.end;
        PRINT_ITEM_LIST(job, completed);
      });
      break;
    case kReportGroup:
      // The vertical form gets just the start date, from which it finds its week; the end date and
      // the filter are used by the list form below.
      if (run.options & kVerticalByPerson) {
        job_of(shell, job, kLandscape,
               [&] { PRINT_VERTICAL_GROUP_REPORT(job, run.start, run.options, run.people); });
        break;
      }
      job_of(shell, job, kPortrait,
             [&] { RUN_LIST_REPORT(job, run.start, run.end, kListAppointments | kListTasks, kSelectedPeople, args); });
      break;
    // An unknown kind returns without a reload, whereas an unknown planner or monthly format
    // reports the same and still reaches the reload.
    default: host.not_available(); return;
  }
  if (host.reload_views) host.reload_views();
}

}  // namespace mrv::accessories

// The Reports menus' actions: each checks the printer model and the guest's rights, asks its dates or options,
// opens the printer, runs one layout and closes the printer again; the item kind comes back as it was and the
// main screen is drawn again afterwards. The printer is held by a PrintJob, so Esc at a prompt, Ctrl-X or an
// error leaves no job open and the key-line stack as it was.
#include "dos/mrv/reports/report_actions.h"

#include <array>
#include <cctype>
#include <string>

#include "dos/mrv/lists/user_lists.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/mrv/print/printer_output.h"
#include "dos/mrv/reports/calendar_pages.h"
#include "dos/mrv/reports/list_report.h"
#include "dos/mrv/reports/week_pages.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/prompt.h"
#include "store/dates/dates.h"
#include "store/users/access_rights.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv::dos::reports {

using namespace print;

namespace {

// A guest passes with a single one of these bits, since guest_may_print tests for overlap with the
// mask and not for all three.
constexpr std::uint16_t kReportRights = kRightAppointments | kRightTasks | kRightGroupGraph;  // 0x106
constexpr int kRangeSummary = 3, kRangeDetailed = 7;

// The item kind and the redraw the menus see after every action.
class ActionScope {
 public:
  explicit ActionScope(Client& client) : client_(client), kind_(client.session.client.item_kind) {}
  ~ActionScope() {
    // The actions declare their scope before the PrintJob, so on each way out the job is destroyed
    // first and the item kind goes back only after that. Swapping the two declarations would turn
    // this order round.
    client_.session.client.item_kind = kind_;
    client_.view.redraw_pending = true;
  }
  // A copy would put the kind back a second time, perhaps over a newer value.
  ActionScope(const ActionScope&) = delete;
  ActionScope& operator=(const ActionScope&) = delete;

 private:
  Client& client_;
  int kind_;
};

// Start and end dates; the end prompt starts `days` after the start. False for Esc at either.
bool ask_range(Client& client, DosDate& start, DosDate& end, int days) {
  // Every call starts from the selected date again, so dates typed in a refused round are not
  // offered a second time.
  start = client.session.client.selected_date;
  if (ui::PROMPT_FOR_DATE(client, start, {ui::DatePromptMode::kStartDate, true, {}}) == 0) return false;
  end = start;
  // The suggestion follows the start as entered: 10 March with `days` 6 offers 16 March, and 0
  // offers the start itself.
  ADD_DAYS(end, days);
  return ui::PROMPT_FOR_DATE(client, end, {ui::DatePromptMode::kEndDate, true, {}}) != 0;
}

// The range asked again while the end lies before the start.
bool ask_ordered_range(Client& client, DosDate& start, DosDate& end, int days) {
  for (;;) {
    if (!ask_range(client, start, end, days)) return false;
    // Only an end strictly before the start is refused; equal dates pass and make a range of one
    // day.
    if (!COMPARE_DATES(end, CompareMode::kBefore, start)) return true;
    ui::SOUND_ERROR_TONE(client);
  }
}

// With `all_resources` the owner is ignored and the layout runs once for each user flagged as a
// resource; otherwise it runs once for `owner`.
void template_report_over_range(Client& client, int owner, bool all_resources) {
  ActionScope scope(client);
  client.session.client.item_kind = kAppointments;
  DosDate start{}, end{};
  // The dates are asked before the printer is opened, so Esc here returns with no job begun.
  if (!ask_ordered_range(client, start, end, 0)) return;
  PrintJob job(client);
  if (!job.open()) return;
  job.wait_line();
  if (!all_resources) {
    PRINT_TEMPLATE_REPORT(client, start, end, owner, 0, false, {});
  } else {
    // The job is looked at again before each user, so one that closes during a report ends the
    // loop instead of running the remaining users.
    for (int user = 1; user <= kLastUserNumber && job.is_open(); ++user) {
      UserRecord record{};
      READ_USER_NAME(client.session, user, &record, false);
      // The record must carry the number asked for; a slot that gives back another one is skipped,
      // as is a user without the resource flag.
      if (record.number == user && (record.flags & kUserResource)) PRINT_TEMPLATE_REPORT(client, start, end, user, 0, false, {});
    }
  }
  job.close();
}

}  // namespace

bool laser_or_refuse(Client& client, bool deskjet_allowed) {
  LOAD_PRINTER_OPTIONS(client);
  // A DeskJet has to answer laser() as well to get through, so `deskjet_allowed` only lifts the
  // second condition and never admits a printer that is no laser.
  if (client.printer.laser() && (deskjet_allowed || !client.printer.deskjet())) return true;
  ui::PUSH_KEY_LINE(client, kLaserOnlyKeyLine);
  ui::READ_CLIENT_KEY(client);
  ui::POP_KEY_LINE(client);
  return false;
}

bool guest_may_print(Client& client) {
  const ClientState& c = client.session.client;
  // The rights count only under guest access; anybody else passes without a look at them.
  if (!c.guest_access || (c.guest_rights & kReportRights)) return true;
  ui::SHOW_GUEST_NOT_ALLOWED(client);
  return false;
}

void RUN_DATE_RANGE_REPORT(Client& client, int mode, int owner) {
  ActionScope scope(client);
  client.session.client.item_kind = kAppointments;
  DosDate start{}, end{};
  // Six days on makes a full week with both ends counted, such as 10 to 16 March.
  if (!ask_ordered_range(client, start, end, 6)) return;
  PrintJob job(client);
  if (!job.open()) return;
  job.wait_line();
  RUN_RANGE_REPORT(client, start, end, mode, owner);
  job.close();
}

void PRINT_SUMMARY_REPORT(Client& client) {
  if (guest_may_print(client)) RUN_DATE_RANGE_REPORT(client, kRangeSummary, 0);
}

void PRINT_DETAILED_REPORT(Client& client) {
  if (!guest_may_print(client)) return;
  const ClientState& c = client.session.client;
  // This bit works the other way round from those in kReportRights: a guest who holds it is
  // refused, although the check above let him through.
  if (c.guest_access && (c.guest_rights & kRightShortDescriptions)) {
    ui::SHOW_GUEST_NOT_ALLOWED(client);
    return;
  }
  RUN_DATE_RANGE_REPORT(client, kRangeDetailed, 0);
}

void PRINT_GROUP_REPORT(Client& client) {
  if (!guest_may_print(client)) return;
  const int group = ui::PICK_GROUP_FROM_LIST(client, false);
  // Group 0 means that nothing was picked. It must not go on, because owner 0 is what the plain
  // summary passes and would start that report instead.
  if (group != 0) RUN_DATE_RANGE_REPORT(client, kRangeSummary, group);
}

void PRINT_COMPLETED_TASKS_REPORT(Client& client) {
  if (!guest_may_print(client)) return;
  ActionScope scope(client);
  client.session.client.item_kind = kTasks;
  DosDate start{}, end{};
  if (!ask_ordered_range(client, start, end, 0)) return;
  PrintJob job(client);
  if (!job.open()) return;
  job.wait_line();
  PRINT_TEMPLATE_REPORT(client, start, end, client.session.client.current_user, kDetailed, true, {});
  job.close();
}

void PRINT_MONTHLY_REPORT(Client& client) {
  // The printer is checked first, so a guest at an unsuitable printer gets the key line and not
  // the guest message.
  if (!laser_or_refuse(client) || !guest_may_print(client)) return;
  ActionScope scope(client);
  PrintJob job(client);
  if (!job.open()) return;
  job.wait_line();
  std::array<char, 24> answer{};
  client.prompt.kind = 43;
  // Unlike the date reports, this one asks with the job already open; the return on Esc leaves it
  // to the PrintJob's destructor to release the printer.
  if (ui::ASK_ON_PROMPT_LINE(client, answer, 20) == 0) return;
  std::string text(answer.data());
  const DosDate date = client.session.client.selected_date;
  // Only an answer of exactly one character can be an option: "t" gives 'T', while "Team" and an
  // empty answer give 0. The cast keeps toupper defined for characters above 127.
  const char letter = text.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))) : 0;
  if (letter == '3') {
    PRINT_THREE_WEEK_CALENDAR(client, date);
  } else {
    // T prints the tasks page alone, A the month's appointments alone and 4 the rolling
    // appointments alone. Everything else prints both pages with the answer as their text, even a
    // single letter such as "x".
    const bool option = letter == 'T' || letter == 'A' || letter == '4';
    // Otherwise the option letter itself would be handed to the layout as text.
    if (option) text.clear();
    if (letter != 'T' && job.is_open())
      PRINT_MONTHLY_CALENDAR(client, date, letter == '4' ? kRollingAppointments : kMonthAppointments, text);
    // The job is tested anew because it may have closed during the appointments page.
    if (letter != 'A' && letter != '4' && job.is_open()) PRINT_MONTHLY_CALENDAR(client, date, kMonthTasks, text);
  }
  job.close();
}

void PRINT_MONTHLY_FYI_REPORT(Client& client) {
  if (!laser_or_refuse(client, false) || !guest_may_print(client)) return;
  ActionScope scope(client);
  PrintJob job(client);
  if (!job.open()) return;
  job.wait_line();
  PRINT_MONTHLY_CALENDAR(client, client.session.client.selected_date, kMonthFyi, {});
  job.close();
}

void REPORT_CURRENT_RESOURCES(Client& client) { template_report_over_range(client, 0, false); }

void REPORT_RESOURCE_GROUP(Client& client) {
  const int group = ui::PICK_GROUP_FROM_LIST(client, true);
  if (group != 0) template_report_over_range(client, group, false);
}

void REPORT_ALL_RESOURCES(Client& client) { template_report_over_range(client, 0, true); }

}  // namespace mrv::dos::reports

namespace mrv::dos::menus {

// The reports:: prefix is needed in these forwarders: without it the name would be found in this
// namespace first and the function would call itself.
void PRINT_SUMMARY_REPORT(Client& client) { reports::PRINT_SUMMARY_REPORT(client); }
void PRINT_DETAILED_REPORT(Client& client) { reports::PRINT_DETAILED_REPORT(client); }
void PRINT_GROUP_REPORT(Client& client) { reports::PRINT_GROUP_REPORT(client); }
void PRINT_COMPLETED_TASKS_REPORT(Client& client) { reports::PRINT_COMPLETED_TASKS_REPORT(client); }
void PRINT_MONTHLY_REPORT(Client& client) { reports::PRINT_MONTHLY_REPORT(client); }
void PRINT_MONTHLY_FYI_REPORT(Client& client) { reports::PRINT_MONTHLY_FYI_REPORT(client); }
void REPORT_CURRENT_RESOURCES(Client& client) { reports::REPORT_CURRENT_RESOURCES(client); }
void REPORT_RESOURCE_GROUP(Client& client) { reports::REPORT_RESOURCE_GROUP(client); }
void REPORT_ALL_RESOURCES(Client& client) { reports::REPORT_ALL_RESOURCES(client); }

}  // namespace mrv::dos::menus

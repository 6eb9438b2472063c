// The Reports menus' pocket-page actions: the daily organizer over a range of at most eight days (a sheet a
// day, the printer opened for each) and the weekly planner, each followed by the re-feed notice on a printer
// that cannot print the back sides itself.
#include <cstdint>

#include "dos/mrv/menus/menu_routines.h"
#include "dos/mrv/print/printer_output.h"
#include "dos/mrv/reports/pocket_pages.h"
#include "dos/mrv/reports/report_actions.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/users/access_rights.h"

namespace mrv::dos::reports {

using namespace print;

namespace {

constexpr int kLongestRun = 7;

// The box with its key wait raised to the longest for it.
void patient_message(Client& client, const char* first, const char* second) {
  const std::uint16_t former = client.input.wait_count;
  client.input.wait_count = 0xFFFF;
  ui::SHOW_MESSAGE(client, first, second, client.colours.message);
  client.input.wait_count = former;
}

// Start and end, the end at most seven days after the start and not before it; false for Esc.
bool ask_organizer_days(Client& client, DosDate& start, DosDate& end) {
  for (;;) {
    start = client.session.client.selected_date;
    if (ui::PROMPT_FOR_DATE(client, start, {ui::DatePromptMode::kStartDate, true, {}}) == 0) return false;
    end = start;
    if (ui::PROMPT_FOR_DATE(client, end, {ui::DatePromptMode::kEndDate, true, {}}) == 0) return false;
    const int days = GET_DAY_NUMBER(end) - GET_DAY_NUMBER(start);
    if (days >= 0 && days <= kLongestRun) return true;
    if (days < 0) ui::SOUND_ERROR_TONE(client);
    else patient_message(client, "Error: You are Running more than ", "   Seven Copies of this report.");
  }
}

}  // namespace

void SHOW_REFEED_NOTICE(Client& client) {
  if (client.printer.duplex() || client.printer.deskjet()) return;
  patient_message(client, "You MUST Re-Feed paper in printer.", nullptr);
}

void PRINT_ORGANIZER_REPORT(Client& client, int format) {
  if (!laser_or_refuse(client) || !guest_may_print(client)) return;
  const int kept_kind = client.session.client.item_kind;
  DosDate start{}, end{};
  if (ask_organizer_days(client, start, end)) {
    ui::KeyLineGuard wait(client, ui::kWaitLine);
    DosDate day = start;
    for (int n = GET_DAY_NUMBER(end) - GET_DAY_NUMBER(start); n >= 0; --n, INCREMENT_DATE(day)) {
      PrintJob job(client);
      if (!job.open()) continue;
      PRINT_ORGANIZER_PAGE(client, day, format);
      job.close();
    }
    SHOW_REFEED_NOTICE(client);
  }
  client.session.client.item_kind = kept_kind;
  client.view.redraw_pending = true;
}

void PRINT_WEEKLY_PLANNER_REPORT(Client& client) {
  if (!laser_or_refuse(client) || !guest_may_print(client)) return;
  DosDate date = client.session.client.selected_date;
  const int kept_kind = client.session.client.item_kind;
  if (ui::PROMPT_FOR_DATE(client, date, {ui::DatePromptMode::kDate, true, {}}) != 0) {
    PrintJob job(client);
    job.wait_line();
    if (job.open()) {
      PRINT_PLANNER(client, date);
      job.close();
      SHOW_REFEED_NOTICE(client);
    }
  }
  client.session.client.item_kind = kept_kind;
  client.view.redraw_pending = true;
}

}  // namespace mrv::dos::reports

namespace mrv::dos::menus {

void PRINT_ORGANIZER_3_WEEK(Client& client) { reports::PRINT_ORGANIZER_REPORT(client, reports::kOrganizerLandscape); }
void PRINT_ORGANIZER_4_WEEK(Client& client) { reports::PRINT_ORGANIZER_REPORT(client, reports::kOrganizerPortrait); }
void PRINT_WEEKLY_PLANNER_REPORT(Client& client) { reports::PRINT_WEEKLY_PLANNER_REPORT(client); }

}  // namespace mrv::dos::menus

/*
 * Hooks the calendar into a client: the current date lives in the session, and the panel callback
 * reads it there at each draw.
 */
#include "dos/mrv/month_calendar_parts.h"

#include "dos/ui/calendar/date_field.h"
#include "dos/ui/calendar/date_keys.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/screen/main_screen.h"

namespace mrv::dos::mrv_client {
namespace {

// Ctrl-D: the date asked becomes the current date; Esc leaves it.
void ask_current_date(ui::Client& client) {
  // The answer left in this variable is dropped; the current date changes through `client`, inside
  // the prompt.
  DosDate date{};
  ui::PROMPT_FOR_DATE(client, date);
}

}  // namespace

void install_month_calendar(ui::Client& client) {
  ui::READ_NOW(client);
  client.session.client.selected_date = ui::client_today(client);
  client.parts.draw_month_calendar = [&client] {
    ui::DRAW_MONTH_CALENDAR(client, client.session.client.selected_date);
  };
  client.run.idle_duties = true;
}

menus::CalendarKeys month_calendar_keys() { return {ui::STEP_DATE_BY_KEY, ask_current_date, ui::TYPE_DAY_NUMBER}; }

}  // namespace mrv::dos::mrv_client

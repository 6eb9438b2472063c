/*
 * Runs the report options dialog and supplies what it needs from the client as callbacks in a
 * ReportsHost. The host lives on the stack of print_reports, so it serves only while the dialog
 * runs. The selected date and the edit buffer's guests are borrowed on the way and put back
 * afterwards.
 */
#include "win/shell/frame/reports.h"

#include <optional>
#include <string>

#include "platform/win/win16.h"
#include "store/base/text_format.h"
#include "store/dates/date_entry.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/schedule/guest_sets.h"
#include "win/accessories/print/reports/reports_dialog.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/date_picker/date_picker.h"
#include "win/shell/helpers/bubble_help.h"
#include "win/shell/frame/packed_date.h"
#include "win/shell/frame/print_defaults.h"
#include "win/shell/picker/picker.h"
#include "win/views/month_grid/month_grid.h"
#include "win/shell/frame/views.h"

namespace mrv::shell {
namespace {

constexpr int kNotImplementedText = 239;

// The people and groups of a report from the member picker, on a copy of the edit buffer's guests.
std::optional<UserSet> pick_people(ClientShell& client) {
  Session& session = client.shell.session;
  // The picker leaves its choice in the edit buffer, so the guests of an item being edited are
  // saved, emptied for the pick and restored before the cancel test, which covers both ways out.
  const UserSet before = session.edit.item.guests;
  session.edit.item.guests = UserSet{};
  const PickResult picked = SELECT_REPORT_MEMBERS(client);
  const UserSet chosen = session.edit.item.guests;
  session.edit.item.guests = before;
  if (picked.kind == PickResult::Kind::kCancel) return std::nullopt;
  // Chosen groups become their members here, so the report gets single users.
  return EXPAND_GROUPS(session, session.client.current_user, chosen);
}

// The Month button: the month of the date picked from the start, from its first day to its last.
bool pick_month(ClientShell& client, win::HWND owner, DosDate& start, DosDate& end) {
  const std::optional<DosDate> picked = PICK_DATE(client, owner, start);
  // Cancel leaves both dates as they were.
  if (!picked) return false;
  start = DosDate{1, picked->month, picked->year};
  // Counted from the new start: 14 February 2025 picked gives 1 to 28 February.
  end = DosDate{static_cast<std::uint8_t>(GET_DAYS_IN_MONTH(start)), picked->month, picked->year};
  return true;
}

}  // namespace

void print_reports(ClientShell& client, win::HWND owner) {
  Shell& shell = client.shell;
  fill_print_job(client);
  // A report run may move the session's selected date; the copy brings the views' date back at the
  // end.
  const DosDate kept = shell.session.client.selected_date;
  accessories::ReportsHost host;
  host.current_date = kept;
  host.pick_people = [&client] { return pick_people(client); };
  host.pick_date = [&client, owner](DosDate& start, DosDate& end) { return pick_month(client, owner, start, end); };
  host.show_views_at = [&client](const DosDate& date) {
    if (client.navigator_window) win::PostMessage(client.navigator_window, views::MSG_SET_DATE, 0, PACK_DATE(date));
  };
  host.bubble_help_on = [&shell](win::HWND dialog) {
    if (!shell.auto_bubble) return false;
    ENABLE_BUBBLE_HELP(shell, dialog, dialog, "ReportsDlgHelp");
    return true;
  };
  host.bubble_help_off = [&shell] { DISABLE_BUBBLE_HELP(shell); };
  host.run.reload_views = [&client] {
    // Posted, so the view reloads from the message loop and not inside the report's run.
    if (client.active_view) win::PostMessage(client.active_view, MSG_REFRESH_VIEW, 0, 0);
  };
  host.run.not_available = [&client] {
    client.stand_ins.ask("report not built");
    win::MessageBox(client.shell.main_window, LOAD_TEXT(client.shell, kNotImplementedText), "Mrvw3",
                    win::MB_OK | win::MB_ICONINFORMATION);
  };
  accessories::RUN_REPORTS_DLG(shell, client.print_job, owner, host);
  shell.session.client.selected_date = kept;
}

}  // namespace mrv::shell

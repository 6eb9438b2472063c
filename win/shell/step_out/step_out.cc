/*
 * Runs the dialog in which a user gives a reason and a return time for being out. STEP_IN_OR_OUT
 * switches the status first and then opens the dialog through RUN_STEP_OUT_DLG; a cancel switches
 * it back. While the dialog is open its state lives in the session's edit item: open fills in
 * start and duration, check_return_time adjusts the duration, and book copies both into a new
 * appointment. confirm ties these together and must run the check before it books or writes the
 * record.
 */
#include "win/shell/step_out/step_out.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/win/win16.h"
#include "store/books/book_writer.h"
#include "store/dates/dates.h"
#include "store/dates/dos_clock.h"
#include "store/dates/time_rounding.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/items/add_item.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_file.h"
#include "store/users/system_activity.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/commands/item_kinds.h"
#include "win/shell/editor/item_duration.h"
#include "win/shell/helpers/window_helpers.h"

namespace mrv::shell {
namespace {

constexpr int kReturnField = 100;
constexpr int kReasonField = 110;
constexpr int kCreateBox = 120;
constexpr int kReasonLength = 39;
// The buffer must hold the reason plus the eleven bytes that book passes along after it.
constexpr int kDescriptionBytes = 684;
constexpr int kDayFullText = 517;
constexpr int kSlotsPerDay = 96;

ItemRecord& edit_item(ClientShell& client) { return client.shell.session.edit.item.record; }
// An HourMinute has the hour in its high byte and the minute in its low byte, so plain comparisons
// put times in order.
HourMinute start_of(const ItemRecord& item) { return make_hour_minute(item.start_hour, item.start_minute); }

// Midnight at the end of the day is shown as 0:00, as the user types it.
void show_time(ClientShell& client, win::HWND dlg, HourMinute time) {
  if (time >> 8 >= 24) time = make_hour_minute((time >> 8) - 24, time & 0xFF);
  win::SetDlgItemText(dlg, kReturnField, client.peers.format_time_short(time).c_str());
}

std::optional<HourMinute> typed_time(ClientShell& client, win::HWND dlg) {
  // Room for nine characters and the closing zero; a longer text is cut before it is parsed.
  char text[10] = {};
  win::GetDlgItemText(dlg, kReturnField, text, sizeof text);
  std::optional<std::uint16_t> parsed = client.peers.parse_time_text(text);
  if (!parsed) return std::nullopt;
  return static_cast<HourMinute>(*parsed);
}

// The field's checks: a text that is no time is refused as the other time fields refuse one (a beep, the
// field keeps the text and the focus); a time at or before the start (0:00 aside) gives one quarter hour; the
// duration follows the time. The end as the duration gives it, nothing for a refused text.
std::optional<HourMinute> check_return_time(ClientShell& client, win::HWND dlg) {
  ItemRecord& item = edit_item(client);
  const HourMinute start = start_of(item);
  std::optional<HourMinute> typed = typed_time(client, dlg);
  if (!typed) {
    win::MessageBeep(0);
    win::HWND field = win::GetDlgItem(dlg, kReturnField);
    win::SetFocus(field);
    // Selects the whole text, so the next key typed replaces the refused time.
    win::SendMessage(field, win::EM_SETSEL, 0, win::MAKELONG(0, 0xFFFF));
    return std::nullopt;
  }
  HourMinute time = *typed;
  // With a start of 10:00, a typed 9:00 or 10:00 becomes 10:15. 0:00 passes as midnight, unless
  // the start is itself 0:00: then the two are equal and the return time becomes 0:15.
  if (time == start || (time < start && time != 0)) {
    item.duration = 1;
    time = GET_END_TIME(item);
    win::SetFocus(win::GetDlgItem(dlg, kReturnField));
  }
  // Brings the duration, in quarter hours, into line with the time. book takes its length from
  // there and never sees the typed text.
  COMPUTE_ITEM_DURATION(item, time);
  show_time(client, dlg, time);
  return time;
}

void open(ClientShell& client, win::HWND dlg) {
  Session& session = client.shell.session;
  win::SendDlgItemMessage(dlg, kReasonField, win::EM_LIMITTEXT, kReasonLength, 0);
  ItemRecord& item = edit_item(client);
  // The edit item is shared session state, so what an earlier edit left in it is cleared before
  // the new start and duration go in.
  item = ItemRecord{};
  DosTime now{};
  STORE_CURRENT_TIME(session.clock, now);
  HourMinute start = make_hour_minute(now.hour, now.minute);
  // 10:07 becomes 10:00, which is slot 40, and the full hour of 4 slots fits. 23:20 becomes 23:15,
  // slot 93, and 96 - 93 leaves 3 slots, up to midnight.
  ROUND_TIME_DOWN(start);
  item.date = client.today;
  item.start_hour = static_cast<std::uint8_t>(start >> 8);
  item.start_minute = static_cast<std::uint8_t>(start & 0xFF);
  // An hour, but never past midnight.
  item.duration = static_cast<std::uint16_t>(std::min(4, kSlotsPerDay - TIME_TO_SLOT(start)));
  item.alarm = kNoAlarm;
  show_time(client, dlg, GET_END_TIME(item));
  // The box is disabled, not hidden, and confirm asks for the enabled state again before it books.
  if (guest_lacks_right(session, kRightCreateModify)) win::EnableWindow(win::GetDlgItem(dlg, kCreateBox), false);
}

// Adds the appointment from the edit item, so check_return_time must have set the duration before.
// The result is not passed back: confirm writes the status record whatever happens here.
void book(ClientShell& client, const std::string& reason) {
  Session& session = client.shell.session;
  const int user = session.client.current_user;
  std::vector<std::uint8_t> description(kDescriptionBytes, 0);
  std::memcpy(description.data(), reason.data(), reason.size());
  ItemRecord& item = edit_item(client);
  // The serial goes into the edit item and into the new item, so both name the same appointment.
  item.serial = NEXT_ITEM_SERIAL(session, user);
  NewItem n;
  n.owner = user;
  n.date = n.second_date = n.first_date = client.today;
  n.start_hour = item.start_hour;
  n.start_minute = item.start_minute;
  n.duration = item.duration;
  // The span covers the reason and eleven of the zero bytes after it. It points into
  // `description`, which must live until ADD_ITEM_TO_BOOK returns.
  n.description = std::span<const std::uint8_t>(description.data(), reason.size() + 11);
  n.alarm = 0;
  n.to_edit_buffer = true;
  n.serial = item.serial;
  AddResult added = ADD_ITEM_TO_BOOK(session, n);
  // The status record is written all the same; the user is told his day had no room.
  if (added.status == AddStatus::kDayFull)
    session.ui.show_message(LOAD_TEXT(client.shell, kDayFullText), {}, MessageKind::kError);
}

void confirm(ClientShell& client, win::HWND dlg) {
  Session& session = client.shell.session;
  const std::optional<HourMinute> checked = check_return_time(client, dlg);
  // Nothing has been written or booked yet, and the dialog stays open.
  if (!checked) return;  // the user corrects the time first
  const HourMinute back = *checked;
  std::array<std::uint8_t, 42> record{};
  std::string reason;
  GET_DLG_TEXT_OEM(dlg, kReasonField, reason, kReasonLength + 1);
  // The record holds the minute in byte 0, the hour in byte 1 and the reason from byte 2. At most
  // 39 characters reach byte 40, so byte 41 stays zero and ends the text.
  std::memcpy(record.data() + 2, reason.data(), std::min<std::size_t>(reason.size(), kReasonLength));
  // Both tests are needed: a disabled box can still carry a check mark, set by a message.
  if (win::IsDlgButtonChecked(dlg, kCreateBox) && win::IsWindowEnabled(win::GetDlgItem(dlg, kCreateBox)))
    book(client, reason);
  // An end at midnight can come as 24:00; it is stored as 0:00, the form in which the field shows
  // it.
  const HourMinute stored = back >> 8 >= 24 ? 0 : back;
  record[0] = static_cast<std::uint8_t>(stored & 0xFF);
  record[1] = static_cast<std::uint8_t>(stored >> 8);
  const std::uint32_t id = GET_USER_DIR_ID(session, session.client.current_user);
  WRITE_DIR_FIELD(session, dosfs::Handle{}, id, offsetof(DirEntry, in_out), record);
  win::EndDialog(dlg, 1);
}

}  // namespace

win::BOOL MINIAPPTDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // The client pointer comes with WM_INITDIALOG alone, so it is kept in the dialog's user slot for
  // later messages. Messages that arrive earlier, such as WM_SETFONT, find no client and go to the
  // default handling.
  if (message == win::WM_INITDIALOG) win::SetWindowLong(dlg, win::DWL_USER, lParam);
  ClientShell* client = win::ParamPtr<ClientShell>(static_cast<win::DWORD>(win::GetWindowLong(dlg, win::DWL_USER)));
  if (!client) return false;
  switch (message) {
    case win::WM_INITDIALOG:
      open(*client, dlg);
      return true;
    case win::WM_COMMAND:
      // The whole of wParam is the control's number here, and the notification code sits in the
      // high word of lParam.
      if (wParam == kReturnField && win::HIWORD(lParam) == win::EN_KILLFOCUS)
        check_return_time(*client, dlg);
      else if (wParam == win::IDOK)
        confirm(*client, dlg);
      else if (wParam == win::IDCANCEL)
        win::EndDialog(dlg, 0);
      return true;
    case win::WM_CLOSE:
      win::EndDialog(dlg, 0);
      return true;
    default:
      return false;
  }
}

int STEP_IN_OR_OUT(ClientShell& client, const std::function<void()>& shown) {
  Session& session = client.shell.session;
  const int user = session.client.current_user;
  // Without a valid user number the state counts as "in", so the switch goes to "out".
  const bool in = user < 1 || (GET_USER_NOTIFY_BITS(session, user) & kUserIsIn);
  const int now_in = in ? 0 : 1;
  SET_IN_OUT_STATUS(client, now_in, true);
  if (shown) shown();
  // The status is already "out" while the dialog is open. Coming back in skips the dialog, because
  // the left-hand test fails first.
  if (now_in == 0 && RUN_STEP_OUT_DLG(client) == 0) {
    SET_IN_OUT_STATUS(client, 1, true);
    if (shown) shown();
    return 0;
  }
  return 1;
}

int RUN_STEP_OUT_DLG(ClientShell& client) {
  Session& session = client.shell.session;
  const int kind = session.client.item_kind;
  // The dialog books appointments, so the item kind is switched in the session and in the shell
  // while it runs. Both get the session's old kind back afterwards, also on cancel.
  session.client.item_kind = kAppointments;
  client.shell.item_kind = kAppointments;
  win::HWND owner = win::GetActiveWindow();
  // The reference is a local, which is enough because DialogBoxParam does not return until the
  // dialog has closed.
  win::ParamRef<ClientShell> ref(&client);
  int result = win::DialogBoxParam(client.shell.instance, "MiniApptDlg", owner, MINIAPPTDLG, ref);
  if (client.shell.list_view) win::PostMessage(client.shell.list_view, MSG_REFRESH_LIST, 0, 0);
  session.client.item_kind = kind;
  client.shell.item_kind = kind;
  // DialogBoxParam gives other values when the dialog cannot be made; these count as a cancel, so
  // the caller puts the user back in.
  return result == 1 ? 1 : 0;
}

}  // namespace mrv::shell

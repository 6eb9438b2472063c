/*
 * Edits the user's weekly working hours and derives from them the map of quarter hours in which he
 * is not at work. WORKING_HOURS_PROC runs open at WM_INITDIALOG, tidies a time field when it loses
 * the focus, and calls save on OK. save checks each time, builds each day's map with nonwork_map,
 * writes the record and only then appends the availability update. A bad time or a failed write
 * leaves the dialog open with the user's entries.
 */
#include "win/shell/defaults/working_hours.h"

#include <cstring>
#include <string>

#include "platform/win/win16.h"
#include "store/schedule/avail_update.h"
#include "store/users/system_activity.h"
#include "win/kit/dialogs/dialog_help.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/dialogs/standard_messages.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/defaults/settings_dialog.h"
#include "win/shell/helpers/bubble_help.h"
#include "win/shell/intl/time_text.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

// All but the first are bases for day 0 to 6: the start fields are 201 to 207, the end fields 301
// to 307. Each block needs seven ids in a row.
constexpr int kEnabledBox = 601, kStartField = 201, kEndField = 301, kDayOffBox = 401, kDayLabel = 501;

// The record as open found it or set it up; save works on a copy.
struct WorkingHoursCall {
  Shell& shell;
  WorkHours record{};
};

WorkingHoursCall& call_of(HWND dlg) { return settings_call_of<WorkingHoursCall>(dlg); }

// The hour is in the high byte and the minute in the low one. Minutes round down: 17:40 gives 17 *
// 4 + 2 = 70, the quarter that starts at 17:30.
int quarter(HourMinute t) { return (t >> 8) * 4 + (t & 0xFF) / 15; }

bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) != 0; }

// Day labels follow the main box alone; a day's time fields also need its day-off box to be clear.
void enable_controls(HWND dlg) {
  const bool enabled = checked(dlg, kEnabledBox);
  for (int d = 0; d < 7; ++d) {
    EnableWindow(GetDlgItem(dlg, kDayLabel + d), enabled);
    const bool times = enabled && !checked(dlg, kDayOffBox + d);
    EnableWindow(GetDlgItem(dlg, kStartField + d), times);
    EnableWindow(GetDlgItem(dlg, kEndField + d), times);
  }
}

std::string field_text(HWND dlg, int id) {
  char text[32];
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// Reads a time field; false (with the parser's text left in it) when it is no time.
bool read_time(Shell& shell, HWND dlg, int id, HourMinute& time) {
  std::string text = field_text(dlg, id);
  if (!PARSE_TIME_TEXT(shell, text, time)) return false;
  // Writes the accepted time back in the short format, so the user sees how his text was
  // understood.
  SetDlgItemText(dlg, id, FORMAT_TIME_SHORT(shell, time).c_str());
  return true;
}

void open(HWND dlg, WorkingHoursCall& c) {
  Shell& shell = c.shell;
  if (shell.auto_bubble) ENABLE_BUBBLE_HELP(shell, dlg, dlg, "WorkingHoursHelp");
  READ_WORK_HOURS(shell.session, shell.session.client.current_user, c.record);
  // Without the magic number the record holds no usable hours, so it starts again from zeros with
  // the hours applied and no day off.
  if (c.record.magic != kWorkHoursMagic) {
    c.record = {};
    c.record.magic = kWorkHoursMagic;
    c.record.applies = 1;
  }
  CheckDlgButton(dlg, kEnabledBox, c.record.applies != 0);
  for (int d = 0; d < 7; ++d) {
    SetDlgItemText(dlg, kStartField + d, FORMAT_TIME_SHORT(shell, c.record.start[d]).c_str());
    SetDlgItemText(dlg, kEndField + d, FORMAT_TIME_SHORT(shell, c.record.end[d]).c_str());
    CheckDlgButton(dlg, kDayOffBox + d, c.record.day_off[d] != 0);
  }
  enable_controls(dlg);
  for (int d = 0; d < 7; ++d) {
    kit::ask_help_with_f1(GetDlgItem(dlg, kStartField + d));
    kit::ask_help_with_f1(GetDlgItem(dlg, kEndField + d));
  }
}

void save(HWND dlg, WorkingHoursCall& c) {
  Shell& shell = c.shell;
  // The copy keeps c.record unchanged when a bad time ends the save halfway through the week.
  WorkHours r = c.record;
  r.applies = checked(dlg, kEnabledBox) ? 1 : 0;
  for (int d = 0; d < 7; ++d) {
    r.day_off[d] = checked(dlg, kDayOffBox + d) ? 1 : 0;
    // A day off skips its fields and stores zero times, so unreadable text there cannot hold up
    // the save.
    HourMinute start = 0, end = 0;
    if (!r.day_off[d]) {
      for (auto [id, time] : {std::pair{kStartField + d, &start}, std::pair{kEndField + d, &end}}) {
        // 24:00 itself is allowed, as an end at midnight. The limit also keeps quarter() at 96 or
        // below, so nonwork_map stays inside the day.
        if (!read_time(shell, dlg, id, *time) || *time > make_hour_minute(24, 0)) {
          MessageBeep(0);
          SetFocus(GetDlgItem(dlg, id));
          return;
        }
      }
    }
    r.start[d] = start;
    r.end[d] = end;
    // nonwork_map(0, 0) sets nothing before the start and all 96 slots from the end on, which
    // marks the whole day.
    r.nonwork[d] = r.day_off[d] ? nonwork_map(0, 0) : nonwork_map(start, end);
  }
  Session& session = shell.session;
  const int user = session.client.current_user;
  if (!WRITE_WORK_HOURS(session, user, r)) {
    SHOW_MESSAGE_DLG(shell, LOAD_TEXT(shell, 325), session.opener.data_path);
    return;
  }
  // Comes after the write has succeeded, so no update is announced for hours that were not stored.
  APPEND_AVAIL_UPDATE(session, user);
  if (shell.auto_bubble) DISABLE_BUBBLE_HELP(shell);
  EndDialog(dlg, 1);
}

}  // namespace

// For 9:00 to 17:30 it sets slots 0 to 35 and 70 to 95, leaving 36 to 69 as working time. A start
// later than the end makes the two runs overlap and sets the whole day.
SlotMap nonwork_map(HourMinute start, HourMinute end) {
  SlotMap map{};
  SET_SLOTS(map.bits, 0, quarter(start));
  const int last = quarter(end);
  // An end of 24:00 gives 96, one past the last slot, so there is nothing left to set.
  if (last < kSlotsPerDay) SET_SLOTS(map.bits, last, kSlotsPerDay - last);
  return map;
}

BOOL WORKING_HOURS_PROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLong(dlg, DWL_USER, lParam);
      open(dlg, call_of(dlg));
      return TRUE;
    case WM_COMMAND: {
      WorkingHoursCall& c = call_of(dlg);
      const int id = static_cast<int>(wParam);
      const bool time_field = (id >= kStartField && id < kStartField + 7) || (id >= kEndField && id < kEndField + 7);
      if (time_field && HIWORD(lParam) == EN_KILLFOCUS) {
        HourMinute time;
        // The result is not needed: text that is no time stays as typed, and save stops on it
        // later.
        read_time(c.shell, dlg, id, time);
      } else if (id == kEnabledBox || (id >= kDayOffBox && id < kDayOffBox + 7)) {
        enable_controls(dlg);
      } else if (id == IDOK) {
        save(dlg, c);
      } else if (id == IDCANCEL) {
        if (c.shell.auto_bubble) DISABLE_BUBBLE_HELP(c.shell);
        EndDialog(dlg, 0);
      } else if (id == kit::kHelpCommand) {
        forward_help(c.shell, kWorkingHoursHelp);
      }
      return TRUE;
    }
  }
  if (message == kit::MSG_SHOW_HELP) {
    forward_help(call_of(dlg).shell, kWorkingHoursHelp);
    return TRUE;
  }
  return FALSE;
}

int RUN_WORKING_HOURS_DLG(Shell& shell) {
  return run_settings_dialog<WorkingHoursCall>(shell, "WorkingHours", DLGPROC(WORKING_HOURS_PROC));
}

}  // namespace mrv::shell

/*
 * Runs two modal dialogs over one stored settings block. Each run function loads the first user's
 * block into the file-wide `editing`, opens its dialog and, on OK, saves the block and brings the
 * running monitor into line with it. The dialog procedures fill their controls from `editing` and
 * from the monitor's state at WM_INITDIALOG and write back only at IDOK, so Cancel leaves both
 * untouched. Choices that belong to the PC, such as the snooze time or the pager's phone line, go
 * into MonitorState and are written out after the dialog has closed.
 */
#include "monitor/program/setup_dialogs.h"

#include <array>
#include <cstring>
#include <optional>

#include "monitor/program/main_window.h"
#include "monitor/program/monitor_ini.h"
#include "monitor/program/monitor_pager.h"
#include "monitor/settings/notification_settings.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/win16.h"

namespace mrv::monitor {
namespace {

// Ties a check box to the mask bit it shows; the same table drives both the filling of the boxes
// and the reading at OK.
struct MaskBox {
  int id;
  std::uint16_t bit;
};
// 204 is left out because its box shows the opposite of its bit and is handled by hand.
constexpr MaskBox kNotifyBoxes[] = {{200, kNotifyAppointments}, {201, kNotifyTasks},       {202, kNotifyENotes},
                                    {203, kNotifyPinkpad},      {205, kNotifyChat},        {206, kNotifyNegativeRsvp}};
// There is no chat box here, so the loop at OK never touches the chat bit and pager_notify_mask
// keeps it as stored.
constexpr MaskBox kPagerBoxes[] = {{200, kNotifyAppointments}, {201, kNotifyTasks},         {202, kNotifyENotes},
                                   {203, kNotifyPinkpad},      {206, kNotifyNegativeRsvp}};
constexpr int kFyiBox = 204, kApptTimeBox = 207, kQuickAlarmBox = 208, kOnTopBox = 209, kPersistentBox = 210;
constexpr int kSnoozeField = 220;
constexpr int kPagerEnabledBox = 100, kBuiltInRadio = 301, kOutsideRadio = 302, kPagerNameField = 500;
// The ids from 311 to 318 must stay without gaps, and so must the labels 411 to 418, since
// enable_by_kind walks both ranges by counting.
constexpr int kPagerIdField = 311, kPhoneField = 312, kPasswordField = 313;
constexpr int kPortCombo = 314, kBaudCombo = 315, kParityCombo = 316, kDataBitsCombo = 317, kStopBitsCombo = 318;
constexpr int kFirstLabel = 411, kLastLabel = 418, kPagerNameLabel = 510;

// The block the open dialog edits.
std::optional<NotificationSettings> editing;

void check(win::HWND dlg, int id, bool on) { win::CheckDlgButton(dlg, id, on ? 1 : 0); }
bool checked(win::HWND dlg, int id) { return win::IsDlgButtonChecked(dlg, id) != 0; }

// Changes one bit and leaves the others, so bits no dialog shows survive an edit: 0xEFFF with
// 0x0002 off becomes 0xEFFD. The cast is needed because the operators widen to int.
void set_bit(std::uint16_t& word, std::uint16_t bit, bool on) {
  word = static_cast<std::uint16_t>(on ? (word | bit) : (word & ~bit));
}

// The buffer has one place more than `size` for the closing NUL; the call returns the length
// without it, and the resize cuts the string to that.
std::string item_text(win::HWND dlg, int id, int size) {
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  text.resize(static_cast<std::size_t>(win::GetDlgItemText(dlg, id, text.data(), size + 1)));
  return text;
}

// Rewrites the field with a permitted number. The cast to 16 bits brings the sign back from the
// unsigned result, so "-3" is seen as -3 and becomes 1, while 99 becomes 60. Text that is no
// number counts as 1.
void keep_snooze_in_range(win::HWND dlg) {
  win::BOOL ok = win::FALSE;
  const int value = static_cast<std::int16_t>(win::GetDlgItemInt(dlg, kSnoozeField, &ok, win::TRUE));
  win::SetDlgItemInt(dlg, kSnoozeField, static_cast<win::UINT>(clamp_snooze(ok ? value : 1)), win::TRUE);
}

struct ComboList {
  int id;
  std::vector<const char*> entries;
};
// Except for the baud rate only the first character is stored ("Odd" as "O"), so the entries of
// one list must begin with different characters.
const ComboList kCombos[] = {{kPortCombo, {"1", "2", "3", "4"}},
                             {kBaudCombo, {"300", "1200", "2400", "4800", "9600", "19200", "38400"}},
                             {kParityCombo, {"None", "Even", "Odd", "Mark"}},
                             {kDataBitsCombo, {"7", "8"}},
                             {kStopBitsCombo, {"1", "2"}}};

// Points into `line`, so one mapping serves both reading and writing. A new list needs its own
// case, or it would share stop_bits through the default.
std::string* combo_value(PagerLine& line, int id) {
  switch (id) {
    case kPortCombo: return &line.port;
    case kBaudCombo: return &line.baud;
    case kParityCombo: return &line.parity;
    case kDataBitsCombo: return &line.data_bits;
    default: return &line.stop_bits;
  }
}

// Each list preset to the entry whose first character (the baud rate: whole text) is the setting.
void fill_combos(win::HWND dlg, PagerLine& line) {
  for (const ComboList& combo : kCombos) {
    const std::string& value = *combo_value(line, combo.id);
    // Used when the setting matches no entry: a baud rate of "1234" presets index 2, "2400"; the
    // other lists fall back to their first entry.
    int chosen = combo.id == kBaudCombo ? 2 : 0;
    for (std::size_t i = 0; i < combo.entries.size(); ++i) {
      // Here and in read_combos the index into `entries` is taken as the position in the list box,
      // so the combo boxes must not sort their entries.
      win::SendDlgItemMessage(dlg, combo.id, win::CB_ADDSTRING, 0, win::ParamRef<const char>(combo.entries[i]));
      const bool same = combo.id == kBaudCombo ? value == combo.entries[i]
                                               : !value.empty() && value[0] == combo.entries[i][0];
      if (same) chosen = static_cast<int>(i);
    }
    win::SendDlgItemMessage(dlg, combo.id, win::CB_SETCURSEL, static_cast<win::WPARAM>(chosen), 0);
  }
}

void read_combos(win::HWND dlg, PagerLine& line) {
  for (const ComboList& combo : kCombos) {
    auto at = static_cast<std::size_t>(win::SendDlgItemMessage(dlg, combo.id, win::CB_GETCURSEL, 0, 0));
    // With nothing selected the call returns -1, which turns into a huge unsigned number; the list
    // is skipped and its setting stays.
    if (at >= combo.entries.size()) continue;
    std::string text = combo.entries[at];
    *combo_value(line, combo.id) = combo.id == kBaudCombo ? text : text.substr(0, 1);
  }
}

// The built-in pager uses the line's fields, the outside program only the pager's name.
void enable_by_kind(win::HWND dlg, bool built_in) {
  for (int id = kPagerIdField; id <= kStopBitsCombo; ++id) win::EnableWindow(win::GetDlgItem(dlg, id), built_in);
  for (int id = kFirstLabel; id <= kLastLabel; ++id) win::EnableWindow(win::GetDlgItem(dlg, id), built_in);
  win::EnableWindow(win::GetDlgItem(dlg, kPagerNameField), !built_in);
  win::EnableWindow(win::GetDlgItem(dlg, kPagerNameLabel), !built_in);
}

// Clears the whole field first, so no tail of a longer old text stays in the stored block. Text is
// cut to size - 1 to keep a closing NUL; `size` must be at least 1.
void copy_text(char* to, std::size_t size, const std::string& text) {
  std::memset(to, 0, size);
  std::memcpy(to, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

// Uses the current monitor on every message and `editing` at WM_INITDIALOG and IDOK, so both must
// be set before DialogBox is called.
win::BOOL NOTIFICATIONDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  MonitorState& monitor = *current_monitor();
  switch (message) {
    case win::WM_INITDIALOG: {
      centre_on_screen(dlg);
      const std::uint16_t notify = editing->notify_mask, alarm = editing->alarm_mask;
      for (const MaskBox& box : kNotifyBoxes) check(dlg, box.id, notify & box.bit);
      // The bit means "no notices" and the box means "notices", hence the negation here and again
      // at OK: with 0xEFFF the bit 0x1000 is clear and the box is ticked.
      check(dlg, kFyiBox, !(notify & kNoFyiNotices));
      check(dlg, kApptTimeBox, alarm & kAlarmAppointmentTime);
      check(dlg, kQuickAlarmBox, alarm & kAlarmQuick);
      check(dlg, kOnTopBox, monitor.mini_monitor_on_top);
      // The disabled box keeps its tick, so OK reads back the value it was given.
      if (monitor.windows_30) win::EnableWindow(win::GetDlgItem(dlg, kOnTopBox), win::FALSE);
      check(dlg, kPersistentBox, monitor.notify_persistent);
      win::SetDlgItemInt(dlg, kSnoozeField, static_cast<win::UINT>(monitor.snooze_minutes), win::TRUE);
      return win::TRUE;
    }
    case win::WM_COMMAND:
      // Win16 packing: wParam is the control's id and the high word of lParam the notification
      // code. The number is corrected as soon as the user leaves the field.
      if (wParam == kSnoozeField && win::HIWORD(static_cast<win::DWORD>(lParam)) == win::EN_KILLFOCUS) {
        keep_snooze_in_range(dlg);
        return win::TRUE;
      }
      if (wParam == win::IDOK) {
        // Enter confirms without moving the focus, so the field may not have been corrected yet.
        keep_snooze_in_range(dlg);
        // Starting from the stored masks keeps the bits that have no box.
        std::uint16_t notify = editing->notify_mask, alarm = editing->alarm_mask;
        for (const MaskBox& box : kNotifyBoxes) set_bit(notify, box.bit, checked(dlg, box.id));
        set_bit(notify, kNoFyiNotices, !checked(dlg, kFyiBox));
        set_bit(alarm, kAlarmAppointmentTime, checked(dlg, kApptTimeBox));
        set_bit(alarm, kAlarmQuick, checked(dlg, kQuickAlarmBox));
        editing->notify_mask = notify;
        editing->alarm_mask = alarm;
        monitor.mini_monitor_on_top = checked(dlg, kOnTopBox);
        monitor.notify_persistent = checked(dlg, kPersistentBox);
        // `ok` need not be looked at, as keep_snooze_in_range has just put a valid number in the
        // field.
        win::BOOL ok = win::FALSE;
        monitor.snooze_minutes =
            clamp_snooze(static_cast<std::int16_t>(win::GetDlgItemInt(dlg, kSnoozeField, &ok, win::TRUE)));
        win::EndDialog(dlg, win::IDOK);
        return win::TRUE;
      }
      if (wParam == win::IDCANCEL) {
        win::EndDialog(dlg, win::IDCANCEL);
        return win::TRUE;
      }
      break;
  }
  return win::FALSE;
}

// Edits two targets at once: masks, kind, pager ID and name go to `editing`, while phone, password
// and the line's lists go to monitor.pager.
win::BOOL PAGERNOTIFICATIONDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  MonitorState& monitor = *current_monitor();
  switch (message) {
    case win::WM_INITDIALOG: {
      centre_on_screen(dlg);
      check(dlg, kPagerEnabledBox, editing->pager_enabled != 0);
      const std::uint16_t notify = editing->pager_notify_mask;
      for (const MaskBox& box : kPagerBoxes) check(dlg, box.id, notify & box.bit);
      check(dlg, kApptTimeBox, editing->pager_alarm_mask & kAlarmAppointmentTime);
      // Any stored kind but kOutsidePager is shown as built in, and OK then stores it as
      // kBuiltInPager.
      const bool built_in = editing->pager_kind != kOutsidePager;
      check(dlg, kBuiltInRadio, built_in);
      check(dlg, kOutsideRadio, !built_in);
      // These limits hold for typing only; text set by the program may be longer, so a stored name
      // of more than 31 characters is still shown.
      win::SendDlgItemMessage(dlg, kPagerIdField, win::EM_LIMITTEXT, 15, 0);
      win::SendDlgItemMessage(dlg, kPhoneField, win::EM_LIMITTEXT, 62, 0);
      win::SendDlgItemMessage(dlg, kPasswordField, win::EM_LIMITTEXT, 30, 0);
      win::SendDlgItemMessage(dlg, kPagerNameField, win::EM_LIMITTEXT, 31, 0);
      // strnlen bounds the read, so a field without a closing NUL does not run on into its
      // neighbours.
      win::SetDlgItemText(dlg, kPagerIdField, std::string(editing->pager_id, strnlen(editing->pager_id, 15)).c_str());
      win::SetDlgItemText(dlg, kPhoneField, monitor.pager.phone.c_str());
      win::SetDlgItemText(dlg, kPasswordField, monitor.pager.password.c_str());
      win::SetDlgItemText(dlg, kPagerNameField,
                          std::string(editing->pager_name, strnlen(editing->pager_name, 47)).c_str());
      fill_combos(dlg, monitor.pager);
      enable_by_kind(dlg, built_in);
      return win::TRUE;
    }
    case win::WM_COMMAND:
      // A click only switches which fields are enabled; the kind itself is read from the radio
      // buttons at OK.
      if (wParam == kBuiltInRadio || wParam == kOutsideRadio) {
        enable_by_kind(dlg, wParam == kBuiltInRadio);
        return win::FALSE;
      }
      if (wParam == win::IDOK) {
        editing->pager_enabled = checked(dlg, kPagerEnabledBox) ? 1 : 0;
        std::uint16_t notify = editing->pager_notify_mask, alarm = editing->pager_alarm_mask;
        for (const MaskBox& box : kPagerBoxes) set_bit(notify, box.bit, checked(dlg, box.id));
        set_bit(alarm, kAlarmAppointmentTime, checked(dlg, kApptTimeBox));
        editing->pager_notify_mask = notify;
        editing->pager_alarm_mask = alarm;
        editing->pager_kind = checked(dlg, kOutsideRadio) ? kOutsidePager : kBuiltInPager;
        // Disabled fields are read too, so the texts for the kind not chosen are kept for a later
        // change back.
        copy_text(editing->pager_id, sizeof editing->pager_id, item_text(dlg, kPagerIdField, 15));
        copy_text(editing->pager_name, sizeof editing->pager_name, item_text(dlg, kPagerNameField, 47));
        monitor.pager.phone = item_text(dlg, kPhoneField, 62);
        monitor.pager.password = item_text(dlg, kPasswordField, 30);
        read_combos(dlg, monitor.pager);
        win::EndDialog(dlg, win::IDOK);
        return win::TRUE;
      }
      if (wParam == win::IDCANCEL) {
        win::EndDialog(dlg, win::IDCANCEL);
        return win::TRUE;
      }
      break;
  }
  return win::FALSE;
}

void run_notification_setup(MonitorState& monitor) {
  // The user list must not be empty. The reference is held while the dialog handles messages, so
  // the list must not be resized in that time.
  MonitoredUser& first = monitor.users.front();
  editing = load_notification_settings(monitor.files, first.number);
  if (!editing) return;
  if (win::DialogBox(monitor.instance, "NOTIFY_SETUP", monitor.window, NOTIFICATIONDLG) == win::IDOK) {
    save_notification_settings(monitor.files, first.number, *editing);
    write_notify_choices(monitor);
    // The running masks are taken from the files again after the save; if that read fails, they
    // stay as they were.
    if (auto masks = get_masks(monitor.files, first.number)) {
      first.notify_mask = masks->notify;
      first.alarm_mask = masks->alarm;
    }
  }
  editing.reset();
}

// The block is saved before load_pager_settings runs, because `editing` is private to this file
// and the new choices can reach that function only through the stored block.
void run_pager_setup(MonitorState& monitor) {
  const int first = monitor.users.front().number;
  editing = load_notification_settings(monitor.files, first);
  if (!editing) return;
  if (win::DialogBox(monitor.instance, "PAGER_SETUP", monitor.window, PAGERNOTIFICATIONDLG) == win::IDOK) {
    save_notification_settings(monitor.files, first, *editing);
    load_pager_settings(monitor);  // on or off, masks, kind, pager ID and name as confirmed
    write_pager_line(monitor, true);
  }
  editing.reset();
}

}  // namespace mrv::monitor

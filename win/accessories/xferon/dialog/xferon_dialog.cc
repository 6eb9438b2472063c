/*
 * Lets the user choose and edit one of six transfer options, then saves the settings and runs the
 * transfer. The dialog's state hangs on its window as a property, from WM_INITDIALOG to
 * WM_DESTROY, and holds a working copy of the whole settings record. Controls and record meet in
 * two functions, read_controls and show_entry, which both work on the current entry; apply_rules
 * then shows or enables what that option uses. OK checks the dates, saves the record and runs the
 * transfer before the dialog closes. SYNC_OUTRIDER is a separate path that asks for a directory in
 * a prompt.
 */
#include "win/accessories/xferon/dialog/xferon_dialog.h"

#include <array>
#include <string>
#include <string_view>
#include <thread>

#include "platform/win/win16.h"
#include "store/base/text_format.h"
#include "store/dates/date_entry.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "win/accessories/xferon/dialog/xferon_ids.h"
#include "win/accessories/xferon/outrider_sync.h"
#include "win/accessories/xferon/xferon_run.h"
#include "win/accessories/xferon/xferon_settings.h"
#include "win/kit/dialogs/prompt_dialog.h"

namespace mrv::accessories {
namespace {

using xferon::XferonOption;
using xferon::XferonRecord;

constexpr const char* kStateProp = "Xferon";
constexpr win::UINT MSG_REFRESH_LIST = 1035;
constexpr int kOutriderPrompt = 63;  // "Enter Other Data Directory:"
constexpr std::size_t kDirectoryLength = 127;

// The place in this list is also the index into kOptionLetters and into the record's entries, so
// the three must keep one order. A hex escape takes in every hex digit after it, so the character
// behind \xAE must not be one.
constexpr std::array<const char*, 6> kOptions = {"Sharp Wizard\xAE", "Calendar Creator", "ASCII (Database)",
                                                 "Word Processor", "Marovane\xAE Outrider", "IntelliLink\xAE"};
// Each letter string runs parallel to its array of names: the combo's index picks the letter that
// is stored. The combos must therefore keep the order in which fill adds the names.
constexpr std::string_view kActions = "SIE";
constexpr std::array<const char*, 3> kActionNames = {"Synchronize", "Import", "Export"};
constexpr std::string_view kLevels = "TF";
constexpr std::array<const char*, 2> kLevelNames = {"Top Level", "Full Description"};
// The same four numbers, in the same order, are added to the combo as text in init.
constexpr std::array<int, 4> kLineLengths = {12, 16, 30, 40};
constexpr std::string_view kFormats = "OP";
constexpr std::array<const char*, 2> kFormatNames = {"Optimize", "Preserve"};
constexpr std::string_view kMemories = "ME";
constexpr std::array<const char*, 2> kMemoryNames = {"Main", "Extended"};

// One per open dialog. The host is borrowed and must outlive it; edits to the record stay in this
// copy until OK saves it, so Cancel drops them.
struct XferonDialog {
  XferonDialogHost* host = nullptr;
  XferonRecord record{};
  int current = 0;  // the entry shown, 0..5
  DosDate start{}, end{};
};

XferonDialog* state_of(win::HWND dlg) { return win::GetPropObject<XferonDialog>(dlg, kStateProp); }
Session& session_of(const XferonDialog& d) { return d.host->shell->session; }
XferonOption& entry(XferonDialog& d) { return d.record.options[d.current]; }
char letter(const XferonDialog& d) { return xferon::kOptionLetters[static_cast<std::size_t>(d.current)]; }
bool among(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

template <std::size_t N>
void fill(win::HWND dlg, int id, const std::array<const char*, N>& names) {
  for (const char* name : names) win::SendDlgItemMessage(dlg, id, win::CB_ADDSTRING, 0, win::ParamRef<const char>(name));
}

int selection(win::HWND dlg, int id) {
  const auto at = static_cast<int>(win::SendDlgItemMessage(dlg, id, win::CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL gives a negative value when nothing is selected; the first item is taken then, so
  // callers can index their tables without a test.
  return at < 0 ? 0 : at;
}

// The combo set to the letter's place in `letters`; its first item for a letter that names none.
void select_letter(win::HWND dlg, int id, std::string_view letters, std::uint8_t value) {
  const auto at = letters.find(static_cast<char>(value));
  win::SendDlgItemMessage(dlg, id, win::CB_SETCURSEL, at == std::string_view::npos ? 0 : at, 0);
}

bool checked(win::HWND dlg, int id) { return win::IsDlgButtonChecked(dlg, id) != 0; }
void check(win::HWND dlg, int id, bool on) { win::CheckDlgButton(dlg, id, on ? 1 : 0); }
void show(win::HWND dlg, int id, bool on) { win::ShowWindow(win::GetDlgItem(dlg, id), on ? win::SW_SHOW : win::SW_HIDE); }
void enable(win::HWND dlg, int id, bool on) { win::EnableWindow(win::GetDlgItem(dlg, id), on ? win::TRUE : win::FALSE); }

void show_dates(win::HWND dlg, XferonDialog& d) {
  const IntlSettings& intl = session_of(d).intl;
  win::SetDlgItemText(dlg, kXfStartDate, FORMAT_DATE_TEXT(intl, d.start).c_str());
  win::SetDlgItemText(dlg, kXfEndDate, FORMAT_DATE_TEXT(intl, d.end).c_str());
}

// The date fields and "Month" are there for a range to export, not for an import.
void show_range(win::HWND dlg) {
  const bool range = kActions[static_cast<std::size_t>(selection(dlg, kXfAction))] != 'I';
  for (int id : {kXfStartDate, kXfEndDate, kXfStartLabel, kXfEndLabel, kXfMonth}) show(dlg, id, range);
}

// 1054: the enabling rules of the current option.
void apply_rules(win::HWND dlg, XferonDialog& d) {
  const char c = letter(d);
  enable(dlg, kXfAction, among(c, "SWAI"));
  enable(dlg, kXfLevel, among(c, "WPA"));
  show(dlg, kXfFileName, among(c, "SPCA"));
  enable(dlg, kXfFileLabel, among(c, "SPCA"));
  enable(dlg, kXfPeople, among(c, "PAW"));
  for (int id : {kXfAppointments, kXfTasks, kXfENotes, kXfFyi}) enable(dlg, id, among(c, "CPAW"));
  // Counts through the control numbers, so those from the port to the last of this group must be
  // consecutive and belong to this option alone.
  for (int id = kXfPort; id <= kXfWizardLast; ++id) show(dlg, id, c == 'W');
  // Depends on the action combo, which must already show the current entry; hence show_entry comes
  // before apply_rules.
  show_range(dlg);
}

// 1055: the controls into the current entry.
void read_controls(win::HWND dlg, XferonDialog& d) {
  // Writes to the entry that d.current names, so it has to run before current moves to another
  // option. Hidden and disabled controls are read as well, and give back what show_entry put in
  // them.
  XferonOption& e = entry(d);
  e.action = static_cast<std::uint8_t>(kActions[static_cast<std::size_t>(selection(dlg, kXfAction))]);
  e.level = static_cast<std::uint8_t>(kLevels[static_cast<std::size_t>(selection(dlg, kXfLevel)) % kLevels.size()]);
  // Room for 56 characters and the closing zero; a longer name is cut by GetDlgItemText.
  char name[57] = {};
  win::GetDlgItemText(dlg, kXfFileName, name, sizeof name);
  xferon::set_file_name(e, name);
  e.include = static_cast<std::uint8_t>((checked(dlg, kXfAppointments) ? xferon::kIncludeAppointments : 0) |
                                        (checked(dlg, kXfTasks) ? xferon::kIncludeTasks : 0) |
                                        (checked(dlg, kXfENotes) ? xferon::kIncludeENotes : 0));
  e.people = checked(dlg, kXfPeople) ? 'Y' : 'N';
  e.fyi = checked(dlg, kXfFyi) ? 1 : 0;
  // The combo counts from 0 and the record from 1, so the first item is stored as port 1.
  e.port = static_cast<std::uint8_t>(selection(dlg, kXfPort) + 1);
  e.line_length = static_cast<std::uint8_t>(kLineLengths[static_cast<std::size_t>(selection(dlg, kXfLineLength)) % 4]);
  e.data_format = static_cast<std::uint8_t>(kFormats[static_cast<std::size_t>(selection(dlg, kXfFormat)) % 2]);
  e.memory = static_cast<std::uint8_t>(kMemories[static_cast<std::size_t>(selection(dlg, kXfMemory)) % 2]);
  e.alarm = checked(dlg, kXfAlarm) ? 'Y' : 'N';
}

// 1056: the current entry into the controls.
void show_entry(win::HWND dlg, XferonDialog& d) {
  const XferonOption& e = entry(d);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so setting the combo here does not lead back into
  // switch_option.
  win::SendDlgItemMessage(dlg, kXfOption, win::CB_SETCURSEL, static_cast<win::WPARAM>(d.current), 0);
  select_letter(dlg, kXfAction, kActions, e.action);
  select_letter(dlg, kXfLevel, kLevels, e.level);
  win::SetDlgItemText(dlg, kXfFileName, xferon::file_name_of(e).c_str());
  check(dlg, kXfAppointments, e.include & xferon::kIncludeAppointments);
  check(dlg, kXfTasks, e.include & xferon::kIncludeTasks);
  check(dlg, kXfENotes, e.include & xferon::kIncludeENotes);
  check(dlg, kXfPeople, e.people == 'Y');
  check(dlg, kXfFyi, e.fyi == 1);
  // A port outside 1 to 4 shows as the first item and is stored as 1 at the next read. An unknown
  // line length likewise falls back to the first, 12.
  win::SendDlgItemMessage(dlg, kXfPort, win::CB_SETCURSEL, e.port >= 1 && e.port <= 4 ? e.port - 1 : 0, 0);
  int length = 0;
  for (std::size_t i = 0; i < kLineLengths.size(); ++i)
    if (kLineLengths[i] == e.line_length) length = static_cast<int>(i);
  win::SendDlgItemMessage(dlg, kXfLineLength, win::CB_SETCURSEL, static_cast<win::WPARAM>(length), 0);
  select_letter(dlg, kXfFormat, kFormats, e.data_format);
  select_letter(dlg, kXfMemory, kMemories, e.memory);
  check(dlg, kXfAlarm, e.alarm == 'Y');
}

void switch_option(win::HWND dlg, XferonDialog& d) {
  // When the change is reported, the option combo already shows the new choice but the other
  // controls still hold the old entry. They are stored while d.current is still the old index;
  // moving current first would write the old values into the new entry.
  read_controls(dlg, d);
  d.current = selection(dlg, kXfOption);
  d.record.last_used = static_cast<std::uint8_t>(letter(d));
  show_entry(dlg, d);
  apply_rules(dlg, d);
}

// The typed date, or a beep and the field's focus when it cannot be read.
bool read_date(win::HWND dlg, XferonDialog& d, int id, DosDate& date) {
  char text[40] = {};
  win::GetDlgItemText(dlg, id, text, sizeof text);
  // Parsed into a local date, so the caller's date keeps its value when the text is refused.
  DosDate typed{};
  if (!PARSE_DATE_TEXT(session_of(d), text, typed) || !IS_VALID_DATE(session_of(d).range, typed)) {
    win::MessageBeep(0);
    win::SetFocus(win::GetDlgItem(dlg, id));
    return false;
  }
  date = typed;
  return true;
}

// "Month": the calendar month of the start date.
void whole_month(win::HWND dlg, XferonDialog& d) {
  if (!read_date(dlg, d, kXfStartDate, d.start)) return;
  d.start.day = 1;
  // Whatever the end field holds is replaced unread: a start of 13 February 2025 gives the 1st to
  // the 28th.
  d.end = d.start;
  d.end.day = static_cast<std::uint8_t>(GET_DAYS_IN_MONTH(d.start));
  show_dates(dlg, d);
}

// The hooks keep the window handle, so they may be used only while the dialog exists; ok runs the
// transfer before it calls EndDialog.
xferon::XferonHooks run_hooks(win::HWND dlg) {
  xferon::XferonHooks hooks;
  hooks.status = [dlg](std::string_view text) {
    win::SetDlgItemText(dlg, kXfStatus, std::string(text).c_str());
    // The transfer runs inside the message handler, so no paint message would be handled in the
    // meantime; UpdateWindow draws the new status at once.
    win::UpdateWindow(win::GetDlgItem(dlg, kXfStatus));
  };
  hooks.message = [dlg](std::string_view text) {
    win::MessageBox(dlg, std::string(text).c_str(), "Xferon", win::MB_OK | win::MB_ICONEXCLAMATION);
  };
  hooks.wait_cursor = [](bool on) {
    // Shared by all calls, so each switch on must be followed by a switch off: a second on would
    // save the wait cursor as the former one.
    static win::HCURSOR former = 0;
    if (on) former = win::SetCursor(win::LoadCursor(0, win::IDC_WAIT));
    else win::SetCursor(former);
  };
  hooks.read_ilwin = [](const char* key) {
    char value[144] = {};
    win::GetProfileString("ILWIN", key, "", value, sizeof value);
    return std::string(value);
  };
  hooks.write_ilwin = [](const char* key, const std::string& value) {
    win::WriteProfileString("ILWIN", key, value.c_str());
  };
  hooks.win_exec = [](const std::string& command) {
    // WinExec reports success with a value above 31; smaller values are error codes.
    return static_cast<unsigned>(win::WinExec(command.c_str(), win::SW_SHOWNORMAL));
  };
  hooks.pause = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
  return hooks;
}

void ok(win::HWND dlg, XferonDialog& d) {
  const bool range = kActions[static_cast<std::size_t>(selection(dlg, kXfAction))] != 'I';
  // Both dates are checked before anything is saved, and a bad one leaves the dialog open with the
  // focus in its field. An import does not read them, as the fields are hidden, and uses the dates
  // already in the state.
  if (range && (!read_date(dlg, d, kXfStartDate, d.start) || !read_date(dlg, d, kXfEndDate, d.end))) return;
  // An end before the start becomes a range of one day instead of an error.
  if (COMPARE_DATES(d.end, CompareMode::kBefore, d.start)) d.end = d.start;
  read_controls(dlg, d);
  d.record.last_used = static_cast<std::uint8_t>(letter(d));
  Session& session = session_of(d);
  const int user = session.client.current_user;
  xferon::SAVE_XFERON_SETTINGS(session, user, d.record);
  xferon::XferonRun run;
  run.user = user;
  run.from = d.start;
  run.to = d.end;
  run.entry = entry(d);  // the record as saved, without a second read that a failed save would leave stale
  xferon::RUN_XFERON_TRANSFER(session, run, run_hooks(dlg));
  win::EndDialog(dlg, win::IDOK);
}

void init(win::HWND dlg, XferonDialog& d) {
  Session& session = session_of(d);
  // Both dates start as the day selected in the client, so the first range offered is that one
  // day.
  d.start = d.end = session.client.selected_date;
  show_dates(dlg, d);
  xferon::LOAD_XFERON_SETTINGS(session, session.client.current_user, d.record);
  // The combos have to be filled before show_entry, because a selection can't be set in an empty
  // list.
  fill(dlg, kXfOption, kOptions);
  fill(dlg, kXfAction, kActionNames);
  fill(dlg, kXfLevel, kLevelNames);
  fill(dlg, kXfPort, std::array<const char*, 4>{"COM1:", "COM2:", "COM3:", "COM4:"});
  fill(dlg, kXfLineLength, std::array<const char*, 4>{"12", "16", "30", "40"});
  fill(dlg, kXfFormat, kFormatNames);
  fill(dlg, kXfMemory, kMemoryNames);
  const auto at = xferon::kOptionLetters.find(static_cast<char>(d.record.last_used));
  // A last option that is zero or not among the letters opens the dialog on the first entry.
  d.current = d.record.last_used && at != std::string_view::npos ? static_cast<int>(at) : 0;
  show_entry(dlg, d);
  apply_rules(dlg, d);
}

}  // namespace

win::BOOL XFERONDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_INITDIALOG) {
    auto* d = new XferonDialog;
    d->host = win::ParamPtr<XferonDialogHost>(static_cast<win::DWORD>(lParam));
    win::SetPropObject(dlg, kStateProp, d);
    init(dlg, *d);
    return win::TRUE;
  }
  XferonDialog* d = state_of(dlg);
  // Messages can arrive before WM_INITDIALOG has attached the state and after WM_DESTROY has
  // removed it; they are left to the default handling.
  if (!d) return win::FALSE;
  switch (message) {
    case kXfApplyRules: apply_rules(dlg, *d); return win::TRUE;
    case kXfReadControls: read_controls(dlg, *d); return win::TRUE;
    case kXfShowEntry: show_entry(dlg, *d); return win::TRUE;
    case kXfStoreEntry: return win::TRUE;  // the entry is edited in its own slot of the record
    case win::WM_DESTROY:
      // The property goes before the object, so a message that comes later finds no state instead
      // of a deleted one.
      win::RemovePropObject(dlg, kStateProp);
      delete d;
      return win::TRUE;
    case win::WM_COMMAND: {
      const int id = static_cast<int>(wParam);
      // In the 16-bit message layout the notification code is the high word of lParam and wParam
      // is the control number alone.
      const int code = win::HIWORD(lParam);
      switch (id) {
        case kXfOption:
          if (code == win::CBN_SELCHANGE) switch_option(dlg, *d);
          return win::TRUE;
        case kXfAction:
          if (code == win::CBN_SELCHANGE) show_range(dlg);
          return win::TRUE;
        case kXfMonth: whole_month(dlg, *d); return win::TRUE;
        case win::IDOK: ok(dlg, *d); return win::TRUE;
        case win::IDCANCEL: win::EndDialog(dlg, win::IDCANCEL); return win::TRUE;
      }
      return win::FALSE;
    }
  }
  return win::FALSE;
}

int RUN_XFERON_DLG(XferonDialogHost& host, win::HWND owner) {
  // Carries the host's address through the dialog parameter and must live until DialogBoxParam
  // returns, which it does as a local of this modal call.
  win::ParamRef<XferonDialogHost> ref(&host);
  const int result = win::DialogBoxParam(host.shell->instance, "XferonDlg", owner, XFERONDLG, ref);
  // Sent after Cancel as well as OK, whenever the host names a window to refresh.
  if (host.refreshed) win::SendMessage(host.refreshed, MSG_REFRESH_LIST, 0, 0);
  return result;
}

void SYNC_OUTRIDER(kit::Shell& shell) {
  char kept[kDirectoryLength + 1] = {};
  win::GetPrivateProfileString("Marovane", "OutriderDir", "", kept, sizeof kept, "Marovane.ini");
  // Starts from an empty request, so that no field of an earlier prompt carries over into this
  // one.
  shell.prompt = kit::PromptRequest{};
  shell.prompt.kind = kOutriderPrompt;
  shell.prompt.caption = "Outrider Sychronize";
  shell.prompt.initial_text = std::string(kept);
  shell.prompt.keep_case = true;
  std::string typed;
  // Cancelling ends here, with no sync and the kept directory unchanged.
  if (!kit::ACCEPT_STRING_DLG(shell, typed, kDirectoryLength)) return;
  const std::string directory = xferon::other_directory_of(typed);
  const xferon::OutriderSync done = xferon::sync_outrider_with(shell.session, directory);
  // Kept for next time only if the sync took the directory, and in the form that
  // other_directory_of returned, not as typed.
  if (done.directory_taken) win::WritePrivateProfileString("Marovane", "OutriderDir", directory.c_str(), "Marovane.ini");
}

}  // namespace mrv::accessories

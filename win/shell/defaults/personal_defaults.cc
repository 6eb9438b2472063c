/*
 * Fills the personal defaults dialog from the user's record, his options, the client ini and the
 * live DisplaySettings, and on OK writes the controls back to all of them. PERSONALDEFAULTSDLG
 * passes WM_INITDIALOG to open and IDOK to save, which calls save_record, save_options and
 * save_ini in turn. One DefaultsCall serves the whole run and carries the shell, the chosen
 * pattern and the failure flag, so several failed writes end in a single message. Until OK the
 * edits live only in the controls and in that call record, so Cancel leaves the display settings
 * as they were.
 */
#include "win/shell/defaults/personal_defaults.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/win/win16.h"
#include "store/files/opener.h"
#include "store/users/activity_file.h"
#include "store/users/user_options.h"
#include "win/kit/dialogs/dialog_help.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/dialogs/standard_messages.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/defaults/settings_dialog.h"
#include "win/shell/display/display_settings.h"
#include "win/shell/helpers/bubble_help.h"
#include "win/shell/personal/personal_settings.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

// The ids must match the "PersonalDefaultsDlg" template. kTextButtons here is the check box; the
// display flag of the same name has to be written shell::kTextButtons, or the control id would be
// used as a bit mask.
enum Control : int {
  kZapchat = 100,
  kMiniMonitor = 101,
  kAlwaysPassword = 102,
  kLookAhead = 103,
  kManualFeed = 104,
  kLeadTime = 110,
  kPolling = 120,
  kTextButtons = 130,
  kDdMonYy = 140,
  kDaily = 150,
  kList = 152,
  kWeekly = 190,
  kMonthly = 192,
  kTaskAhead = 154,
  kTaskBehind = 155,
  kDailyButtons = 160,
  kPeriod = 162,
  kDailyInclude = 164,
  kWeeklyButtons = 170,
  kWeeklyInclude = 174,
  kWeeklyFyi = 176,
  kRolling = 178,
  kMonthlyButtons = 180,
  kDayOfYear = 182,
  kTopDaily = 201,
  kTopWeekly = 202,
  kTopMonthly = 203,
  kPattern = 211,
  kShowDate = 215,
  kPreserve = 221,
  kRecycler = 225,
  kCompactor = 227,
  kTwoMonths = 233,
  kYearly = 235,
  kFilterFyi = 236,
};
// Menu choices arrive as WM_COMMAND just as the controls do, so 3101 to 3108 must stay clear of
// the ids above.
constexpr int kPatternCommand = 3100;  // + 1 to 8

// Lives on the stack of run_settings_dialog, so a reference to it is good only while the dialog
// runs. The pattern is a working copy: open loads it, the popup changes it, and it reaches
// shell.display only in save_ini.
struct DefaultsCall {
  Shell& shell;
  int pattern = 5;
  bool failed = false;  // a store could not be written
};

// Usable only once WM_INITDIALOG has stored the record's address in DWL_USER.
DefaultsCall& call_of(HWND dlg) { return settings_call_of<DefaultsCall>(dlg); }

bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) != 0; }
void check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? 1 : 0); }
// Changes the one bit and keeps the rest, so flags this dialog does not show survive a save:
// with_bit(0x05, 0x04, false) gives 0x01. The cast is needed because the operators work in int.
std::uint16_t with_bit(std::uint16_t word, std::uint16_t bit, bool on) {
  return static_cast<std::uint16_t>(on ? word | bit : word & ~bit);
}

// Takes at most 15 characters and the closing zero; longer text is cut.
std::string field(HWND dlg, int id) {
  char text[16];
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}
// Leaves value untouched when the field is empty or does not begin with a number, so callers
// preset it with the value to keep. Text after the digits is ignored: "12x" gives 12.
bool number_in(HWND dlg, int id, int& value) {
  const std::string t = field(dlg, id);
  char* end = nullptr;
  const long n = std::strtol(t.c_str(), &end, 10);
  if (t.empty() || end == t.c_str()) return false;
  value = static_cast<int>(n);
  return true;
}
void set_number(HWND dlg, int id, int n) { SetDlgItemText(dlg, id, std::to_string(n).c_str()); }

// The selected index counts in the order of the texts, and save_ini turns the same index back into
// a setting, so the texts here and the tables there must change together.
void fill_combo(HWND dlg, int id, std::initializer_list<std::string> texts, int selected) {
  for (const std::string& t : texts) SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, ParamRef<const char>(t.c_str()));
  SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}
// Gives CB_ERR (-1) when nothing is selected, which is why save_ini clamps the result before using
// it as an index.
int selection(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0)); }

// The user's c.001, opened read and write, deny write.
SharedFile settings_file(Session& session) {
  // Deny write keeps other writers out while the file is open, so a read, change and write on one
  // handle cannot lose someone else's update.
  return OPEN_DATA_FILE(session, kUserSettings, session.client.current_user, dosfs::kReadWrite | dosfs::kDenyWrite);
}

// Loads each control from the store that owns its setting. The display values come from
// shell.display, not from the ini, so the dialog shows what the views use now.
void open(HWND dlg, DefaultsCall& c) {
  Shell& shell = c.shell;
  Session& session = shell.session;
  const DisplaySettings& d = shell.display;
  if (shell.auto_bubble) ENABLE_BUBBLE_HELP(shell, dlg, dlg, "PersonalDefaultsDlgHelp");
  SendDlgItemMessage(dlg, kLeadTime, EM_LIMITTEXT, 2, 0);
  SendDlgItemMessage(dlg, kPolling, EM_LIMITTEXT, 3, 0);
  UserOptions options;
  LOAD_USER_OPTIONS(session, session.client.current_user, options);
  PersonalSettings record{};
  {
    // The block closes the file before the user starts editing; held longer, it would keep the
    // record locked for as long as the dialog stays open.
    SharedFile file = settings_file(session);
    READ_PERSONAL_DEFAULTS(session, file.handle(), record);
    // The write is tried only when set_up_personal_settings reports that it filled the record in.
    // A failed write is reported here, and the dialog still opens with the values in memory.
    if (set_up_personal_settings(record) && !WRITE_PERSONAL_DEFAULTS(session, file.handle(), record))
      SHOW_MESSAGE_DLG(shell, LOAD_TEXT(shell, 325), session.opener.data_path);
  }
  // A negative default lead is shown as 0.
  set_number(dlg, kLeadTime, std::max(0, default_lead_minutes(options)));
  set_number(dlg, kPolling, record.polling_interval);
  set_number(dlg, kTaskAhead, shell.task_look_ahead);
  set_number(dlg, kTaskBehind, shell.task_look_behind);
  set_number(dlg, kTopDaily, d.top_hour_daily);
  set_number(dlg, kTopWeekly, d.top_hour_weekly);
  set_number(dlg, kTopMonthly, d.top_hour_monthly);
  check(dlg, kManualFeed, record.print_bits & kPauseForManualFeed);
  check(dlg, kTextButtons, record.display_flags & shell::kTextButtons);
  check(dlg, kZapchat, record.option_bits & kZapchatAllowed);
  check(dlg, kMiniMonitor, record.option_bits & kMiniMonitorAllowed);
  check(dlg, kFilterFyi, record.option_bits & kFilterFyiNamedDays);
  const std::uint16_t bits = options.option_bits;
  check(dlg, kAlwaysPassword, bits & kUserOptionVerifyPassword);
  // The stored bit means that look ahead is off, so the box shows its opposite; save_options turns
  // it round again.
  check(dlg, kLookAhead, !(bits & kUserOptionLookAheadOff));
  check(dlg, kDdMonYy, session.intl.display_flags & kDisplayDDMonYY);
  const int screens[] = {kList, kDaily, kWeekly, kMonthly};  // default views 1 to 4
  // The range test guards the index: a default view outside 1 to 4 leaves all four screen buttons
  // unchecked.
  if (shell.default_view >= 1 && shell.default_view <= 4) check(dlg, screens[shell.default_view - 1], true);
  // save_ini stores 64 for on and 3 for off; the test against 10 tells the two apart.
  check(dlg, kDailyButtons, d.daily_buttons > 10);
  // The period counts quarter hours: 1, 2 and 4 stand for 15, 30 and 60 minutes at index 0, 1 and
  // 2. Any value but 1 or 2 selects 60.
  fill_combo(dlg, kPeriod, {"15", "30", "60"}, d.daily_time_period == 1 ? 0 : d.daily_time_period == 2 ? 1 : 2);
  // The setting is twice the index, so 4 selects the third text.
  fill_combo(dlg, kDailyInclude, {LOAD_TEXT(shell, 583), LOAD_TEXT(shell, 584), LOAD_TEXT(shell, 585)},
             d.daily_entries / 2);
  check(dlg, kWeeklyButtons, d.weekly_buttons > 10);
  // The weekly list has one text more and another order: text 583 comes last here but first in the
  // daily list. The same number therefore means different choices in weekly_entries and
  // daily_entries.
  fill_combo(dlg, kWeeklyInclude,
             {LOAD_TEXT(shell, 226), LOAD_TEXT(shell, 584), LOAD_TEXT(shell, 585), LOAD_TEXT(shell, 583)},
             d.weekly_entries / 2);
  check(dlg, kWeeklyFyi, d.weekly_fyi);
  check(dlg, kRolling, d.weekly_rolling);
  check(dlg, kMonthlyButtons, d.monthly_buttons > 10);
  check(dlg, kDayOfYear, d.daily_day_of_year);
  check(dlg, kShowDate, d.daily_show_date);
  // Only the first letter counts, so "yes" turns the box on and an empty value turns it off. A key
  // that is not there counts as "Y".
  const std::string preserve = client_ini_text("PreserveSizeAndLocation", "Y");
  check(dlg, kPreserve, !preserve.empty() && (preserve[0] == 'Y' || preserve[0] == 'y'));
  // WM_DRAWITEM paints the pattern button from c.pattern, so the current pattern must be in it
  // before the button is drawn.
  c.pattern = d.nonwork_pattern;
  for (int id : {kLeadTime, kPolling, kTaskAhead, kTaskBehind, kTopDaily, kTopWeekly, kTopMonthly})
    kit::ask_help_with_f1(GetDlgItem(dlg, id));
  check(dlg, d.navigator ? kYearly : kTwoMonths, true);
  check(dlg, d.delete_movie == 2 ? kCompactor : kRecycler, true);
}

// Failures are only noted, so the remaining keys are still written and save can report once at the
// end.
void ini(DefaultsCall& c, const char* key, const std::string& value) {
  if (!write_client_ini(key, value)) c.failed = true;
}
void ini_yes_no(DefaultsCall& c, const char* key, bool yes) { ini(c, key, yes ? "Y" : "N"); }

// Reads the record afresh rather than keeping the one from open, so changes made to its other
// fields while the dialog was up are kept. The file stays open from the read to the write.
void save_record(HWND dlg, DefaultsCall& c) {
  Shell& shell = c.shell;
  Session& session = shell.session;
  SharedFile file = settings_file(session);
  PersonalSettings record{};
  READ_PERSONAL_DEFAULTS(session, file.handle(), record);
  const bool text_buttons = checked(dlg, kTextButtons);
  record.display_flags = with_bit(record.display_flags, shell::kTextButtons, text_buttons);
  // The flag goes into the running session as well as the record, so it takes effect without a new
  // start.
  session.intl.display_flags = with_bit(session.intl.display_flags, shell::kTextButtons, text_buttons);
  if (shell.update_button_panel) shell.update_button_panel(text_buttons);
  const bool ddmonyy = checked(dlg, kDdMonYy);
  record.display_flags = with_bit(record.display_flags, kDisplayDDMonYY, ddmonyy);
  session.intl.display_flags = with_bit(session.intl.display_flags, kDisplayDDMonYY, ddmonyy);
  record.print_bits = with_bit(record.print_bits, kPauseForManualFeed, checked(dlg, kManualFeed));
  std::uint16_t bits = record.option_bits;
  bits = with_bit(bits, kFilterFyiNamedDays, checked(dlg, kFilterFyi));
  bits = with_bit(bits, kZapchatAllowed, checked(dlg, kZapchat));
  bits = with_bit(bits, kMiniMonitorAllowed, checked(dlg, kMiniMonitor));
  record.option_bits = bits;
  int polling = record.polling_interval;
  // A field without a number keeps the interval just read from the record.
  if (number_in(dlg, kPolling, polling)) record.polling_interval = static_cast<std::uint16_t>(polling);
  if (!WRITE_PERSONAL_DEFAULTS(session, file.handle(), record)) c.failed = true;
}

// Works on freshly loaded options for the same reason as save_record, and changes only what the
// dialog shows.
void save_options(HWND dlg, DefaultsCall& c) {
  Session& session = c.shell.session;
  const int user = session.client.current_user;
  UserOptions options;
  LOAD_USER_OPTIONS(session, user, options);
  std::uint16_t bits = options.option_bits;
  bits = with_bit(bits, kUserOptionVerifyPassword, checked(dlg, kAlwaysPassword));
  bits = with_bit(bits, kUserOptionLookAheadOff, !checked(dlg, kLookAhead));
  if (checked(dlg, kDdMonYy)) bits |= kUserOptionDayFirst;
  options.option_bits = bits;
  int lead = std::max(0, default_lead_minutes(options));
  if (number_in(dlg, kLeadTime, lead)) set_default_lead_minutes(options, lead);
  SAVE_USER_OPTIONS(session, user, options);
}

// Sets each value in shell.display and writes it to the ini in the same step, so the running views
// and the next start agree.
void save_ini(HWND dlg, DefaultsCall& c) {
  Shell& shell = c.shell;
  DisplaySettings& d = shell.display;
  const int installed_top = shell.session.directory.settings.default_top_hour;
  for (auto [id, key, value] : {std::tuple{kTopDaily, "TopHourDaily", &d.top_hour_daily},
                                std::tuple{kTopWeekly, "TopHourWeekly", &d.top_hour_weekly},
                                std::tuple{kTopMonthly, "TopHourMonthly", &d.top_hour_monthly}}) {
    int hour = installed_top;
    // An hour outside 0 to 23, or no number at all, falls back to the installed top hour; 24 is
    // thus replaced, 23 is kept.
    if (!number_in(dlg, id, hour) || hour < 0 || hour > 23) hour = installed_top;
    *value = hour;
    ini(c, key, std::to_string(hour));
  }
  const struct {
    int id, view;
    const char* letter;
  } screens[] = {{kDaily, 2, "D"}, {kList, 1, "L"}, {kWeekly, 3, "W"}, {kMonthly, 4, "M"}};
  // View numbers follow the order list, daily, weekly, monthly, as in open, though this table
  // starts with daily. With no button checked the default view and its ini key stay as they are.
  for (const auto& s : screens)
    if (checked(dlg, s.id)) {
      shell.default_view = s.view;
      ini(c, "DefaultScreen", s.letter);
    }
  d.daily_buttons = checked(dlg, kDailyButtons) ? 64 : 3;
  ini_yes_no(c, "DailyViewButtons", d.daily_buttons == 64);
  const int periods[] = {1, 2, 4};
  // The clamp turns "nothing selected" (-1) into index 0, so the table is never read out of
  // bounds.
  d.daily_time_period = periods[std::clamp(selection(dlg, kPeriod), 0, 2)];
  ini(c, "DailyTimePeriod", std::to_string(d.daily_time_period));
  d.nonwork_pattern = c.pattern;
  ini(c, "NonWorkPattern", std::to_string(c.pattern));
  d.weekly_buttons = checked(dlg, kWeeklyButtons) ? 64 : 3;
  ini_yes_no(c, "WeeklyViewButtons", d.weekly_buttons == 64);
  d.monthly_buttons = checked(dlg, kMonthlyButtons) ? 64 : 3;
  ini_yes_no(c, "MonthlyButtons", d.monthly_buttons == 64);
  const int weekly = std::clamp(selection(dlg, kWeeklyInclude), 0, 3);
  d.weekly_entries = weekly * 2;
  // Index and letter go together: 0 to 3 give N, T, E, B, while weekly_entries becomes 0, 2, 4 or
  // 6. Index 3 thus stores 6 and writes "B".
  ini(c, "WeeklyDisplayEntry", std::string(1, "NTEB"[weekly]));
  d.weekly_fyi = checked(dlg, kWeeklyFyi);
  ini_yes_no(c, "WeeklyFYI", d.weekly_fyi);
  d.weekly_rolling = checked(dlg, kRolling);
  ini_yes_no(c, "WeeklyRolling", d.weekly_rolling);
  d.daily_day_of_year = checked(dlg, kDayOfYear);
  ini_yes_no(c, "DailyDOY", d.daily_day_of_year);
  d.daily_show_date = checked(dlg, kShowDate);
  ini_yes_no(c, "DailyShowDate", d.daily_show_date);
  ini_yes_no(c, "PreserveSizeAndLocation", checked(dlg, kPreserve));
  const int daily = std::clamp(selection(dlg, kDailyInclude), 0, 2);
  d.daily_entries = daily * 2;
  // The daily letters are B, T, E, so "B" belongs to index 0 here and to index 3 in the weekly
  // list.
  ini(c, "DailyDisplayEntry", std::string(1, "BTE"[daily]));
  d.navigator = checked(dlg, kYearly) ? 1 : 0;
  ini(c, "NavigatorOption", d.navigator ? "Y" : "M");
  d.delete_movie = checked(dlg, kCompactor) ? 2 : 1;
  ini(c, "DeleteMovieNumber", std::to_string(d.delete_movie));
}

// A task range without a number keeps its old value, which is written all the same. reopen_views
// must come last, since the views are to be rebuilt from the settings stored by the steps before
// it.
void save(HWND dlg, DefaultsCall& c) {
  Shell& shell = c.shell;
  int ahead = shell.task_look_ahead, behind = shell.task_look_behind;
  if (number_in(dlg, kTaskAhead, ahead)) shell.task_look_ahead = ahead;
  if (number_in(dlg, kTaskBehind, behind)) shell.task_look_behind = behind;
  ini(c, "TaskLookahead", std::to_string(shell.task_look_ahead));
  ini(c, "TaskLookBehind", std::to_string(shell.task_look_behind));
  save_record(dlg, c);
  save_options(dlg, c);
  save_ini(dlg, c);
  if (c.failed) SHOW_MESSAGE_DLG(shell, LOAD_TEXT(shell, 325), kClientIni);
  if (shell.reopen_views) shell.reopen_views();
}

// nonwork_brush makes a new brush on each call, so it is deleted here after use; the stock brush
// of the frame is not ours to delete.
void draw_pattern(const DRAWITEMSTRUCT& item, int pattern) {
  HBRUSH brush = nonwork_brush(pattern);
  FillRect(item.hDC, &item.rcItem, brush);
  FrameRect(item.hDC, &item.rcItem, HBRUSH(GetStockObject(BLACK_BRUSH)));
  DeleteObject(brush);
}

// Opens the menu at the button's upper right corner. Nothing is returned: the choice comes to the
// dialog as WM_COMMAND with 3100 plus the pattern, and dismissing the menu changes nothing.
void choose_pattern(HWND dlg) {
  HMENU menu = CreatePopupMenu();
  for (int n = 1; n <= 8; ++n) AppendMenu(menu, MF_STRING, kPatternCommand + n, std::to_string(n).c_str());
  RECT r;
  GetWindowRect(GetDlgItem(dlg, kPattern), &r);
  TrackPopupMenu(menu, 0, r.right, r.top, 0, dlg, nullptr);
  DestroyMenu(menu);
}

}  // namespace

// The caller owns the brush and must delete it. Patterns 1 to 6 map to hatch styles 0 to 5, 7 is
// the darker grey, and any other number gives the lighter one.
HBRUSH nonwork_brush(int pattern) {
  if (pattern >= 1 && pattern <= 6) return CreateHatchBrush(pattern - 1, RGB(128, 128, 128));
  return CreateSolidBrush(pattern == 7 ? RGB(128, 128, 128) : RGB(192, 192, 192));
}

BOOL PERSONALDEFAULTSDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Must come before call_of, which reads the record's address back from this word.
      SetWindowLong(dlg, DWL_USER, lParam);
      open(dlg, call_of(dlg));
      return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT& item = *ParamPtr<const DRAWITEMSTRUCT>(static_cast<DWORD>(lParam));
      if (item.CtlID == kPattern) draw_pattern(item, call_of(dlg).pattern);
      return TRUE;
    }
    case WM_COMMAND: {
      DefaultsCall& c = call_of(dlg);
      const int id = static_cast<int>(wParam);
      if (id == IDOK) {
        // save runs while the controls still exist, and bubble help is switched off before the
        // dialog ends, on Cancel too, to match the call in open.
        save(dlg, c);
        if (c.shell.auto_bubble) DISABLE_BUBBLE_HELP(c.shell);
        EndDialog(dlg, 1);
      } else if (id == IDCANCEL) {
        if (c.shell.auto_bubble) DISABLE_BUBBLE_HELP(c.shell);
        EndDialog(dlg, 0);
      } else if (id == kPattern) {
        choose_pattern(dlg);
      } else if (id > kPatternCommand && id <= kPatternCommand + 8) {
        // Changes only the working copy; the repaint makes the button show it through WM_DRAWITEM.
        c.pattern = id - kPatternCommand;
        InvalidateRect(GetDlgItem(dlg, kPattern), nullptr, TRUE);
      } else if (id == kit::kHelpCommand) {
        forward_help(c.shell, kPersonalDefaultsHelp);
      }
      return TRUE;
    }
  }
  // Help can be asked for by command or by this message; both lead to the same topic.
  if (message == kit::MSG_SHOW_HELP) {
    forward_help(call_of(dlg).shell, kPersonalDefaultsHelp);
    return TRUE;
  }
  return FALSE;
}

int RUN_PERSONAL_DEFAULTS_DLG(Shell& shell) {
  return run_settings_dialog<DefaultsCall>(shell, "PersonalDefaultsDlg", DLGPROC(PERSONALDEFAULTSDLG));
}

}  // namespace mrv::shell

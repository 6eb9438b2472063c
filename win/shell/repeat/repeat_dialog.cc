/*
 * Runs the modal dialog that edits the repeat rule of the item being edited, and keeps the result
 * in the session. The caller's state object is tied to the dialog window as a property, through
 * which each later message finds it. The controls are filled from the present rule or from the
 * item's date; after that, focus and click notifications move the current option, which decides
 * what OK makes of the fields. Only a successful OK changes the rule; Cancel and closing leave it
 * as it was.
 */
#include "win/shell/repeat/repeat_dialog.h"

#include <initializer_list>
#include <string>
#include <variant>

#include "platform/win/win16.h"
#include "win/kit/dialogs/dialog_help.h"
#include "win/shell/editor/editor_support.h"
#include "win/shell/repeat/repeat_controls.h"
#include "win/shell/repeat/repeat_fields.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr const char* kRepeatProperty = "MrvRepeat";
constexpr LPARAM kRepeatHelpContext = 917;
// Serves both as the typing limit of the number fields and as the buffer size in text_of, so a
// typed entry is never cut when it is read.
constexpr int kNumberLength = 8;

// Lives on the stack of RUN_REPEAT_DLG, so it must not be used once the dialog has ended.
struct Repeating {
  ClientShell* client = nullptr;
  HWND dlg{};
  int option = kRepNone;
};

// Gives null before WM_INITDIALOG has set the property and after finish() has removed it.
Repeating* state_of(HWND dlg) { return GetPropObject<Repeating>(dlg, kRepeatProperty); }
Session& session_of(Repeating& r) { return r.client->shell.session; }

constexpr int kDailyGroup[] = {kRepDailyFrame, kRepEveryDaysLabel, kRepEveryDays,  kRepDaysTimesLabel,
                               kRepDaysTimes,  kRepSaturday,       kRepSunday,     kRepDailyHolidays};
constexpr int kWeeklyGroup[] = {kRepWeeklyFrame, kRepEveryWeeksLabel, kRepEveryWeeks, kRepWeeksTimesLabel,
                                kRepWeeksTimes, kRepWeeklyHolidays};
constexpr int kMonthlyGroup[] = {kRepMonthlyFrame,     kRepWhichWeek,   kRepWeekCombo,        kRepWeekdayCombo,
                                 kRepSpecificDay,      kRepMonthDay,    kRepEveryMonthsLabel, kRepEveryMonths,
                                 kRepMonthsTimesLabel, kRepMonthsTimes};
constexpr int kYearlyGroup[] = {kRepYearlyFrame, kRepOnce, kRepTwice};

template <std::size_t N>
void show_group(HWND dlg, const int (&group)[N], bool shown) {
  for (int id : group) SHOW_DLG_CONTROL(dlg, id, shown);
}

// An option becomes current: its radio checked, its group shown and the others hidden; None shows them all.
void choose(Repeating& r, int option) {
  r.option = option;
  // The numbers 60 to 65 span the five options, so checking one clears the other four.
  CheckRadioButton(r.dlg, kRepDaily, kRepNone, option);
  const bool all = option == kRepNone;
  show_group(r.dlg, kDailyGroup, all || option == kRepDaily);
  show_group(r.dlg, kWeeklyGroup, all || option == kRepWeekly);
  show_group(r.dlg, kMonthlyGroup, all || option == kRepMonthly);
  show_group(r.dlg, kYearlyGroup, all || option == kRepYearly);
}

// Makes Monthly current and also settles which of its two ways counts. choose() leaves that inner
// pair alone, so it is set here.
void choose_monthly(Repeating& r, bool which_week) {
  choose(r, kRepMonthly);
  CheckRadioButton(r.dlg, kRepSpecificDay, kRepWhichWeek, which_week ? kRepWhichWeek : kRepSpecificDay);
}

std::string text_of(HWND dlg, int id) {
  char text[kNumberLength + 1] = {};
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// Gives -1 when nothing is selected in the combo box, and read_fields passes that on unchanged.
int selection(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0)); }
bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) != 0; }

// Reads the fields whatever the current option is, hidden groups included; rule_from_fields gets
// the option beside them to pick what counts.
RepeatFields read_fields(HWND dlg) {
  RepeatFields f;
  f.every_days = text_of(dlg, kRepEveryDays);
  f.days_times = text_of(dlg, kRepDaysTimes);
  f.saturday = checked(dlg, kRepSaturday);
  f.sunday = checked(dlg, kRepSunday);
  f.every_weeks = text_of(dlg, kRepEveryWeeks);
  f.weeks_times = text_of(dlg, kRepWeeksTimes);
  // Taken from the opposite radio, so with neither of the two checked the which-week way applies.
  f.which_week = !checked(dlg, kRepSpecificDay);
  f.week_index = selection(dlg, kRepWeekCombo);
  f.weekday_index = selection(dlg, kRepWeekdayCombo);
  f.month_day = text_of(dlg, kRepMonthDay);
  f.every_months = text_of(dlg, kRepEveryMonths);
  f.months_times = text_of(dlg, kRepMonthsTimes);
  f.twice = checked(dlg, kRepTwice);
  return f;
}

// The counterpart of read_fields. Setting a text raises EN_CHANGE, which command() ignores, so
// filling the fields does not change the current option.
void show_fields(HWND dlg, const RepeatFields& f) {
  for (auto [id, text] : {std::pair{kRepEveryDays, &f.every_days}, std::pair{kRepDaysTimes, &f.days_times},
                          std::pair{kRepEveryWeeks, &f.every_weeks}, std::pair{kRepWeeksTimes, &f.weeks_times},
                          std::pair{kRepMonthDay, &f.month_day}, std::pair{kRepEveryMonths, &f.every_months},
                          std::pair{kRepMonthsTimes, &f.months_times}})
    SetDlgItemText(dlg, id, text->c_str());
  CheckDlgButton(dlg, kRepSaturday, f.saturday);
  CheckDlgButton(dlg, kRepSunday, f.sunday);
  CheckRadioButton(dlg, kRepSpecificDay, kRepWhichWeek, f.which_week ? kRepWhichWeek : kRepSpecificDay);
  SendDlgItemMessage(dlg, kRepWeekCombo, CB_SETCURSEL, static_cast<WPARAM>(f.week_index), 0);
  SendDlgItemMessage(dlg, kRepWeekdayCombo, CB_SETCURSEL, static_cast<WPARAM>(f.weekday_index), 0);
  CheckRadioButton(dlg, kRepOnce, kRepTwice, f.twice ? kRepTwice : kRepOnce);
}

// Picks the control that gets the focus when a rule already exists. For Monthly it must match the
// way in use, because focus in the week combo or the day field selects that way again.
int first_field(int option, const RepeatFields& f) {
  switch (option) {
    case kRepDaily: return kRepEveryDays;
    case kRepWeekly: return kRepEveryWeeks;
    case kRepMonthly: return f.which_week ? kRepWeekCombo : kRepMonthDay;
    case kRepYearly: return kRepOnce;
    default: return kRepNone;
  }
}

// Prepares the controls in a needed order: the combo boxes get their lines before show_fields
// selects one, and the focus is set last, when the option and its visible group are settled.
void open(Repeating& r) {
  Session& session = session_of(r);
  // The order of these lines gives the indexes in RepeatFields: FIRST is 0 and LAST is 4, and
  // below Monday is 0 and Sunday is 6.
  for (const char* week : {"FIRST", "SECOND", "THIRD", "FOURTH", "LAST"})
    SendDlgItemMessage(r.dlg, kRepWeekCombo, CB_ADDSTRING, 0, ParamRef<const char>(week));
  for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
    SendDlgItemMessage(r.dlg, kRepWeekdayCombo, CB_ADDSTRING, 0, ParamRef<const char>(day));
  for (int id : {kRepEveryDays, kRepDaysTimes, kRepEveryWeeks, kRepWeeksTimes, kRepMonthDay, kRepEveryMonths,
                 kRepMonthsTimes}) {
    SendDlgItemMessage(r.dlg, id, EM_LIMITTEXT, kNumberLength, 0);
    kit::ask_help_with_f1(GetDlgItem(r.dlg, id));
  }
  const RepeatRule& rule = session.edit.repeat;
  // Values derived from the item's date; they fill the dialog when there is no rule, and are
  // handed to fields_from_rule as its starting point when there is one.
  const RepeatFields start = fields_for_date(session.edit.item.record.date);
  const int option = option_of_rule(rule);
  if (option != kRepNone) {
    const RepeatFields fields = fields_from_rule(rule, start);
    show_fields(r.dlg, fields);
    choose(r, option);
    SetFocus(GetDlgItem(r.dlg, first_field(option, fields)));
  } else {
    show_fields(r.dlg, start);
    // Without a rule the dialog opens on the option last confirmed with OK. The client keeps None
    // as 0, which is turned back into 65 here.
    choose(r, r.client->repeat_option ? r.client->repeat_option : kRepNone);
    SetFocus(GetDlgItem(r.dlg, r.option));
  }
}

// Getting the focus in a group's field (or clicking one of its boxes) makes its option current.
void entered(Repeating& r, int id) {
  switch (id) {
    case kRepEveryDays:
    case kRepDaysTimes:
    case kRepSaturday:
    case kRepSunday:
    case kRepDailyHolidays: choose(r, kRepDaily); return;
    case kRepEveryWeeks:
    case kRepWeeksTimes:
    case kRepWeeklyHolidays: choose(r, kRepWeekly); return;
    case kRepWeekCombo:
    case kRepWeekdayCombo:
    case kRepWhichWeek: choose_monthly(r, true); return;
    case kRepMonthDay:
    case kRepSpecificDay: choose_monthly(r, false); return;
    case kRepEveryMonths:
    case kRepMonthsTimes: choose(r, kRepMonthly); return;
    case kRepOnce:
    case kRepTwice:
      choose(r, kRepYearly);
      // choose() does not touch this pair, so the clicked one of Once and Twice has to be checked
      // here.
      CheckRadioButton(r.dlg, kRepOnce, kRepTwice, id);
      return;
    default: return;
  }
}

// A rule of kind 0 means no repeat and gives 0; otherwise the option's number is the result, such
// as 61 for a weekly rule.
int result_of(const RepeatRule& rule) { return rule.kind.get() != 0 ? option_of_rule(rule) : 0; }

// The property goes first, so messages that still reach the window while it closes find no state
// and are left unhandled.
void finish(Repeating& r, int result) {
  RemovePropObject(r.dlg, kRepeatProperty);
  EndDialog(r.dlg, result);
}

// OK: the rule from the current option's controls, or the dialog stays on the field that makes none.
void ok(Repeating& r) {
  // The variant holds either the finished rule or the number of the control whose content makes
  // none.
  const std::variant<RepeatRule, int> made = rule_from_fields(r.option, read_fields(r.dlg));
  if (const int* bad = std::get_if<int>(&made)) {
    MessageBeep(0);
    SetFocus(GetDlgItem(r.dlg, *bad));
    // Start 0 and end -1 select the whole entry, so the next key typed replaces it.
    SendDlgItemMessage(r.dlg, *bad, EM_SETSEL, 0, MAKELONG(0, -1));
    return;
  }
  Session& session = session_of(r);
  session.edit.repeat = std::get<RepeatRule>(made);
  // Remembered in the client and not in the item, so the next item without a rule starts with this
  // option.
  r.client->repeat_option = r.option == kRepNone ? 0 : r.option;
  finish(r, result_of(session.edit.repeat));
}

// Sorts by control first and then by notification, because the codes of buttons, edit fields and
// combo boxes have separate meanings. The control's number comes in wParam and the notification in
// the high word of lParam.
void command(Repeating& r, int id, LPARAM lParam) {
  const WORD note = HIWORD(static_cast<DWORD>(lParam));
  switch (id) {
    case kRepNone:
    case kRepDaily:
    case kRepWeekly:
    case kRepMonthly:
    case kRepYearly:
      if (note == BN_CLICKED) choose(r, id);
      return;
    case kRepEveryDays:
    case kRepDaysTimes:
    case kRepEveryWeeks:
    case kRepWeeksTimes:
    case kRepMonthDay:
    case kRepEveryMonths:
    case kRepMonthsTimes:
      if (note == EN_SETFOCUS) entered(r, id);
      return;
    case kRepWeekCombo:
    case kRepWeekdayCombo:
      if (note == CBN_SETFOCUS || note == CBN_DROPDOWN) entered(r, id);
      return;
    case IDOK: ok(r); return;
    // Cancel reports the rule that still stands, not 0, so the caller gets the right answer for an
    // item that already repeats.
    case IDCANCEL: finish(r, result_of(session_of(r).edit.repeat)); return;
    case kRepHelp: PostMessage(r.dlg, kit::MSG_SHOW_HELP, 0, 0); return;
    default:
      // Check boxes and the inner radio pairs arrive here; entered() ignores a number it does not
      // know.
      if (note == BN_CLICKED) entered(r, id);
      return;
  }
}

}  // namespace

BOOL REPEATDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    Repeating* r = ParamPtr<Repeating>(static_cast<DWORD>(lParam));
    if (!r) return TRUE;
    r->dlg = dlg;
    // Must come before open(), whose SetFocus calls send WM_COMMAND back to this procedure, where
    // the state is looked up.
    SetPropObject(dlg, kRepeatProperty, r);
    open(*r);
    // FALSE tells the dialog manager that open() has set the focus itself; TRUE would move it to
    // the default control.
    return FALSE;
  }
  Repeating* r = state_of(dlg);
  if (!r) return FALSE;
  switch (message) {
    case WM_COMMAND: command(*r, static_cast<int>(wParam), lParam); return TRUE;
    case WM_CLOSE: finish(*r, result_of(session_of(*r).edit.repeat)); return TRUE;
    case kit::MSG_SHOW_HELP: kit::forward_help(r->client->shell, kRepeatHelpContext); return TRUE;
    default: return FALSE;
  }
}

int RUN_REPEAT_DLG(ClientShell& client, HWND owner) {
  Repeating r;
  r.client = &client;
  ParamRef<Repeating> ref(&r);
  // Returns only after the dialog has ended, so r and ref on this stack outlive every use by the
  // dialog.
  const int result = DialogBoxParam(client.shell.instance, "RepeatDlg", owner, REPEATDLG, ref);
  // A dialog that cannot be created gives a negative result, which is reported as 0, the same as
  // no repeat.
  return result < 0 ? 0 : result;
}

}  // namespace mrv::shell

/*
 * Turns what happens in the dialog's controls into calls on SuggestSearch, which holds the values
 * accepted so far, and writes its answers back into the controls. A field's text reaches the
 * search when the field loses the focus, while Next and Back run a search and hand its outcome to
 * show_outcome. The state lives on the stack of RUN_SUGGEST_TIME_DLG and hangs on the window as a
 * property from WM_INITDIALOG until finish takes it off. The edited item is written in
 * take_suggestion, which finish calls for OK before the state is detached.
 */
#include "win/shell/suggest_time/suggest_time.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/win/win16.h"
#include "store/base/text_format.h"
#include "store/dates/calendar.h"
#include "store/dates/date_entry.h"
#include "store/dates/dates.h"
#include "store/dates/time_rounding.h"
#include "store/schedule/free_time.h"
#include "win/kit/dialogs/dialog_help.h"
#include "win/kit/dialogs/standard_messages.h"
#include "win/shell/editor/editor_support.h"
#include "win/shell/intl/time_text.h"
#include "win/shell/suggest_time/suggest_time_controls.h"
#include "win/views/navigator/navigator.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr const char* kSuggestProperty = "MrvSuggestTime";
constexpr LPARAM kSuggestHelpContext = 913;
constexpr int kFieldLength = 16;

struct Suggesting {
  // In the initializer list search names the parameter, so the callback is moved into the member
  // of the same name.
  Suggesting(ClientShell& c, views::EditorSwitches& s, SuggestSearch::Search search, const DosDate& today)
      : client(c), switches(s), search(today, std::move(search)) {}
  ClientShell& client;
  views::EditorSwitches& switches;
  SuggestSearch search;
  HWND dlg{};
  // step_field indexes this with the control number less 200, so 204 uses the fifth entry.
  std::array<int, 5> positions{};  // the up-down controls' last positions, 200 to 204
};

// The result must be tested for null: a dialog gets messages before WM_INITDIALOG sets the
// property, and more can come after finish removes it.
Suggesting* state_of(HWND dlg) { return GetPropObject<Suggesting>(dlg, kSuggestProperty); }
Shell& shell_of(Suggesting& s) { return s.client.shell; }
Session& session_of(Suggesting& s) { return s.client.shell.session; }

// The buffer holds the 16 characters that open allows in a field, plus the terminator.
std::string field_text(HWND dlg, int id) {
  char text[kFieldLength + 1] = {};
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// Setting an edit control's text makes it send EN_CHANGE, which command ignores, so showing a
// value does not count as entering it.
void show_date(Suggesting& s, int id, const DosDate& date) {
  SetDlgItemText(s.dlg, id, FORMAT_DATE_TEXT(session_of(s).intl, date).c_str());
}

void show_time(Suggesting& s, int id, HourMinute time) {
  SetDlgItemText(s.dlg, id, s.client.peers.format_time_short(time).c_str());
}

// Hours and two-digit minutes by the time separator, without am or pm.
void show_duration(Suggesting& s) {
  // The hour is in the high byte and the minute in the low one: 0x0105 prints as 1:05 with a colon
  // as separator.
  const HourMinute d = s.search.duration();
  char text[12];
  std::snprintf(text, sizeof text, "%d%c%02d", d >> 8, session_of(s).intl.time_separator, d & 0xFF);
  SetDlgItemText(s.dlg, kSugDuration, text);
}

// All the fields are written, not just the one that changed, because a setter may move its
// partner: a first date after the latest date pulls the latest date along.
void show_fields(Suggesting& s) {
  show_date(s, kSugEarliestDate, s.search.earliest_date());
  show_date(s, kSugLatestDate, s.search.latest_date());
  show_time(s, kSugEarliestStart, s.search.earliest_start());
  show_time(s, kSugLatestEnd, s.search.latest_end());
  show_duration(s);
}

void clear_suggestion(Suggesting& s) {
  for (int id : {kSugFoundDate, kSugFoundTime, kSugFoundWeekday}) SetDlgItemText(s.dlg, id, "");
}

// The end of a search or step: the suggestion shown, or the fields back at the first date (with the message).
void show_outcome(Suggesting& s, SuggestSearch::Outcome outcome) {
  if (outcome == SuggestSearch::Outcome::kShown) {
    // The dereference relies on kShown coming with a suggestion; the other outcomes have none to
    // read.
    const FreeTime& found = *s.search.suggestion();
    show_date(s, kSugFoundDate, found.date);
    show_time(s, kSugFoundTime, found.time);
    SHOW_WEEKDAY_NAME(shell_of(s), found.date, s.dlg, kSugFoundWeekday, true);
    return;
  }
  if (outcome == SuggestSearch::Outcome::kConflict) kit::SHOW_CONFLICT_EXISTS(shell_of(s));
  // The search is already back at its start here, so these two reads give the first date and the
  // daily start.
  show_date(s, kSugEarliestDate, s.search.earliest_date());
  show_time(s, kSugEarliestStart, s.search.earliest_start());
  clear_suggestion(s);
  SetFocus(GetDlgItem(s.dlg, kSugEarliestDate));
}

// A date typed: outside the installed range, or no date, it beeps and the last good one is shown again.
std::optional<DosDate> read_date(Suggesting& s, int id) {
  // Starts from the value the search holds for that field; an id other than kSugEarliestDate gets
  // the latest date.
  DosDate parsed = id == kSugEarliestDate ? s.search.earliest_date() : s.search.latest_date();
  if (!PARSE_DATE_TEXT(session_of(s), field_text(s.dlg, id), parsed)) {
    MessageBeep(0);
    return std::nullopt;
  }
  return parsed;
}

std::optional<HourMinute> read_time(Suggesting& s, int id) {
  const std::optional<std::uint16_t> typed = s.client.peers.parse_time_text(field_text(s.dlg, id));
  // With the hour in the high byte, times compare as plain numbers: 24:00 is 0x1800 and passes,
  // 24:15 is 0x180F and is refused.
  if (!typed || *typed > make_hour_minute(24, 0)) {
    MessageBeep(0);
    return std::nullopt;
  }
  return static_cast<HourMinute>(*typed);
}

// A duration that finds nothing (none, or more than a day) is refused.
std::optional<HourMinute> read_duration(Suggesting& s) {
  std::string text = field_text(s.dlg, kSugDuration);
  HourMinute d = 0;
  // The test is on whole quarter hours: 0:20 counts as two and passes, 0:00 counts as none and
  // fails.
  if (!PARSE_TIME_TEXT(shell_of(s), text, d, nullptr, TimeEntry::kDuration) || duration_quarters(d) < 1 ||
      duration_quarters(d) > kSlotsPerDay) {
    MessageBeep(0);
    return std::nullopt;
  }
  return d;
}

// A refused entry skips the setter but still reaches show_fields, which puts the last good value
// back over the bad text. Leaving a field with its text unchanged calls the setter all the same.
void field_left(Suggesting& s, int id) {
  switch (id) {
    case kSugEarliestDate:
      if (const auto d = read_date(s, id)) s.search.set_first_date(*d);
      break;
    case kSugLatestDate:
      if (const auto d = read_date(s, id)) s.search.set_latest_date(*d);
      break;
    case kSugEarliestStart:
      if (const auto t = read_time(s, id)) s.search.set_daily_start(*t);
      break;
    case kSugLatestEnd:
      if (const auto t = read_time(s, id)) s.search.set_latest_end(*t);
      break;
    case kSugDuration:
      if (const auto d = read_duration(s)) s.search.set_duration(*d);
      break;
    default: return;
  }
  show_fields(s);
}

// 200 to 203 step the value in their field, which keeps the focus and is taken when it loses it; 204 steps the
// duration at once.
void step_field(Suggesting& s, int id, int position) {
  const std::size_t index = static_cast<std::size_t>(id - kSugStepEarliestDate);
  // The control reports a position, not a direction, so the new position is compared with the last
  // one before that is overwritten. The limits must match the range set in open.
  const bool up = STEP_DIRECTION(s.positions[index], position, 0, 100) != 0;
  s.positions[index] = position;
  const int field = id - 100;
  switch (id) {
    case kSugStepEarliestDate:
    case kSugStepLatestDate: {
      DosDate next = field == kSugEarliestDate ? s.search.earliest_date() : s.search.latest_date();
      // Text typed but not yet taken has priority over the accepted value. Parsing into a copy
      // keeps a failed parse from disturbing next.
      DosDate typed = next;
      if (PARSE_DATE_TEXT(session_of(s), field_text(s.dlg, field), typed)) next = typed;
      if (up) INCREMENT_DATE(next);
      else DECREMENT_DATE(next);
      // A step out of the installed range leaves the field's text as it was.
      if (IS_VALID_DATE(session_of(s).range, next)) show_date(s, field, next);
      else MessageBeep(0);
      break;
    }
    case kSugStepEarliestStart:
    case kSugStepLatestEnd: {
      HourMinute t = field == kSugEarliestStart ? s.search.earliest_start() : s.search.latest_end();
      if (const auto typed = s.client.peers.parse_time_text(field_text(s.dlg, field))) t = *typed;
      // The clamp also covers typed times, which are not checked here as read_time checks them.
      // 9:00 is slot 36, so a step up gives 37, shown as 9:15; a step down at 0:00 stays there.
      const int slot = std::clamp(TIME_TO_SLOT(t) + (up ? 1 : -1), 0, kSlotsPerDay);
      show_time(s, field, slot_time(slot));
      break;
    }
    case kSugStepDuration: {
      // The lower limit of 1 keeps stepping away from the empty duration that read_duration
      // refuses: down from 0:15 stays at 0:15. The step starts from the accepted duration, not
      // from the text in the field.
      const int quarters = std::clamp(TIME_TO_SLOT(s.search.duration()) + (up ? 1 : -1), 1, kSlotsPerDay);
      s.search.set_duration(slot_time(quarters));
      show_duration(s);
      return;
    }
    default: return;
  }
  // Without the focus the field would send no EN_KILLFOCUS later, and the stepped value would not
  // reach the search.
  SetFocus(GetDlgItem(s.dlg, field));
}

void open(Suggesting& s) {
  // Both loops rely on the control numbers being consecutive, 200 to 204 and 100 to 104.
  for (int id = kSugStepEarliestDate; id <= kSugStepDuration; ++id) SET_UPDOWN_RANGE(s.dlg, id, MAKELONG(0, 100));
  for (int id = kSugEarliestDate; id <= kSugDuration; ++id) {
    SendDlgItemMessage(s.dlg, id, EM_LIMITTEXT, kFieldLength, 0);
    kit::ask_help_with_f1(GetDlgItem(s.dlg, id));
  }
  show_fields(s);
  clear_suggestion(s);
  SetFocus(GetDlgItem(s.dlg, kSugEarliestDate));
}

// OK with a suggestion: the edited item and the views' date move to it, for the length searched.
void take_suggestion(Suggesting& s) {
  const std::optional<FreeTime>& found = s.search.suggestion();
  // A date with no month or no year counts as no suggestion, and OK then closes the dialog without
  // changing anything.
  if (!found || found->date.month == 0 || found->date.year == 0) return;
  Session& session = session_of(s);
  session.client.selected_date = found->date;
  if (views::NavigatorHost* host = views::navigator_host()) views::SET_NAVIGATOR_DATE(*host, found->date);
  ItemRecord& r = session.edit.item.record;
  r.date = found->date;
  // With another day mark kind the second date keeps its value, and only the first one moves.
  if (session.edit.day_mark_kind == 0) r.second_date = found->date;
  // The packed time is split into the record's two bytes: 0x0B00 becomes hour 11, minute 0.
  r.start_hour = static_cast<std::uint8_t>(found->time >> 8);
  r.start_minute = static_cast<std::uint8_t>(found->time & 0xFF);
  // The record counts in quarter hours, so a duration of 0:20 is booked as 2.
  r.duration = static_cast<std::uint16_t>(s.search.length());
  s.switches.preset_entry = true;
}

void finish(Suggesting& s, bool ok) {
  if (ok) take_suggestion(s);
  for (int id = kSugStepEarliestDate; id <= kSugStepDuration; ++id) EnableWindow(GetDlgItem(s.dlg, id), FALSE);
  // With the property gone, notices sent while the dialog closes, such as a last EN_KILLFOCUS,
  // find no state and are ignored.
  RemovePropObject(s.dlg, kSuggestProperty);
  EndDialog(s.dlg, 0);
}

void command(Suggesting& s, int id, LPARAM lParam) {
  // In the 16-bit message layout the control number is in wParam and the notice in the high word
  // of lParam. For the up-down controls that word is the new position.
  const WORD note = HIWORD(static_cast<DWORD>(lParam));
  switch (id) {
    case kSugEarliestDate:
    case kSugLatestDate:
    case kSugEarliestStart:
    case kSugLatestEnd:
    case kSugDuration:
      if (note == EN_KILLFOCUS) field_left(s, id);
      return;
    case kSugStepEarliestDate:
    case kSugStepLatestDate:
    case kSugStepEarliestStart:
    case kSugStepLatestEnd:
    case kSugStepDuration: step_field(s, id, note); return;
    case kSugSaturday:
    case kSugSunday:
      // A click on either box passes both states, since set_weekend takes them as a pair.
      s.search.set_weekend(IsDlgButtonChecked(s.dlg, kSugSaturday) != 0, IsDlgButtonChecked(s.dlg, kSugSunday) != 0);
      return;
    case kSugNext: show_outcome(s, s.search.press_next()); return;
    case kSugBack: show_outcome(s, s.search.press_back()); return;
    case IDOK:
    case IDCANCEL: finish(s, id == IDOK); return;
    case kSugHelp: PostMessage(s.dlg, kit::MSG_SHOW_HELP, 0, 0); return;
    default: return;
  }
}

}  // namespace

BOOL SUGGESTTIMEDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    Suggesting* s = ParamPtr<Suggesting>(static_cast<DWORD>(lParam));
    if (!s) return TRUE;
    s->dlg = dlg;
    // The window and the property must be set before open, whose helpers use s.dlg and whose text
    // changes send WM_COMMAND back into this procedure.
    SetPropObject(dlg, kSuggestProperty, s);
    open(*s);
    // FALSE keeps the focus that open has set; TRUE would let the dialog manager choose the
    // control.
    return FALSE;
  }
  Suggesting* s = state_of(dlg);
  if (!s) return FALSE;
  switch (message) {
    case WM_COMMAND: command(*s, static_cast<int>(wParam), lParam); return TRUE;
    case WM_CLOSE: finish(*s, false); return TRUE;
    case MSG_SUGGEST_SEARCH: show_outcome(*s, s->search.search(static_cast<int>(wParam))); return TRUE;
    case MSG_SUGGEST_STEP: show_outcome(*s, s->search.step(static_cast<int>(wParam))); return TRUE;
    case MSG_SUGGEST_RESET:
      // The reset must come before show_outcome, which reads the dates and times it shows from the
      // search.
      s->search.reset();
      show_outcome(*s, wParam == 1 ? SuggestSearch::Outcome::kConflict : SuggestSearch::Outcome::kStartedOver);
      return TRUE;
    case kit::MSG_SHOW_HELP: kit::forward_help(shell_of(*s), kSuggestHelpContext); return TRUE;
    default: return FALSE;
  }
}

int RUN_SUGGEST_TIME_DLG(ClientShell& client, HWND owner, views::EditorSwitches& switches) {
  Session& session = client.shell.session;
  // The wait cursor lasts for one engine search. The session is held by reference, which holds
  // good because the dialog is modal and ends before this function returns.
  const auto search = [&session](const FreeTimeRequest& request) {
    WaitCursor wait(session.ui);
    return SUGGEST_FREE_TIME(session, request);
  };
  Suggesting s(client, switches, search, session.clock.now().date);
  ParamRef<Suggesting> ref(&s);
  // Returns after EndDialog, so s and ref outlive every use the window makes of them.
  DialogBoxParam(client.shell.instance, "SuggestTimeDlg", owner, SUGGESTTIMEDLG, ref);
  return 0;
}

}  // namespace mrv::shell

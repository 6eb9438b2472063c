/*
 * Moves the selected date by a key or a typed day number and keeps it inside the installed range.
 * STEP_DATE_BY_KEY pulls a date that left the range back to the nearer end, while TYPE_DAY_NUMBER
 * refuses such a day and keeps the old one. Both redraw the calendar from the session's date, so
 * the date must be settled before drawing.
 */
#include "dos/ui/calendar/date_keys.h"

#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/input/wait.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "store/base/user_set.h"
#include "store/books/day_queries.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kSecondDigitWait = 112;  // steps of 10 ms

// The same day a month back or on, cut to that month's length.
DosDate step_month(DosDate date, int months) {
  int month = date.month + months, year = date.year.get();
  // One correction by 12 is enough because the callers pass only -1 or 1: January less one is
  // month 0, which becomes December of the year before.
  if (month < 1) month += 12, --year;
  if (month > 12) month -= 12, ++year;
  // Day 1 exists in every month, so the length is asked of a real date before the old day is cut:
  // 31 March 2028 back a month gives 29 February.
  DosDate moved{1, static_cast<std::uint8_t>(month), static_cast<std::uint16_t>(year)};
  const int length = GET_DAYS_IN_MONTH(moved);
  moved.day = static_cast<std::uint8_t>(date.day > length ? length : date.day);
  return moved;
}

DosDate moved_by_key(Client& client, DosDate date, std::uint16_t key) {
  switch (key) {
    case kHomeKey:
      READ_NOW(client);  // today as DOS has it now, not as the last clock refresh saw it
      return client_today(client);
    case kLeftKey: SUBTRACT_DAYS(date, 1); break;
    case kRightKey: ADD_DAYS(date, 1); break;
    case kCtrlLeftKey: return step_month(date, -1);
    case kCtrlRightKey: return step_month(date, 1);
    case kCtrlUpKey: SUBTRACT_DAYS(date, 7); break;
    case kCtrlDownKey: ADD_DAYS(date, 7); break;
    default: break;
  }
  return date;
}

// The day of the current month, when the month has it; a day outside the installed range is refused.
void take_day(Client& client, int day) {
  DosDate& current = client.session.client.selected_date;
  // A day the month lacks, such as 31 in April, is ignored without a tone.
  if (day > GET_DAYS_IN_MONTH(current)) return;
  DosDate typed = current;
  typed.day = static_cast<std::uint8_t>(day);
  if (!IS_VALID_DATE(client.session.range, typed)) {
    SOUND_TWO_TONE(client);
    return;
  }
  current = typed;
  DRAW_MONTH_CALENDAR(client, current);
}

bool is_digit_key(std::uint16_t key) { return (key & 0xFF) >= '0' && (key & 0xFF) <= '9'; }

// The day list and the highlighted item's preview follow the new day.
void follow_new_day(Client& client) {
  Session& session = client.session;
  const int user = session.client.current_user;
  // The user number is checked before DAY_NEEDS_LOADING is asked, so that call never sees a number
  // outside 1 to kLastUserNumber.
  if (session.day_list.new_items_form ||
      (user >= 1 && user <= kLastUserNumber && DAY_NEEDS_LOADING(session, session.client.selected_date, user)))
    session.day_list.stale = true;
  if (HighlightHook hook = client.view.last_hook) {
    client.view.last_hook = nullptr;
    CALL_HIGHLIGHT_HOOK(client, hook);
  }
}

}  // namespace

DosDate last_installed_day(const Session& session) {
  DosDate last = GET_RANGE_END(session.range);
  DECREMENT_DATE(last);
  return last;
}

void STEP_DATE_BY_KEY(Client& client, std::uint16_t key) {
  ERASE_DAY_CURSOR(client);
  Session& session = client.session;
  DosDate& current = session.client.selected_date;
  const DosDate before = current;
  current = moved_by_key(client, current, key);
  if (!IS_VALID_DATE(session.range, current)) {
    // The direction of the move picks the end: a week back from 3 January 2027, in a range
    // starting on the 1st, gives 1 January. The date is corrected before the message is shown.
    current = COMPARE_DATES(current, CompareMode::kAfter, before) ? last_installed_day(session) : session.range.start;
    SHOW_DATE_RANGE_LIMIT(client);
  }
  if (client.calendar.on_screen) DRAW_MONTH_CALENDAR(client, current);
}

std::uint16_t TYPE_DAY_NUMBER(Client& client, std::uint16_t key) {
  const std::uint8_t ch = key & 0xFF;
  if (ch < '1' || ch > '9') return key;
  const int first = ch - '0';
  take_day(client, first);
  // The first digit takes effect at once. Only 1 to 3 can begin a day of two digits, so only these
  // wait, for up to 112 steps of 10 ms or 1.12 seconds.
  if (first <= 3) {
    {
      WaitCountScope about_a_second(client, kSecondDigitWait);
      WAIT_KEY_OR_TIMEOUT(client);
    }
    // Peeking leaves a key that is no digit for the next reader. After 2, a 5 moves on to day 25;
    // after 3, a 9 is consumed but day 39 is ignored, so day 3 stays.
    if (PEEK_CLIENT_KEY(client) != 0 && is_digit_key(PEEK_CLIENT_KEY(client)))
      take_day(client, first * 10 + (TAKE_CLIENT_KEY(client) & 0xFF) - '0');
  }
  follow_new_day(client);
  return 0;
}

}  // namespace mrv::dos::ui

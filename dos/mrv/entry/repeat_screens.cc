/*
 * Asks for a repeat period question by question, builds the rule in the session's edit buffer and
 * has the copies made from it. The rule screens share one course: RepeatScreen clears the rule,
 * the answers are checked against their ranges, and confirm_and_create reloads the entry from
 * day_view, creates the copies and leaves the menu. COPY_TO_SPECIFIC_DAY goes without a rule and
 * saves a single copy itself. The open_repeat_menu flag links these paths to LEAVE_REPEAT_PERIOD,
 * which acts only while it is still set.
 */
#include "dos/mrv/entry/repeat_screens.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "dos/mrv/entry/entry_save.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "store/books/book_writer.h"
#include "store/books/edit_buffer.h"
#include "store/exchange/remote_guest_index.h"
#include "store/items/repeat_copies.h"
#include "store/items/repeat_rule.h"

namespace mrv::dos::ui {

namespace {

constexpr int kDayTopic = 20, kMonthTopic = 21;
constexpr int kWaitLine = 26;
constexpr int kPanelLeft = 22, kPanelTop = 17, kPanelWidth = 40, kPanelHeight = 6;
// Week value that stands for the last week of the month; the answer L is turned into it and the
// panel shows it as LAST.
constexpr int kLastWeek = 6;

// The weekend words of a day-interval run: weekends skipped, and else which weekend days are allowed. They
// hold for one run and start again at skip, Sundays, no Saturdays.
struct WeekendWords {
  bool skip = true;
  bool sundays = true;
  bool saturdays = false;
};

// A reference into the edit buffer, so a write through it changes what the panel shows and what
// the copies are made from.
RepeatRule& rule_of(Client& client) { return client.session.edit.repeat; }

void show(Client& client, const char* message) { SHOW_MESSAGE_BOX(client, message, nullptr, client.colours.message); }

// The answer to a question of the prompt line under its key line; none for Esc.
std::optional<std::string> ask(Client& client, int prompt_kind, int key_line, int width) {
  KeyLineGuard line(client, key_line);
  client.prompt.kind = prompt_kind;
  char answer[16] = {};
  if (ASK_ON_PROMPT_LINE(client, std::span<char>(answer, sizeof answer), width) == 0) return std::nullopt;
  std::string text(answer);
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  // Upper case lets the callers test for Y, N, L and the weekday names in one form; the cast keeps
  // toupper defined for characters above 127.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// An empty or non-numeric answer reads as 0, which the callers' lower bound of 1 turns away; the
// empty optional is kept for Esc.
std::optional<int> ask_number(Client& client, int prompt_kind, int key_line) {
  const auto text = ask(client, prompt_kind, key_line, 3);
  if (!text) return std::nullopt;
  return std::atoi(text->c_str());
}

// Each screen starts with no period, and draws the panel again at the end however it ends.
class RepeatScreen {
 public:
  RepeatScreen(Client& client, int topic) : client_(client), topic_(client, topic) {
    rule_of(client) = RepeatRule{};
    client.view.last_hook = nullptr;
  }
  // Runs after the screen's last change to the rule, so a refused answer ends with the panel
  // showing no period.
  ~RepeatScreen() { SHOW_REPEAT_PANEL(client_); }
  RepeatScreen(const RepeatScreen&) = delete;
  RepeatScreen& operator=(const RepeatScreen&) = delete;

  // A wrong answer: its message, no period.
  void refuse(const char* message) {
    rule_of(client_) = RepeatRule{};
    show(client_, message);
  }

 private:
  Client& client_;
  HelpTopicGuard topic_;
};

// Skip overrides the two day words: the defaults give 0 and 0, while {false, true, true} gives 1
// and 1.
void set_weekend_bytes(RepeatRule& rule, const WeekendWords& words) {
  rule.allow_saturday = static_cast<std::uint8_t>(!words.skip && words.saturdays);
  rule.allow_sunday = static_cast<std::uint8_t>(!words.skip && words.sundays);
}

// The entry the screens repeat, back in the edit buffer as it was stored (the list's previews have used it since).
void load_repeat_entry(Client& client) {
  EditBuffer& e = client.session.edit;
  e.item.record = client.day_view.repeat_entry;
  e.item.guests = client.day_view.repeat_guests;
  e.current_item = nullptr;
}

// The remote guests of the entry the screens repeat, from its stored list, for each copy's conflict test and
// its own list; the index goes with the screen, however it ends.
class RepeatedRemoteGuests {
 public:
  // Reads the record in the edit buffer, so the entry must be loaded there first. An offset of 0
  // means there is no list to validate.
  explicit RepeatedRemoteGuests(Session& session) : session_(session) {
    const ItemRecord& r = session.edit.item.record;
    if (r.remote_list_offset != 0) VALIDATE_REMOTE_GUESTS(session, r);
  }
  ~RepeatedRemoteGuests() { DISCARD_GUEST_INDEX(session_); }
  RepeatedRemoteGuests(const RepeatedRemoteGuests&) = delete;
  RepeatedRemoteGuests& operator=(const RepeatedRemoteGuests&) = delete;

 private:
  Session& session_;
};

// Drops whatever keys were still queued and leaves a single Esc (27) as the next one, so the menu
// closes as if the user had pressed it.
void leave_menu(Client& client) {
  ViewState& v = client.view;
  v.typed_ahead_count = v.typed_ahead_index = 0;
  v.typed_ahead[v.typed_ahead_count++] = 27;
}

// "Are you sure?": Esc and N cancel; any other answer makes the copies. The menu is left either way.
void confirm_and_create(Client& client, const WeekendWords& words) {
  const auto sure = ask(client, 12, 45, 1);
  if (sure && (sure->empty() || (*sure)[0] != 'N')) {
    set_weekend_bytes(rule_of(client), words);
    // Must come before the guest index, which is built from the reloaded record. It leaves the
    // rule alone, so the answers survive the reload.
    load_repeat_entry(client);
    RepeatedRemoteGuests remote(client.session);
    KeyLineGuard wait(client, kWaitLine);
    CREATE_REPEATS(client.session);
    // The rule has served: a later save of a single entry must not take the repeat mark from it.
    rule_of(client) = RepeatRule{};
    // With the flag down, LEAVE_REPEAT_PERIOD returns at once and does not take the repeat mark
    // off the entry.
    client.day_view.open_repeat_menu = false;
  } else {
    rule_of(client) = RepeatRule{};
  }
  leave_menu(client);
}

// The months and times questions of both month screens; false after a wrong answer or Esc.
bool ask_months(Client& client, RepeatScreen& screen, RepeatRule& rule) {
  const auto months = ask_number(client, 7, 42);
  if (!months) return false;
  if (*months < 1 || *months > 12) {
    screen.refuse(" Sorry, invalid month. ");
    return false;
  }
  const auto times = ask_number(client, 10, 43);
  if (!times) return false;
  // The limit is on the whole stretch: every 3 months 4 times is 12 and passes, 5 times is 15 and
  // is refused.
  const int span = *times * *months;
  if (*times < 1 || span > 12) {
    screen.refuse(" Sorry, valid input is 1 to 12 months ");
    return false;
  }
  rule.step = static_cast<std::uint16_t>(*months);
  rule.span = static_cast<std::uint16_t>(span);
  return true;
}


// A day-interval rule: the span is the interval times the copies; it is shown in the panel.
void set_day_rule(Client& client, int interval, int times) {
  RepeatRule& rule = rule_of(client);
  rule.kind = kRepeatEveryNDays;
  rule.value = static_cast<std::uint16_t>(interval);
  // An interval of 14 taken 5 times gives 70, and the panel divides back to 5. The callers' limits
  // keep the product at 700 * 26 = 18200 or less, which fits 16 bits.
  rule.span = static_cast<std::uint16_t>(interval * times);
  SHOW_REPEAT_PANEL(client);
}

// Row 0 lies one row and one column in from the box corner; rows 0 to 3 are used, which are screen
// rows 18 to 21.
void line(Client& client, int row, const std::string& text) {
  go_to(client, kPanelLeft + 1, kPanelTop + 1 + row);
  rt::WRITE_TEXT(client.rt, text.c_str());
}

const char* const kWeekdayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

}  // namespace

// Expects upper case and looks at the first three letters only. Each name takes four places in the
// list, so WEDNESDAY is found at 12 and gives 3, with Sunday as 0. A shorter answer takes the
// first match: T gives 2, Tuesday. 255 means no weekday.
int PARSE_WEEKDAY_NAME(std::string_view answer) {
  static constexpr std::string_view kDays = "SUN MON TUE WED THU FRI SAT";
  if (answer.empty()) return 255;
  const std::size_t at = kDays.find(answer.substr(0, 3));
  return at == std::string_view::npos ? 255 : static_cast<int>(at / 4);
}

void SHOW_REPEAT_PANEL(Client& client) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.panel;
  OPEN_POPUP_BOX(client, kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight, nullptr);
  client.rt.screen.attribute = client.colours.panel;
  const RepeatRule& rule = rule_of(client);
  const int value = rule.value.get(), step = rule.step.get() & 0xFF, span = rule.span.get();
  switch (rule.kind.get()) {
    case kRepeatEveryNDays:
      line(client, 0, " How often (days): " + std::to_string(value));
      // A value of 0 shows 0 times instead of dividing by zero; the step is guarded the same way
      // below.
      line(client, 1, " How many times:     " + std::to_string(value ? span / value : 0));
      break;
    case kRepeatMonthDay:
      line(client, 0, " Repeat on day:      " + std::to_string(value));
      line(client, 1, " How many times:     " + std::to_string(step ? span / step : 0));
      break;
    case kRepeatNthWeekday: {
      const int week = rule.week.get();
      line(client, 0, " Week of Month:      " + (week >= kLastWeek ? std::string("LAST") : std::to_string(week)));
      // The rule counts from Sunday as 0 but the names start with Monday: 0 becomes 6, Sunday, and
      // 1 becomes 0, Monday.
      line(client, 1, std::string(" Day of Week:        ") + kWeekdayNames[(value + 6) % 7]);
      line(client, 2, " How often (months): " + std::to_string(step));
      line(client, 3, " How many times:     " + std::to_string(step ? span / step : 0));
      break;
    }
    case kRepeatNone:
      line(client, 0, " No Period Selected  ");
      break;
    default:
      break;
  }
}

void ASK_DAILY_REPEAT(Client& client) {
  RepeatScreen screen(client, kDayTopic);
  const auto interval = ask_number(client, 8, 44);
  if (!interval) return;
  if (*interval < 1 || *interval > 100) return screen.refuse(" Day interval must be between 1 and 100 ");
  const auto times = ask_number(client, 11, 43);
  if (!times) return;
  if (*times < 1 || *times > 26) return screen.refuse(" Day interval must be between 1 and 26 ");
  set_day_rule(client, *interval, *times);
  WeekendWords words;
  const auto weekends = ask(client, 45, 43, 1);
  if (!weekends) {
    // The rule was already set for the panel before this question, so Esc has to clear it here.
    rule_of(client) = RepeatRule{};
    return;
  }
  // Only Y allows both weekend days; an empty answer or any other keeps the default of skipping
  // them.
  if (!weekends->empty() && (*weekends)[0] == 'Y') words = {false, true, true};
  confirm_and_create(client, words);
}

void ASK_WEEKLY_REPEAT(Client& client) {
  RepeatScreen screen(client, kDayTopic);
  const auto weeks = ask_number(client, 37, 44);
  if (!weeks) return;
  // The rule counts in days, so 2 weeks become 14; the upper limit of 700 is 100 weeks.
  const int interval = *weeks * 7;
  if (interval < 1 || interval > 700) return screen.refuse(" Day interval must be between 1 and 100 ");
  const auto times = ask_number(client, 11, 43);
  if (!times) return;
  if (*times < 1 || *times > 26) return screen.refuse(" Day interval must be between 1 and 26 ");
  set_day_rule(client, interval, *times);
  // Steps of whole weeks stay on the entry's own weekday, so both weekend days are allowed.
  confirm_and_create(client, WeekendWords{false, true, true});
}

void ASK_MONTHLY_WEEKDAY_REPEAT(Client& client) {
  RepeatScreen screen(client, kMonthTopic);
  const auto week_text = ask(client, 6, 40, 1);
  if (!week_text) return;
  const char first = week_text->empty() ? 0 : (*week_text)[0];
  // L gives 6 and a digit its own value; an empty answer or another letter gives 0, which the next
  // check refuses.
  const int week = first == 'L' ? kLastWeek : std::isdigit(static_cast<unsigned char>(first)) ? first - '0' : 0;
  if (week < 1 || week > kLastWeek) return screen.refuse(" Valid input is 1, 2, .., 4 or L for last ");
  const auto day_text = ask(client, 9, 41, 3);
  if (!day_text) return;
  const int weekday = PARSE_WEEKDAY_NAME(*day_text);
  if (weekday == 255) return screen.refuse(" Invalid day ");
  // Built apart from the shared rule, which stays at no period until the months and times are
  // accepted; Esc on the way leaves nothing half set.
  RepeatRule rule{};
  rule.kind = kRepeatNthWeekday;
  rule.value = static_cast<std::uint16_t>(weekday);
  rule.week = static_cast<std::uint16_t>(week);
  if (!ask_months(client, screen, rule)) return;
  rule_of(client) = rule;
  SHOW_REPEAT_PANEL(client);
  confirm_and_create(client, WeekendWords{});
}

void ASK_MONTHLY_DAY_REPEAT(Client& client) {
  RepeatScreen screen(client, kMonthTopic);
  const auto day = ask_number(client, 38, 40);
  // A day outside 1 to 31 ends the screen with no period and no message.
  if (!day || *day < 1 || *day > 31) return;
  RepeatRule rule{};
  rule.kind = kRepeatMonthDay;
  rule.value = static_cast<std::uint16_t>(*day);
  if (!ask_months(client, screen, rule)) return;
  // Day 15 every 2 months, 3 times, arrives here as value 15, step 2 and span 6.
  rule_of(client) = rule;
  SHOW_REPEAT_PANEL(client);
  confirm_and_create(client, WeekendWords{});
}

void COPY_TO_SPECIFIC_DAY(Client& client) {
  Session& session = client.session;
  EditBuffer& e = session.edit;
  // Kept so that the selected date and the calendar can be put back at the end, whether or not a
  // copy was saved.
  const DosDate current = session.client.selected_date;
  load_repeat_entry(client);
  CLEAR_USER_SET(e.info_guests);
  DosDate date = current;
  if (PROMPT_FOR_DATE(client, date) != 0) {
    ItemRecord& r = e.item.record;
    // All three dates move together, so the copy lies on the chosen day alone.
    r.date = r.first_date = r.second_date = date;
    // A serial already there is kept, so the copy shares it with the entry it came from; only 0 is
    // replaced.
    if (r.serial.get() == 0) r.serial = NEXT_ITEM_SERIAL(session, session.client.current_user);
    r.flags &= static_cast<std::uint16_t>(~kItemDeleted);
    r.flags2 |= kItem2Series | kItem2LastOfSeries;
    e.repeat = RepeatRule{};
    // Has to live until the save is done, since the save uses the guest index that its destructor
    // discards.
    RepeatedRemoteGuests remote(session);
    // When the save reports false the flag stays up, and LEAVE_REPEAT_PERIOD still does its work.
    if (SAVE_EDITED_ENTRY(client, false)) client.day_view.open_repeat_menu = false;
  }
  // Undoes the copy's date, serial and flags in the buffer, which then holds the source entry
  // again.
  load_repeat_entry(client);
  session.client.selected_date = current;
  DRAW_MONTH_CALENDAR(client, current);
  leave_menu(client);
}

void LEAVE_REPEAT_PERIOD(Client& client) {
  if (!client.day_view.open_repeat_menu) return;
  client.day_view.open_repeat_menu = false;
  // The repeat mark is tested and cleared on the entry as day_view holds it, not on what a screen
  // last left in the buffer.
  load_repeat_entry(client);
  ItemRecord& r = client.session.edit.item.record;
  if (!(r.flags2 & kItem2RepeatCopy)) return;
  r.flags2 &= static_cast<std::uint16_t>(~kItem2RepeatCopy);
  // Called after the bit is cleared, as it gets only the session and finds the changed record
  // there.
  REWRITE_SERIES_MARKS(client.session);
}

}  // namespace mrv::dos::ui

/*
 * Collects a time or duration key by key, turns the text into hour and minute, and repeats until
 * the result is acceptable. READ_TIME_TEXT filters the keys and passes the finished text to
 * reading, which makes no check of its range; EDIT_TIME_TEXT adds that check and the change to the
 * 24-hour clock. A caller that uses READ_TIME_TEXT directly must therefore place the cursor and
 * test the ranges itself.
 */
#include "dos/mrv/entry/time_text.h"

#include <cctype>
#include <string>

#include "dos/mrv/dayview/clock_time.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/text_format.h"

namespace mrv::dos::ui {
namespace {

constexpr std::size_t kMostCharacters = 6, kMostMinuteDigits = 2;
constexpr std::uint16_t kF1 = 0x3B00;
constexpr std::uint8_t kBackspace = 8, kEnter = 13, kEsc = 27, kCtrlC = 3;
constexpr int kTimeWidth = 8, kDurationWidth = 6;
constexpr int kFirstMorningHour = 7, kNoon = 12, kDayEnd = 24;

bool is_separator(char c) { return c == ':' || c == '.'; }

// The text typed so far and where it shows.
struct TypedText {
  Client& client;
  int column, row;
  std::string text;

  // Writes just behind the text held so far, so add echoes before it appends and remove_last
  // shortens the text before it blanks.
  void echo(const std::string& s) {
    go_to(client, column + static_cast<int>(text.size()), row);
    rt::WRITE_TEXT(client.rt, s.c_str());
  }
  void add(char c) {
    echo(std::string(1, c));
    text += c;
  }
  // A separator left at the end goes with the character after it: "9:30" becomes "9:3", then "9".
  // The text must not be empty, which READ_TIME_TEXT checks before the call.
  void remove_last() {
    const std::size_t n = text.size() >= 2 && is_separator(text[text.size() - 2]) ? 2 : 1;
    text.resize(text.size() - n);
    echo(std::string(n, ' '));
  }
  std::size_t minute_digits() const {
    const std::size_t sep = text.find_first_of(":.");
    return sep == std::string::npos ? 0 : text.size() - sep - 1;
  }
  bool has_separator() const { return text.find_first_of(":.") != std::string::npos; }
};

// Whether the character may stand next in the text.
bool takes(const TypedText& t, char c) {
  if (t.text.size() >= kMostCharacters) return false;
  // Without a separator digits are bounded only by the six-character limit; behind one, two places
  // are open, and a space typed there uses one up.
  if (std::isdigit(static_cast<unsigned char>(c))) return t.minute_digits() < kMostMinuteDigits || !t.has_separator();
  if (c == ' ') return true;
  return is_separator(c) && !t.has_separator();
}

std::string digits_of(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  return digits;
}

// Skips whatever is not a digit and gives 0 for a text without digits; six characters at most keep
// the sum well inside an int.
int number_of(const std::string& text) {
  int n = 0;
  for (char c : digits_of(text)) n = n * 10 + (c - '0');
  return n;
}

bool now_is_later_than(Client& client, int hour, int minute) {
  READ_NOW(client);
  const int now = client.run.time_of_day.hours * 60 + client.run.time_of_day.minutes;
  return now > hour * 60 + minute;
}

// The text read as a time.
TypedTime reading(Client& client, const std::string& text, TimeKind kind, char letter) {
  TypedTime t;
  const std::size_t sep = text.find_first_of(":.");
  if (sep != std::string::npos) {
    t.hour = number_of(text.substr(0, sep));
    const std::string minutes = digits_of(text.substr(sep + 1));
    t.minute = number_of(minutes);
    // A single minute digit names a quarter: 1, 3 and 4 for 15, 30 and 45.
    if (minutes == "1") t.minute = 15;
    if (minutes == "3") t.minute = 30;
    if (minutes == "4") t.minute = 45;
  } else if (kind == TimeKind::kDuration) {
    // A plain 90 becomes 1:30.
    const int n = number_of(text);
    t.hour = n / 60;
    t.minute = n % 60;
  } else {
    t.hour = number_of(text) % 100;
  }
  if (kind == TimeKind::kDuration) return t;
  if (client.run.hours24) {
    t.morning = t.hour < kNoon;
  } else if (letter) {
    t.morning = letter == 'A';
  } else {
    // The guess when no A or P was typed. With today selected and the clock at 10:00, a typed 9:30
    // compares 600 with 570 minutes and turns to the afternoon half; on another date it stays in
    // the morning.
    t.morning = t.hour >= kFirstMorningHour && t.hour < kNoon;
    if (t.morning && client.session.client.selected_date == client_today(client) &&
        now_is_later_than(client, t.hour, t.minute))
      t.morning = false;
  }
  return t;
}

bool refused(const Client& client, const TypedTime& t, TimeKind kind) {
  if (t.minute > 59) return true;
  // The limit is on the hour alone, so 779 minutes (12:59) pass and 780 (13:00) do not.
  if (kind == TimeKind::kDuration) return t.hour > kNoon;
  if (client.run.hours24) return t.hour > kDayEnd || (t.hour == kDayEnd && t.minute != 0);
  // Enter on an empty field reads as hour 0 and is turned down here, while the 24-hour clock takes
  // it as 0:00.
  return t.hour == 0 || t.hour > kNoon;
}

}  // namespace

int READ_TIME_TEXT(Client& client, TimeKind kind, TypedTime& typed) {
  // The cursor's place on entry is the field's start, and every echo is counted from it.
  TypedText t{client, client.rt.screen.column, client.rt.screen.row, {}};
  const bool letters = kind == TimeKind::kTimeOfDay && !client.run.hours24;
  char letter = 0;
  for (;;) {
    const std::uint16_t key = READ_KEY_WHEN_IDLE(client);
    const char c = static_cast<char>(key & 0xFF);
    // F1 has a zero low byte, so the whole key word is compared before the character is looked at.
    if (key == kF1) {
      SHOW_HELP_PAGE(client);
      continue;
    }
    if (c == kEsc || c == kCtrlC) return -1;
    if (c == kBackspace) {
      if (!t.text.empty()) t.remove_last();
      continue;
    }
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A or P ends the reading at once, without Enter.
    if (letters && (upper == 'A' || upper == 'P')) {
      letter = upper;
      t.echo(upper == 'A' ? " AM" : " PM");
      break;
    }
    if (c == kEnter) {
      if (letters) {
        READ_NOW(client);
        t.echo(client.run.time_of_day.hours < kNoon ? " AM" : " PM");
      }
      break;
    }
    if (takes(t, c)) t.add(c);
  }
  typed = reading(client, t.text, kind, letter);
  return 1;
}

int EDIT_TIME_TEXT(Client& client, int column, int row, TimeKind kind, HourMinute& time) {
  const int width = kind == TimeKind::kDuration ? kDurationWidth : kTimeWidth;
  for (;;) {
    go_to(client, column, row);
    rt::REPEAT_CHAR_RIGHT(client.rt, ' ', width);
    go_to(client, column, row);
    TypedTime typed;
    // Esc returns before time is written, so the caller's value stays as it was.
    if (READ_TIME_TEXT(client, kind, typed) < 0) return 0;
    // The check comes before the conversion because its limits apply to the hour as typed, 1 to 12
    // on the 12-hour clock.
    if (refused(client, typed, kind)) {
      SOUND_TWO_TONE(client);
      continue;
    }
    time = make_hour_minute(typed.hour, typed.minute);
    if (kind == TimeKind::kTimeOfDay && !client.run.hours24) time = TO_24_HOUR(time, typed.morning);
    return 1;
  }
}

void SHOW_TIME_FIELD(Client& client, int column, int row, HourMinute time) {
  go_to(client, column, row);
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', kTimeWidth);
  go_to(client, column, row);
  WRITE_CLOCK_TIME(client, time);
}

}  // namespace mrv::dos::ui

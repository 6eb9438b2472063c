/*
 * Gives the views one way to read keys, draw their shared parts and leave for another screen.
 * READ_VIEW_KEY delivers whole key words, which scan_of and char_of take apart. The drawing
 * helpers go through write_at, and those that write to the screen's frame or the mark line hold an
 * OutputKeeper around it. A view that ends with a booking first passes REFUSE_GUEST_BOOKING, then
 * leaves its item in the day view's state with SET_PENDING_APPOINTMENT or SET_PENDING_MODIFY;
 * TYPE_VIEW_LETTER then queues the keys that take the main menu there.
 */
#include "dos/mrv/views/view_parts.h"

#include "dos/mrv/dayview/day_view.h"
#include "store/dates/day_number.h"
#include "store/directory/name_walk.h"
#include <cstring>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/ui/calendar/date_keys.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/kept_value.h"
#include "store/books/day_queries.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/users/access_rights.h"
#include "store/users/activity_file.h"
#include "store/users/namestr_file.h"

namespace mrv::dos::ui {
namespace {

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr int kTitleColumn = 12, kTitleEnd = 47, kMarkBoxCells = 29;
constexpr std::uint16_t kWeekBackKey = 0x0448, kWeekOnKey = 0x0450;  // as the hot keys give them
constexpr std::uint16_t kF1Key = 0x3B00;
// Vacation is not in this mask: a day flagged as vacation shows its label when one of these flags
// is set with it.
constexpr std::uint16_t kShownMarks = kMarkDayMark | kMarkSpecialDay | kMarkMultiDay;

// Replaces whatever was still queued and starts reading from the first key again, so a letter
// never lands behind leftovers.
void type_ahead(Client& client, std::initializer_list<std::uint16_t> keys) {
  ViewState& v = client.view;
  v.typed_ahead.fill(0);
  v.typed_ahead_count = v.typed_ahead_index = 0;
  for (std::uint16_t k : keys) v.typed_ahead[v.typed_ahead_count++] = k;
}

}  // namespace

// For example 0x4B00 and the grey 0x4BE0 both give 0x4B, while 0x1C0D (Enter) gives 0 because its
// low byte is a character.
int scan_of(std::uint16_t key) {
  const std::uint8_t low = key & 0xFF;
  return low == 0 || low == 0xE0 ? key >> 8 : 0;
}

std::uint8_t char_of(std::uint16_t key) {
  const std::uint8_t low = key & 0xFF;
  return low == 0xE0 ? 0 : low;
}

std::uint16_t READ_VIEW_KEY(Client& client) {
  rt::HIDE_CURSOR(client.rt);
  // The views cover the main screen: its clock is not drawn over them while they wait.
  const KeptValue<bool> duties(client.run.idle_duties, false);
  for (;;) {
    std::uint16_t key = 0;
    // A key put back is taken before any polling, so it comes ahead of hot keys and new
    // keystrokes.
    if (client.input.look_ahead != 0) {
      key = TAKE_CLIENT_KEY(client);
    } else {
      while (!IS_CLIENT_KEY_WAITING(client) && rt::pending_hot_key(client.rt) == 0) IDLE_UNTIL_KEY(client);
      // Ctrl-Up and Ctrl-Down are the client's hot keys: they come as the week keys.
      if (const std::uint16_t hot = rt::take_pending_hot_key(client.rt)) {
        const std::uint16_t week = translate_hot_key(hot);
        // Shifted into the high byte with a zero low byte, so that scan_of gives back kCtrlUp or
        // kCtrlDown like any other key.
        if (week == kWeekBackKey) return view_keys::kCtrlUp << 8;
        if (week == kWeekOnKey) return view_keys::kCtrlDown << 8;
        // Other hot keys are consumed here and do nothing in a view.
        continue;
      }
      key = READ_CLIENT_KEY(client);
    }
    // F1: the page of the view's help topic over the view, which then waits on.
    if (key == kF1Key) {
      SHOW_HELP_PAGE(client);
      continue;
    }
    return key;
  }
}

void write_at(Client& client, int column, int row, std::uint8_t attribute, const std::string& text) {
  go_to(client, column, row);
  client.rt.screen.attribute = attribute;
  rt::WRITE_TEXT(client.rt, text.c_str());
}

void SHOW_VIEW_TITLE(Client& client, const char* title) {
  OutputKeeper keep(client);
  write_at(client, kTitleColumn, 0, client.colours.menu_hot, title);
  // A title of 21 characters ends at column 32, so the filler takes the 15 cells 33 to 47; from 36
  // characters on there is no filler.
  const int after = kTitleColumn + static_cast<int>(std::strlen(title));
  client.rt.screen.attribute = client.colours.background;
  if (after <= kTitleEnd) rt::REPEAT_CHAR_RIGHT(client.rt, 223, kTitleEnd - after + 1);
}

void CLEAR_VIEW_WINDOW(Client& client) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.background;
  rt::CLEAR_SCREEN_WINDOW(client.rt, 1, 1, 78, 23);
}

std::string SHOW_DATE_TEXT(const Client& client, const DosDate& date, bool with_day) {
  const std::string month = date.month >= 1 && date.month <= 12 ? kMonthNames[date.month - 1] : "";
  const std::string year = std::to_string(date.year.get()), day = std::to_string(date.day);
  const bool day_first = (client.run.date_options & kUserOptionDayFirst) != 0;
  // 10 March 2025 gives "10 March, 2025" or "March 10, 2025"; without the day it is "March, 2025"
  // or "March 2025". A month outside 1 to 12 leaves the name empty instead of indexing past the
  // table.
  if (with_day) return day_first ? day + " " + month + ", " + year : month + " " + day + ", " + year;
  return day_first ? month + ", " + year : month + " " + year;
}

// The second modulo brings negative numbers into range: -1 becomes 6, Saturday, and 7 becomes 0,
// Sunday.
const char* weekday_name(int weekday) { return kWeekdays[((weekday % 7) + 7) % 7]; }

std::string day_mark_text(std::uint16_t flags, const std::uint8_t (&title)[20], std::size_t cells) {
  if ((flags & kShownMarks) == 0) return {};
  const char* label = (flags & kMarkVacation)     ? "Vacation:"
                      : (flags & kMarkSpecialDay) ? "Special day:"
                      : (flags & kMarkMultiDay)   ? "Multiday:"
                                                  : "Holiday:";
  const char* name = reinterpret_cast<const char*>(title);
  // A title may fill all 20 bytes without a terminating zero, so its length is bounded by the
  // array.
  std::string text = std::string(label) + " " + std::string(name, strnlen(name, sizeof title));
  if (text.size() > cells) text.resize(cells);
  return text;
}

void SHOW_DAY_MARK_LINE(Client& client, std::uint16_t flags, const std::uint8_t (&title)[20], int row, int column,
                        bool box) {
  const std::string text = day_mark_text(flags, title, kMarkBoxCells);
  // Without a mark nothing is written, not even blanks: an older mark line at this place stays
  // until the caller clears it.
  if (text.empty()) return;
  OutputKeeper keep(client);
  if (box) {
    write_at(client, column, row, client.colours.panel, "\xC0" + std::string(kMarkBoxCells, ' ') + "\xD9");
    ++column;
  }
  write_at(client, column, row, client.colours.holiday, text);
}

DayMark read_day_mark(Client& client, int user, const DosDate& date) {
  DayMark mark;
  // A user or date out of range yields an empty mark; the date check also keeps day - 1 a valid
  // row index below.
  if (user < 1 || user > kLastUserNumber || !IS_VALID_DATE(client.session.range, date)) return mark;
  LOAD_MONTH_DAY_TITLES(client.session, user, date);
  const MonthTitleRow& row = client.session.day_list.month_titles[static_cast<std::size_t>(date.day - 1)];
  mark.flags = row.flags.get();
  std::memcpy(mark.title, row.title, sizeof mark.title);
  return mark;
}

DosDate first_installed_day(const Client& client) { return client.session.range.start; }

bool KEEP_DATE_IN_RANGE(Client& client, DosDate& date) {
  const DosDate first = first_installed_day(client), last = last_installed_day(client.session);
  if (COMPARE_DATES(date, CompareMode::kBefore, first)) date = first;
  else if (COMPARE_DATES(date, CompareMode::kAfter, last)) date = last;
  else return false;
  SHOW_DATE_RANGE_LIMIT(client);
  return true;
}

HourMinute READ_CLOCK(Client& client) {
  READ_NOW(client);
  return make_hour_minute(client.run.time_of_day.hours, client.run.time_of_day.minutes);
}

void SET_PENDING_APPOINTMENT(Client& client, const DosDate& date, HourMinute start, int quarters,
                             const UserSet& guests) {
  Session& session = client.session;
  session.client.selected_date = date;
  DayViewState& view = client.day_view;
  ItemRecord& r = view.preset_entry;
  r = ItemRecord{};
  r.owner = static_cast<std::uint16_t>(session.client.current_user);
  r.date = r.first_date = r.second_date = date;
  r.start_hour = static_cast<std::uint8_t>(start >> 8);
  r.start_minute = static_cast<std::uint8_t>(start & 0xFF);
  // Durations count quarter hours and are at least one: an empty length still makes a 15-minute
  // entry.
  r.duration = static_cast<std::uint16_t>(quarters < 1 ? 1 : quarters);
  view.preset_guests = guests;
  // The current user always takes part in his own appointment, even when the guests passed in
  // leave him out.
  TEST_AND_SET_BIT(view.preset_guests, session.client.current_user);
  view.create_preset = true;
  session.day_list.stale = true;
}

void SET_PENDING_MODIFY(Client& client, const ItemRecord& entry) {
  client.session.client.selected_date = entry.date;
  client.session.edit.item.record = entry;
  client.day_view.found_entry = entry;
  client.day_view.found_request = FoundRequest::kModify;
  client.day_view.edit_preset = true;
  client.session.day_list.stale = true;
}

// Compares capitals only, so the caller must have folded the key. M is queued as N, and an unknown
// key leaves the queue as it was.
bool TYPE_VIEW_LETTER(Client& client, int key) {
  switch (key) {
    case 'A': type_ahead(client, {'A', 'C'}); return true;
    case 'T': type_ahead(client, {'T'}); return true;
    case 'M': type_ahead(client, {'N'}); return true;
    default: return false;
  }
}

// A user in his own book is never refused. A guest passes only when the installation's option does
// not bar guests and the owner granted him the create and modify right; call this before setting a
// pending item.
bool REFUSE_GUEST_BOOKING(Client& client) {
  const ClientState& c = client.session.client;
  if (!c.guest_access) return false;
  if (!(client.session.directory.settings.options_a & kOptionGuestsCreateNothing) && (c.guest_rights & kRightCreateModify))
    return false;
  SHOW_GUEST_NOT_ALLOWED(client);
  return true;
}

}  // namespace mrv::dos::ui

/*
 * Shows one day of the current user's book as two columns of half-hour rows above a quarter-hour
 * bar, and handles keys until one leaves the view. DailyView::run has draw_day load and paint the
 * day, waits in follow_clock_until_key, then moves the cursor, changes the date or returns a key
 * code to the caller. Positions are quarters counted from the first shown hour, two to a row. The
 * date is a reference into the session, so a change outlasts the view.
 */
#include "dos/mrv/views/daily_view.h"

#include "dos/mrv/dayview/day_view.h"
#include "store/dates/day_number.h"
#include "store/directory/name_walk.h"
#include <algorithm>
#include <array>
#include <vector>

#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/views/view_parts.h"
#include "dos/runtime/screen/markup.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/help/help_file.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "store/answers/status_codes.h"
#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/books/book_reader.h"
#include "store/books/busy_map.h"
#include "store/books/day_queries.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/users/name_lookup.h"
#include "store/users/namestr_file.h"

namespace mrv::dos::ui {
namespace {

using namespace view_keys;

constexpr const char* kTitle = " Personal DAILY View ";
constexpr const char* kDenied = "!Vantix Denied";
constexpr int kHelpTopic = 200, kKeyLine = 39, kMoreKeyLine = 38, kRangeKeyLine = 63;
constexpr int kBarRow = 21, kBarColumn = 14, kScaleRow = 19, kScaleColumn = 16, kPartLength = 25;
constexpr int kLeftColumn = 5, kRightColumn = 42;

// Slots outside the day count as free, so the bar can ask for quarters past midnight without
// reading beyond the map.
bool busy_slot(const SlotMap& map, int slot) {
  return slot >= 0 && slot < kSlotsPerDay && TEST_BIT(map.bits, slot) != 0;
}

std::string two_digits(int n, char lead) {
  return {n < 10 ? lead : static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// In the 12-hour form 13 becomes 1, while 12 and 0 stay as they are.
int shown_hour(const Client& client, int hour) {
  if (!client.run.hours24 && hour > 12) return hour - 12;
  return hour;
}

// The help file's text block at the place, a line a row, its colours the legend's.
void write_text_block(Client& client, int n, int column, int row) {
  rt::AttributePalette palette{};
  palette.fill(client.colours.list_normal);
  palette[1] = client.colours.menu_hot;
  write_help_text_block(client, n, column, row, palette, client.colours.list_normal);
}

std::uint16_t cell_at(Client& client, int column, int row) {
  const rt::ScreenState& s = client.rt.screen;
  // A text cell takes two bytes, the character in the low one: with 160 bytes a row, column 11 of
  // row 4 is at 640 + 22 = 662.
  return rt::READ_SCREEN_CELL(client.rt, static_cast<std::uint32_t>(row * s.row_bytes + column * 2));
}

// A text part over the whole of its row, so that no earlier item's text shows behind it.
std::string padded(std::string text) {
  text.resize(kPartLength, ' ');
  return text;
}

// An item ready for drawing. With 8 as the first shown hour, 9:30 starts at 6 and 7:30 at -2.
struct ShownItem {
  ItemRecord record;
  int start = 0;     // quarters from the first shown hour (negative: before it)
  int duration = 0;  // quarters
  std::string text;
};

class DailyView {
 public:
  explicit DailyView(Client& client)
      : client_(client), date_(client.session.client.selected_date), first_(first_shown_hour(client)) {}
  std::uint16_t run();

 private:
  void draw_day();
  void load_items();
  void draw_items();
  void draw_item(const ShownItem& item, std::array<bool, kDailyRows>& taken);
  void paint_row(int row, std::uint8_t attribute);
  std::uint8_t zebra(int row) const;
  void show_cursor(bool on);
  void cursor_from_clock();
  bool follow_clock_until_key();
  bool typed_digit(int digit);
  const ShownItem* item_at_cursor() const;
  std::uint16_t mark_range();
  bool refuse_booking();
  std::uint16_t book(int start_quarter, int quarters);

  Client& client_;
  DosDate& date_;
  int first_;
  // The mark on the screen has to be hidden with the value it was shown with, so changes go
  // between show_cursor(false) and show_cursor(true).
  int cursor_ = 0;
  // Once set, it stays set while the view is open and stops the clock from moving the cursor
  // during waits.
  bool moved_ = false;
  // A typed digit that may still become the first half of a two-digit hour; 0 when there is none.
  int pending_digit_ = 0;
  SlotMap busy_{};
  std::vector<ShownItem> items_;
};

std::uint8_t DailyView::zebra(int row) const {
  return row % 2 == 0 ? client_.colours.list_normal : client_.colours.menu_item;
}

void DailyView::paint_row(int row, std::uint8_t attribute) {
  // Columns 12 and 49 lie seven past the row's place, so the cursor bar leaves the hour, the
  // minutes and the line mark untouched.
  const bool left = row < 12;
  go_to(client_, left ? 12 : 49, left ? row + 4 : row - 8);
  client_.rt.screen.attribute = attribute;
  rt::PAINT_ATTRIBUTE_RIGHT(client_.rt, left ? 26 : 27);
}

void DailyView::load_items() {
  Session& session = client_.session;
  items_.clear();
  const int user = session.client.current_user;
  KeptValue<int> kind(session.client.item_kind, kAppointments);
  session.day_list.single_day_load = true;  // the date alone, not the list's look-ahead
  LOAD_CURRENT_DAY_LIST(session, date_);
  // A resource's day shows who holds each booking instead of its text. The range check comes
  // first, so the flags are looked up only for a user number.
  const bool resource = user >= 1 && user <= kLastUserNumber && (name_entry_flags(session, user) & kUserResource);
  // Private text is hidden from a guest and also when the day is shown as another user's.
  const bool hide_private = session.client.guest_access || client_.day_view.other_users_day;
  DayList& list = session.day_list.current;
  for (int i = 0; i < list.size(); ++i) {
    ItemRecord& r = list[i];
    if (r.is_deleted() || !(r.date == date_)) continue;
    if ((r.flags & (kItemDeclined | kItemNotice | kItemDayMark)) || (r.flags2 & kItem2Fyi)) continue;
    if (GET_ITEM_STATUS_PARTS(session, r).answer_kind == kAnswerInformation) continue;
    ShownItem item;
    item.record = r;
    item.start = (r.start_hour - first_) * 4 + r.start_minute / 15;
    item.duration = r.duration;
    if (resource) {
      item.text = GET_NUMBER_NAME(session, r.owner);
    } else {
      // Fifty characters are what the two 25-character parts can show.
      const EntryText seen = GET_ENTRY_TEXT(session, session.client.logon_user, r, r.owner, 2 * kPartLength);
      item.text = !seen.allowed || (hide_private && is_private_text(seen.text)) ? kDenied : seen.text;
    }
    items_.push_back(item);
  }
  // The shared list now holds a single day's load, so it is marked for loading again.
  session.day_list.stale = true;
}

// Draws from the half-hour of the start to that of the end: start 4 and duration 4 give rows 2 to
// 4. Row 4 only closes the item and is not marked as taken, so another item can start there
// without a conflict.
void DailyView::draw_item(const ShownItem& item, std::array<bool, kDailyRows>& taken) {
  // Plain division rounds toward zero and would put a start of -1 in row 0; this gives row -1.
  const auto floor_half = [](int q) { return q >= 0 ? q / 2 : -((1 - q) / 2); };
  const int first_row = floor_half(item.start), last_row = floor_half(item.start + item.duration);
  const auto [first_part, second_part] = split_daily_text(item.text);
  const std::uint8_t colour = client_.colours.busy_day;
  bool second_shown = false;
  for (int row = first_row; row <= last_row; ++row) {
    const int k = row - first_row;
    // Rows outside the view are skipped but still counted in k, so an item that began earlier gets
    // no start mark in row 0.
    if (row < 0 || row >= kDailyRows) continue;
    const DailyRowPlace p = daily_row_place(row);
    const std::uint8_t ground = zebra(row);
    const bool occupies = 2 * k < item.duration;
    const bool conflict = occupies && taken[static_cast<std::size_t>(row)];
    if (occupies) taken[static_cast<std::size_t>(row)] = true;
    go_to(client_, p.column, p.row);
    if (k == 0) {
      client_.rt.screen.attribute = colour;
      rt::PAINT_ATTRIBUTE_RIGHT(client_.rt, 3);
      write_at(client_, p.column + 3, p.row, colour, two_digits(item.record.start_minute, '0'));
      // The character already there decides the mark: over a 179, which an earlier item leaves on
      // rows it runs through, it becomes 180, else 191.
      const std::uint8_t on_screen = static_cast<std::uint8_t>(cell_at(client_, p.column + 6, p.row));
      write_at(client_, p.column + 6, p.row, ground, std::string(1, static_cast<char>(conflict ? 'C' : on_screen == 179 ? 180 : 191)));
      write_at(client_, p.column + 8, p.row, ground, padded(first_part));
      continue;
    }
    std::string text;
    // The second part is used up on the first visible row below the start; later rows carry only
    // the line.
    if (!second_shown) {
      text = second_part;
      second_shown = true;
    }
    if (row == last_row) {
      client_.rt.screen.attribute = colour;
      rt::PAINT_ATTRIBUTE_RIGHT(client_.rt, 6);
      write_at(client_, p.column + 6, p.row, ground, std::string(1, static_cast<char>(conflict ? 'C' : 217)));
    } else {
      write_at(client_, p.column + 6, p.row, ground, std::string(1, static_cast<char>(conflict ? 'C' : 179)));
    }
    if (!text.empty()) write_at(client_, p.column + 8, p.row, ground, padded(text));
  }
}

void DailyView::draw_items() {
  // Shared by the day's items in list order, so of two that overlap the later one gets the C.
  std::array<bool, kDailyRows> taken{};
  for (const ShownItem& item : items_) draw_item(item, taken);
}

void DailyView::cursor_from_clock() {
  const HourMinute now = READ_CLOCK(client_);
  // The hour is in the high byte and the minutes in the low one: 10:50 with 8 as the first hour
  // gives 2 * 4 + 3 = 11. Times outside the view go to its nearer end.
  cursor_ = std::clamp(((now >> 8) - first_) * 4 + (now & 0xFF) / 15, 0, kDailyQuarters - 1);
}

// Paints the stripes first, then the items over them, then the bar from the freshly read busy map.
// The cursor goes back to the clock's time but is not shown, so the caller must follow with
// show_cursor(true).
void DailyView::draw_day() {
  OutputKeeper keep(client_);
  Session& session = client_.session;
  const int user = session.client.current_user;
  cursor_from_clock();
  CLEAR_VIEW_WINDOW(client_);
  SHOW_DAILY_LEGEND(client_);
  for (int row = 0; row < kDailyRows; ++row) {
    const DailyRowPlace p = daily_row_place(row);
    go_to(client_, p.column, p.row);
    client_.rt.screen.attribute = zebra(row);
    rt::PAINT_ATTRIBUTE_RIGHT(client_.rt, row < 12 ? 33 : 34);
  }
  write_at(client_, 5, 2, client_.colours.menu_hot, weekday_name(GET_WEEKDAY(date_)));
  write_at(client_, 15, 2, client_.colours.menu_hot, " - " + SHOW_DATE_TEXT(client_, date_, true));
  load_items();
  draw_items();
  int tasks = 0;
  if (user >= 1 && user <= kLastUserNumber) {
    KeptValue<int> kind(session.client.item_kind, kTasks);
    tasks = READ_DAY_HEADER(session, user, date_);
  }
  if (tasks > 0) write_at(client_, 62, 3, client_.colours.menu_hot, " Tasks Due: " + std::to_string(tasks) + "  ");
  const DayMark mark = read_day_mark(client_, user, date_);
  SHOW_DAY_MARK_LINE(client_, mark.flags, mark.title, 16, 25, false);
  busy_ = user >= 1 && user <= kLastUserNumber ? GET_DAY_BUSY_MAP(session, user, date_, BusyMode::kBookOnly) : SlotMap{};
  // A start of 1 and an end of 0 make an empty range, so no quarter is marked.
  DRAW_QUARTER_HOUR_BAR(client_, busy_, 1, 0);
}

// The two scale cells are XORed, and a second XOR with the same mask restores them; an unpaired
// call would leave them wrong. The day row is not toggled back but repainted in its stripe colour.
void DailyView::show_cursor(bool on) {
  OutputKeeper keep(client_);
  const DisplayFlags& f = client_.display;
  const bool steady = client_.colours.blink == 0 || f.wide;
  const std::uint8_t mask = f.black_and_white ? 0x7F : steady ? 0x60 : 0x8F;
  for (int row : {20, 21}) {
    go_to(client_, 16 + cursor_, row);
    rt::XOR_SCREEN_BLOCK(client_.rt, 1, 1, mask);
  }
  const int row = cursor_ / 2;
  if (!on) {
    paint_row(row, zebra(row));
    return;
  }
  if (f.black_and_white) {
    const bool left = row < 12;
    go_to(client_, left ? 12 : 49, left ? row + 4 : row - 8);
    rt::XOR_SCREEN_BLOCK(client_.rt, left ? 26 : 27, 1, 0x7F);
    return;
  }
  paint_row(row, steady ? 0x1F : 0xF0);
}

// Waits for a key; while none comes and the user has not moved it, the cursor follows the clock. False when the
// key waiting was put back by another routine (nothing to wait for).
bool DailyView::follow_clock_until_key() {
  while (!IS_CLIENT_KEY_WAITING(client_)) {
    block_for_input(client_, 1000);
    // Looks for a key again after the wait, so that one just typed acts on the cursor the user
    // saw.
    if (moved_ || IS_CLIENT_KEY_WAITING(client_)) continue;
    const int before = cursor_;
    cursor_from_clock();
    if (cursor_ == before) continue;
    const int now = cursor_;
    // The old position is put back for the hiding, then the new one is set for the showing.
    cursor_ = before;
    show_cursor(false);
    cursor_ = now;
    show_cursor(true);
  }
  return true;
}

// Jumps to a typed hour. With 8 as the first hour, 1 means 13:00, quarter 20; another 1 joins it
// to 11 and moves to quarter 12. A 5 after the 1 would make 15, which is over 12, so it stands
// alone as 17:00 and becomes the pending digit.
bool DailyView::typed_digit(int digit) {
  const int joined = pending_digit_ * 10 + digit;
  int hour = pending_digit_ != 0 && joined <= 12 ? joined : digit;
  if (hour == 0 && pending_digit_ == 0) return false;
  pending_digit_ = hour == joined && pending_digit_ != 0 ? 0 : digit;
  if (hour < first_) hour += 12;
  cursor_ = std::clamp((hour - first_) * 4, 0, kDailyQuarters);
  moved_ = true;
  return true;
}

const ShownItem* DailyView::item_at_cursor() const {
  const ShownItem* found = nullptr;
  // The end counts as inside, so at 10:00 an item from 9:00 to 10:00 is found; where several
  // match, the last in the list wins.
  for (const ShownItem& item : items_)
    if (item.start <= cursor_ && cursor_ <= item.start + item.duration) found = &item;
  return found;
}

bool DailyView::refuse_booking() {
  if (client_.day_view.other_users_day) {
    SOUND_TWO_TONE(client_);
    return true;
  }
  return REFUSE_GUEST_BOOKING(client_);
}

// Leaves the appointment pending in the client and answers 'A', as the letter key does. With 8 as
// the first hour, quarter 5 is 480 + 75 = 555 minutes, or 9:15.
std::uint16_t DailyView::book(int start_quarter, int quarters) {
  const int minutes = first_ * 60 + start_quarter * 15;
  SET_PENDING_APPOINTMENT(client_, date_, make_hour_minute(minutes / 60, minutes % 60), quarters, UserSet{});
  return 'A';
}

// Range marking from the cursor: 0 when it ended without a booking.
std::uint16_t DailyView::mark_range() {
  KeyLineGuard line(client_, kRangeKeyLine);
  const int start = cursor_;
  int end = cursor_;
  for (;;) {
    DRAW_QUARTER_HOUR_BAR(client_, busy_, start, end);
    const std::uint16_t key = READ_VIEW_KEY(client_);
    const int scan = scan_of(key);
    const std::uint8_t ch = char_of(key);
    if (ch == 27 || scan == kF10) break;
    if (ch == kCtrlX) throw AbortToMenu{};
    // Both ends count: start 4 and end 6 book three quarters.
    if (scan == kIns) return book(start, end - start + 1);
    switch (scan) {
      case kUp: end -= 2; break;
      case kDown: end = std::min(end + 2, kDailyQuarters - 1); break;
      case kLeft: --end; break;
      case kRight: end = std::min(end + 1, kDailyQuarters - 1); break;
      default: SOUND_TWO_TONE(client_); break;
    }
    // Moving the end back past the start gives the range up without a booking.
    if (end < start) break;
  }
  DRAW_QUARTER_HOUR_BAR(client_, busy_, 1, 0);
  return 0;
}

std::uint16_t DailyView::run() {
  HelpTopicGuard help(client_, kHelpTopic);
  KeyLineGuard line(client_, kKeyLine);
  SHOW_VIEW_TITLE(client_, kTitle);
  KEEP_DATE_IN_RANGE(client_, date_);
  draw_day();
  show_cursor(true);
  for (;;) {
    // Digits join only when the second is already waiting by now; after a pause the next digit
    // starts a new hour.
    if (!IS_CLIENT_KEY_WAITING(client_)) pending_digit_ = 0;
    follow_clock_until_key();
    const std::uint16_t key = READ_VIEW_KEY(client_);
    const int scan = scan_of(key);
    const std::uint8_t ch = char_of(key);
    const DosDate before = date_;
    // Taken after the wait, because the clock may have moved the cursor meanwhile.
    const int old_cursor = cursor_;
    if (ch == 27 || scan == kF10) return 0x011B;
    if (scan == kF3) return 0x3D00;
    if (ch == kCtrlX) throw AbortToMenu{};
    const int letter = ch >= 'a' && ch <= 'z' ? ch - 0x20 : ch;
    // Either case is accepted, but the key goes back as it was typed.
    if (letter == 'A' || letter == 'T' || letter == 'M') return ch;
    bool redraw = false;
    if (ch >= '0' && ch <= '9') {
      typed_digit(ch - '0');
    } else if (ch == 13) {
      pending_digit_ = 0;
      if (!refuse_booking()) {
        if (const ShownItem* item = item_at_cursor()) {
          // On an existing item Enter prepares a change of it instead of a new quarter-hour
          // booking.
          SET_PENDING_MODIFY(client_, item->record);
          return 'A';
        }
        return book(cursor_, 1);
      }
    } else if (ch == '.') {
      pending_digit_ = 0;
      if (!refuse_booking()) {
        // Hidden before mark_range redraws the bar; hiding afterwards would XOR a cell that no
        // longer carries the mark.
        show_cursor(false);
        if (const std::uint16_t booked = mark_range()) return booked;
        show_cursor(true);
      }
    } else if (ch == kCtrlD) {
      PROMPT_FOR_DATE(client_, date_);
      // Forces a full redraw even when the prompt leaves the date as it was.
      redraw = true;
    } else {
      pending_digit_ = 0;
      switch (scan) {
        // Clearing the low bit lands on a half-hour: from 5, up goes to 2 and down to 6.
        case kUp: cursor_ = std::max(0, (cursor_ - 2) & ~1); moved_ = true; break;
        case kDown: cursor_ = (cursor_ + 2) & ~1; moved_ = true; break;
        case kLeft: --cursor_; moved_ = true; break;
        case kRight: ++cursor_; moved_ = true; break;
        case kPgUp: case kCtrlLeft: SUBTRACT_DAYS(date_, 1); break;
        case kPgDn: case kCtrlRight: ADD_DAYS(date_, 1); break;
        case kCtrlUp: SUBTRACT_DAYS(date_, 7); break;
        case kCtrlDown: ADD_DAYS(date_, 7); break;
        case kHome: READ_NOW(client_); date_ = client_today(client_); break;
        case kCtrlHome: PROMPT_FOR_DATE(client_, date_); redraw = true; break;
        case kF2: PAUSE_WITH_KEY_LINE(client_, kMoreKeyLine); break;
        case kIns:
          if (!refuse_booking()) return book(cursor_, 1);
          break;
        default: SOUND_TWO_TONE(client_); break;
      }
    }
    KEEP_DATE_IN_RANGE(client_, date_);
    if (redraw || !(before == date_)) {
      draw_day();
      show_cursor(true);
      continue;
    }
    // The keys above may push the cursor out of the view; it is limited here, and the old value is
    // restored first so that the mark is erased where it stands.
    const int wanted = std::clamp(cursor_, 0, kDailyQuarters - 1);
    cursor_ = old_cursor;
    show_cursor(false);
    cursor_ = wanted;
    show_cursor(true);
  }
}

}  // namespace

std::pair<std::string, std::string> split_daily_text(const std::string& text) {
  if (text.size() <= static_cast<std::size_t>(kPartLength)) return {text, {}};
  // Breaks at the last blank within the first 26 characters, so a word ending exactly at 25 stays
  // whole: "Lunch with Mary at the harbour" gives "Lunch with Mary at the" and " harbour". Without
  // a usable blank the cut falls at 25.
  std::size_t cut = text.find_last_of(' ', kPartLength);
  if (cut == std::string::npos || cut == 0) cut = kPartLength;
  return {text.substr(0, cut), text.substr(cut, kPartLength)};
}

DailyRowPlace daily_row_place(int row) {
  // Row 12 opens the right column beside row 0, both on screen row 4.
  return row < 12 ? DailyRowPlace{kLeftColumn, row + 4} : DailyRowPlace{kRightColumn, row - 8};
}

// Builds 53 characters: two for busy time before the shown hours, 49 quarters, two for busy time
// after them. With 8 as the first hour the quarters are slots 32 to 80.
std::string daily_bar_text(const SlotMap& busy, int first_hour, int range_start, int range_end) {
  const int first = first_hour * 4;
  bool before = false, after = false;
  for (int s = 0; s < first; ++s) before = before || busy_slot(busy, s);
  for (int s = first + 49; s < kSlotsPerDay; ++s) after = after || busy_slot(busy, s);
  std::string bar = before ? "\xDB\xDB" : "  ";
  for (int i = 0; i < 49; ++i) {
    const bool taken = busy_slot(busy, first + i);
    // The range mark stops at midnight, even when the view runs on past it.
    const bool past_midnight = first + i >= kSlotsPerDay;
    if (!past_midnight && range_start <= i && i <= range_end) bar += static_cast<char>(taken ? 8 : 4);
    else bar += static_cast<char>(taken ? 219 : ' ');
  }
  bar += after ? "\xDB\xDB" : "  ";
  return bar;
}

void SHOW_DAILY_LEGEND(Client& client) {
  OutputKeeper keep(client);
  const int first = first_shown_hour(client);
  write_text_block(client, client.run.time_separator == ':' ? 5 : 6, 3, 2);
  write_text_block(client, client.run.hours24 ? 7 : 8, 11, 17);
  write_at(client, kScaleColumn, kScaleRow, client.colours.weekday, hour_scale_text(client, ' '));
  write_text_block(client, 9, 11, 20);
  for (int i = 0; i < 6; ++i) {
    for (int half : {0, 1}) {
      // Each column has six hours, two rows apart: from 8 the left runs 8 to 13 and the right 14
      // to 19. Hours from 24 on get no label.
      const int hour = first + i + 6 * half;
      if (hour >= 24) continue;
      write_at(client, half ? kRightColumn : kLeftColumn, 4 + 2 * i, client.colours.list_normal,
               two_digits(shown_hour(client, hour), ' '));
    }
  }
}

void DRAW_QUARTER_HOUR_BAR(Client& client, const SlotMap& busy, int range_start, int range_end) {
  OutputKeeper keep(client);
  const std::string bar = daily_bar_text(busy, first_shown_hour(client), range_start, range_end);
  for (std::size_t i = 0; i < bar.size(); ++i) {
    // Skips the two leading characters, so quarter 0 falls on column 16, in line with the scale
    // and the cursor.
    const int quarter = static_cast<int>(i) - 2;
    const bool in_range = quarter >= 0 && quarter < 49 && range_start <= quarter && quarter <= range_end;
    write_at(client, kBarColumn + static_cast<int>(i), kBarRow, in_range ? client.colours.highlight : client.colours.list_normal,
             std::string(1, bar[i]));
  }
}

std::uint16_t SHOW_PERSONAL_DAILY_VIEW(Client& client) {
  DailyView view(client);
  return view.run();
}

}  // namespace mrv::dos::ui

/*
 * Draws busy time as bars of quarter-hour cells and lets the user move a time cursor over them to
 * book an appointment. The group form shows a week for the whole selection, the individual form
 * one day with a row per member. The loop in run() redraws everything, reads a key, handles the
 * shared keys and passes the rest to the current form, until a handler returns the key to leave
 * with. Both forms share the date, the cursor and the shown window, so the window must be refitted
 * after a cursor move and before the next draw. A booking is only prepared here: it is set as
 * pending and the graph is left.
 */
#include "dos/mrv/views/graph.h"

#include "dos/mrv/dayview/day_view.h"
#include "store/dates/day_number.h"
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/views/view_parts.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/directory/name_walk.h"
#include "store/schedule/avail_remote.h"
#include "store/schedule/conflicts.h"
#include "store/schedule/free_time.h"
#include "store/schedule/graph_rows.h"
#include "store/schedule/group_busy.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/groups.h"
#include "store/users/namestr_file.h"

namespace mrv::dos::ui {
namespace {

using namespace view_keys;

constexpr const char* kGroupTitle = " Group Appointment Graph ";
constexpr const char* kIndividualTitle = " Individual Daily Graph ";
constexpr const char* kResourceConflict = " Sorry, resource conflicts, review assigned resources. ";
constexpr int kHelpTopic = 5, kGroupKeyLine = 15, kMoreKeyLine = 54, kIndividualKeyLine = 55, kRangeKeyLine = 63;
// kCellsColumn must stay kBarColumn + 3, because graph_bar_text puts three cells before the first
// quarter hour. The time cursor and the range painting count from kCellsColumn, the bar itself is
// written from kBarColumn.
constexpr int kFirstRow = 4, kNameColumn = 3, kNameWidth = 18, kBarColumn = 22, kCellsColumn = 25, kEdgeRow = 12;
// kLastQuarter is 1425 minutes, the last cursor place of the day. kNameCellCount is three columns
// of kListRows names, and both lists start at screen row 15.
constexpr int kCachedMembers = 350, kNameCellCount = 27, kLastQuarter = 23 * 60 + 45, kListRows = 9;

// A slot outside the day counts as free, so no bit past the map is tested.
bool busy_slot(const SlotMap& map, int slot) {
  return slot >= 0 && slot < kSlotsPerDay && TEST_BIT(map.bits, slot) != 0;
}

// Hours 0 and 24 both give 12, in the 24-hour setting too. Hour 13 gives 1 on the 12-hour clock
// and stays 13 on the other.
int graph_hour_label(const Client& client, int hour) {
  if (hour % 24 == 0) return 12;
  if (!client.run.hours24 && hour > 12) return hour - 12;
  return hour;
}

// NEXT_MEMBER_LIST_CELL: the place of name cell n of the three columns of nine; false after the 27th.
bool NEXT_MEMBER_LIST_CELL(int n, int& column, int& row) {
  if (n >= kNameCellCount) return false;
  // Cell 10 is the second name of the second column: column 2 + 1 * 26 = 28, row 15 + 1 = 16.
  column = 2 + n / 9 * 26;
  row = 15 + n % 9;
  return true;
}

// One run of the graph. It holds references to the caller's selection and to the session's
// selected date, so the caller's set must outlive it, and a date or selection changed here stays
// changed after the graph closes.
class Graph {
 public:
  Graph(Client& client, UserSet& selection, bool from_views)
      : client_(client), session_(client.session), selection_(selection), from_views_(from_views),
        date_(client.session.client.selected_date), start_hour_(first_shown_hour(client)) {}
  std::uint16_t run();

 private:
  void cursor_from_clock();
  void fit_window() { start_hour_ = FIT_GRAPH_WINDOW(cursor_, start_hour_); }
  void members_changed();
  // The rows of the individual form: the local members, then the remote ones (positions from theirs on).
  std::size_t row_count() const { return members_.size() + remote_.size(); }
  // A position counts through members_ first and then remote_. Test it here before using it as an
  // index into members_, and call remote_id only when this is true.
  bool is_remote_row(std::size_t position) const { return position >= members_.size(); }
  std::uint32_t remote_id(std::size_t position) const { return remote_[position - members_.size()]; }
  std::string row_name(std::size_t position);
  BusySet busy_set() const;
  const SlotMap& member_map(std::size_t position);
  void BUILD_GROUP_WEEK_MAP();
  void draw();
  void DRAW_GRAPH_FRAME();
  void SHOW_GRAPH_HOURS();
  void SHOW_GRAPH_ROW_NAME(int row, const std::string& name, bool highlighted);
  void DRAW_BUSY_ROW(int row, const SlotMap& busy, bool with_range);
  void DRAW_TIME_CURSOR_COLUMN();
  void DRAW_SEVEN_BUSY_ROWS();
  void DRAW_MEMBER_DAY_ROWS();
  void show_member_names();
  void list_member_appointments();
  void list_published_items(std::uint32_t id);
  std::optional<std::uint16_t> group_key(std::uint16_t key);
  std::optional<std::uint16_t> individual_key(std::uint16_t key);
  std::optional<std::uint16_t> mark_range();
  std::optional<std::uint16_t> book(int start, int quarters);
  UserSet booking_guests() const;

  Client& client_;
  Session& session_;
  UserSet& selection_;
  // Decides which keys leave the graph and what a booking returns: A, T, M and F3 work as exits
  // only when this is set.
  bool from_views_;
  DosDate& date_;
  // The first hour of the shown window. The cursor column is computed from it, so it must be
  // fitted to cursor_ before drawing.
  int start_hour_;
  int cursor_ = 0;  // minutes of the day, on the quarter hour
  bool individual_ = false;
  bool hour_marks_ = false;
  // The end is exclusive, in minutes of the day, and may reach 1440. Empty means no range is being
  // marked.
  std::optional<int> range_end_;  // while a range is marked (from the cursor)
  std::vector<int> members_;
  std::vector<std::uint32_t> remote_;
  // Both are positions over the local and remote rows together, and SCROLL_GRAPH_MEMBERS sets them
  // as a pair.
  int first_shown_ = 0, cursor_member_ = 0;
  // Indexed by weekday, with week_first_ the date of entry 0. The maps are kept until the date
  // enters another week or members_changed clears week_loaded_.
  std::array<SlotMap, 7> week_{};
  DosDate week_first_{};
  bool week_loaded_ = false;
  // One entry per row position, not per user number, so it has to be emptied whenever the member
  // lists are rebuilt.
  std::vector<std::optional<SlotMap>> cache_;
  DosDate cache_date_{};
  SlotMap uncached_{};
};

// Adding 7 before the division rounds to the nearest quarter: 10:07 gives 10:00 and 10:08 gives
// 10:15. From 23:53 on the rounding would reach 24:00, so the result is held at 23:45.
void Graph::cursor_from_clock() {
  const HourMinute now = READ_CLOCK(client_);
  cursor_ = std::min(((now >> 8) * 60 + (now & 0xFF) + 7) / 15 * 15, kLastQuarter);
  fit_window();
}

// Rebuilds the rows from the selection and drops everything computed for the old ones. The lists
// come first because the cache size and the scroll limits depend on row_count(). The cursor member
// is then refitted, since the new list may be shorter.
void Graph::members_changed() {
  members_ = graph_members(session_, selection_);
  remote_ = edited_remote_guests(session_);
  week_loaded_ = false;
  cache_.assign(std::min<std::size_t>(row_count(), kCachedMembers), std::nullopt);
  const GraphScroll s = SCROLL_GRAPH_MEMBERS(cursor_member_, first_shown_, static_cast<int>(row_count()));
  cursor_member_ = s.selected;
  first_shown_ = s.first;
}

// Whose busy time the bars show: the selection (a plain group makes no row), the hidden members always free,
// the remote members by their published availability.
BusySet Graph::busy_set() const {
  BusySet set;
  set.guests = selection_;
  set.info = session_.edit.info_guests;
  set.remote = remote_;
  return set;
}

// A member's map for the shown date, kept for the first 350 positions until the date changes; one past them
// is read each time it is drawn.
const SlotMap& Graph::member_map(std::size_t position) {
  // The whole cache belongs to one date, so the first read after a date change empties all of it
  // before any position is looked up.
  if (!(cache_date_ == date_)) {
    std::fill(cache_.begin(), cache_.end(), std::nullopt);
    cache_date_ = date_;
  }
  const auto read = [&] {
    if (is_remote_row(position)) return BUILD_REMOTE_BUSY_MAP(session_, remote_id(position), date_, date_).front();
    return member_busy_maps(session_, members_[position], date_, 1, busy_set()).front();
  };
  if (position >= cache_.size()) {
    // All positions past the cache share this one map, so a returned reference holds only until
    // the next such call. Draw the row before asking for another.
    uncached_ = read();
    return uncached_;
  }
  if (!cache_[position]) cache_[position] = read();
  return *cache_[position];
}

// A local member's name from his record (a pool's group name), a remote member's from his directory entry.
std::string Graph::row_name(std::size_t position) {
  if (!is_remote_row(position)) return GET_NUMBER_NAME(session_, members_[position]);
  // A remote member without a directory entry keeps his row, with an empty name.
  const std::optional<DirGuest> guest = READ_DIR_GUEST(session_, remote_id(position));
  return guest ? guest->name : std::string();
}

// Loads one combined map per day for the week around the date. Going back by the weekday number
// gives day 0: with weekday 3 the week starts three days earlier. Moving the date within the same
// week reads nothing again.
void Graph::BUILD_GROUP_WEEK_MAP() {
  DosDate first = date_;
  SUBTRACT_DAYS(first, GET_WEEKDAY(date_));
  if (week_loaded_ && first == week_first_) return;
  week_first_ = first;
  week_loaded_ = true;
  week_ = {};
  const std::vector<SlotMap> maps = set_busy_maps(session_, busy_set(), first, 7);
  DosDate day = first;
  // A day outside the valid date range keeps the empty map set above, so its row shows as free.
  // The size test covers a result of fewer than seven maps.
  for (std::size_t d = 0; d < week_.size() && d < maps.size(); ++d, ADD_DAYS(day, 1))
    if (IS_VALID_DATE(session_.range, day)) week_[d] = maps[d];
}

// Writes up to 13 labels, four columns to the hour: with first hour 8, label 8 is at column 25 and
// label 20 at column 73.
void Graph::SHOW_GRAPH_HOURS() {
  const ColourRoles& c = client_.colours;
  write_at(client_, 1, 1, c.background, std::string(78, ' '));
  write_at(client_, kCellsColumn - 2, 2, c.background, std::string(56, ' '));
  if (!client_.run.hours24) {
    write_at(client_, 25, 1, c.weekday, "AM");
    write_at(client_, 72, 1, c.weekday, "PM");
  }
  for (int i = 0; i <= 12; ++i) {
    const int hour = start_hour_ + i, column = kCellsColumn + 4 * i;
    // A late window ends at the label for hour 24, and the columns after it stay blank.
    if (hour > 24) break;
    write_at(client_, column, 2, c.list_normal, std::to_string(graph_hour_label(client_, hour)) + " ");
    // Midnight and Noon are written after AM and PM because they may fall on them. With first hour
    // 0, Midnight covers AM at column 25 and Noon covers PM at column 72.
    if (hour == 0) write_at(client_, column, 1, c.menu_hot, "Midnight");
    if (hour == 24) write_at(client_, column - 6, 1, c.menu_hot, "Midnight ");
    if (hour == 12) write_at(client_, column - 1, 1, c.menu_hot, " Noon");
  }
}

void Graph::DRAW_GRAPH_FRAME() {
  const ColourRoles& c = client_.colours;
  SHOW_GRAPH_HOURS();
  std::string ruler = "- ";
  for (int i = 0; i < 12; ++i) ruler += "\xFE\xF9\xF9\xF9";
  ruler += "\xFE +";
  // The ruler is 2 + 12 * 4 + 3 = 53 cells from column 23, so its first hour mark stands at column
  // 25, over the first quarter of the bars.
  write_at(client_, kCellsColumn - 2, 3, c.weekday, ruler);
  write_at(client_, 1, kEdgeRow, c.background, std::string(78, '\xDF'));
}

// Every name is cut or padded to 18 cells, so it ends at column 20 and leaves one blank column
// before the bar.
void Graph::SHOW_GRAPH_ROW_NAME(int row, const std::string& name, bool highlighted) {
  std::string text = name.substr(0, kNameWidth);
  text.resize(kNameWidth, ' ');
  write_at(client_, kNameColumn, kFirstRow + row, highlighted ? client_.colours.highlight : client_.colours.list_normal,
           text);
}

// Writes the bar in the normal colour and then recolours parts of it, so the text has to go out
// first. with_range is set for the cursor's row only. Without a marked range both limits are 0,
// which graph_bar_text takes as no range.
void Graph::DRAW_BUSY_ROW(int row, const SlotMap& busy, bool with_range) {
  const int range_start = with_range && range_end_ ? cursor_ : 0, range_end = with_range && range_end_ ? *range_end_ : 0;
  const std::string bar = graph_bar_text(busy, start_hour_, hour_marks_, range_start, range_end);
  const ColourRoles& c = client_.colours;
  write_at(client_, kBarColumn, kFirstRow + row, c.list_normal, bar);
  // The bar has 55 cells, 3 + 49 + 3. Its end signs sit in the middle of the threes at 0 and 52,
  // and one that is present is written again in the message colour.
  for (int at : {0, 52})
    if (bar[static_cast<std::size_t>(at) + 1] != ' ') write_at(client_, kBarColumn + at, kFirstRow + row, c.message, bar.substr(static_cast<std::size_t>(at), 3));
  if (!with_range || !range_end_) return;
  for (int i = 0; i < 49; ++i) {
    const int t = start_hour_ * 60 + i * 15;
    // Only quarters inside the window are painted: a range that runs past the shown hours is cut
    // at the last cell, though its full length is still booked.
    if (t < range_start || t >= range_end) continue;
    go_to(client_, kCellsColumn + i, kFirstRow + row);
    client_.rt.screen.attribute = c.highlight;
    rt::PAINT_ATTRIBUTE_RIGHT(client_.rt, 1);
  }
}

// Four columns to the hour and one to the quarter: with first hour 8 and the cursor at 10:45, the
// column is 25 + 2 * 4 + 3 = 36. The XOR works on what is already on the screen, so the rows must
// be drawn before it, and a second call without a redraw would undo it.
void Graph::DRAW_TIME_CURSOR_COLUMN() {
  const int column = kCellsColumn + (cursor_ / 60 - start_hour_) * 4 + cursor_ % 60 / 15;
  for (int row = kFirstRow; row < kFirstRow + kGraphShownRows; ++row) {
    go_to(client_, column, row);
    rt::XOR_SCREEN_BLOCK(client_.rt, 1, 1, 0x70);
  }
}

// Row numbers are weekday numbers, the same index that BUILD_GROUP_WEEK_MAP uses for week_, so
// that must have run for the current date.
void Graph::DRAW_SEVEN_BUSY_ROWS() {
  const int cursor_row = GET_WEEKDAY(date_);
  for (int row = 0; row < 7; ++row) {
    SHOW_GRAPH_ROW_NAME(row, weekday_name(row), row == cursor_row);
    DRAW_BUSY_ROW(row, week_[static_cast<std::size_t>(row)], row == cursor_row);
  }
}

void Graph::DRAW_MEMBER_DAY_ROWS() {
  for (int row = 0; row < kGraphShownRows; ++row) {
    const std::size_t position = static_cast<std::size_t>(first_shown_ + row);
    if (position >= row_count()) {
      // 74 blanks from column 3 reach column 76, the last cell of a bar, so both name and bar of
      // an unused row are cleared.
      write_at(client_, kNameColumn, kFirstRow + row, client_.colours.list_normal, std::string(74, ' '));
      continue;
    }
    const bool cursor = static_cast<int>(position) == cursor_member_;
    SHOW_GRAPH_ROW_NAME(row, row_name(position), cursor);
    DRAW_BUSY_ROW(row, member_map(position), cursor);
  }
}

void Graph::show_member_names() {
  write_at(client_, kNameColumn, 13, client_.colours.menu_hot, "Graphed Users/Resources");
  int column = 0, row = 0;
  // Names are cut to 24 so that two blanks remain before the next column, 26 further on. Members
  // after the 27th are graphed but not named here.
  for (std::size_t n = 0; n < row_count() && NEXT_MEMBER_LIST_CELL(static_cast<int>(n), column, row); ++n)
    write_at(client_, column, row, client_.colours.list_normal, row_name(n).substr(0, 24));
}

// The duration is in quarter hours: 9:30 with 6 quarters ends at 570 + 90 = 660 minutes, shown as
// 11:00. An end past midnight counts on, so 23:30 with 6 quarters shows 25:00. The remainder by
// 100 keeps the end hour to two digits.
std::string list_line(const ItemRecord& r, const std::string& text) {
  const int end = r.start_hour * 60 + r.start_minute + r.duration * 15;
  char times[16];
  std::snprintf(times, sizeof times, "%2d:%02d-%2d:%02d ", r.start_hour, r.start_minute, end / 60 % 100, end % 60);
  return times + text;
}

// A remote member's items as his server published them, their texts as published.
void Graph::list_published_items(std::uint32_t id) {
  DayList list;
  // The first load takes the whole day to learn the count. Only when that is over nine is the list
  // loaded again from the cursor's time, so a short day is shown in full wherever the cursor
  // stands.
  if (LOAD_REMOTE_ITEMS(session_, id, date_, 0, kMaxDayItems, list) > kListRows)
    LOAD_REMOTE_ITEMS(session_, id, date_, make_hour_minute(cursor_ / 60, cursor_ % 60), kListRows, list);
  for (int i = 0; i < list.size() && i < kListRows; ++i) {
    const std::optional<AvailRecord> record = READ_AVAIL_RECORD(session_, list[i]);
    std::string text;
    if (record) {
      const auto* d = reinterpret_cast<const char*>(record->description);
      // The description may fill its field without a closing zero, so the length is bounded by the
      // field size.
      text.assign(d, strnlen(d, kAvailDescriptionLength));
    }
    write_at(client_, kNameColumn, 15 + i, client_.colours.list_normal, list_line(list[i], text).substr(0, 74));
  }
}

// The cursor member's appointments of the day, from the cursor's time on when he has more than nine; texts as
// the logged-on user may see them. A remote member's come from his published availability; a pool lists nothing.
void Graph::list_member_appointments() {
  if (row_count() == 0) return;
  const auto position = static_cast<std::size_t>(cursor_member_);
  write_at(client_, kNameColumn, 13, client_.colours.menu_hot, "Appointments for: " + row_name(position));
  if (is_remote_row(position)) {
    list_published_items(remote_id(position));
    return;
  }
  const int member = members_[position];
  // Numbers outside the user range have no appointment list of their own, so only the caption is
  // left on the screen.
  if (member < 1 || member > kLastUserNumber) return;
  DayList list;
  DayItemsWindow window;
  if (LOAD_DAY_ITEMS(session_, list, member, date_, window) > kListRows) {
    window.start = make_hour_minute(cursor_ / 60, cursor_ % 60);
    LOAD_DAY_ITEMS(session_, list, member, date_, window);
  }
  for (int i = 0; i < list.size() && i < kListRows; ++i) {
    const ItemRecord& r = list[i];
    // The text is asked for on behalf of the logged-on user, not the current user whose day may be
    // open. When access is denied the times are still shown, with the denial in place of the text.
    const EntryText seen = GET_ENTRY_TEXT(session_, session_.client.logon_user, r, r.owner, 60);
    write_at(client_, kNameColumn, 15 + i, client_.colours.list_normal,
             list_line(r, seen.allowed ? seen.text : kAccessDeniedText));
  }
}

// Redraws the whole view from the current state, so the key handlers only change fields. The order
// matters: the clearing comes first, the day mark is written over the edge row that the frame has
// drawn, and the cursor column comes last because it alters finished cells.
void Graph::draw() {
  OutputKeeper keep(client_);
  SHOW_VIEW_TITLE(client_, individual_ ? kIndividualTitle : kGroupTitle);
  CLEAR_VIEW_WINDOW(client_);
  DRAW_GRAPH_FRAME();
  if (individual_) {
    DRAW_MEMBER_DAY_ROWS();
    list_member_appointments();
  } else {
    BUILD_GROUP_WEEK_MAP();
    DRAW_SEVEN_BUSY_ROWS();
    show_member_names();
    const DayMark mark = read_day_mark(client_, session_.client.current_user, date_);
    SHOW_DAY_MARK_LINE(client_, mark.flags, mark.title, kEdgeRow, 28, false);
  }
  // Cut to 19 cells, the date ends at column 21, just before the hour labels' area that starts at
  // column 23.
  write_at(client_, kNameColumn, 2, client_.colours.menu_hot, SHOW_DATE_TEXT(client_, date_, true).substr(0, 19));
  DRAW_TIME_CURSOR_COLUMN();
}

// In the group form the guests are all local rows, and the current user is among them only if he
// has a row. In the individual form they are the current user and the member under the cursor.
UserSet Graph::booking_guests() const {
  UserSet guests{};
  if (!individual_) {
    for (int member : members_) TEST_AND_SET_BIT(guests, member);
    return guests;
  }
  TEST_AND_SET_BIT(guests, session_.client.current_user);
  // A remote cursor member is a guest through the remote-guest index already.
  const auto position = static_cast<std::size_t>(cursor_member_);
  if (position < members_.size()) TEST_AND_SET_BIT(guests, members_[position]);
  return guests;
}

// Turns a start in minutes and a length in quarters into a pending appointment on the shown date.
// An empty result means nothing was set and the graph goes on. Otherwise the result is the key to
// leave with, which run() returns at once.
std::optional<std::uint16_t> Graph::book(int start, int quarters) {
  if (REFUSE_GUEST_BOOKING(client_)) return std::nullopt;
  const UserSet guests = booking_guests();
  // This item is built only for the conflict check and is not stored here. Its duration is at
  // least one quarter, and the same value goes into the pending appointment, so what was checked
  // is what is offered.
  ItemRecord probe{};
  probe.owner = static_cast<std::uint16_t>(session_.client.current_user);
  probe.date = probe.first_date = probe.second_date = date_;
  probe.start_hour = static_cast<std::uint8_t>(start / 60);
  probe.start_minute = static_cast<std::uint8_t>(start % 60);
  probe.duration = static_cast<std::uint16_t>(std::max(1, quarters));
  if (CHECK_GUEST_AVAILABILITY(session_, probe, guests) != 0) {
    SHOW_MESSAGE_BOX(client_, kResourceConflict, nullptr, client_.colours.message);
    return std::nullopt;
  }
  SET_PENDING_APPOINTMENT(client_, date_, make_hour_minute(start / 60, start % 60), probe.duration, guests);
  // The caller learns of the booking through the key: A for the views, Esc for a graph opened
  // elsewhere.
  return from_views_ ? 'A' : 27;
}

// Runs its own key loop in which the cursor stays still as the range start and only the end moves.
// Starting at 9:00 the range is one quarter, and three steps right make it end at 10:00, which Ins
// books as (600 - 540) / 15 = 4 quarters.
std::optional<std::uint16_t> Graph::mark_range() {
  KeyLineGuard line(client_, kRangeKeyLine);
  range_end_ = cursor_ + 15;
  for (;;) {
    draw();
    const std::uint16_t key = READ_VIEW_KEY(client_);
    const int scan = scan_of(key);
    const std::uint8_t ch = char_of(key);
    if (ch == kCtrlX) throw AbortToMenu{};
    if (ch == 27 || scan == kF10) break;
    if (scan == kIns) {
      // The length must be taken before the reset, which forgets the end. A refused booking then
      // returns to the main loop with the range gone.
      const int quarters = std::max(1, (*range_end_ - cursor_) / 15);
      range_end_.reset();
      if (auto booked = book(cursor_, quarters)) return booked;
      return std::nullopt;
    }
    // The end stays at least one quarter after the cursor and can go up to 24:00, since a step
    // from 23:45 is still allowed. At either limit the arrow does nothing, and only other keys
    // sound the tone.
    if (scan == kLeft && *range_end_ > cursor_ + 15) *range_end_ -= 15;
    else if (scan == kRight && *range_end_ <= kLastQuarter) *range_end_ += 15;
    else if (scan != kLeft && scan != kRight) SOUND_TWO_TONE(client_);
  }
  range_end_.reset();
  return std::nullopt;
}

// Handles the keys of the week form. An empty result keeps the graph open. The date may be moved
// out of range here, because run() calls KEEP_DATE_IN_RANGE before the next draw.
std::optional<std::uint16_t> Graph::group_key(std::uint16_t key) {
  const int scan = scan_of(key);
  const std::uint8_t ch = char_of(key);
  if (ch == 27 || scan == kF10) return 0x011B;
  if (ch == 13) {
    individual_ = true;
    return std::nullopt;
  }
  if (ch == kCtrlD) {
    PROMPT_FOR_DATE(client_, date_);
    return std::nullopt;
  }
  switch (scan) {
    case kUp: case kCtrlUp: SUBTRACT_DAYS(date_, 1); break;
    case kDown: case kCtrlDown: ADD_DAYS(date_, 1); break;
    case kPgUp: SUBTRACT_DAYS(date_, 7); break;
    case kPgDn: ADD_DAYS(date_, 7); break;
    case kHome:
      READ_NOW(client_);
      date_ = client_today(client_);
      cursor_from_clock();
      break;
    case kCtrlHome: PROMPT_FOR_DATE(client_, date_); break;
    case kF2: PAUSE_WITH_KEY_LINE(client_, kMoreKeyLine); break;
    case kF8: case kF9: {
      const GuestPickers& p = client_.day_view.pickers;
      const auto& pick = scan == kF8 ? p.select_item_guests : p.select_group_members;
      // The pickers are optional callbacks, and an unset one makes the key do nothing. With no
      // choice returned the selection is kept, but the rows and their maps are still rebuilt.
      if (!pick) break;
      if (std::optional<UserSet> chosen = pick(client_, selection_, false)) selection_ = *chosen;
      members_changed();
      break;
    }
    default: SOUND_TWO_TONE(client_); break;
  }
  return std::nullopt;
}

// Handles the keys of the member form. Esc, Enter and F10 only go back to the week form, so
// leaving from here with Esc takes two presses.
std::optional<std::uint16_t> Graph::individual_key(std::uint16_t key) {
  const int scan = scan_of(key);
  const std::uint8_t ch = char_of(key);
  const int last = std::max(0, static_cast<int>(row_count()) - 1);
  if (ch == 27 || ch == 13 || scan == kF10) {
    individual_ = false;
    return std::nullopt;
  }
  switch (scan) {
    case kUp: --cursor_member_; break;
    case kDown: ++cursor_member_; break;
    // Both paging keys count from the first shown row, not from the cursor: with row 7 first they
    // ask for 0 and 20.
    case kCtrlUp: cursor_member_ = first_shown_ - 7; break;
    case kCtrlDown: cursor_member_ = first_shown_ + 13; break;
    case kPgUp: SUBTRACT_DAYS(date_, 1); break;
    case kPgDn: ADD_DAYS(date_, 1); break;
    case kHome: cursor_member_ = 0; break;
    case kEnd: cursor_member_ = last; break;
    default: SOUND_TWO_TONE(client_); break;
  }
  // The moves above may leave the list, such as -1 from the first member. The position must pass
  // through here before it is used, because drawing indexes the rows with it.
  const GraphScroll s = SCROLL_GRAPH_MEMBERS(cursor_member_, first_shown_, static_cast<int>(row_count()));
  cursor_member_ = s.selected;
  first_shown_ = s.first;
  return std::nullopt;
}

// Returns the key that ended the graph. Ctrl-X does not return but throws AbortToMenu.
std::uint16_t Graph::run() {
  HelpTopicGuard help(client_, kHelpTopic);
  KeyLineGuard line(client_, kGroupKeyLine);
  cursor_from_clock();
  members_changed();
  bool shown_individual = false;
  for (;;) {
    if (shown_individual != individual_) {
      // The old key line is popped before the new one is pushed, so the stack keeps the depth that
      // the guard above set up.
      POP_KEY_LINE(client_);
      PUSH_KEY_LINE(client_, individual_ ? kIndividualKeyLine : kGroupKeyLine);
      shown_individual = individual_;
    }
    KEEP_DATE_IN_RANGE(client_, date_);
    draw();
    const std::uint16_t key = READ_VIEW_KEY(client_);
    const int scan = scan_of(key);
    const std::uint8_t ch = char_of(key);
    if (ch == kCtrlX) throw AbortToMenu{};
    const int letter = ch >= 'a' && ch <= 'z' ? ch - 0x20 : ch;
    // Tested before the other keys, so these letters leave from either form. The character goes
    // back in the case it was typed.
    if (from_views_ && (letter == 'A' || letter == 'T' || letter == 'M')) return ch;
    if (scan == kF3 && from_views_) return 0x3D00;
    std::optional<std::uint16_t> result;
    switch (scan) {
      case kLeft: cursor_ = std::max(0, cursor_ - 15); break;
      case kRight: cursor_ = std::min(kLastQuarter, cursor_ + 15); break;
      case kCtrlLeft:
        // Hour steps are refused rather than cut short: from 0:45 the cursor stays, while from
        // 22:45 a step right still reaches 23:45.
        if (cursor_ >= 60) cursor_ -= 60;
        break;
      case kCtrlRight:
        if (cursor_ <= 22 * 60 + 45) cursor_ += 60;
        break;
      case kIns: result = book(cursor_, 1); break;
      default:
        if (letter == 'G') hour_marks_ = !hour_marks_;
        else if (ch == '.') result = mark_range();
        else result = individual_ ? individual_key(key) : group_key(key);
        break;
    }
    // Runs after every key, so the next draw finds the cursor inside the shown hours.
    fit_window();
    if (result) return *result;
  }
}

}  // namespace

// Builds 55 cells: three for busy time before the window, 49 quarters and three for busy time
// after it. With first hour 8 the quarters are slots 32 to 80, 8:00 to 20:00.
std::string graph_bar_text(const SlotMap& busy, int start_hour, bool hour_marks, int range_start, int range_end) {
  const int first = start_hour * 4;
  bool before = false, after = false;
  for (int s = 0; s < first && s < kSlotsPerDay; ++s) before = before || busy_slot(busy, s);
  for (int s = first + 49; s < kSlotsPerDay; ++s) after = after || busy_slot(busy, s);
  std::string bar = before ? " - " : "   ";
  for (int i = 0; i < 49; ++i) {
    const int slot = first + i, t = slot * 15;
    // With first hour 12 the last cell would be slot 96, past the end of the day, so it is left
    // blank.
    if (slot >= kSlotsPerDay) {
      bar += ' ';
      continue;
    }
    const bool taken = busy_slot(busy, slot);
    // The range goes before everything else, and its characters still tell a busy quarter from a
    // free one. Hour marks appear only in free cells outside it.
    if (range_start < range_end && t >= range_start && t < range_end) bar += static_cast<char>(taken ? 8 : 4);
    else bar += static_cast<char>(taken ? 219 : hour_marks && i % 4 == 0 ? 250 : ' ');
  }
  bar += after ? " + " : "   ";
  return bar;
}

// Lists the members in name-list order, which is the order of the rows. The walk starts from 0 and
// ends when it gets 0 back. Entries that are not busy members are skipped, and one that comes up
// twice gets a single row.
std::vector<int> graph_members(Session& session, const UserSet& selection) {
  REFRESH_NAME_LIST(session);
  std::vector<int> members;
  for (int entry = STEP_NAME_LIST(session, 0); entry != 0; entry = STEP_NAME_LIST(session, entry)) {
    if (!TEST_BIT(selection.bits, entry) || !is_busy_member(session, entry)) continue;
    if (std::find(members.begin(), members.end(), entry) == members.end()) members.push_back(entry);
  }
  return members;
}

// The caller's selection is changed in place when the user picks other members.
std::uint16_t RUN_APPOINTMENT_GRAPH(Client& client, UserSet& selection, bool from_views) {
  Graph graph(client, selection, from_views);
  return graph.run();
}

std::uint16_t RUN_GROUP_GRAPH(Client& client, UserSet& selection) {
  const KeptValue<ChooserState> modes(client.day_view.chooser);
  return RUN_APPOINTMENT_GRAPH(client, selection, false);
}

// The set is local, so members picked during this run are forgotten when it returns.
std::uint16_t RUN_OWN_GRAPH(Client& client) {
  UserSet own{};
  TEST_AND_SET_BIT(own, client.session.client.current_user);
  return RUN_APPOINTMENT_GRAPH(client, own, true);
}

}  // namespace mrv::dos::ui

/*
 * Draws a six-week month grid, moves the current day through it by key and returns the key that
 * ended it. MonthlyView::run() redraws everything when the month or the display mode changes and
 * otherwise only moves the frame from the old day to the new one. Cells take their counts, marks
 * and busy maps from data_for(), which keeps two months loaded through LOAD_MONTH_DATA. The view
 * works on the session's own selected date, so the day reached stays selected afterwards.
 * draw_month() sets the first weekday on which the cell arithmetic rests, so it has to run before
 * a day is framed.
 */
#include "dos/mrv/views/month_view.h"

#include "dos/mrv/dayview/day_view.h"
#include "store/dates/day_number.h"
#include "store/directory/name_walk.h"
#include <string>

#include "dos/mrv/views/view_parts.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/books/busy_map.h"
#include "store/books/day_queries.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"

namespace mrv::dos::ui {
namespace {

using namespace view_keys;

constexpr const char* kTitle = " Personal MONTHLY View ";
constexpr const char* kHeadings = "  Sunday    Monday    Tuesday  Wednesday  Thursday  Friday   Saturday  ";
// Seven cells of nine columns, each followed by a divider, fill columns 5 to 74, and six bands of
// two text rows start at row 5. The mark line shares row 22 with the bottom edge.
constexpr int kFrameLeft = 4, kFrameRight = 74, kTop = 2, kBottom = 22, kHeadingRow = 3, kFirstBandRow = 5, kCells = 42;
constexpr int kFrameWidth = kFrameRight - kFrameLeft + 1, kCellWidth = 9, kMarkRow = 22, kMarkColumn = 24;
constexpr int kHelpTopic = 200, kMoreKeyLine = 33, kTaskModeKeyLine = 34, kAppointmentModeKeyLine = 35;
constexpr std::uint16_t kShownMarks = kMarkDayMark | kMarkSpecialDay | kMarkMultiDay;

// Cells count from 0 at the top left, seven to a band: cell 17 stands at column 17 % 7 * 10 + 5 =
// 35 and row 17 / 7 * 3 + 5 = 11.
int cell_column(int n) { return n % 7 * 10 + 5; }
int cell_row(int n) { return n / 7 * 3 + kFirstBandRow; }
// Dividers fall on rows 7, 10, 13, 16 and 19. Row 22 fits the pattern too, but it is the bottom
// edge and is kept out.
bool is_line_row(int row) { return row > kFirstBandRow && row < kBottom && (row - kFirstBandRow) % 3 == 2; }

// The frame's own character at a place of the grid (outside the cells).
std::uint8_t grid_char(int column, int row) {
  // The edge rows are tested first, so DRAW_CELL_EDGE gets the right characters around cells of
  // the first and last bands as well: 220 on row 4, 223 on row 22.
  if (row == kTop || row == kBottom) return 223;
  if (row == kHeadingRow + 1) return 220;
  const bool edge = (column - kFrameLeft) % 10 == 0;
  if (is_line_row(row)) return column == kFrameLeft ? 195 : column == kFrameRight ? 180 : edge ? 197 : 196;
  return edge ? 179 : ' ';
}

void put_char(Client& client, int column, int row, std::uint8_t ch) {
  go_to(client, column, row);
  rt::WRITE_CHAR(client.rt, ch);
}

// A slot past the end of the day counts as free, so a bar whose hours run beyond 24:00 does not
// read past the day's bits.
bool busy_slot(const SlotMap& map, int slot) { return slot < kSlotsPerDay && TEST_BIT(map.bits, slot) != 0; }
bool busy_half(const SlotMap& map, int half) { return busy_slot(map, half * 2) || busy_slot(map, half * 2 + 1); }

// Tests the slots from the first up to but not including the last; an empty range counts as free.
bool busy_between(const SlotMap& map, int from, int to) {
  for (int slot = from; slot < to && slot < kSlotsPerDay; ++slot)
    if (busy_slot(map, slot)) return true;
  return false;
}

DosDate first_of(const DosDate& date) { return DosDate{1, date.month, date.year}; }

DosDate next_month(const DosDate& date) {
  DosDate d = first_of(date);
  GO_NEXT_MONTH(d);
  return d;
}

// The same day a month back or on, cut to that month's length.
DosDate step_month(const DosDate& date, int months) {
  int month = date.month + months, year = date.year.get();
  // One wrap is enough for steps of up to twelve months: December plus one gives 13, which becomes
  // January of the next year.
  if (month < 1) month += 12, --year;
  if (month > 12) month -= 12, ++year;
  // The length is asked for the first of the target month and the day cut afterwards, so 31 March
  // back one month becomes 28 February, or the 29th in a leap year.
  DosDate moved{1, static_cast<std::uint8_t>(month), static_cast<std::uint16_t>(year)};
  const int length = GET_DAYS_IN_MONTH(moved);
  moved.day = static_cast<std::uint8_t>(date.day > length ? length : date.day);
  return moved;
}

bool same_month(const DosDate& a, const DosDate& b) { return a.month == b.month && a.year.get() == b.year.get(); }

class MonthlyView {
 public:
  explicit MonthlyView(Client& client) : client_(client), date_(client.session.client.selected_date) {}

  std::uint16_t run();

 private:
  const MonthDayData& data_for(const DosDate& day);
  void draw_month();
  void draw_cell(int n, const DosDate& day);
  void draw_headings();
  void frame_current(bool on);
  void xor_rows(int n, bool inner_only);
  int current_cell() const { return first_weekday_ + date_.day - 1; }
  void key_line_of_mode();
  bool typed_digit(int digit);

  Client& client_;
  // A reference to the session's date, not a copy: each move changes the selection at once, and
  // run() has to put the old day back for a moment to take its frame away.
  DosDate& date_;
  bool appointment_mode_ = false;
  // Weekday of the month's first day, 0 for Sunday, which is also the number of cells before it.
  int first_weekday_ = 0;
  // First digit of a day number that may still get a second; 0 when there is none.
  int pending_digit_ = 0;
  MonthDayData current_{}, following_{};
};

// Serves the current month from one slot and any other month from the second, loading a slot when
// it is empty or holds a different month. Callers ask only for the current and the next month; a
// third would push the next one out. The reference shows new contents once its slot is loaded
// again.
const MonthDayData& MonthlyView::data_for(const DosDate& day) {
  const int user = client_.session.client.current_user;
  MonthDayData& slot = same_month(day, date_) ? current_ : following_;
  if (slot.month.day == 0 || !same_month(slot.month, day)) slot = LOAD_MONTH_DATA(client_, user, day);
  return slot;
}

// Repaints rows 2, 3 and 22 whole, which wipes the old title, the old lit weekday and the last
// day's mark text. The day has to be framed afterwards, because its mark line, and in the last
// band its lower border, lie on row 22.
void MonthlyView::draw_headings() {
  const ColourRoles& c = client_.colours;
  write_at(client_, kFrameLeft, kHeadingRow, c.weekday, kHeadings);
  go_to(client_, GET_WEEKDAY(date_) * 10 + 5, kHeadingRow);
  client_.rt.screen.attribute = c.highlight;
  rt::PAINT_ATTRIBUTE_RIGHT(client_.rt, 10);
  client_.rt.screen.attribute = c.background;
  go_to(client_, kFrameLeft, kTop);
  rt::REPEAT_CHAR_RIGHT(client_.rt, 223, kFrameWidth);
  // The title slides along the top edge with the month, ten columns a step: January and July start
  // at column 4, June and December at column 54.
  const int title_column = (date_.month - 1) % 6 * 10 + 4;
  write_at(client_, title_column, kTop, c.menu_hot, " " + SHOW_DATE_TEXT(client_, date_, false) + " ");
  go_to(client_, kFrameLeft, kBottom);
  client_.rt.screen.attribute = c.background;
  rt::REPEAT_CHAR_RIGHT(client_.rt, 223, kFrameWidth);
}

void MonthlyView::draw_cell(int n, const DosDate& day) {
  const ColourRoles& c = client_.colours;
  const bool in_month = same_month(day, date_), following = same_month(day, next_month(date_));
  const int column = cell_column(n), row = cell_row(n);
  std::uint8_t colour = in_month ? c.panel : c.other_month;
  // Days of the month before get no data and show only their number. Days of the next month get
  // counts and a bar, but keep the other-month colour whatever their marks.
  const MonthDayData* data = in_month || following ? &data_for(day) : nullptr;
  const std::size_t d = static_cast<std::size_t>(day.day - 1);
  if (in_month && (data->marks[d].flags.get() & kShownMarks)) colour = c.holiday;
  write_at(client_, column, row, colour, month_cell_text(day.day, day == client_today(client_)));
  write_at(client_, column, row + 1, colour, std::string(kCellWidth, ' '));
  if (data == nullptr) return;
  const int tasks = data->tasks[d], appointments = data->appointments[d];
  // The caps keep the counts inside the nine columns: a one-digit task count and a two-digit
  // appointment count both end on the cell's last column.
  if (!appointment_mode_ && tasks > 0) write_at(client_, column + 6, row, colour, "T:" + std::to_string(tasks > 9 ? 9 : tasks));
  if (appointment_mode_ && appointments > 0)
    write_at(client_, column + 5, row, colour, "A:" + std::to_string(appointments > 99 ? 99 : appointments));
  if (appointments > 0) write_at(client_, column, row + 1, colour, month_bar_text(data->busy[d], first_shown_hour(client_)));
}

void MonthlyView::draw_month() {
  OutputKeeper keep(client_);
  DRAW_MONTH_FRAME(client_);
  DRAW_MONTH_GRID(client_);
  draw_headings();
  DosDate day = first_of(date_);
  first_weekday_ = GET_WEEKDAY(day);
  // Goes back to the Sunday on or before the first. If the first is a Wednesday, cells 0 to 2
  // belong to the month before, the first is in cell 3 and the 15th in cell 3 + 15 - 1 = 17.
  SUBTRACT_DAYS(day, first_weekday_);
  for (int n = 0; n < kCells; ++n, ADD_DAYS(day, 1)) draw_cell(n, day);
  frame_current(true);
}

// The block XOR of the day's 9 x 4 cells from the divider above it (or of its two inner rows only).
void MonthlyView::xor_rows(int n, bool inner_only) {
  // A second XOR with the same mask restores the text rows, so switching on and off must
  // alternate. Switching off leaves out the two edge rows, since DRAW_CELL_EDGE writes those new.
  const DisplayFlags& f = client_.display;
  const int column = cell_column(n), row = cell_row(n);
  for (int r = inner_only ? 0 : -1; r <= (inner_only ? 1 : 2); ++r) {
    std::uint8_t mask = 0x40;
    if (f.wide) mask = 0x70;
    else if (f.black_and_white) mask = r == -1 || r == 2 ? 0x70 : 0x7F;
    go_to(client_, column, row + r);
    rt::XOR_SCREEN_BLOCK(client_.rt, kCellWidth, 1, mask);
  }
}

// Works on the cell of whatever day date_ holds at the call, so the old day must be in place when
// its frame is taken away.
void MonthlyView::frame_current(bool on) {
  OutputKeeper keep(client_);
  const int n = current_cell(), column = cell_column(n), row = cell_row(n);
  client_.rt.screen.attribute = client_.colours.background;
  if (on) {
    xor_rows(n, false);
    go_to(client_, column - 1, row - 1);
    rt::WRITE_TEXT(client_.rt, "\xDB\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDB");
    go_to(client_, column - 1, row + 2);
    rt::WRITE_TEXT(client_.rt, "\xDB\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDB");
    for (int r : {row, row + 1}) {
      put_char(client_, column - 1, r, 219);
      put_char(client_, column + kCellWidth, r, 219);
    }
    const MonthTitleRow& mark = data_for(date_).marks[static_cast<std::size_t>(date_.day - 1)];
    // Comes after the border, because a day in the last band has its lower border on row 22 too
    // and would overwrite the text.
    SHOW_DAY_MARK_LINE(client_, mark.flags.get(), mark.title, kMarkRow, kMarkColumn, true);
    return;
  }
  xor_rows(n, true);
  DRAW_CELL_EDGE(client_, n);
}

void MonthlyView::key_line_of_mode() {
  // Popping before pushing keeps the stack as deep as the guard in run() left it.
  POP_KEY_LINE(client_);
  PUSH_KEY_LINE(client_, appointment_mode_ ? kAppointmentModeKeyLine : kTaskModeKeyLine);
}

// A digit as a day of the month, joined to the pending one when the two make a day of it.
bool MonthlyView::typed_digit(int digit) {
  const int length = GET_DAYS_IN_MONTH(date_);
  // With 2 pending, a 5 makes 25 and nothing stays pending. With 4 pending, 45 is no day, so the 5
  // stands alone and becomes the new pending digit.
  const int joined = pending_digit_ * 10 + digit;
  const int day = pending_digit_ != 0 && joined <= length ? joined : digit;
  // A 0 that cannot be joined names no day: the date stays and the pending digit is dropped.
  if (day == 0) {
    pending_digit_ = 0;
    return false;
  }
  pending_digit_ = day == joined && pending_digit_ != 0 ? 0 : digit;
  date_.day = static_cast<std::uint8_t>(day > length ? length : day);
  return true;
}

std::uint16_t MonthlyView::run() {
  HelpTopicGuard help(client_, kHelpTopic);
  KeyLineGuard line(client_, kTaskModeKeyLine);
  SHOW_VIEW_TITLE(client_, kTitle);
  CLEAR_VIEW_WINDOW(client_);
  KEEP_DATE_IN_RANGE(client_, date_);
  draw_month();
  for (;;) {
    // Two digits join only when the second is already waiting here; one typed later starts a new
    // number.
    if (!IS_CLIENT_KEY_WAITING(client_)) pending_digit_ = 0;
    const std::uint16_t key = READ_VIEW_KEY(client_);
    const DosDate before = date_;
    const int scan = scan_of(key);
    const std::uint8_t ch = char_of(key);
    bool full = false;
    // Fixed codes are returned instead of the key read, so the caller cannot tell F10 from Esc.
    if (ch == 27 || scan == kF10) return 0x011B;
    if (scan == kF3) return 0x3D00;
    if (ch == 13) return 0x1C0D;
    if (ch == kCtrlX) throw AbortToMenu{};
    switch (ch >= 'a' && ch <= 'z' ? ch - 0x20 : ch) {
      // The letter goes back as typed, in either case; RUN_PERSONAL_VIEWS makes it upper case.
      case 'A': case 'T': case 'M': return ch;
      case 'D':
        appointment_mode_ = !appointment_mode_;
        key_line_of_mode();
        // Every cell may change its count, so the whole month is drawn again, from the data
        // already loaded.
        full = true;
        break;
      case kCtrlD:
        PROMPT_FOR_DATE(client_, date_);
        full = true;
        break;
      default:
        if (ch >= '0' && ch <= '9') {
          typed_digit(ch - '0');
          break;
        }
        pending_digit_ = 0;
        switch (scan) {
          case kLeft: SUBTRACT_DAYS(date_, 1); break;
          case kRight: ADD_DAYS(date_, 1); break;
          case kUp: case kCtrlUp: SUBTRACT_DAYS(date_, 7); break;
          case kDown: case kCtrlDown: ADD_DAYS(date_, 7); break;
          case kPgUp: case kCtrlLeft: date_ = step_month(date_, -1); break;
          case kPgDn: case kCtrlRight: date_ = step_month(date_, 1); break;
          case kHome: READ_NOW(client_); date_ = client_today(client_); break;
          case kCtrlHome: PROMPT_FOR_DATE(client_, date_); full = true; break;
          case kF2: PAUSE_WITH_KEY_LINE(client_, kMoreKeyLine); break;
          default: SOUND_TWO_TONE(client_); break;
        }
    }
    // Runs before the comparisons below, so they judge the day that finally stands and not the one
    // the key asked for.
    KEEP_DATE_IN_RANGE(client_, date_);
    if (full || !same_month(before, date_)) {
      CLEAR_VIEW_WINDOW(client_);
      draw_month();
      continue;
    }
    if (before == date_) continue;
    const DosDate now = date_;
    // frame_current() finds its cell through date_, so the old day is put back while its frame is
    // removed. The headings follow, and the new frame comes last because they repaint row 22.
    date_ = before;
    frame_current(false);
    date_ = now;
    OutputKeeper keep(client_);
    draw_headings();
    frame_current(true);
  }
}

}  // namespace

MonthDayData LOAD_MONTH_DATA(Client& client, int user, const DosDate& date) {
  Session& session = client.session;
  MonthDayData data;
  data.month = first_of(date);
  // The month is already set here, so data_for() takes the empty result as loaded and does not ask
  // again at each cell.
  if (user < 1 || user > kLastUserNumber || !IS_VALID_DATE(session.range, data.month)) return data;
  std::array<int, 31> appointments{}, tasks{};
  {
    // COUNT_MONTH_ITEMS is steered by the session's item kind. It is switched for the two counts,
    // and the block's end puts the caller's kind back before the busy maps are read.
    KeptValue<int> kind(session.client.item_kind, kAppointments);
    appointments = COUNT_MONTH_ITEMS(session, user, data.month);
    session.client.item_kind = kTasks;
    tasks = COUNT_MONTH_ITEMS(session, user, data.month);
  }
  const std::vector<SlotMap> maps = GET_BUSY_MAPS(session, user, data.month, 0, BusyMode::kBookOnly);
  LOAD_MONTH_DAY_TITLES(session, user, data.month);
  DosDate day = data.month;
  for (int d = 0; d < GET_DAYS_IN_MONTH(data.month); ++d, ADD_DAYS(day, 1)) {
    if (!IS_VALID_DATE(session.range, day)) break;  // the installed range ends inside the month
    const auto i = static_cast<std::size_t>(d);
    data.appointments[i] = static_cast<std::uint16_t>(appointments[i]);
    data.tasks[i] = static_cast<std::uint16_t>(tasks[i]);
    if (i < maps.size()) data.busy[i] = maps[i];
    // The titles come from a table in the session that the next month's load fills again, so they
    // are copied out here.
    data.marks[i] = session.day_list.month_titles[i];
  }
  return data;
}

// Each character stands for one hour in two halves: 219 both busy, 221 the first, 222 the second.
// From hour 8 the bar covers 8:00 to 17:00, and an appointment from 9:30 to 10:00 turns the second
// character into 222.
std::string month_bar_text(const SlotMap& busy, int first_hour) {
  std::string bar;
  const int first_half = first_hour * 2;
  for (int i = 0; i < 9; ++i) {
    const bool a = busy_half(busy, first_half + 2 * i), b = busy_half(busy, first_half + 2 * i + 1);
    bar += static_cast<char>(a && b ? 219 : a ? 221 : b ? 222 : ' ');
  }
  // First quarter hour after the bar: from hour 8 this is (16 + 18) * 2 = 68, which is 17:00.
  const int end_slot = (first_half + 18) * 2;
  if (busy_between(busy, end_slot, kSlotsPerDay))
    bar[8] = static_cast<char>(busy_half(busy, first_half + 17) ? 219 : 222);
  // Earlier busy time takes over the left half of the first character. The right half still tells
  // the truth: 219 if the second half hour is busy too, else 221.
  if (busy_between(busy, 0, first_half * 2)) bar[0] = static_cast<char>(busy_half(busy, first_half + 1) ? 219 : 221);
  return bar;
}

// The result is exactly nine characters, a full cell width, so writing it also wipes an old count
// on that row.
std::string month_cell_text(int day, bool today) {
  std::string digits = {day < 10 ? ' ' : static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10)};
  return (today ? "[" : " ") + digits + (today ? "]" : " ") + "     ";
}

void DRAW_MONTH_FRAME(Client& client) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.background;
  go_to(client, kFrameLeft, kTop);
  rt::REPEAT_CHAR_RIGHT(client.rt, 223, kFrameWidth);
  write_at(client, kFrameLeft, kHeadingRow, client.colours.weekday, kHeadings);
  client.rt.screen.attribute = client.colours.background;
  go_to(client, kFrameLeft, kHeadingRow + 1);
  rt::REPEAT_CHAR_RIGHT(client.rt, 220, kFrameWidth);
  go_to(client, kFrameLeft, kBottom);
  rt::REPEAT_CHAR_RIGHT(client.rt, 223, kFrameWidth);
}

// Blanks are skipped, so the cells' own contents are not touched, only the lines between them.
void DRAW_MONTH_GRID(Client& client) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.background;
  for (int row = kFirstBandRow; row < kBottom; ++row)
    for (int column = kFrameLeft; column <= kFrameRight; ++column) {
      const std::uint8_t ch = grid_char(column, row);
      if (ch != ' ') put_char(client, column, row, ch);
    }
}

// Writes all seven names in the plain colour, which also removes the highlight of the current
// weekday.
void SHOW_WEEKDAY_HEADINGS(Client& client) {
  OutputKeeper keep(client);
  write_at(client, kFrameLeft, kHeadingRow, client.colours.weekday, kHeadings);
}

// Covers the eleven columns and four rows that frame_current() draws on, taking each character
// from grid_char() so that crossings and outer edges come back right.
void DRAW_CELL_EDGE(Client& client, int n) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.background;
  const int column = cell_column(n), row = cell_row(n);
  for (int c = column - 1; c <= column + kCellWidth; ++c) {
    put_char(client, c, row - 1, grid_char(c, row - 1));
    put_char(client, c, row + 2, grid_char(c, row + 2));
  }
  for (int r : {row, row + 1}) {
    put_char(client, column - 1, r, grid_char(column - 1, r));
    put_char(client, column + kCellWidth, r, grid_char(column + kCellWidth, r));
  }
}

// The loaded months live in this object, so each call reads the books afresh.
std::uint16_t SHOW_PERSONAL_MONTHLY_VIEW(Client& client) {
  MonthlyView view(client);
  return view.run();
}

}  // namespace mrv::dos::ui

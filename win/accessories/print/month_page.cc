/*
 * Prints calendar pages: a month or rolling weeks as a grid of day cells, and a person's busy time
 * as bars of quarter hours. PRINT_MONTH_PAGE builds a MonthPage, whose constructor fixes the grid
 * and whose print() walks the days, handing each to items() or group_busy(). Both ask
 * room_for_entry() before an entry, and that call may move the day into an unused cell, so
 * positions and fonts must be set after it. In the fixed layout cells are drawn before their
 * entries, in the variable layout after the whole row. The availability graph stacks one busy bar
 * per day, each with its own hour scale.
 */
#include "win/accessories/print/month_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/busy_map.h"
#include "store/books/day_list.h"
#include "store/books/day_queries.h"
#include "store/books/item_owner_name.h"
#include "store/books/shown_text.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/reports/printed_name.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"
#include "win/accessories/print/print_drawing.h"
#include "win/accessories/print/print_texts.h"
#include "win/accessories/print/report_header.h"

namespace mrv::accessories {
namespace {

constexpr int kContinuedText = 409, kSelectedPeopleText = 410;
constexpr int kLastItemY = 7400, kTallestCell = 2160, kVariableRow = 360;

// 5 becomes " 5" and 12 stays "12", so the numbers line up. The remainder by 100 keeps the text
// within the four-byte buffer.
std::string two_digits_blank_first(int n) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  if (text[0] == '0') text[0] = ' ';
  return text;
}

// kMarkForceTitle overrules the other marks: such a day gets neither the band nor the shaded
// continuation cell.
bool has_day_mark(std::uint16_t title_flags) {
  return (title_flags & (kMarkDayMark | kMarkSpecialDay | kMarkMultiDay)) && !(title_flags & kMarkForceTitle);
}

// The first match wins, so a day marked both vacation and special prints as a vacation. "Holiday:
// " is what remains when none of the three flags is set.
const char* mark_label(std::uint16_t title_flags) {
  if (title_flags & kMarkVacation) return "Vacation: ";
  if (title_flags & kMarkSpecialDay) return "Special: ";
  if (title_flags & kMarkMultiDay) return "MultiDAY: ";
  return "Holiday: ";
}

// The constructor passes the first of the month: 1 February 2024 goes to 1 March, and one day back
// gives 29.
int last_day_of(const DosDate& date) {
  DosDate next = date;
  GO_NEXT_MONTH(next);
  SUBTRACT_DAYS(next, 1);
  return next.day;
}

std::string upper(std::string text) {
  UPCASE_TEXT(text);
  return text;
}

// A slot outside the day counts as free and is never looked up, which lets the busy bar ask for
// slots past the day's end.
bool slot_busy(const SlotMap& map, int slot) { return slot >= 0 && slot < kSlotsPerDay && TEST_BIT(map.bits, slot); }

// One page's grid as it fills: the cell a day writes into, how much of it is used, and the free cells left.
struct Grid {
  int kind;
  bool rolling, tasks, group, fyi_mode, variable, wide;
  int row_height, rows, cell_limit, text_per_line, line_step;
  int free_cell = 0;  // the next unused cell (row x 7 + column), rows x 7 when none is left
  // The day in progress.
  int x = 0, y = 0, used = 0, entries = 0;
  // row_top is the y of the row being filled; row_used is the height its tallest day needs so far.
  int row_top = kMonthGridTop, row_used = 0;  // variable layout
};

// The limit counts entries, not units. In the narrow font four appointments of 3 x 72 or six tasks
// of 2 x 72 both use 864 units, which with the 215 above them just fits a row of 1080. The
// variable layout gets a number too large to reach, as room_for_entry() measures height there
// instead.
int cell_limit(const Grid& g, const MonthPageOptions& o) {
  if (g.variable) return 1 << 30;
  if (o.one_line) return g.wide ? 7 : 5;
  if (g.group) return g.wide ? 15 : 12;
  if (!g.tasks) return g.rolling ? (g.wide ? 6 : 5) : (g.wide ? 5 : 4);
  return g.rolling ? (g.wide ? 8 : 7) : (g.wide ? 7 : 6);
}

// One object prints one page. It keeps references to the job, the session and the options, so all
// three must outlive it.
class MonthPage {
 public:
  MonthPage(PrintJob& job, const DosDate& date, int kind, std::string_view filter, const MonthPageOptions& options)
      : job_(job), session_(*job.session), options_(options), filter_(upper(std::string(filter))) {
    g_.kind = kind;
    g_.rolling = kind == kRolling4Appointments || kind == kRolling4Tasks || kind == kRolling3Appointments ||
                 kind == kRolling3Tasks;
    g_.tasks = kind == kMonthTasks || kind == kRolling4Tasks || kind == kRolling3Tasks;
    g_.group = kind == kGroupBusy;
    g_.fyi_mode = kind == kMonthFyi;
    g_.variable = options.variable_boxes;
    g_.wide = job.compressed_font_fits;
    g_.row_height = g_.variable ? kVariableRow : g_.rolling ? 1305 : 1080;
    g_.rows = g_.rolling ? 5 : 6;
    g_.cell_limit = cell_limit(g_, options);
    g_.text_per_line = options.one_line_large ? 14 : g_.wide ? 19 : 18;
    g_.line_step = g_.wide ? 60 : 72;
    first_ = date;
    if (g_.rolling) {
      // A rolling page starts at weekday 0, so its first day falls in column 0 and n / 7 is its
      // row.
      SUBTRACT_DAYS(first_, GET_WEEKDAY(first_));
      days_ = kind == kRolling4Appointments || kind == kRolling4Tasks ? 28 : 21;
    } else {
      first_.day = 1;
      days_ = last_day_of(first_);
    }
    // Cells after the last day take overflow. A 31-day month that starts on weekday 6 ends at cell
    // 36, so free_cell starts at 37 and five of the 42 cells are left; a four-week rolling page
    // has seven of 35.
    g_.free_cell = g_.rolling ? days_ : GET_WEEKDAY(first_) + days_;
    filter_shown_ = std::string(filter);
  }

  void print() {
    // items() loads by session_.client.item_kind, so this scope has to last for the whole day
    // loop.
    ItemKindScope kind(session_.client, g_.tasks ? kTasks : kAppointments);
    std::string name;
    if (g_.group) {
      name = std::string(text_by_number(kSelectedPeopleText));
    } else {
      UserRecord user{};
      READ_USER_NAME(session_, session_.client.current_user, &user, false);
      name = GET_PRINTED_USER_NAME(session_, user);
    }
    const int title = g_.group ? kTitleMonthlyBusy : g_.rolling ? kTitleRolling : kTitleMonthly;
    PRINT_REPORT_HEADER(job_, first_, first_, name, 1, title, filter_shown_);
    PRINT_WEEKDAY_HEADINGS(job_);
    DosDate day = first_;
    // No month is 0, so the first day loads its titles. A rolling page can cross into another
    // month and then loads again, because month_titles is indexed by day of the month alone.
    int loaded_month = 0;
    int row_first_column = GET_WEEKDAY(first_);
    for (int n = 0; n < days_; ++n, ADD_DAYS(day, 1)) {
      if (day.month != loaded_month) {
        LOAD_MONTH_DAY_TITLES(session_, session_.client.current_user, day);
        loaded_month = day.month;
      }
      const int column = GET_WEEKDAY(day);
      // For a month starting on weekday 6, day 1 gives (1 + 6 - 1) / 7 = 0 and day 2 gives 1, the
      // second row.
      const int week = g_.rolling ? n / 7 : (day.day + GET_WEEKDAY(first_) - 1) / 7;
      // row_top changes only when a row ends, so this stops between rows and never leaves a filled
      // row without its frames.
      if (g_.variable && g_.row_top > 7399) break;
      g_.x = kMonthCellWidth * column;
      g_.y = g_.variable ? g_.row_top : kMonthGridTop + g_.row_height * week;
      g_.used = g_.entries = 0;
      if (!g_.variable) PRINT_MONTH_DAY_CELL(job_, g_.x, g_.y, day.day, g_.row_height);
      const std::uint16_t title_flags = session_.day_list.month_titles[static_cast<std::size_t>(day.day - 1)].flags;
      if (!g_.group && has_day_mark(title_flags)) day_mark_band(day, title_flags);
      // Kept for room_for_entry(), which needs the marks again if the day continues in another
      // cell.
      day_flags_ = title_flags;
      if (g_.group) {
        group_busy(day);
      } else {
        items(day);
      }
      if (g_.variable) {
        // The 260 covers the space above and below the entries: 360 units used make a cell of 620.
        // The cap is kTallestCell.
        g_.row_used = std::max(g_.row_used, std::min(kTallestCell, g_.used + 260));
        // The last day closes its row even in mid-week. Only the first row can start past column
        // 0, hence the reset to 0 after it.
        if (column == 6 || n + 1 == days_) {
          end_variable_row(day, row_first_column, column);
          row_first_column = 0;
        }
      }
    }
    if (job_.shell) NEW_PRINT_PAGE(*job_.shell, job_);
  }

 private:
  void day_mark_band(const DosDate& day, std::uint16_t title_flags) {
    PRINT_MOVE_TO(job_, g_.x + 226, g_.y + 5);
    PRINT_SHADE_BOX(job_, 589, 145, false);
    SELECT_PRINT_SMALL_FONT(job_);
    PRINT_MOVE_TO(job_, g_.x + 235, g_.y + 75);
    PRINT_TEXT(job_, mark_label(title_flags));
    PRINT_MOVE_TO(job_, g_.x + 235, g_.y + 143);
    // The title field is read as 20 bytes and cut at its first zero, or at 13 characters if that
    // comes sooner. The conversion to ANSI then works in place on the cut text.
    std::string title(reinterpret_cast<const char*>(session_.day_list.month_titles[day.day - 1u].title), 20);
    title = title.substr(0, std::min(title.find('\0'), std::size_t{13}));
    win::OemToAnsiBuff(title.data(), title.data(), static_cast<win::UINT>(title.size()));
    PRINT_TEXT(job_, title);
  }

  // The next entry's room in the cell: false when the day's entries are dropped (no free cell left).
  bool room_for_entry(int day) {
    // In the narrow font an entry needs 2 x 72 = 144 units, so it may still start at 2016 of the
    // 2160. It must also begin above kLastItemY.
    if (g_.variable) return g_.used + g_.line_step * 2 <= kTallestCell && g_.y + g_.used + 215 < kLastItemY;
    if (g_.entries < g_.cell_limit) return true;
    // Once entries have been dropped, further calls refuse at once, without printing another star.
    if (dropped_) return false;
    // The star in the full cell tells the reader that the day continues elsewhere or that entries
    // were left out.
    SELECT_PRINT_LARGE_FONT(job_);
    PRINT_MOVE_TO(job_, g_.x + 5, g_.y + 130);
    PRINT_TEXT(job_, "*");
    if (g_.free_cell >= g_.rows * 7) {
      dropped_ = true;
      return false;
    }
    // The day's origin moves to the free cell: cell 37 is row 5, column 2. The cell repeats the
    // day's number, and its counts start again at zero below.
    g_.x = kMonthCellWidth * (g_.free_cell % 7);
    g_.y = kMonthGridTop + g_.row_height * (g_.free_cell / 7);
    ++g_.free_cell;
    PRINT_MONTH_DAY_CELL(job_, g_.x, g_.y, day, g_.row_height);
    SELECT_PRINT_BODY_FONT(job_);
    PRINT_MOVE_TO(job_, g_.x + 250, g_.y + 130);
    PRINT_TEXT(job_, text_by_number(kContinuedText));
    // A continuation cell has no mark band, so a marked day is shaded over the area under its
    // number instead.
    if (has_day_mark(day_flags_)) {
      PRINT_MOVE_TO(job_, g_.x + 10, g_.y + 160);
      PRINT_SHADE_BOX(job_, 805, g_.row_height - 160, false);
    }
    g_.used = g_.entries = 0;
    return true;
  }

  // Someone else's information-only item passes only with the fyi option or on the fyi page. That
  // page takes nothing but such items, and task pages leave out finished tasks.
  bool wanted(const ItemRecord& item) {
    if (item.is_deleted() || (item.flags & (kItemDeclined | kItemNotice))) return false;
    const bool info_only = item.flags2 & kItem2Fyi;
    if (info_only && item.owner != session_.client.current_user && !options_.fyi && !g_.fyi_mode) return false;
    if (g_.fyi_mode && !info_only) return false;
    if (g_.tasks && (item.flags & kItemDone)) return false;
    return true;
  }

  void items(const DosDate& day) {
    DayList list;
    LOAD_ITEMS_IN_RANGE(session_, list, session_.client.item_kind, session_.client.current_user, day, day, DayRead{});
    dropped_ = false;
    const int n = g_.text_per_line;
    for (int i = 0; i < list.size() && !dropped_; ++i) {
      const ItemRecord& item = list[i];
      if (!wanted(item)) continue;
      // Passing 99 for a zero-filled buffer of 100 leaves the last byte as the terminator.
      std::array<std::uint8_t, 100> buffer{};
      GET_ITEM_SHOWN_TEXT(session_, item, session_.client.current_user, buffer, 99);
      std::string text(reinterpret_cast<const char*>(buffer.data()));
      win::OemToAnsiBuff(text.data(), text.data(), static_cast<win::UINT>(text.size()));
      // The filter looks at what the viewer may see, the first 38 characters.
      if (!filter_.empty() && upper(text.substr(0, 38)).find(filter_) == std::string::npos) continue;
      // Room is asked for only after the filters, so a skipped item cannot use up a free cell.
      if (!room_for_entry(day.day)) break;
      const bool appointment = !g_.tasks;
      if (appointment) {
        SELECT_PRINT_BODY_STRONG_FONT(job_);
        PRINT_MOVE_TO(job_, g_.x + 70, g_.y + 215 + g_.used);
        // The job's own time setting is saved and put back, since other pages print with the same
        // job.
        const bool compact = job_.compact_times;
        job_.compact_times = true;
        PRINT_TIME_RANGE(job_, item);
        job_.compact_times = compact;
      }
      // An appointment's text starts lower because its time stands above it: with a step of 72,
      // 282 units below the cell top for an appointment and 217 for a task.
      const int first_line = g_.y + g_.used + g_.line_step +
                             (options_.one_line_large ? (appointment ? 240 : 175) : (appointment ? 210 : 145));
      // The shading goes down before the text so that the text is printed over it.
      if (item.flags2 & kItem2Fyi) {
        PRINT_MOVE_TO(job_, g_.x + 20, first_line - 50);
        job_.dark_shade = true;
        PRINT_SHADE_BOX(job_, 775, 60, false);
        job_.dark_shade = false;
      }
      // The fyi page shows whose item it is. The replacement comes after the filter, which
      // therefore still searches the item's text.
      if (g_.fyi_mode) text = GET_ITEM_OWNER_NAME(session_, item);
      options_.one_line_large ? SELECT_PRINT_MEDIUM_FONT(job_) : SELECT_PRINT_COMPRESSED_FONT(job_);
      PRINT_MOVE_TO(job_, g_.x + 20, first_line);
      PRINT_TEXT_N(job_, text, n);
      // A text of exactly n characters needs no second line. What lies beyond the second line is
      // not printed.
      if (!options_.one_line && !options_.one_line_large && text.size() > static_cast<std::size_t>(n)) {
        PRINT_MOVE_TO(job_, g_.x + 20, g_.y + g_.used + 215 + g_.line_step * (appointment ? 2 : 1));
        PRINT_TEXT_N(job_, std::string_view(text).substr(static_cast<std::size_t>(n)), n);
      }
      // Three steps cover the time and two text lines; entries without a time, or with a single
      // text line, take two.
      const bool three = appointment && !g_.fyi_mode && !options_.one_line;
      g_.used += g_.line_step * (three ? 3 : 2);
      ++g_.entries;
    }
  }

  // The group busy page: each selected person with a busy slot, his name and his runs of busy quarter hours.
  void group_busy(const DosDate& day) {
    dropped_ = false;
    SELECT_PRINT_COMPRESSED_FONT(job_);
    for (int user = 1; user <= 1200 && !dropped_; ++user) {
      if (!TEST_BIT(options_.people.bits, user) || !IS_NUMBER_IN_USE(session_, user)) continue;
      const SlotMap map = GET_DAY_BUSY_MAP(session_, user, day);
      bool any = false;
      // A person who is free all day is passed over before his name is read, so he takes no room.
      for (int s = 0; s < kSlotsPerDay && !any; ++s) any = slot_busy(map, s);
      if (!any) continue;
      if (!room_for_entry(day.day)) break;
      UserRecord record{};
      READ_USER_NAME(session_, user, &record, false);
      SELECT_PRINT_COMPRESSED_FONT(job_);
      PRINT_MOVE_TO(job_, g_.x + 20, g_.y + 215 + g_.used);
      PRINT_TEXT(job_, GET_PRINTED_USER_NAME(session_, record).substr(0, 19));
      g_.used += 60;
      ++g_.entries;
      for (int s = 0; s < kSlotsPerDay;) {
        if (!slot_busy(map, s)) {
          ++s;
          continue;
        }
        int end = s;
        while (end < kSlotsPerDay && slot_busy(map, end)) ++end;
        // If the cell fills between two runs, the rest continue in the next cell without the name.
        // With no cell left, the whole day ends here.
        if (!room_for_entry(day.day)) return;
        SELECT_PRINT_COMPRESSED_FONT(job_);
        PRINT_MOVE_TO(job_, g_.x + 130, g_.y + 215 + g_.used);
        // A run from the first slot counts as the whole day even if the very last slot is free.
        if (s == 0 && end >= kSlotsPerDay - 1) {
          PRINT_TEXT(job_, "All Day");
        } else {
          const bool compact = job_.compact_times;
          job_.compact_times = true;
          // end is the first free slot after the run: slots 38 to 41 give s = 38 and end = 42,
          // printed as 9:30 to 10:30.
          PRINT_TEXT(job_, time_text(job_, make_hour_minute(s / 4, s % 4 * 15)) + "-" +
                               time_text(job_, make_hour_minute(end / 4, end % 4 * 15)));
          job_.compact_times = compact;
        }
        g_.used += 60;
        ++g_.entries;
        s = end;
      }
    }
  }

  // The variable layout draws a row's cells once its last day is done, at the row's final height.
  void end_variable_row(const DosDate& last, int first_column, int last_column) {
    DosDate day = last;
    // Goes back to the row's first day: from column 6 to column 3 is three days.
    SUBTRACT_DAYS(day, last_column - first_column);
    for (int c = first_column; c <= last_column; ++c, ADD_DAYS(day, 1))
      PRINT_MONTH_DAY_CELL(job_, kMonthCellWidth * c, g_.row_top, day.day, g_.row_used);
    g_.row_top += g_.row_used;
    g_.row_used = kVariableRow;
  }

  PrintJob& job_;
  Session& session_;
  const MonthPageOptions& options_;
  std::string filter_, filter_shown_;
  Grid g_{};
  DosDate first_{};
  int days_ = 0;
  std::uint16_t day_flags_ = 0;
  // Cleared at the start of each day by items() and group_busy(), and set when a day runs out of
  // free cells.
  bool dropped_ = false;
};

}  // namespace

void PRINT_MONTH_PAGE(PrintJob& job, const DosDate& date, int kind, std::string_view filter,
                      const MonthPageOptions& options) {
  MonthPage(job, date, kind, filter, options).print();
}

void PRINT_WEEKDAY_HEADINGS(PrintJob& job) {
  SELECT_PRINT_HEAD15_FONT(job, true);
  const std::array<std::string, 7> names = LOAD_DAY_NAMES(kShortDayNames);
  for (int k = 0; k < 7; ++k) {
    PRINT_MOVE_TO(job, 300 + kMonthCellWidth * k, kMonthGridTop - 40);
    PRINT_TEXT(job, names[static_cast<std::size_t>(k)]);
  }
  SELECT_PRINT_LARGE_FONT(job);
}

// Shading comes first so that the lines and the number lie over it. The heading font stays
// selected, so callers choose their own font before they print entries.
void PRINT_MONTH_DAY_CELL(PrintJob& job, int x, int y, int day, int row_height) {
  PRINT_MOVE_TO(job, x, y);
  PRINT_SHADE_BOX(job, 221, 155, false);
  PRINT_BOX_FRAME(job, x, y, x + kMonthCellWidth, y + row_height);
  PRINT_LINE_RULE(job, x + 221, y, 3, 155);
  PRINT_LINE_RULE(job, x, y + 155, kMonthCellWidth, 3);
  SELECT_PRINT_HEAD13_FONT(job, false);
  PRINT_MOVE_TO(job, x + 70, y + 130);
  PRINT_TEXT(job, two_digits_blank_first(day));
}

// The extra 5 units make neighbouring busy cells overlap, so a run looks like one solid bar.
void PRINT_BUSY_CELL_W(PrintJob& job, int x, int y, int w) {
  PRINT_MOVE_TO(job, x, y - 90);
  PRINT_SHADE_BOX(job, w + 5, 110, false);
}

// Nonzero flags add a frame, and bit 2 widens the step from 43 to 72. Person 0 means the current
// user. Draft mode prints neither bar nor scale.
void PRINT_DAY_BUSY_BAR(PrintJob& job, const DosDate& date, int y, int x, int flags, int person) {
  if (job.draft_mode) return;
  job.dark_shade = true;
  const int w = flags & 2 ? 72 : 43;
  const SlotMap map = GET_DAY_BUSY_MAP(*job.session, person != 0 ? person : job.session->client.current_user, date);
  if (flags) PRINT_BOX_FRAME(job, x, y - 120, x + 53 * w, y);
  // With a first hour of 8, slots 32 to 80 get a cell each. Anything busy before 32 is gathered in
  // one cell at the left, anything from 81 on in one at the right.
  const int first = job.first_hour * 4;
  bool before = false, after = false;
  for (int s = 0; s < first && s < kSlotsPerDay; ++s) before |= slot_busy(map, s);
  for (int s = first + 49; s < kSlotsPerDay; ++s) after |= slot_busy(map, s);
  if (before) PRINT_BUSY_CELL_W(job, x + w, y - 20, w);
  // Quarter hours past the day's end stay empty.
  for (int i = 1; i <= 49; ++i)
    if (slot_busy(map, first + i - 1)) PRINT_BUSY_CELL_W(job, x + w + i * w, y - 20, w);
  if (after) PRINT_BUSY_CELL_W(job, x + w + 50 * w, y - 20, w);
  PRINT_HOUR_SCALE(job, 7, x + w, y - 20, w);
  job.dark_shade = false;
}

// Bit 4 turns the scale on, bit 2 adds the end signs and bit 1 the dots. Cell 1 stands under the
// bar's first quarter hour, because both start one step in from the same x.
void PRINT_HOUR_SCALE(PrintJob& job, int flags, int x, int y, int w) {
  if (!(flags & 4)) return;
  auto at = [&](int cell, char c) {
    PRINT_MOVE_TO(job, x + w * cell, y);
    PRINT_CHAR(job, c);
  };
  if (flags & 2) at(0, '-');
  int cell = 1;
  // Thirteen labels from the first hour, none past the day's end.
  const int last = std::min(job.first_hour + 12, 23);
  for (int hour = job.first_hour; hour <= last; ++hour) {
    // On the 12-hour clock 13 shows as 1 and midnight as 12.
    const int shown = job.clock_24 || hour <= 12 ? hour : hour - 12;
    const std::string label = std::to_string(shown == 0 && !job.clock_24 ? 12 : shown);
    for (char c : label) at(cell++, c);
    // Label and dots together fill four cells, one per quarter hour: "8..." or "10..". The cells
    // are counted even when no dots are drawn, which keeps the hours in place.
    const int dots = 4 - static_cast<int>(label.size());
    if (hour == last) break;
    for (int d = 0; d < dots; ++d, ++cell)
      if (flags & 1) at(cell, '.');
  }
  if (flags & 2) at(cell, '+');
}

void PRINT_AVAILABILITY_GRAPH(PrintJob& job, const DosDate& sunday, int x) {
  Session& session = *job.session;
  UserRecord user{};
  READ_USER_NAME(session, session.client.current_user, &user, false);
  const std::string name = GET_PRINTED_USER_NAME(session, user);
  // A name over 16 characters takes the smaller font, as the graph's title starts at x + 1682 on
  // the same line.
  name.size() <= 16 ? SELECT_PRINT_HEAD15_FONT(job, true) : SELECT_PRINT_HEAD11_FONT(job, true);
  PRINT_MOVE_TO(job, x, 170);
  PRINT_TEXT(job, name);
  SELECT_PRINT_HEAD13_FONT(job, true);
  PRINT_MOVE_TO(job, x + 1682, 170);
  PRINT_TEXT(job, "6 Week Availability Graph");
  const std::array<std::string, 7> names = LOAD_DAY_NAMES(kShortDayNames);
  DosDate day = sunday;
  int y = 350;
  // The 45 days are six weeks and three days. The first must be weekday 0 for the weekly frames to
  // fit.
  for (int n = 0; n < 45; ++n, ADD_DAYS(day, 1)) {
    SELECT_PRINT_LARGE_FONT(job);
    PRINT_MOVE_TO(job, x, y);
    PRINT_TEXT(job, names[static_cast<std::size_t>(GET_WEEKDAY(day))] + " " + padded_date(job, day));
    SELECT_PRINT_BODY_FONT(job);
    PRINT_DAY_BUSY_BAR(job, day, y + 20, x + 850, 0);
    // Six steps of 110 and one of 180 make 840 a week, the spacing of the frames drawn below.
    y += GET_WEEKDAY(day) == 6 ? 180 : 110;
  }
  PRINT_BOX_FRAME(job, x - 50, 230, x + 3146, 5630);
  for (int k = 0; k < 6; ++k) PRINT_BOX_FRAME(job, x - 50, 230 + 840 * k, x + 3146, 230 + 840 * (k + 1));
}

}  // namespace mrv::accessories

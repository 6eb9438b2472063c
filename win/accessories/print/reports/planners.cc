#include "win/accessories/print/reports/planners.h"

#include <array>
#include <string>

#include "platform/win/win16.h"
#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/books/day_queries.h"
#include "store/books/shown_text.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/reports/printed_name.h"
#include "store/users/user_records.h"
#include "win/accessories/print/print_drawing.h"
#include "win/accessories/print/print_texts.h"
#include "win/accessories/print/report_header.h"

namespace mrv::accessories {
namespace {

constexpr int kBoxWidth = 2200, kTabWidth = 700, kTabHeight = 130, kItemLine = 80;

// Times print with one-letter marks while a planner draws, and as before afterwards.
class CompactTimesScope {
 public:
  explicit CompactTimesScope(PrintJob& job) : job_(job), former_(job.compact_times) { job.compact_times = true; }
  ~CompactTimesScope() { job_.compact_times = former_; }
  CompactTimesScope(const CompactTimesScope&) = delete;
  CompactTimesScope& operator=(const CompactTimesScope&) = delete;

 private:
  PrintJob& job_;
  bool former_;
};

bool has_day_mark(std::uint16_t f) {
  return (f & (kMarkDayMark | kMarkSpecialDay | kMarkMultiDay)) && !(f & kMarkForceTitle);
}

const char* mark_label(std::uint16_t f) {
  if (f & kMarkVacation) return "Vacation: ";
  if (f & kMarkSpecialDay) return "Special: ";
  if (f & kMarkMultiDay) return "MultiDAY: ";
  return "Holiday: ";
}

std::string ansi(std::string text) {
  win::OemToAnsiBuff(text.data(), text.data(), static_cast<win::UINT>(text.size()));
  return text;
}

DosDate sunday_of(const DosDate& date) {
  DosDate sunday = date;
  SUBTRACT_DAYS(sunday, GET_WEEKDAY(date));
  return sunday;
}

void day_items(PrintJob& job, const WeekRows& rows, int x, int top, int k, const DosDate& day,
               const PlannerOptions& options) {
  Session& session = *job.session;
  DayList list;
  LOAD_ITEMS_IN_RANGE(session, list, options.kind, session.client.current_user, day, day, DayRead{});
  const int most = k == 0 || k == 6 ? rows.most_weekend : rows.most_weekday;
  int shown = 0, y = top + 210;
  for (int i = 0; i < list.size() && shown < most; ++i) {
    const ItemRecord& item = list[i];
    if (item.is_deleted() || (item.flags & (kItemDeclined | kItemNotice))) continue;
    const bool info_only = item.flags2 & kItem2Fyi;
    if (info_only && !options.fyi) continue;
    if (info_only) {
      PRINT_MOVE_TO(job, x + 30, y - 60);
      job.dark_shade = true;
      PRINT_SHADE_BOX(job, 2150, kItemLine, false);
      job.dark_shade = false;
    }
    PRINT_MOVE_TO(job, x + 30, y);
    if (options.kind == kAppointments) {
      SELECT_PRINT_BODY_STRONG_FONT(job);
      PRINT_TIME_RANGE(job, item);
      PRINT_TEXT(job, " ");
    }
    SELECT_PRINT_SMALL_FONT(job);
    std::array<std::uint8_t, 100> text{};
    GET_ITEM_SHOWN_TEXT(session, item, session.client.current_user, text, 99);
    PRINT_TEXT_N(job, ansi(reinterpret_cast<const char*>(text.data())), 38);
    y += kItemLine;
    ++shown;
  }
}

}  // namespace

void PRINT_WEEK_BOXES(PrintJob& job, const WeekRows& rows, int x, int y, const DosDate& sunday, int marked,
                      const PlannerOptions& options) {
  Session& session = *job.session;
  ItemKindScope kind(session.client, options.kind);
  DosDate day = sunday;
  int loaded = 0;
  for (int k = 0; k < 7; ++k, ADD_DAYS(day, 1)) {
    if (day.month != loaded) {
      LOAD_MONTH_DAY_TITLES(session, session.client.current_user, day);
      loaded = day.month;
    }
    const int top = y + rows.tops[static_cast<std::size_t>(k)];
    const int height = rows.tops[static_cast<std::size_t>(k) + 1] - rows.tops[static_cast<std::size_t>(k)];
    PRINT_MOVE_TO(job, x, top);
    PRINT_SHADE_BOX(job, kTabWidth, kTabHeight, false);
    SELECT_PRINT_LARGE_FONT(job);
    PRINT_MOVE_TO(job, x + 50, top + 110);
    PRINT_DATE_PADDED(job, day);
    const MonthTitleRow& title = session.day_list.month_titles[day.day - 1u];
    if (has_day_mark(title.flags)) {
      SELECT_PRINT_SMALL_FONT(job);
      PRINT_MOVE_TO(job, x + 750, top + 110);
      std::string t(reinterpret_cast<const char*>(title.title), sizeof title.title);
      t = t.substr(0, std::min(t.find('\0'), std::size_t{12}));
      PRINT_TEXT(job, mark_label(title.flags) + ansi(t));
      PRINT_MOVE_TO(job, x, top + kTabHeight);
      PRINT_SHADE_BOX(job, kBoxWidth, height - kTabHeight, false);
    }
    const int t = job.rule_thickness;
    PRINT_BOX_FRAME(job, x, top, x + kBoxWidth - t, top + height);
    if (k == marked) {
      job.rule_thickness = 10;
      PRINT_BOX_FRAME(job, x + 10, top + 10, x + kBoxWidth - 20, top + height - 10);
      job.rule_thickness = t;
    }
    PRINT_LINE_RULE(job, x, top + kTabHeight, kTabWidth, t);
    PRINT_LINE_RULE(job, x + kTabWidth, top, t, kTabHeight);
    day_items(job, rows, x, top, k, day, options);
  }
}

void PRINT_WEEKDAY_STRIP(PrintJob& job, const WeekRows& rows, int x) {
  const int bottom = rows.tops[7];
  PRINT_MOVE_TO(job, x, 0);
  PRINT_SHADE_BOX(job, 145, bottom, false);
  PRINT_BOX_FRAME(job, x, 0, x + 145, bottom);
  for (int k = 1; k <= 6; ++k) PRINT_LINE_RULE(job, x, rows.tops[static_cast<std::size_t>(k)], 145, job.rule_thickness);
  SELECT_PRINT_HEAD15_FONT(job, false);
  const std::array<std::string, 7> names = LOAD_DAY_NAMES(kShortDayNames);
  constexpr int kStep = 120;
  for (int k = 0; k < 7; ++k) {
    const int offset = k == 0 || k == 6 ? rows.name_edge : rows.name_middle;
    const int start = rows.tops[static_cast<std::size_t>(k)] + offset;
    PRINT_VERTICAL_TEXT(job, x + 25, start - kStep, 3, names[static_cast<std::size_t>(k)], kStep);
  }
}

void PRINT_WEEKLY_PLANNER_LARGE(PrintJob& job, const DosDate& date, const PlannerOptions& options) {
  CompactTimesScope compact(job);
  Session& session = *job.session;
  UserRecord user{};
  READ_USER_NAME(session, session.client.current_user, &user, false);
  SELECT_PRINT_SMALL_FONT(job);
  PRINT_MOVE_TO(job, 2498, 300);
  PRINT_TEXT(job, GET_PRINTED_USER_NAME(session, user));
  DosDate month = date;
  month.day = 1;
  GO_PREVIOUS_MONTH(month);
  for (int k = 0; k < 7; ++k) {
    PRINT_MONTH_CALENDAR(job, DosDate{}, month, 0, 2468, 450 + 752 * k, 7560);
    GO_NEXT_MONTH(month);
  }
  PRINT_BOX_FRAME(job, 2345, kLargeWeekRows.tops[0], 3451, kLargeWeekRows.tops[7]);
  PRINT_WEEKDAY_STRIP(job, kLargeWeekRows, 0);
  PRINT_WEEK_BOXES(job, kLargeWeekRows, 150, 0, sunday_of(date), kNoDayMarked, options);
  if (job.shell) NEW_PRINT_PAGE(*job.shell, job);
}

void PRINT_WEEKLY_PLANNER_SMALL(PrintJob& job, const DosDate& date, const PlannerOptions& options) {
  CompactTimesScope compact(job);
  PRINT_WEEKDAY_STRIP(job, kSmallWeekRows, 0);
  PRINT_WEEK_BOXES(job, kSmallWeekRows, 150, 0, sunday_of(date), kNoDayMarked, options);
  if (job.shell) NEW_PRINT_PAGE(*job.shell, job);
}

void PRINT_WEEKS_LANDSCAPE(PrintJob& job, const DosDate& date, int kind, bool fyi) {
  CompactTimesScope compact(job);
  Session& session = *job.session;
  UserRecord user{};
  READ_USER_NAME(session, session.client.current_user, &user, false);
  const std::string name = ansi(GET_PRINTED_USER_NAME(session, user));
  PRINT_WEEKDAY_STRIP(job, kLargeWeekRows, 5);
  SELECT_PRINT_HEAD15_FONT(job, true);
  constexpr int kStep = 100;
  PRINT_VERTICAL_TEXT(job, 5140, 1000 - kStep, 5, "For: ", kStep);
  PRINT_VERTICAL_TEXT(job, 5140, 1600 - kStep, static_cast<int>(name.size()), name, kStep);
  const int marked = kind >= 10 ? kNoDayMarked : GET_WEEKDAY(date);
  PlannerOptions options;
  options.fyi = fyi;
  options.kind = (kind % 10) == 0 ? kAppointments : kTasks;
  DosDate sunday = sunday_of(date);
  const int columns[] = {150, 2750, 5340};
  for (int k = 0; k < 3; ++k, ADD_DAYS(sunday, 7))
    PRINT_WEEK_BOXES(job, kLargeWeekRows, columns[k], 0, sunday, k == 0 ? marked : kNoDayMarked, options);
  if (job.shell) NEW_PRINT_PAGE(*job.shell, job);
}

}  // namespace mrv::accessories

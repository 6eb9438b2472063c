/*
 * Prints planner pages for the current user: one day, a week, three weeks side by side, a
 * three-panel organizer sheet and a four-page booklet. PlannerColumn writes item lists down a
 * column with a cursor that stops near a limit, and PRINT_WEEK_BOXES stacks seven day boxes whose
 * heights come from a WeekRows table. PRINT_DAY_PLANNER, PRINT_WEEKDAY_STRIP and PRINT_WEEK_BOXES
 * leave the page open so that callers can combine them; the page functions around them end it when
 * the job has a shell. Font, colour and position carry over from call to call.
 */
#include "win/accessories/print/reports/planners.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/win/win16.h"
#include "store/answers/status_codes.h"
#include "store/base/key_letters.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/item_owner_name.h"
#include "store/books/day_list.h"
#include "store/books/day_queries.h"
#include "store/books/shown_text.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/reports/printed_name.h"
#include "store/users/user_records.h"
#include "win/accessories/print/print_drawing.h"
#include "win/accessories/print/print_logo.h"
#include "win/accessories/print/print_texts.h"
#include "win/accessories/print/month_page.h"
#include "win/accessories/print/report_header.h"

namespace mrv::accessories {
namespace {

constexpr int kPlannerLegend = 219;  // ".FYI only >Attend! Yes No Conflict Info *pending"
constexpr int kNoticeLine = 220, kNoticeSecondLine = 200;  // the office's notice lines
constexpr int kBoxWidth = 2200, kTabWidth = 700, kTabHeight = 130, kItemLine = 80;

// Times print with one-letter marks while a planner draws, and as before afterwards.
class CompactTimesScope {
 public:
  // Scopes nest: PRINT_ORGANIZER_SHEET holds one while PRINT_WEEKS_LANDSCAPE opens another, whose
  // end puts back true, and only the outer one restores the caller's value.
  explicit CompactTimesScope(PrintJob& job) : job_(job), former_(job.compact_times) { job.compact_times = true; }
  ~CompactTimesScope() { job_.compact_times = former_; }
  CompactTimesScope(const CompactTimesScope&) = delete;
  CompactTimesScope& operator=(const CompactTimesScope&) = delete;

 private:
  PrintJob& job_;
  bool former_;
};

// A title counts with any one of three marks unless kMarkForceTitle is set; kMarkVacation is not
// among them and only changes the label.
bool has_day_mark(std::uint16_t f) {
  return (f & (kMarkDayMark | kMarkSpecialDay | kMarkMultiDay)) && !(f & kMarkForceTitle);
}

// The first match wins, so a day flagged both vacation and special reads "Vacation: "; a day with
// kMarkDayMark alone falls through to "Holiday: ".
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

// GET_WEEKDAY counts from Sunday as 0, so a Wednesday goes back 3 days and a Sunday stays.
DosDate sunday_of(const DosDate& date) {
  DosDate sunday = date;
  SUBTRACT_DAYS(sunday, GET_WEEKDAY(date));
  return sunday;
}

// Lists the day's items in its box, 80 units apart from top + 210, so the third is at top + 370.
// The caller must already hold the ItemKindScope for options.kind, as PRINT_WEEK_BOXES does.
void day_items(PrintJob& job, const WeekRows& rows, int x, int top, int k, const DosDate& day,
               const PlannerOptions& options) {
  Session& session = *job.session;
  DayList list;
  LOAD_ITEMS_IN_RANGE(session, list, options.kind, session.client.current_user, day, day, DayRead{});
  // k runs from 0 for Sunday to 6 for Saturday, and the weekend boxes have their own limit. Only
  // printed items count towards it.
  const int most = k == 0 || k == 6 ? rows.most_weekend : rows.most_weekday;
  int shown = 0, y = top + 210;
  for (int i = 0; i < list.size() && shown < most; ++i) {
    const ItemRecord& item = list[i];
    if (item.is_deleted() || (item.flags & (kItemDeclined | kItemNotice))) continue;
    const bool info_only = item.flags2 & kItem2Fyi;
    if (info_only && !options.fyi) continue;
    if (info_only) {
      PRINT_MOVE_TO(job, x + 30, y - 60);
      // The band reaches from y - 60 to y + 20 and goes down before the text, which is then
      // written over it. The switch is cleared at once so that other shading is not darkened.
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
    // Zeroed and one byte longer than the 99 passed, so the text ends in a zero when it is read as
    // a C string.
    std::array<std::uint8_t, 100> text{};
    GET_ITEM_SHOWN_TEXT(session, item, session.client.current_user, text, 99);
    PRINT_TEXT_N(job, ansi(reinterpret_cast<const char*>(text.data())), 38);
    y += kItemLine;
    ++shown;
  }
}

// The item lines of a planner column or an organizer panel, two lines an item, until the next item would
// reach the limit; the planner's sections each under a shaded title box.
class PlannerColumn {
 public:
  PlannerColumn(PrintJob& job, const DosDate& day, int x, int y, int limit, bool organizer = false)
      : job_(job), session_(*job.session), day_(day), x_(x), limit_(limit), y_(y), organizer_(organizer) {}

  int y() const { return y_; }

  // With 180 units or fewer left the section is dropped, title and items together. Otherwise the
  // items begin 270 below the old y_, and even an empty section takes 390 in all: a column at 400
  // moves on to 790.
  void section(const std::string& title, int kind, const DosDate& from, const DosDate& to, bool skip_day) {
    if (y_ + 180 >= limit_) return;
    PRINT_SHADED_HEADER_BOX(job_, x_ - 60, y_ - 50, y_ + 90, x_ - 60 + 2272, std::min(limit_, y_ + 90));
    SELECT_PRINT_HEAD11_FONT(job_, true);
    PRINT_MOVE_TO(job_, x_ - 60 + 470, y_ + 70);
    PRINT_TEXT(job_, title);
    y_ += 180 + 90;
    items(kind, from, to, skip_day);
    y_ += 120;
  }

  // An organizer panel's title on its own line.
  void title(const std::string& text) {
    if (y_ + 180 >= limit_) return;
    SELECT_PRINT_HEAD11_FONT(job_, true);
    PRINT_MOVE_TO(job_, x_, y_);
    PRINT_TEXT(job_, text);
    y_ += 180;
  }

  void items(int kind, const DosDate& from, const DosDate& to, bool skip_day) {
    ItemKindScope scope(session_.client, kind);
    DayList list;
    // The read accepts everything and the loop below does the sorting out: done, declined and
    // deleted items are dropped there, while notices stay and get a dot in item_lines.
    DayRead read;
    read.filter.accept_all = true;
    LOAD_ITEMS_IN_RANGE(session_, list, kind, session_.client.current_user, from, to, read);
    for (int i = 0; i < list.size(); ++i) {
      ItemRecord item = list[i];
      if (item.is_deleted() || (item.flags & (kItemDone | kItemDeclined))) continue;
      if (skip_day && item.date == day_) continue;
      if (y_ + 180 >= limit_) break;
      item_lines(item, kind);
    }
  }

  // The organizer's typed note: characters below 32 left out, a CR starting a line 120 lower.
  void note(const std::string& text) {
    SELECT_PRINT_SMALL_FONT(job_);
    std::string line;
    auto flush = [&] {
      if (y_ >= limit_) return;
      PRINT_MOVE_TO(job_, x_, y_);
      PRINT_TEXT(job_, line);
      line.clear();
      y_ += kPrintLineHeight;
    };
    // A line feed is below 32, so CR LF makes one break, not two. The cast keeps characters from
    // 128 up, which would be negative in a signed char. Long lines are not wrapped, and an empty
    // line still moves y_ down.
    for (char c : text) {
      if (c == '\r') flush();
      else if (static_cast<unsigned char>(c) >= 32) line += c;
    }
    if (!line.empty()) flush();
  }

 private:
  // Writes two lines and moves y_ down 210: first the mark, the time or date and the owner, then
  // 90 lower the status letter and the item's text.
  void item_lines(ItemRecord& item, int kind) {
    const int status = GET_GUEST_STATUS(session_, item);
    const bool dot = status == 2 || status == 128 || (status & 0x20) || (item.flags & kItemNotice) ||
                     (item.flags2 & kItem2Fyi);
    const bool overdue = kind == kTasks && COMPARE_DATES(item.date, CompareMode::kBefore, day_);
    if (organizer_) overdue ? SET_PRINT_TEXT_RED(job_) : SET_PRINT_TEXT_BLACK(job_);
    SELECT_PRINT_BODY_STRONG_FONT(job_);
    PRINT_MOVE_TO(job_, x_ - 20, y_);
    std::string first = dot ? "." : ">";
    if (kind == kAppointments) {
      first += time_range(job_, item);
    } else {
      first += padded_date(job_, item.date) + "  ";
      if (kind == kTasks) {
        // Days from the task to the planner's day: positive when overdue, negative when still to
        // come. One-digit values get a leading space, so 3 days late reads [ 3], 12 days late [12]
        // and 2 days ahead [ -2].
        const int n = GET_DAY_NUMBER(day_) - GET_DAY_NUMBER(item.date);
        first += "[" + std::string(n >= -9 && n <= 9 ? " " : "") + std::to_string(n) + "]";
      }
      if (kind == kENotes || !organizer_) first += "    ";
    }
    PRINT_TEXT(job_, first);
    if (organizer_) SELECT_PRINT_BODY_FONT(job_);
    PRINT_TEXT(job_, "  ");
    SELECT_PRINT_SMALL_FONT(job_);
    // The planner names the owner of every item, the organizer only when it is another user's or
    // remote. The name is green there, so the item's own colour has to be set again afterwards.
    const bool foreign = item.owner != session_.client.current_user || (item.flags2 & kItem2Remote);
    if (!organizer_ || foreign) {
      if (organizer_) SET_PRINT_TEXT_GREEN(job_);
      PRINT_TEXT(job_, ansi(GET_ITEM_OWNER_NAME(session_, item)));
      if (organizer_) overdue ? SET_PRINT_TEXT_RED(job_) : SET_PRINT_TEXT_BLACK(job_);
    }
    y_ += 90;
    SELECT_PRINT_BODY_FONT(job_);
    PRINT_MOVE_TO(job_, x_ + 238, y_);
    PRINT_TEXT(job_, std::string(1, GET_KEY_LETTER_PRINTABLE(session_, status)) + "- ");
    SELECT_PRINT_SMALL_FONT(job_);
    std::array<std::uint8_t, 100> text{};
    GET_ITEM_SHOWN_TEXT(session_, item, session_.client.current_user, text, 99);
    PRINT_TEXT_N(job_, ansi(reinterpret_cast<const char*>(text.data())), 38);
    if (organizer_) SET_PRINT_TEXT_BLACK(job_);
    y_ += 120;
  }

  PrintJob& job_;
  Session& session_;
  DosDate day_;
  // y_ only grows, and successive calls on one column share it, which is what stacks the lists.
  int x_, limit_, y_;
  bool organizer_;
};

}  // namespace

// Turns "Last, First" into "First Last". Only the first comma counts, and a name without one comes
// back unchanged.
std::string first_last(const std::string& name) {
  const std::size_t comma = name.find(',');
  if (comma == std::string::npos) return name;
  std::string first = name.substr(comma + 1);
  first.erase(0, first.find_first_not_of(' '));
  return first + " " + name.substr(0, comma);
}

void PRINT_DAY_PLANNER(PrintJob& job, const DosDate& date, const DosDate& month, int x, int limit, bool small) {
  CompactTimesScope compact(job);
  Session& session = *job.session;
  // The large form keeps 1008 units on the left for two calendars; the small one starts its list
  // at x and puts calendars below if there is room.
  const int list_x = small ? x : x + 1008;
  if (!small) {
    PRINT_SHADED_HEADER_BOX(job, x - 123, 350, 490, list_x, 5630);
    PRINT_SHADED_HEADER_BOX(job, x - 123, 3150, 3290, list_x, 3290);
    DosDate m = month;
    m.day = 1;
    PRINT_MONTH_CALENDAR(job, DosDate{}, m, kCalendarDayMarks, x, 470, 3150);
    GO_NEXT_MONTH(m);
    PRINT_MONTH_CALENDAR(job, DosDate{}, m, kCalendarDayMarks, x, 3270, 5630);
  }
  UserRecord user{};
  READ_USER_NAME(session, session.client.current_user, &user, false);
  const std::string name = first_last(ansi(GET_PRINTED_USER_NAME(session, user)));
  name.size() < 17 ? SELECT_PRINT_HEAD15_FONT(job, true) : SELECT_PRINT_HEAD11_FONT(job, true);
  PRINT_MOVE_TO(job, small ? x : x - 214, 170);
  PRINT_TEXT(job, name);
  SELECT_PRINT_HEAD13_FONT(job, true);
  PRINT_MOVE_TO(job, x + (small ? 1700 : 1668), 170);
  PRINT_TEXT(job, text_by_number(kLongDayNames + GET_WEEKDAY(date)));
  if (!small) {
    PRINT_MOVE_TO(job, x + 2268, 170);
    PRINT_TEXT(job, intl_long_date(job, date, true));
  }
  PRINT_DAY_BUSY_BAR(job, date, 350, list_x, 1);
  SELECT_PRINT_SMALL_FONT(job);
  PRINT_MOVE_TO(job, list_x + 75, limit - 25);
  PRINT_TEXT(job, text_by_number(kPlannerLegend));
  PRINT_MOVE_TO(job, list_x + 75, limit + 75);
  PRINT_TEXT(job, text_by_number(kNoticeLine));
  PlannerColumn column(job, date, list_x + 60, 400, limit);
  DosDate from = date, to = date;
  // The list reaches 30 days back and 7 ahead: for 31 March it runs from 1 March to 7 April. The
  // last argument of its section call leaves out the day's own tasks, which have a section of
  // their own.
  SUBTRACT_DAYS(from, 30);
  ADD_DAYS(to, 7);
  const std::string day = padded_date(job, date);
  column.section("Appointments for: " + day, kAppointments, date, date, false);
  column.section("Tasks for " + day, kTasks, date, date, false);
  column.section("Overdue & Future Tasks", kTasks, from, to, true);
  column.section("Notes", kENotes, date, date, false);
  // The two calendars need 740 units above the limit. With a limit of 4450 they are drawn only if
  // the lists ended above 3710.
  if (small && column.y() < limit - 740) {
    DosDate m = date;
    m.day = 1;
    PRINT_MONTH_CALENDAR(job, DosDate{}, m, 0, x + 120, limit - 740, limit);
    GO_NEXT_MONTH(m);
    PRINT_MONTH_CALENDAR(job, DosDate{}, m, 0, x + 1250, limit - 740, limit);
  }
}

void PRINT_ORGANIZER_SHEET(PrintJob& job, const DosDate& date, const std::string& note, bool fyi) {
  CompactTimesScope compact(job);
  Session& session = *job.session;
  SET_PRINT_DUPLEX(job);
  PRINT_LOGO(job);
  for (int x : {2398, 5112}) {
    PRINT_LINE_RULE(job, x, 0, 3, 30);
    PRINT_LINE_RULE(job, x, 5730, 3, 30);
  }
  // The middle panel's calendars: the two months before, the month and the next with their day marks, and
  // four more when those lists leave room.
  DosDate month = date;
  month.day = 1;
  GO_PREVIOUS_MONTH(month);
  GO_PREVIOUS_MONTH(month);
  // month is not reset between the loops, so they follow on from each other: for a date in June
  // these print April and May, the next June and July, and the last, if it runs, August to
  // November.
  for (int x : {2708, 3968}) {
    PRINT_MONTH_CALENDAR(job, DosDate{}, month, 0, x, 200, 852);
    GO_NEXT_MONTH(month);
  }
  int full = 0;
  for (int x : {2708, 3968}) {
    full += PRINT_MONTH_CALENDAR(job, date, month, kCalendarDayMarks, x, 952, 5188);
    GO_NEXT_MONTH(month);
  }
  if (full == 0) {
    PRINT_BOX_FRAME(job, 2606, 852, 4984, 3824);
    const std::array<std::pair<int, int>, 4> places{{{2708, 3932}, {3968, 3932}, {2708, 4688}, {3968, 4688}}};
    for (const auto& [x, y] : places) {
      PRINT_MONTH_CALENDAR(job, DosDate{}, month, 0, x, y, 5288);
      GO_NEXT_MONTH(month);
    }
  } else {
    PRINT_BOX_FRAME(job, 2606, 852, 4984, 5288);
  }
  PRINT_MOVE_TO(job, 2708, 5338);
  PRINT_SHADE_BOX(job, 2174, 292, false);
  PRINT_BOX_FRAME(job, 2708, 5338, 2708 + 2174, 5338 + 292);
  SET_PRINT_TEXT_BLUE(job);
  SELECT_PRINT_SMALL_FONT(job);
  PRINT_MOVE_TO(job, 2853, 5458);
  PRINT_TEXT(job, text_by_number(kNoticeLine));
  PRINT_MOVE_TO(job, 2903, 5568);
  PRINT_TEXT(job, text_by_number(kNoticeSecondLine));
  SET_PRINT_TEXT_BLACK(job);
  PRINT_DAY_BUSY_BAR(job, date, 360, 5278, 1);
  PRINT_SHADED_HEADER_BOX(job, 0, 100, 300, 2143, 5630);
  PRINT_SHADED_HEADER_BOX(job, 5278, 360, 560, 7550, 4394);
  UserRecord user{};
  READ_USER_NAME(session, session.client.current_user, &user, false);
  const std::string name = first_last(ansi(GET_PRINTED_USER_NAME(session, user)));
  SET_PRINT_TEXT_BLUE(job);
  name.size() < 17 ? SELECT_PRINT_HEAD15_FONT(job, true) : SELECT_PRINT_HEAD11_FONT(job, true);
  // Each character moves the start 15 units left, a rough centring on 6106: a name of 10
  // characters starts at 5956.
  PRINT_MOVE_TO(job, 6106 - 15 * static_cast<int>(name.size()), 170);
  PRINT_TEXT(job, name);
  SET_PRINT_TEXT_BLACK(job);
  SELECT_PRINT_HEAD13_FONT(job, true);
  PRINT_MOVE_TO(job, 5800, 4600);
  PRINT_TEXT(job, intl_long_date(job, date, true));
  SELECT_PRINT_HEAD13_FONT(job, false);
  PRINT_MOVE_TO(job, 5800, 4800);
  const DosDateTime now = session.clock.now();
  PRINT_TEXT(job, "Printed: " + padded_date(job, now.date) + " " +
                      time_text(job, make_hour_minute(now.time.hour, now.time.minute)));
  const std::string day = padded_date(job, date);
  SET_PRINT_TEXT_RED(job);
  SELECT_PRINT_HEAD11_FONT(job, true);
  PRINT_MOVE_TO(job, 5698, 485);
  PRINT_TEXT(job, "Appointments for: " + day);
  PRINT_MOVE_TO(job, 650, 225);
  PRINT_TEXT(job, "Tasks for " + day);
  SET_PRINT_TEXT_BLACK(job);
  SELECT_PRINT_SMALL_FONT(job);
  PRINT_MOVE_TO(job, 5353, 4369);
  PRINT_TEXT(job, text_by_number(kPlannerLegend));
  // One cursor serves the whole panel, so the appointments, the notes and the typed note follow
  // each other, and long earlier lists can leave no room for later ones.
  PlannerColumn right(job, date, 5338, 650, 4394, true);
  right.items(kAppointments, date, date, false);
  right.title("Notes");
  right.items(kENotes, date, date, false);
  right.note(note);
  PlannerColumn left(job, date, 60, 390, 5630, true);
  left.items(kTasks, date, date, false);
  DosDate from = date, to = date;
  SUBTRACT_DAYS(from, 30);
  ADD_DAYS(to, 7);
  left.title("Overdue & Future Tasks");
  left.items(kTasks, from, to, true);
  if (job.shell) NEW_PRINT_PAGE(*job.shell, job);
  // The job may no longer be active once the page is ended, so it is tested before the second
  // page. Kind 0 gives appointments with the day marked.
  if (job.active) PRINT_WEEKS_LANDSCAPE(job, date, 0, fyi);
}

// Six day planners and a week overview on four pages. After the date itself on page 1 the planners
// are not in date order: page 2 has the next day, page 3 has days 5 and 2 from left to right, page
// 4 days 3 and 4.
void PRINT_THREE_WEEK_BOOKLET(PrintJob& job, const DosDate& date) {
  SET_PRINT_DUPLEX(job);
  Session& session = *job.session;
  auto day_plus = [&](int n) {
    DosDate d = date;
    ADD_DAYS(d, n);
    return d;
  };
  // Each planner's calendars two months on from the last, in the booklet's order of reading.
  auto months_on = [&](int n) {
    // A large planner prints two months, so day n starts 2 * n months on: day 3 gets the 6th and
    // 7th months after the date's, and the six planners together cover twelve months in a row.
    DosDate m = date;
    m.day = 1;
    for (int i = 0; i < n; ++i) GO_NEXT_MONTH(m);
    return m;
  };
  auto next_page = [&] {
    if (job.shell) NEW_PRINT_PAGE(*job.shell, job);
    return job.active;
  };
  UserRecord user{};
  READ_USER_NAME(session, session.client.current_user, &user, false);
  SELECT_PRINT_SMALL_FONT(job);
  PRINT_MOVE_TO(job, 2498, 300);
  PRINT_TEXT(job, ansi(GET_PRINTED_USER_NAME(session, user)));
  DosDate month = date;
  month.day = 1;
  GO_PREVIOUS_MONTH(month);
  // Seven months from the one before the date's, 752 apart: a June date gives May at 450 down to
  // November at 4962.
  for (int k = 0; k < 7; ++k) {
    PRINT_MONTH_CALENDAR(job, DosDate{}, month, 0, 2468, 450 + 752 * k, 7560);
    GO_NEXT_MONTH(month);
  }
  PRINT_BOX_FRAME(job, 2345, kLargeWeekRows.tops[0], 3451, kLargeWeekRows.tops[7]);
  PRINT_LOGO(job);
  PRINT_DAY_PLANNER(job, date, months_on(0), 4240, 4670, false);
  PRINT_WEEKDAY_STRIP(job, kLargeWeekRows, 0);
  PRINT_WEEK_BOXES(job, kLargeWeekRows, 150, 0, sunday_of(date), kNoDayMarked, {});
  if (!next_page()) return;
  PRINT_DAY_PLANNER(job, day_plus(1), months_on(2), 250, 4670, false);
  PRINT_AVAILABILITY_GRAPH(job, sunday_of(date), 4240);
  if (!next_page()) return;
  SET_PRINT_DUPLEX(job);
  PRINT_DAY_PLANNER(job, day_plus(2), months_on(4), 4240, 4670, false);
  PRINT_DAY_PLANNER(job, day_plus(5), months_on(10), 250, 4670, false);
  if (!next_page()) return;
  PRINT_DAY_PLANNER(job, day_plus(4), months_on(8), 4240, 4670, false);
  PRINT_DAY_PLANNER(job, day_plus(3), months_on(6), 250, 4670, false);
  next_page();
}

void PRINT_DAILY_PLANNER_LARGE(PrintJob& job, const DosDate& date) {
  PRINT_DAY_PLANNER(job, date, date, 340, 5630, false);
  if (job.shell) NEW_PRINT_PAGE(*job.shell, job);
}

// The small form does not read the month argument; its calendars follow the date.
void PRINT_DAILY_PLANNER_SMALL(PrintJob& job, const DosDate& date) {
  PRINT_DAY_PLANNER(job, date, date, 120, 4450, true);
  if (job.shell) NEW_PRINT_PAGE(*job.shell, job);
}

void PRINT_WEEK_BOXES(PrintJob& job, const WeekRows& rows, int x, int y, const DosDate& sunday, int marked,
                      const PlannerOptions& options) {
  Session& session = *job.session;
  ItemKindScope kind(session.client, options.kind);
  DosDate day = sunday;
  int loaded = 0;
  for (int k = 0; k < 7; ++k, ADD_DAYS(day, 1)) {
    // No month is 0, so the first pass loads the titles, and a week that crosses into a new month
    // loads again on its 1st. The titles are looked up by day of the month alone, so the loaded
    // month must be the day's own.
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
      // The field is read by its full size, so it needs no closing zero, and is then cut at the
      // first zero or after 12 characters, whichever comes first.
      std::string t(reinterpret_cast<const char*>(title.title), sizeof title.title);
      t = t.substr(0, std::min(t.find('\0'), std::size_t{12}));
      PRINT_TEXT(job, mark_label(title.flags) + ansi(t));
      PRINT_MOVE_TO(job, x, top + kTabHeight);
      PRINT_SHADE_BOX(job, kBoxWidth, height - kTabHeight, false);
    }
    // The thickness is kept because the marked day's inner frame raises it to 10; without putting
    // it back, the boxes after that day would get thick frames too.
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

// The strip's rules lie at the same tops as the week boxes, so both must be given the same
// WeekRows to line up.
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

// The last digit of kind picks the content, 0 for appointments and any other for tasks, and 10 or
// more drops the day's mark: 0 is appointments marked, 1 tasks marked, 10 appointments unmarked.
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
  // The date lies in the first week, so only that one is given the marked day; the other two start
  // 7 and 14 days later.
  for (int k = 0; k < 3; ++k, ADD_DAYS(sunday, 7))
    PRINT_WEEK_BOXES(job, kLargeWeekRows, columns[k], 0, sunday, k == 0 ? marked : kNoDayMarked, options);
  if (job.shell) NEW_PRINT_PAGE(*job.shell, job);
}

}  // namespace mrv::accessories

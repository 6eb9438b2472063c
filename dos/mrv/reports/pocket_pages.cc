/*
 * Lays out the pocket organizer page and the six-day planner at fixed page coordinates, both sides
 * of each sheet. PRINT_ORGANIZER_PAGE and PRINT_PLANNER each set up the page, draw the front, call
 * START_SIDE_TWO, draw the back and end the sheet with RESET_PRINTER, so the order of calls is the
 * order on paper. The lists are stacked: entry_list returns the y below its last line, and the
 * next heading box starts there if enough height is left. The printer's short time flag and the
 * session's item kind are changed while printing and put back afterwards.
 */
#include "dos/mrv/reports/pocket_pages.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/entry/entry_save.h"
#include "dos/mrv/print/pcl_commands.h"
#include "dos/mrv/print/print_format.h"
#include "dos/mrv/reports/calendar_pages.h"
#include "dos/mrv/reports/list_report.h"
#include "dos/mrv/reports/week_pages.h"
#include "dos/runtime/services/dos_clock.h"
#include "platform/dosfs/dosfs.h"
#include "store/answers/status_codes.h"
#include "store/base/bitmap.h"
#include "store/books/book_reader.h"
#include "store/books/item_lookup.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv::dos::reports {

using namespace print;

namespace {

// Left edges of the two calendar columns and of the appointments panel on a LaserJet. On a DeskJet
// they all move left by kDeskJetShift, to 2458, 3718 and 5028.
constexpr int kLaserFirstColumn = 2708, kLaserSecondColumn = 3968, kLaserAppointments = 5278;
constexpr int kDeskJetShift = 250;
constexpr int kPanelWidth = 2272;
// Codes of the PC-8 symbol set, so "(10U" has to be sent before either one is printed.
constexpr std::uint8_t kArrowMark = 16, kDotMark = 249;
constexpr std::size_t kLogoChunk = 2048;
// The LaserJet logo takes 24 chunks of 2048 bytes, 49152 in all, and the DeskJet logo follows it.
// The help file keeps the same layout from 65536 on: 65536 + 49152 = 114688.
constexpr std::uint32_t kDeskJetLogoOffset = 49152;
constexpr std::uint32_t kHelpLogoOffset = 65536, kHelpDeskJetLogoOffset = 114688;
constexpr const char* kProductLine1 = "Marovane Group Calendar and Scheduler";
constexpr const char* kProductLine2 = "Fold along the marks";

// Short "a"/"p" times for the scope.
class ShortAmPm {
 public:
  explicit ShortAmPm(Client& client) : client_(client) { client.printer.short_am_pm = true; }
  // Clears the flag instead of restoring an earlier value, so an inner scope would end the short
  // times of an outer one. Only the two page methods that start a print should create it.
  ~ShortAmPm() { client_.printer.short_am_pm = false; }
  ShortAmPm(const ShortAmPm&) = delete;
  ShortAmPm& operator=(const ShortAmPm&) = delete;

 private:
  Client& client_;
};

struct Columns {
  int first, second, appointments;
};

Columns columns_of(Client& client) {
  const int shift = client.printer.deskjet() ? kDeskJetShift : 0;
  return {kLaserFirstColumn - shift, kLaserSecondColumn - shift, kLaserAppointments - shift};
}

// Reads the current user's items with a filter that accepts everything, then drops finished tasks.
// Appointments stay in the list whatever their done flag says.
std::vector<ItemRecord> load_range(Client& client, int kind, const DosDate& first, const DosDate& last) {
  DayList list;
  DayRead read;
  read.filter.accept_all = true;
  LOAD_ITEMS_IN_RANGE(client.session, list, kind, client.session.client.current_user, first, last, read);
  std::vector<ItemRecord> out;
  for (int i = 0; i < list.size(); ++i)
    if (!(kind == kTasks && (list[i].flags & kItemDone))) out.push_back(list[i]);
  return out;
}

char status_character(Client& client, const ItemRecord& entry, bool* dot) {
  const std::uint16_t answer = GET_ITEM_STATUS_PARTS(client.session, entry).answer_kind;
  *dot = answer == 2 || answer == 128 || (entry.flags & (kItemDone | kItemNotice));
  // An overlap hides the answer's letter, but the dot has already been decided above: answer 2 on
  // an overlapping entry prints the dot together with 'C'.
  if (entry.flags & kItemOverlaps) return 'C';
  switch (answer) {
    case 1: return 'Y';
    case 2: return 'N';
    case 4: return '*';
    case 8: return 'U';
    case 32: return '!';
    // In the PC-8 set that entry_line selects, 173 is the inverted exclamation mark.
    case 64: return static_cast<char>(173);
    case 128: return 'I';
    default: return ' ';
  }
}

// The first case that fits wins: a system-wide entry, then a remote originator, then the former
// owner of a notice, and the plain owner last.
std::string owner_name(Client& client, const ItemRecord& entry) {
  if (entry.flags & kItemSystemWide) return "SYSMANAGER";
  if (entry.originator_offset != 0) return GET_REMOTE_ORIGINATOR_NAME(client, entry);
  const int owner = (entry.flags & kItemNotice) && entry.former_owner != 0 ? entry.former_owner : entry.owner;
  return printed_user_name(client, owner);
}

std::string first_resource(Client& client, const ItemRecord& entry) {
  if (!(entry.flags & kItemHasGuests)) return {};
  const std::optional<UserSet> guests = READ_ITEM_GUESTS(client.session, entry);
  if (!guests) return {};
  // Goes through the guests by rising user number, so with several resources the lowest number is
  // the one printed. A record counts only if it carries the number that was asked for.
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (!TEST_BIT(guests->bits, user)) continue;
    UserRecord record{};
    READ_USER_NAME(client.session, user, &record, false);
    if (record.number == user && (record.flags & kUserResource)) return printed_user_name(client, user);
  }
  return {};
}

// One entry line, 210 high at (x - 20, y).
void entry_line(Client& client, const ItemRecord& entry, const DosDate& page_day, int x, int y) {
  // The layout depends on the session's item kind and not on the entry, so entry_list sets the
  // kind before it calls this.
  const bool tasks = client.session.client.item_kind == kTasks;
  bool dot = false;
  const char status = status_character(client, entry, &dot);
  SELECT_PCL_FONT_CONDENSED(client);
  PRINT_PCL_POSITION(client, x - 20, y);
  print_escape(client, "(10U");
  PRINT_BYTE(client, dot ? kDotMark : kArrowMark);
  if (tasks) {
    PRINT_SHORT_DATE(client, entry.date);
    PRINT_STRING(client, "  [");
    // Days from the task's date to the page's day: positive for an overdue task, negative for a
    // future one. One-digit ages get a blank in front, so 5 prints as [ 5] and 12 as [12].
    const int age = GET_DAY_NUMBER(page_day) - GET_DAY_NUMBER(entry.date);
    if (age >= -9 && age <= 9) PRINT_BYTE(client, ' ');
    print_number(client, age);
    PRINT_BYTE(client, ']');
  } else {
    print_clock_time(client, make_hour_minute(entry.start_hour, entry.start_minute));
    PRINT_BYTE(client, '-');
    print_clock_time(client, GET_END_TIME(entry));
  }
  PRINT_STRING(client, "  ");
  // The name is left out for the current user's own local entries, where it would say nothing new.
  if (entry.owner != client.session.client.current_user || entry.originator_offset != 0)
    PRINT_STRING(client, owner_name(client, entry));
  if (!tasks) {
    const std::string resource = first_resource(client, entry);
    if (!resource.empty()) {
      PRINT_PCL_POSITION(client, x + 1520, y);
      PRINT_STRING(client, resource);
    }
  }
  PRINT_PCL_POSITION(client, x + 238, y + 90);
  PRINT_BYTE(client, static_cast<std::uint8_t>(status));
  PRINT_STRING(client, "- ");
  // The text is fetched for the user who is logged on, while the list belongs to the current user;
  // the two can differ. At most 38 characters of it are printed.
  const ui::EntryText seen =
      ui::GET_ENTRY_TEXT(client.session, client.session.client.logon_user, entry, entry.owner, 128);
  PRINT_COUNTED_TEXT(client, seen.text, 38);
}

// A list from y on while the next line stays above the bottom; the y after the last line.
int entry_list(Client& client, const std::vector<ItemRecord>& entries, int kind, const DosDate& day, int x, int y,
               int bottom) {
  // The kind is switched for entry_line and put back at the end, since one page prints both
  // appointments and tasks.
  const int kept = client.session.client.item_kind;
  client.session.client.item_kind = kind;
  for (const ItemRecord& entry : entries) {
    // From y 650 with the bottom at 4394, 17 entries fit, the last at 4010. The next would start
    // at 4220, and 4220 + 180 passes the bottom, so 4220 is returned. Entries that do not fit are
    // dropped, and an empty list returns y unchanged.
    if (y + 180 >= bottom) break;
    entry_line(client, entry, day, x, y);
    y += 210;
  }
  client.session.client.item_kind = kept;
  return y;
}

// Explains the marks and letters that status_character chooses, so a change there has to be
// matched here.
void legend(Client& client, int x, int y) {
  SELECT_PCL_FONT_CONDENSED(client);
  PRINT_PCL_POSITION(client, x, y);
  print_escape(client, "(10U");
  PRINT_BYTE(client, kDotMark);
  PRINT_STRING(client, "FYI only ");
  PRINT_BYTE(client, kArrowMark);
  PRINT_STRING(client, "Attend! Yes No Conflict Info *pending");
}

// A box with a 12-point bold heading in its shaded band; the y where its list starts.
int heading_box(Client& client, const char* title, int left, int top, int right, int bottom, int heading_x) {
  PRINT_SHADED_BOX(client, left, top, top + 200, right, bottom);
  SELECT_PCL_FONT_12(client, true);
  PRINT_PCL_POSITION(client, left + heading_x, top + 150);
  PRINT_STRING(client, title);
  // The list starts 130 below the 200-high shaded band. The callers test for the same 330 before
  // they draw a box, so the two values must change together.
  return top + 330;
}

void print_time_now(Client& client) {
  rt::DosTime now{};
  rt::GET_SYSTEM_TIME(client.rt, now);
  print_clock_time(client, make_hour_minute(now.hours, now.minutes));
}

DosDate month_step(DosDate month, int n) {
  // The day is set to 1 before any step, so a date such as the 31st never meets a shorter month. A
  // step of 0 gives the first of the same month.
  month.day = 1;
  for (; n > 0; --n) ADVANCE_TO_NEXT_MONTH(month);
  for (; n < 0; ++n) GO_PREVIOUS_MONTH(month);
  return month;
}

void fold_marks(Client& client, const Columns& c) {
  // A LaserJet gets thin rules as fold marks at the top and bottom edges; a DeskJet gets '|'
  // characters at places that follow its shifted columns.
  if (!client.printer.deskjet()) {
    for (int x : {2398, 5112})
      for (int y : {0, 5730}) PRINT_RULE(client, x, y, 3, 30);
    return;
  }
  for (int x : {c.first - 200, c.appointments - 100})
    for (int y : {120, 5730}) {
      PRINT_PCL_POSITION(client, x, y);
      PRINT_BYTE(client, '|');
    }
}

void organizer_calendars(Client& client, const DosDate& date, const Columns& c) {
  PRINT_MINI_MONTH(client, date, month_step(date, -2), false, c.first, 200, 0);
  PRINT_MINI_MONTH(client, date, month_step(date, -1), false, c.second, 200, 0);
  const bool long_a = PRINT_MINI_MONTH(client, date, month_step(date, 0), true, c.first, 952, 5188);
  const bool long_b = PRINT_MINI_MONTH(client, date, month_step(date, 1), true, c.second, 952, 5188);
  // Both months are printed before the test, so the second is not lost when the first is long. If
  // either is long, the frame reaches down to 5288 over the place of the four later months, which
  // are then left out.
  if (long_a || long_b) {
    PRINT_FRAME(client, c.first - 102, 852, c.first + 2276, 5288);
    return;
  }
  PRINT_FRAME(client, c.first - 102, 852, c.first + 2276, 3824);
  PRINT_MINI_MONTH(client, date, month_step(date, 2), false, c.first, 3932, 0);
  PRINT_MINI_MONTH(client, date, month_step(date, 3), false, c.second, 3932, 0);
  PRINT_MINI_MONTH(client, date, month_step(date, 4), false, c.first, 4688, 0);
  PRINT_MINI_MONTH(client, date, month_step(date, 5), false, c.second, 4688, 0);
}

void title_with_date(Client& client, const char* title, const DosDate& date, int x, int y) {
  SELECT_PCL_FONT_12(client, true);
  PRINT_PCL_POSITION(client, x, y);
  PRINT_STRING(client, title);
  PRINT_LONG_DATE(client, date, true);
}

// The user's printed name with its right edge near x.
void name_at_right(Client& client, int right, int y) {
  // Allows 15 units for each character: a name of 20 characters starts 300 to the left of the
  // given edge.
  const std::string name = pocket_page_name(printed_user_name(client, client.session.client.current_user));
  print_pocket_name(client, name, right - 15 * static_cast<int>(name.size()), y);
}

}  // namespace

std::vector<ItemRecord> day_appointments(Client& client, const DosDate& day) {
  // A day outside the session's range gives an empty list, so the page is still printed with
  // nothing in that box.
  if (!IS_VALID_DATE(client.session.range, day)) return {};
  return load_range(client, kAppointments, day, day);
}

std::vector<ItemRecord> day_tasks(Client& client, const DosDate& day) {
  if (!IS_VALID_DATE(client.session.range, day)) return {};
  return load_range(client, kTasks, day, day);
}

// Covers 30 days back to 7 days ahead, oldest first. The day itself is skipped because day_tasks
// lists it, and days outside the range are passed over one by one so that the rest still count.
std::vector<ItemRecord> overdue_and_future_tasks(Client& client, const DosDate& day) {
  std::vector<ItemRecord> out;
  DosDate d = day;
  SUBTRACT_DAYS(d, 30);
  for (int i = -30; i <= 7; ++i, INCREMENT_DATE(d)) {
    if (i == 0 || !IS_VALID_DATE(client.session.range, d)) continue;
    const std::vector<ItemRecord> tasks = load_range(client, kTasks, d, d);
    out.insert(out.end(), tasks.begin(), tasks.end());
  }
  return out;
}

void SEND_LOGO_FILE(Client& client) {
  const bool deskjet = client.printer.deskjet();
  const std::string base = client.session.data_directory + "\\";
  std::uint32_t offset = deskjet ? kDeskJetLogoOffset : 0;
  bool from_help = false;
  dosfs::Result<dosfs::Handle> file = dosfs::open(base + "LOGO.ORG", dosfs::kRead | dosfs::kDenyNone);
  if (!file.ok()) {
    // Without a LOGO.ORG the help file is tried, at offsets of its own. If neither opens, the page
    // goes on without a logo.
    file = dosfs::open(base + "MRV.HLP", dosfs::kRead | dosfs::kDenyNone);
    offset = deskjet ? kHelpDeskJetLogoOffset : kHelpLogoOffset;
    from_help = true;
  }
  if (!file.ok()) return;
  const int chunks = deskjet ? 8 : 24;
  std::array<std::uint8_t, kLogoChunk> chunk{};
  if (dosfs::seek(file.value, static_cast<std::int32_t>(offset), dosfs::kFromStart).ok()) {
    for (int i = 0; i < chunks; ++i) {
      const auto got = dosfs::read(file.value, chunk);
      if (!got.ok() || got.value == 0) break;
      // The help file's area holds a logo only where it is not all zeros.
      if (from_help && i == 0 && std::all_of(chunk.begin(), chunk.begin() + got.value, [](std::uint8_t b) { return b == 0; }))
        break;
      PRINT_BYTES(client, std::span<const std::uint8_t>(chunk.data(), got.value));
      // A short chunk means the end of the file, so a logo smaller than its area ends here.
      if (got.value < kLogoChunk) break;
    }
  }
  dosfs::close(file.value);
}

// Prints one sheet and expects the print job to be open already, as PRINT_ORGANIZER_REPORT opens
// one for each day.
void PRINT_ORGANIZER_PAGE(Client& client, const DosDate& date, int format) {
  ShortAmPm short_times(client);
  const Columns c = columns_of(client);
  SET_LANDSCAPE_PAGE(client, format == kOrganizerLandscape);
  if (client.printer.deskjet()) SELECT_PCL_FONT_20_PITCH(client);
  SEND_LOGO_FILE(client);
  fold_marks(client, c);
  organizer_calendars(client, date, c);
  PRINT_DAY_BUSY_BAR(client, date, 360, c.appointments, true);
  PRINT_FRAME(client, c.first, 5338, c.first + 2174, 5630);
  PRINT_PCL_POSITION(client, c.first, 5338);
  PRINT_SHADED_AREA(client, 2174, 292, 10);
  SELECT_PCL_FONT_CONDENSED(client);
  PRINT_PCL_POSITION(client, c.first + 145, 5458);
  PRINT_STRING(client, kProductLine1);
  PRINT_PCL_POSITION(client, c.first + 195, 5568);
  PRINT_STRING(client, kProductLine2);
  PRINT_SHADED_BOX(client, 0, 100, 300, 2143, 5630);
  PRINT_SHADED_BOX(client, c.appointments, 360, 560, c.appointments + kPanelWidth, 4394);
  name_at_right(client, 6106, 120);
  SELECT_PCL_FONT_10(client, true);
  PRINT_PCL_POSITION(client, 5800, 4600);
  PRINT_LONG_DATE(client, date, true);
  SELECT_PCL_FONT_10(client, false);
  PRINT_PCL_POSITION(client, 5800, 4800);
  PRINT_STRING(client, "Printed: ");
  PRINT_SHORT_DATE(client, print_today(client));
  PRINT_BYTE(client, ' ');
  print_time_now(client);
  title_with_date(client, "Appointments for: ", date, c.appointments + 420, 485);
  title_with_date(client, "Tasks for: ", date, 650, 225);
  legend(client, c.appointments + 75, client.printer.deskjet() ? 4339 : 4369);
  const int notes_top = entry_list(client, day_appointments(client, date), kAppointments, date, c.appointments + 60, 650, 4394);
  // The notes box takes whatever the appointments leave free. After a full list that ends at 4220
  // there is no room for its heading, and the box is left out.
  if (notes_top + 330 < 4394) heading_box(client, "Notes", c.appointments, notes_top, c.appointments + kPanelWidth, 4394, 900);
  const int overdue_top = entry_list(client, day_tasks(client, date), kTasks, date, 60, 390, 5630);
  if (overdue_top + 330 < 5630) {
    const int list_top = heading_box(client, "Overdue & Future Tasks", 0, overdue_top, 2143, 5630, 410);
    entry_list(client, overdue_and_future_tasks(client, date), kTasks, date, 60, list_top, 5630);
  }
  START_SIDE_TWO(client);
  // The three-week calendar is used only for the landscape format on a LaserJet. A DeskJet or the
  // portrait format gets the rolling monthly calendar on the back.
  if (client.printer.laser() && !client.printer.deskjet() && format == kOrganizerLandscape)
    PRINT_THREE_WEEK_CALENDAR(client, date);
  else
    PRINT_MONTHLY_CALENDAR(client, date, kRollingAppointments, {});
  RESET_PRINTER(client);
}

// Draws one day's panel: two months on the left, the lists on the right down to bottom. The month
// is passed separately because the planner's panels show months that run ahead of their own day.
void PRINT_PLANNER_DAY(Client& client, const DosDate& date, const DosDate& month, int x, int bottom) {
  const bool deskjet = client.printer.deskjet();
  // Only the calendar part moves left on a DeskJet; the name, the date and the busy bar keep to x.
  const int calendar_x = deskjet ? x - kDeskJetShift : x;
  PRINT_MINI_MONTH(client, date, month, true, calendar_x, 470, 3150);
  PRINT_MINI_MONTH(client, date, month_step(month, 1), true, calendar_x, 3270, 5630);
  const int box_x = calendar_x - 123;
  PRINT_SHADED_BOX(client, box_x, 350, 490, calendar_x + 1008, 5630);
  PRINT_SHADED_BOX(client, box_x, 3150, 3290, calendar_x + 1008, 3290);
  print_pocket_name(client, pocket_page_name(printed_user_name(client, client.session.client.current_user)), x - 214, 120);
  SELECT_PCL_FONT_14(client, true);
  PRINT_PCL_POSITION(client, x + 1768, 120);
  PRINT_STRING(client, weekday_name(GET_WEEKDAY(date)));
  SELECT_PCL_FONT_CONDENSED(client);
  PRINT_PCL_POSITION(client, x + 2368, 120);
  PRINT_LONG_DATE(client, date, true);
  PRINT_DAY_BUSY_BAR(client, date, 350, x + 1008, true);
  legend(client, deskjet ? x + 908 : x + 1083, deskjet ? bottom - 150 : bottom - 25);
  SELECT_PCL_FONT_CONDENSED(client);
  PRINT_PCL_POSITION(client, deskjet ? x + 908 : x + 1083, deskjet ? bottom - 50 : bottom + 75);
  PRINT_STRING(client, kProductLine1);
  const int list_x = deskjet ? x + 818 : x + 1068;
  const int right = list_x + kPanelWidth;
  int y = heading_box(client, "Appointments for: ", list_x, 470, right, bottom, 60);
  y = entry_list(client, day_appointments(client, date), kAppointments, date, list_x + 60, y, bottom);
  // With less than a heading's height left, the remaining boxes are dropped, so a long appointment
  // list can push out both task lists.
  if (y + 330 >= bottom) return;
  y = heading_box(client, "Tasks for ", list_x, y, right, bottom, 60);
  y = entry_list(client, day_tasks(client, date), kTasks, date, list_x + 60, y, bottom);
  if (y + 330 >= bottom) return;
  y = heading_box(client, "Overdue & Future Tasks", list_x, y, right, bottom, 60);
  entry_list(client, overdue_and_future_tasks(client, date), kTasks, date, list_x + 60, y, bottom);
}

void PRINT_PLANNER(Client& client, const DosDate& date) {
  ShortAmPm short_times(client);
  const bool deskjet = client.printer.deskjet();
  const int back_x = deskjet ? 375 : 250;
  const auto day = [&](int n) {
    DosDate d = date;
    ADD_DAYS(d, n);
    return d;
  };
  // The panels' months run on: M and M + 1 for the first, M + 2 and M + 3 for the next, and so on.
  const auto months = [&](int n) { return month_step(date, 2 * n); };
  // Sheet 1, front.
  SET_LANDSCAPE_PAGE(client, true);
  if (!deskjet) {
    // Seven small months down a column, from the month before the start date to five months after
    // it. A DeskJet page leaves them out.
    int m = -1;
    for (int y : {450, 1202, 1954, 2706, 3458, 4210, 4962}) PRINT_MINI_MONTH(client, date, month_step(date, m++), false, 2468, y, 0);
    PRINT_FRAME(client, 2345, 0, 3451, 5755);
  }
  SEND_LOGO_FILE(client);
  PRINT_PLANNER_DAY(client, date, months(0), 4330, 4670);
  PRINT_WEEKDAY_COLUMN(client, 0);
  DosDate week = date;
  // Goes back to the Sunday of the start date's week: from a Wednesday, weekday 3, that is three
  // days. The six-week graph on the back starts from the same day.
  SUBTRACT_DAYS(week, GET_WEEKDAY(date));
  PRINT_WEEK_COLUMN(client, 150, 0, week);
  // Sheet 1, back.
  START_SIDE_TWO(client);
  // Sets landscape and a top margin of one line again for the new side.
  print_escape(client, "&l1o1E");
  PRINT_PLANNER_DAY(client, day(1), months(1), back_x, 5630);
  PRINT_SIX_WEEK_GRAPH(client, week, 4330);
  RESET_PRINTER(client);
  // Sheet 2, front and back.
  SET_LANDSCAPE_PAGE(client, true);
  PRINT_PLANNER_DAY(client, day(2), months(2), 4330, 5630);
  // The days are out of order on purpose of the fold: the front carries days 2 and 5, the back
  // days 4 and 3, with the later day of the front and the earlier day of the back at back_x.
  PRINT_PLANNER_DAY(client, day(5), months(5), back_x, 5630);
  START_SIDE_TWO(client);
  print_escape(client, "&l1o1E");
  PRINT_PLANNER_DAY(client, day(4), months(4), 4330, 5630);
  PRINT_PLANNER_DAY(client, day(3), months(3), back_x, 5630);
  RESET_PRINTER(client);
}

}  // namespace mrv::dos::reports

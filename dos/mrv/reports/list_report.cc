/*
 * Prints the day-by-day list of appointments or tasks for one user or a group. RUN_RANGE_REPORT
 * asks for a letter or a search text and runs PRINT_TEMPLATE_REPORT for each kind wanted; that
 * fills a Run, walks the dates and hands each entry to take_entry, which tests it and prints it as
 * a list line or through a template. Headings and pages appear only when an entry needs them, so
 * an empty report prints nothing. All page control rests on the printer's PrintLine and
 * PrintColumn, and the kind of item comes from the session, which must be set before the call.
 */
#include "dos/mrv/reports/list_report.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/entry/entry_save.h"
#include "dos/mrv/print/pcl_commands.h"
#include "dos/mrv/print/print_format.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/prompts/prompt_kinds.h"
#include "store/answers/status_codes.h"
#include "store/answers/task_done.h"
#include "store/base/bitmap.h"
#include "store/books/book_reader.h"
#include "store/books/busy_map.h"
#include "store/books/day_titles.h"
#include "store/books/item_lookup.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/reports/printed_guests.h"
#include "store/reports/printed_name.h"
#include "store/reports/report_template.h"
#include "store/schedule/guest_sets.h"
#include "store/users/access_rights.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv::dos::reports {

using namespace print;

namespace {

constexpr int kPageLines = 55, kGuestListLines = 56, kHeaderEnd = 5, kStripEnd = 12;
constexpr int kOverdueDays = 30;
constexpr std::size_t kSummaryText = 38, kTextRead = 512;
constexpr std::uint8_t kArrowMark = 16, kDotMark = 249;
constexpr std::uint16_t kTitleFlags = 0x0D, kNoTitleFlag = 0x02;

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool is_resource(Client& client, int user) {
  // Group numbers and 0 are not user records, so they are answered before anything is read.
  if (user < 1 || user > kLastUserNumber) return false;
  UserRecord record{};
  READ_USER_NAME(client.session, user, &record, false);
  return (record.flags & kUserResource) != 0;
}

// The current user changed for the scope: whose schedule the viewing test looks at.
class CurrentUserScope {
 public:
  // The former user is put back by the destructor, so an early return or an exception cannot leave
  // the session looking at somebody else's schedule.
  CurrentUserScope(Session& session, int user) : client_(session.client), former_(session.client.current_user) {
    client_.current_user = user;
  }
  ~CurrentUserScope() { client_.current_user = former_; }
  CurrentUserScope(const CurrentUserScope&) = delete;
  CurrentUserScope& operator=(const CurrentUserScope&) = delete;

 private:
  ClientState& client_;
  int former_;
};

// When the line is already at or past the column, the count is zero or negative and nothing is
// printed; the next text then follows without a gap.
void pad_to(Client& client, int column) { PRINT_REPEATED_CHAR(client, ' ', column - client.printer.PrintColumn); }

// Each answer is a single bit. No answer, or a value with several bits such as 3, prints as a
// blank.
char status_letter(std::uint16_t kind) {
  switch (kind) {
    case 1: return 'Y';
    case 2: return 'N';
    case 4: return '*';
    case 8: return 'U';
    case 32: return '!';
    case 64: return '|';
    case 128: return 'I';
    default: return ' ';
  }
}

// One run of PRINT_TEMPLATE_REPORT: its request and what the pages share.
struct Run {
  Client& client;
  DosDate start{}, end{};
  int options = 0;
  bool completed = false;
  std::string filter;  // upper-cased
  std::string name;    // the header's
  int code = kCodeWeekly;
  int page = 0;
  bool group = false;
  UserSet members{};
  // Set only for a report through a template, and the printing functions test it to choose the
  // layout.
  std::optional<ReportTemplate> layout;
  int kind = kAppointments;
  // Cleared at the start of each day by print_day.
  bool heading_shown = false;  // the current day's heading
  // Unlike the day's flag this one lasts for the whole run, so all overdue days stand under a
  // single heading.
  bool overdue_heading_shown = false;
  DosDate day{};
  int member = 0;  // whose entries print now

  bool laser() const { return client.printer.laser(); }
  bool detailed() const { return options & kDetailed; }
  // Days before the start are reached only when open tasks are listed, because that run begins 30
  // days early.
  bool overdue(const DosDate& d) const { return COMPARE_DATES(d, CompareMode::kBefore, start); }
};

void print_day_heading(Run& run);

void new_page(Run& run) {
  Client& client = run.client;
  // The first page has nothing before it to continue or eject.
  if (run.page > 0) {
    PRINT_STRING(client, "-more-");
    PRINT_FORM_FEED(client);
  }
  ++run.page;
  // The first page arrives here with the 999 that forced it, so the counter must be cleared before
  // the header's lines are counted.
  client.printer.PrintLine = 0;
  PRINT_PAGE_HEADER(client, run.start, run.end, run.name, run.page, run.code, run.filter);
  while (client.printer.PrintLine < kHeaderEnd) PRINT_NEW_LINE(client);
}

// Before any line of an entry: a new page when this one is full, with the day's heading again.
void begin_line(Run& run, int limit = kPageLines) {
  if (run.client.printer.PrintLine < limit) return;
  new_page(run);
  if (run.heading_shown) print_day_heading(run);
}

void print_column_titles(Run& run) {
  Client& client = run.client;
  const bool tasks = run.kind == kTasks;
  const char* first = tasks ? "Status - Date" : "From - Until";
  if (run.laser()) {
    PRINT_PCL_HEADING_BAND(client);
    PRINT_PCL_COLUMN(client, 360);
    PRINT_STRING(client, first);
    PRINT_PCL_COLUMN(client, 1440);
    PRINT_STRING(client, "Description");
    if (run.group) {
      PRINT_PCL_COLUMN(client, 4230);
      PRINT_STRING(client, "Who");
    } else if (run.detailed()) {
      PRINT_PCL_COLUMN(client, 4716);
      PRINT_STRING(client, "By");
    } else {
      PRINT_PCL_COLUMN(client, 4230);
      PRINT_STRING(client, "Originator");
    }
    PRINT_PCL_COLUMN(client, 5430);
    PRINT_STRING(client, "RSVP");
  } else {
    PRINT_REPEATED_CHAR(client, ' ', 5);
    PRINT_STRING(client, first);
    pad_to(client, 21);
    PRINT_STRING(client, run.group ? "Description                           Who             RSVP"
                                   : "Description                           Originator      RSVP");
    // A return without a line feed: the underscores print over the titles and underline them.
    PRINT_BYTE(client, 13);
    PRINT_REPEATED_CHAR(client, '_', 79);
  }
  PRINT_NEW_LINE(client);
  // The heading band left the bold 10-point font selected, so the fixed one is restored for the
  // entries.
  SELECT_PCL_FONT_FIXED(client);
}

void print_day_heading(Run& run) {
  Client& client = run.client;
  // A laser template puts the date and its own column titles in one band, with no busy strip and
  // no standard titles.
  if (run.layout && run.laser()) {
    SELECT_PCL_FONT_CONDENSED(client);
    PRINT_PCL_HEADING_BAND(client);
    PRINT_BYTE(client, ' ');
    PRINT_WEEKDAY_DATE(client, run.day);
    for (const TemplateColumn& column : run.layout->columns) {
      PRINT_PCL_COLUMN(client, column.position);
      PRINT_STRING(client, column.title);
    }
    PRINT_NEW_LINE(client);
    SELECT_PCL_FONT_FIXED(client);
    return;
  }
  PRINT_NEW_LINE(client);
  // The strip shows one person's day, so groups and tasks go without it.
  if (run.kind == kAppointments && !run.group) PRINT_DAY_BUSY_STRIP(client, run.day);
  PRINT_HELP_TEXT_BLOCK(client, 11);
  // The overdue heading covers many days and therefore names no date.
  if (run.overdue(run.day)) PRINT_STRING(client, "OverDue Tasks");
  else PRINT_WEEKDAY_DATE(client, run.day);
  PRINT_NEW_LINE(client);
  print_column_titles(run);
}

// The heading before the first entry of a day; the days before the start share one.
void heading_before_entry(Run& run) {
  // Called just before an entry prints, so a day whose entries all fail the tests gets no heading.
  // Overdue days test the flag of the run, the others the flag of the day.
  if (run.overdue(run.day)) {
    if (run.overdue_heading_shown) return;
    run.overdue_heading_shown = true;
  } else if (run.heading_shown) {
    return;
  }
  // The flag is set after the page test on purpose: if it were already set, begin_line would print
  // the heading on the new page and the call below would print it again.
  begin_line(run);
  run.heading_shown = true;
  print_day_heading(run);
}

std::string originator_name(Run& run, const ItemRecord& entry) {
  Client& client = run.client;
  // The order of the tests decides. In a group the column is titled "Who", so it names the member,
  // except that a remote originator still comes first.
  if ((entry.flags & kItemSystemWide) && !run.group) return "SYSMANAGER";
  if (entry.originator_offset != 0) return GET_REMOTE_ORIGINATOR_NAME(client, entry);
  if (run.group) return printed_user_name(client, run.member);
  // A notice names its former owner; where none is recorded it falls back to the owner.
  const int owner = (entry.flags & kItemNotice) && entry.former_owner != 0 ? entry.former_owner : entry.owner;
  return printed_user_name(client, owner);
}

void print_mark(Run& run, bool dot) {
  Client& client = run.client;
  // Three columns, as wide as the two blanks and the mark on a laser.
  if (!run.laser()) {
    PRINT_BYTE(client, ' ');
    PRINT_BYTE(client, dot ? '.' : '>');
    PRINT_BYTE(client, ' ');
    return;
  }
  PRINT_STRING(client, "  ");
  const int column = client.printer.PrintColumn;
  // The shade is drawn from 80 above the text line, and the same distance is then moved back down,
  // so the mark lands on the line.
  print_escape(client, "&a-80V");
  if (run.detailed()) PRINT_SHADED_AREA(client, 1224, 100, 10);
  print_escape(client, "&a+80V");
  // (10U selects the PC-8 symbol set, in which codes 16 and 249 are the arrow and the dot.
  print_escape(client, "(10U");
  PRINT_BYTE(client, dot ? kDotMark : kArrowMark);
  print_escape(client, "(10U");
  // The two blanks and the mark make three columns, whatever was sent to place the shade.
  client.printer.PrintColumn = column + 1;
}

void print_when(Run& run, const ItemRecord& entry, bool done) {
  Client& client = run.client;
  if (run.kind == kTasks) {
    // Both texts are seven characters wide, so the dates that follow stay in line.
    PRINT_STRING(client, done ? " Done  " : " [ ]   ");
    PRINT_SHORT_DATE(client, task_report_date(entry));
  } else {
    PRINT_TIME_RANGE(client, entry);
  }
  PRINT_STRING(client, "  ");
}

void print_rsvp(Run& run, const ItemRecord& entry, std::uint16_t answer) {
  Client& client = run.client;
  if (run.laser()) {
    SELECT_PCL_FONT_FIXED(client);
    PRINT_PCL_COLUMN(client, 5544);
  } else {
    pad_to(client, 77);
  }
  // An overlap is shown in place of the answer, not beside it.
  if (entry.flags & kItemOverlaps) return PRINT_BYTE(client, 'C');
  // On a laser this answer is byte 173 of the PC-8 set, where the plain printer gets a bar.
  if (answer == 64 && run.laser()) {
    print_escape(client, "(10U");
    PRINT_BYTE(client, 173);
    print_escape(client, "(10U");
    return;
  }
  PRINT_BYTE(client, static_cast<std::uint8_t>(status_letter(answer)));
}

// Lines of the text after the part printed: a new line at each line break.
void print_rest(Run& run, std::string_view rest) {
  Client& client = run.client;
  std::size_t at = 0;
  while (at < rest.size()) {
    // The text keeps its line breaks as zero bytes. Two in a row give an empty piece, which prints
    // as an empty line; one at the very end adds nothing.
    std::size_t stop = rest.find('\0', at);
    if (stop == std::string_view::npos) stop = rest.size();
    // The cursor still stands on the line printed before, so the new line comes first and the page
    // test after it.
    PRINT_NEW_LINE(client);
    begin_line(run);
    if (run.laser()) {
      SELECT_PCL_FONT_CONDENSED(client);
      PRINT_PCL_COLUMN(client, 1440);
    } else {
      PRINT_REPEATED_CHAR(client, ' ', 4);
    }
    PRINT_STRING(client, rest.substr(at, stop - at));
    at = stop + 1;
  }
  SELECT_PCL_FONT_FIXED(client);
}

// Cut or padded to exactly 18, so that names printed one after another form columns.
std::string padded_name(const std::string& name) {
  std::string s = name.substr(0, 18);
  s.resize(18, ' ');
  return s;
}

// One of the guest lists ("People: ", "Resource: ", "Guests:"), three or six names a line.
void print_guest_names(Run& run, const char* title, const std::vector<std::string>& names) {
  Client& client = run.client;
  // An empty list leaves out its title as well.
  if (names.empty()) return;
  const std::size_t per_line = run.laser() ? 6 : 3;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A row starts at names 0, 3, 6 and so on, or at each sixth name on a laser. The title stands
    // on the first row; the rows below keep its space blank.
    if (i % per_line == 0) {
      PRINT_NEW_LINE(client);
      // Turns the page itself rather than through begin_line, because the names continue under the
      // guest list's heading, not the day's.
      if (client.printer.PrintLine >= kGuestListLines) {
        new_page(run);
        PRINT_GUEST_LIST_HEADING(client, run.detailed());
      }
      if (run.laser()) {
        SELECT_PCL_FONT_10(client, false);
        PRINT_PCL_COLUMN(client, 200);
        PRINT_STRING(client, i == 0 ? title : "");
        SELECT_PCL_FONT_CONDENSED(client);
        PRINT_PCL_COLUMN(client, 972);
      } else {
        PRINT_STRING(client, i == 0 ? title : "");
        pad_to(client, 10);
      }
    }
    PRINT_STRING(client, padded_name(names[i]));
  }
  SELECT_PCL_FONT_FIXED(client);
}

void print_guest_lists(Run& run, const ItemRecord& entry) {
  const PrintedGuests lists = printed_guest_lists(run.client.session, entry);
  print_guest_names(run, "People: ", lists.people);
  print_guest_names(run, "Resource: ", lists.resources);
  print_guest_names(run, "Guests:", lists.remote);
}

void print_entry(Run& run, const ItemRecord& entry, const std::string& text, bool dot) {
  Client& client = run.client;
  // Without a break, find gives npos and the whole text is the first line.
  const std::string first_line = text.substr(0, text.find('\0'));
  begin_line(run);
  print_mark(run, dot);
  print_when(run, entry, (entry.flags & kItemDone) != 0);
  std::size_t shown = first_line.size();
  // A detailed laser line has room for the whole first line in condensed type, with the originator
  // further right.
  if (run.detailed() && run.laser()) {
    SELECT_PCL_FONT_CONDENSED(client);
    PRINT_PCL_COLUMN(client, 1440);
    PRINT_STRING(client, first_line);
    SELECT_PCL_FONT_FIXED(client);
    PRINT_PCL_COLUMN(client, 4716);
  } else {
    const std::size_t denied = std::strlen(ui::kAccessDeniedText);
    // A summary shows 38 characters, but outside resource mode the limit grows to the length of
    // the access-denied text so that it is not cut. On a plain printer a task's text starts at
    // column 3+7+8+2=20, so 38 characters end at 58 and the pad to 59 leaves one blank.
    shown = std::min(first_line.size(), std::max(kSummaryText, client.manager.resource_mode ? 0 : denied));
    PRINT_COUNTED_TEXT(client, first_line, static_cast<int>(shown));
    if (run.laser()) PRINT_PCL_COLUMN(client, 4230);
    else pad_to(client, 59);
  }
  PRINT_STRING(client, originator_name(run, entry).substr(0, 18));
  print_rsvp(run, entry, GET_ITEM_STATUS_PARTS(client.session, entry).answer_kind);
  // After a first line printed whole, shown+1 steps over its break. A short remainder is dropped:
  // with a first line of 20, a text of 29 prints no more, while one of 30 prints its last 9
  // characters.
  if (run.detailed() && text.size() > shown + 9) print_rest(run, std::string_view(text).substr(shown + 1));
  // In a group the name column gives the member, here the resource itself, so a second line tells
  // who has it.
  if (run.group && !run.detailed() && is_resource(client, run.member)) {
    PRINT_NEW_LINE(client);
    begin_line(run);
    PRINT_REPEATED_CHAR(client, ' ', 38);
    PRINT_STRING(client, " Resource in use by: ");
    PRINT_STRING(client, printed_user_name(client, entry.owner));
  }
  if (run.detailed()) print_guest_lists(run, entry);
  PRINT_NEW_LINE(client);
}

// Through the template: printed only when the first column's first key is in the text.
void print_template_entry(Run& run, const ItemRecord& entry, const std::string& text, bool dot) {
  Client& client = run.client;
  const ReportTemplate& layout = *run.layout;
  std::vector<ColumnMatch> matches;
  for (const TemplateColumn& column : layout.columns) matches.push_back(MATCH_TEMPLATE_COLUMN(column, text));
  // Tested before the heading, so a day without a matching entry prints no heading either.
  if (matches.empty() || !matches[0].values[0]) return;
  heading_before_entry(run);
  // The heading may have been printed long ago, so the entry needs a page test of its own.
  begin_line(run);
  (void)dot;
  PRINT_STRING(client, "  ");
  PRINT_TIME_RANGE(client, entry);
  SELECT_PCL_FONT_CONDENSED(client);
  bool second = false;
  for (std::size_t i = 0; i < layout.columns.size(); ++i) {
    PRINT_PCL_COLUMN(client, layout.columns[i].position);
    PRINT_STRING(client, template_value(text, matches[i].values[0], layout.columns[i].width));
    const std::string more = template_value(text, matches[i].values[1], layout.columns[i].width);
    // A second row is wanted if at least one column has a second value that is more than blanks.
    second = second || more.find_first_not_of(' ') != std::string::npos;
  }
  if (second) {
    PRINT_NEW_LINE(client);
    begin_line(run);
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
      PRINT_PCL_COLUMN(client, layout.columns[i].position);
      PRINT_STRING(client, template_value(text, matches[i].values[1], layout.columns[i].width));
    }
  }
  SELECT_PCL_FONT_FIXED(client);
  PRINT_NEW_LINE(client);
}

// One entry of the member's day: the run's tests, then its line.
void take_entry(Run& run, ItemRecord& entry) {
  Client& client = run.client;
  Session& session = client.session;
  const bool done = (entry.flags & kItemDone) != 0;
  // Together the two tests keep an entry only when its done flag equals what the run asks for.
  if (done && !run.completed) return;
  if (run.completed && !done) return;
  const std::uint16_t answer = GET_ITEM_STATUS_PARTS(session, entry).answer_kind;
  // The dot marks an entry that is declined, for information, done or a notice; the others get the
  // arrow. A group's list leaves the dotted ones out.
  const bool dot = answer == 2 || answer == 128 || done || (entry.flags & kItemNotice);
  if (dot && run.group) return;
  std::string text;
  bool allowed = true;
  // In a group a resource's entries are read as the resource itself sees them, and the text counts
  // as allowed. Others are read with the rights of the logged-on user.
  if (run.group && is_resource(client, run.member)) {
    CurrentUserScope scope(session, run.member);
    text = ui::GET_ENTRY_TEXT(session, run.member, entry, entry.owner, kTextRead, true).text;
  } else {
    CurrentUserScope scope(session, run.member);
    const ui::EntryText seen = ui::GET_ENTRY_TEXT(session, session.client.logon_user, entry, entry.owner, kTextRead, true);
    text = seen.text;
    allowed = seen.allowed;
  }
  if (!run.filter.empty()) {
    // The filter looks only into what the viewer may see, line breaks read as blanks.
    std::string seen = allowed ? text : std::string();
    // With the breaks turned into blanks, a search for two words also finds them when they stand
    // on two lines. A denied text is searched as empty and so never matches.
    std::replace(seen.begin(), seen.end(), '\0', ' ');
    if (upper(seen).find(run.filter) == std::string::npos) return;
  }
  if (run.layout) {
    // Through a template a denied entry is skipped without a line, while the ordinary list prints
    // whatever text the viewer gets.
    if (allowed) print_template_entry(run, entry, text, dot);
    return;
  }
  // Comes after all the tests, so that an entry which will not print cannot bring out a heading.
  heading_before_entry(run);
  print_entry(run, entry, text, dot);
}

DayList& day_list(Run& run) {
  // There is one list per thread and each load reuses it: the records of one member are gone once
  // the next member is loaded.
  static thread_local DayList list;  // 47 records: kept off the stack
  (void)run;
  return list;
}

void load_member_day(Run& run, int member, DayList& list) {
  DayRead read;
  read.filter.accept_all = true;
  LOAD_ITEMS_IN_RANGE(run.client.session, list, run.kind, member, run.day, run.day, read);
}

HourMinute start_of(const ItemRecord& r) { return make_hour_minute(r.start_hour, r.start_minute); }

void print_day(Run& run) {
  Session& session = run.client.session;
  run.heading_shown = false;
  DayList& list = day_list(run);
  // One user's entries, and tasks in general, are printed member by member in the order they were
  // loaded.
  if (!run.group || run.kind == kTasks) {
    for (int member = 1; member <= kLastUserNumber; ++member) {
      if (!TEST_BIT(run.members.bits, member)) continue;
      run.member = member;
      load_member_day(run, member, list);
      for (int i = 0; i < list.size(); ++i) take_entry(run, list[i]);
    }
    return;
  }
  // Members merged by start time: each pass prints the entries at T and finds the next later start.
  std::optional<HourMinute> time = HourMinute{0};
  // With one member at 9:00 and 11:00 and another at 10:00, the pass at 0:00 prints nothing and
  // finds 9:00; the next passes print 9:00, 10:00 and 11:00, and the last finds no later start and
  // ends. Each time is later than the one before, so the loop must end. Every pass loads all
  // members again, because they share one list.
  while (time) {
    std::optional<HourMinute> later;
    for (int member = 1; member <= kLastUserNumber; ++member) {
      if (!TEST_BIT(run.members.bits, member)) continue;
      run.member = member;
      load_member_day(run, member, list);
      for (int i = 0; i < list.size(); ++i) {
        const HourMinute at = start_of(list[i]);
        if (at == *time) take_entry(run, list[i]);
        else if (at > *time && (!later || at < *later)) later = at;
      }
    }
    time = later;
  }
  (void)session;
}

void fill_notes_lines(Run& run) {
  Client& client = run.client;
  // No page means that no entry was printed, and then no empty page is ejected either.
  if (run.page == 0) return;
  while (client.printer.PrintLine < kPageLines) {
    PRINT_NEW_LINE(client);
    if (client.printer.PrintLine >= kPageLines) break;
    // The DeskJet gets underscores like a plain printer, although it counts as a laser elsewhere.
    if (run.laser() && !client.printer.deskjet()) PRINT_RULE_HERE(client, 5760, 4);
    else PRINT_REPEATED_CHAR(client, '_', 79);
    PRINT_NEW_LINE(client);
  }
  PRINT_FORM_FEED(client);
  if (run.laser()) RESET_PRINTER(client);
}

std::string group_name(Client& client, int group) {
  const GroupEntry& entry = client.session.directory.groups.entries[group - kFirstGroupNumber];
  // A name that uses all 18 bytes has no zero after it, so the length is bounded. The caller must
  // pass a group number, or the index above falls outside the table.
  return std::string(reinterpret_cast<const char*>(entry.name), strnlen(reinterpret_cast<const char*>(entry.name), 18));
}

}  // namespace

std::string printed_user_name(Client& client, int user) {
  // A number that is no user gives an empty name instead of a read. The calendar pages use this
  // function too.
  if (user < 1 || user > kLastUserNumber) return {};
  UserRecord record{};
  READ_USER_NAME(client.session, user, &record, false);
  std::string name = GET_PRINTED_USER_NAME(client.session, record);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

void PRINT_TEMPLATE_REPORT(Client& client, const DosDate& start, const DosDate& end, int owner, int options,
                           bool completed, std::string text) {
  Session& session = client.session;
  Run run{client};
  run.start = start;
  run.end = end;
  run.options = options;
  run.completed = completed;
  run.kind = session.client.item_kind;
  // With this option the text is the template's name. It is cleared once read, or it would act as
  // a search text and hide the entries.
  if (options & kThroughTemplate) {
    ReportTemplate layout;
    if (READ_REPORT_TEMPLATE(session, text, layout) == 0) {
      const std::uint16_t former = client.input.wait_count;
      client.input.wait_count = 0xFFFF;
      ui::SHOW_MESSAGE(client, kTemplateMissing, nullptr, client.colours.message);
      client.input.wait_count = former;
      return;
    }
    run.layout = std::move(layout);
    text.clear();
  }
  // Any value from 55 up would do: it makes the first begin_line open page 1, so the header waits
  // for the first entry.
  client.printer.PrintLine = 999;
  run.filter = upper(text);
  // Owner 0 stands for the current user.
  const int user = owner == 0 ? session.client.current_user : owner;
  if (user >= kFirstGroupNumber) {
    run.group = true;
    UserSet set{};
    set_bit(set.bits, user);
    // The group is replaced by its members, and the group bits are cleared so that only users
    // remain in the set.
    run.members = EXPAND_GROUPS(session, session.client.current_user, set);
    CLEAR_GROUP_BITS(run.members, ClientFlavour::kDos);
    run.name = group_name(client, user);
    run.code = kCodeGroup;
  } else {
    set_bit(run.members.bits, user);
    run.name = printed_user_name(client, user);
  }
  // Later tests override earlier ones: a single resource keeps its own code even in a completed
  // run. The strip option is added on top of whichever was chosen.
  if (completed) run.code = kCodeCompleted;
  if (!run.group && is_resource(client, user)) run.code = kCodeResource;
  if (options & kNoCalendarStrip) run.code += kWithoutStrip;
  DosDate day = start;
  // Open tasks are looked for from 30 days before the start: a report from 31 March begins on 1
  // March.
  if (run.kind == kTasks && !completed) SUBTRACT_DAYS(day, kOverdueDays);
  for (; !COMPARE_DATES(day, CompareMode::kAfter, end); INCREMENT_DATE(day)) {
    if (!IS_VALID_DATE(session.range, day)) continue;
    run.day = day;
    print_day(run);
  }
  fill_notes_lines(run);
}

void RUN_RANGE_REPORT(Client& client, const DosDate& start, const DosDate& end, int mode, int owner) {
  Session& session = client.session;
  std::array<char, 24> answer{};
  client.prompt.kind = 43;
  if (ui::ASK_ON_PROMPT_LINE(client, answer, 20) == 0) return;  // Esc
  std::string text(answer.data());
  int options = mode == 7 ? kDetailed : 0;
  bool appointments = true, tasks = true;
  // One letter may be a command, a longer answer is a search text: "T" prints tasks only, "TEAM"
  // looks for that word in both kinds. Any other single letter is searched for, and an empty
  // answer prints everything.
  if (text.size() == 1) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter == 'T') appointments = false;
    if (letter == 'A') tasks = false;
    if (letter == 'O') options |= kNoCalendarStrip;
    // The second prompt names the template, DEFAULT if left empty. The options are replaced, not
    // added to, so the detailed form is given up, and tasks are not printed.
    if (letter == 'S') {
      std::array<char, 12> name{};
      client.prompt.kind = 52;
      if (ui::ASK_ON_PROMPT_LINE(client, name, 8) == 0) return;
      text = name[0] ? std::string(name.data()) : std::string("DEFAULT");
      options = kThroughTemplate;
      tasks = false;
    }
    // A command letter must not go on as a search text. After S the text already holds the
    // template's name and is kept.
    if (letter == 'T' || letter == 'A' || letter == 'O') text.clear();
  }
  // A guest prints only the kinds his rights let him see.
  if (session.client.guest_access) {
    // The rights can only narrow the choice: a guest who asks for tasks without the right to them
    // gets no report.
    appointments = appointments && (session.client.guest_rights & kRightAppointments);
    tasks = tasks && (session.client.guest_rights & kRightTasks);
  }
  const int kept_kind = session.client.item_kind;
  // The report takes its kind from the session, so it is set before each run, and an open job is
  // tested for each time.
  if (appointments && client.printer.job_open) {
    session.client.item_kind = kAppointments;
    PRINT_TEMPLATE_REPORT(client, start, end, owner, options, false, text);
  }
  if (tasks && client.printer.job_open) {
    session.client.item_kind = kTasks;
    PRINT_TEMPLATE_REPORT(client, start, end, owner, options, false, text);
  }
  session.client.item_kind = kept_kind;
}

void PRINT_PCL_HEADING_BAND(Client& client) {
  // The band is drawing, not text, so the column count is put back at the end.
  const int column = client.printer.PrintColumn;
  // The moves cancel out: 90 up, 110 down and 20 up leave the cursor on its line. The right edge
  // starts at 5750 and is 10 wide, which ends it at 5760 with the top and the bottom.
  print_escape(client, "&a0h-90v");
  print_escape(client, "*c5760h120v10g2p5760h10v0p120v10h0P");
  print_escape(client, "&a+5750H");
  print_escape(client, "*c120v10h0P");
  print_escape(client, "&a-5750h+110V");
  print_escape(client, "*c5760h10v0P");
  print_escape(client, "&a0h-20V");
  SELECT_PCL_FONT_10(client, true);
  client.printer.PrintColumn = column;
}

void PRINT_HOUR_CELL(Client& client) {
  if (client.printer.deskjet()) return PRINT_BYTE(client, 176);
  if (!client.printer.laser()) return PRINT_BYTE(client, '_');
  const int column = client.printer.PrintColumn;
  // The cell is 72 decipoints wide, one column of the 10-pitch font. Drawing does not move the
  // cursor, so the step right and the column count are made by hand.
  print_escape(client, "&a-110V");
  print_escape(client, "*c150v72h15g2P");
  print_escape(client, "&a+110v+72H");
  client.printer.PrintColumn = column + 1;
}

void PRINT_DAY_BUSY_STRIP(Client& client, const DosDate& day) {
  const SlotMap map = GET_DAY_BUSY_MAP(client.session, client.session.client.current_user, day);
  // Slots past the end of the day count as free and the map is not read there; a late first hour
  // can ask for them.
  const auto busy = [&](int slot) { return slot < kSlotsPerDay && TEST_SLOTS_FREE(map.bits, slot, 1) == 0; };
  const bool laser = client.printer.laser();
  if (laser) {
    PRINT_PCL_COLUMN(client, 1862);
    // The frame's moves also add up to nothing: 110 up, 140 down, 30 up.
    print_escape(client, "&a-110V");
    print_escape(client, "*c3888h10v0p150v10h0P");
    print_escape(client, "&a+3888H");
    print_escape(client, "*c150v10h0P");
    print_escape(client, "&a-3888h+140V");
    print_escape(client, "*c3878h10v0P");
    SELECT_PCL_FONT_FIXED(client);
    PRINT_PCL_COLUMN(client, 1872);
    print_escape(client, "&a-30V");
  } else {
    PRINT_REPEATED_CHAR(client, ' ', 26);
  }
  PRINT_BYTE(client, ' ');
  PRINT_HOUR_SCALE(client, 7);
  if (laser) PRINT_PCL_COLUMN(client, 1944);
  else PRINT_BYTE(client, 13);
  // Four slots make an hour. With a first hour of 7 the strip shows slots 28 to 76; a busy slot
  // below 28 marks the one cell before it, and one from 77 on the cell after it.
  const int first = first_print_hour(client) * 4;
  bool before = false, after = false;
  for (int s = 0; s < first; ++s) before = before || busy(s);
  for (int s = first + 49; s < kSlotsPerDay; ++s) after = after || busy(s);
  // After the return the cells line up under the scale, as the LaserJet's column does.
  if (!laser) PRINT_REPEATED_CHAR(client, ' ', 27);
  const auto cell = [&](bool b) { b ? PRINT_HOUR_CELL(client) : PRINT_BYTE(client, ' '); };
  cell(before);
  for (int s = first; s < first + 49; ++s) cell(busy(s));
  cell(after);
  // No line feed follows: the day's heading goes on along this same line, to the left of the
  // strip.
  PRINT_BYTE(client, 13);
}

void PRINT_GUEST_LIST_HEADING(Client& client, bool detailed) {
  // The kind comes from the session, because the caller passes only whether the list is detailed.
  const bool tasks = client.session.client.item_kind == kTasks;
  const bool laser = client.printer.laser();
  PRINT_HELP_TEXT_BLOCK(client, 11);
  PRINT_STRING(client, tasks ? " Tasks to be Done" : " Appointments for Today");
  PRINT_NEW_LINE(client);
  if (laser) {
    PRINT_PCL_HEADING_BAND(client);
    PRINT_PCL_COLUMN(client, 216);
    PRINT_STRING(client, tasks ? "Due Date   " : "When/Where/Who   ");
    if (tasks) {
      PRINT_PCL_COLUMN(client, 1008);
      PRINT_STRING(client, "Age   ");
    }
    PRINT_PCL_COLUMN(client, 1440);
    PRINT_STRING(client, "Description");
    PRINT_PCL_COLUMN(client, 4716);
    PRINT_STRING(client, detailed ? "By" : "Originator      ");
    PRINT_PCL_COLUMN(client, 5430);
    PRINT_STRING(client, "RSVP");
  } else {
    // The widths must add up to the list's columns: 3+17+11+28=59, where print_entry puts the
    // originator on a plain printer.
    PRINT_REPEATED_CHAR(client, ' ', 3);
    PRINT_STRING(client, tasks ? "Due Date   Age   " : "When/Where/Who   ");
    PRINT_STRING(client, "Description");
    PRINT_REPEATED_CHAR(client, ' ', 28);
    PRINT_STRING(client, "Originator      RSVP");
    PRINT_BYTE(client, 13);
    PRINT_REPEATED_CHAR(client, '_', 79);
  }
  PRINT_NEW_LINE(client);
  SELECT_PCL_FONT_FIXED(client);
}

}  // namespace mrv::dos::reports

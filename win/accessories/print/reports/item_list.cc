/*
 * Prints the list reports and draws the heading above each day's items. RUN_LIST_REPORT sets an
 * item kind on the session and starts one ItemList for it, so page numbers begin again with each
 * kind. ItemList walks the days, collects each person's items, drops what may not be printed and
 * writes the rest line by line. All steps share job.line_no: it decides when a page is full, and a
 * break repeats the page header and the current day's heading before the next line. Code that
 * prints a line therefore asks line_room() first and advances line_no afterwards.
 */
#include "win/accessories/print/reports/item_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/win16.h"
#include "store/answers/status_codes.h"
#include "store/answers/task_done.h"
#include "store/base/bitmap.h"
#include "store/base/key_letters.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/books/item_lookup.h"
#include "store/books/item_owner_name.h"
#include "store/books/shown_text.h"
#include "store/dates/calendar.h"
#include "store/items/guest_copies.h"
#include "store/dates/dates.h"
#include "store/reports/printed_guests.h"
#include "store/reports/printed_name.h"
#include "store/reports/report_template.h"
#include "store/users/access_rights.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"
#include "win/accessories/print/month_page.h"
#include "win/accessories/print/phone_slip.h"
#include "win/accessories/print/print_drawing.h"
#include "win/accessories/print/print_texts.h"
#include "win/accessories/print/report_header.h"
#include "win/accessories/print/reports/report_settings.h"
#include "win/kit/dialogs/message_dialog.h"

namespace mrv::accessories {
namespace {

constexpr int kTemplateMissingText = 199, kSelectedPeopleText = 410;
constexpr int kOverdueDays = 30, kMoreLines = 9;
constexpr std::size_t kPrintText = 684;  // the print text buffer

std::string upper(std::string text) {
  UPCASE_TEXT(text);
  return text;
}

// Converts in place by length, so the zero bytes between the lines of an item text do not stop it.
std::string ansi(std::string text) {
  win::OemToAnsiBuff(text.data(), text.data(), static_cast<win::UINT>(text.size()));
  return text;
}

// One run for one item kind. The order is fixed: print() sets people_, name_ and title_ before the
// first heading, and day_ before each day, because a page break deep inside an item draws the
// header and heading again from these members.
class ItemList {
 public:
  // The kind is taken from the session here, once, so the caller must have set item_kind before
  // constructing the list.
  ItemList(PrintJob& job, const ListReportArgs& args)
      : job_(job), session_(*job.session), args_(args), kind_(session_.client.item_kind & 0x7F) {}

  // A template that cannot be read ends the run before any page is begun. args_.text serves two
  // purposes: it is the template's name in a templated run and the filter otherwise, so filter_
  // stays empty for a template.
  void print() {
    if (templated() && READ_REPORT_TEMPLATE(session_, args_.text, template_) == 0) {
      if (job_.shell) kit::SHOW_TEXT_MESSAGE(*job_.shell, kTemplateMissingText);
      return;
    }
    // 999 means that no page is open. It lies above kLastListLine, so the first heading starts a
    // page, and line_room() knows it by value and writes no "-more-" for it.
    job_.line_no = 999;
    if (!templated()) filter_ = upper(args_.text);
    name_and_title();
    const int me = session_.client.current_user;
    if (args_.person == kSelectedPeople) {
      people_ = args_.people;  // expanded by the caller
      // people_ says whose items are walked, printing_ which of them let the current user print.
      // Resources are let through later without being in printing_.
      printing_ = FILTER_USERS_BY_ACCESS(session_, me, people_);
    } else {
      // The set starts empty, so toggling one bit selects exactly this person; 0 stands for the
      // current user.
      TOGGLE_BIT(people_.bits, args_.person == 0 ? me : args_.person);
    }
    DosDate day = args_.start;
    // Open tasks are searched from before the range: with a start of 24 March 2025 the walk begins
    // on 22 February. A completed run stays within the asked dates.
    if (kind_ == kTasks && !args_.completed) SUBTRACT_DAYS(day, kOverdueDays);
    for (; !COMPARE_DATES(day, CompareMode::kAfter, args_.end); ADD_DAYS(day, 1)) {
      if (!job_.active) break;
      const int weekday = GET_WEEKDAY(day);
      // The weekend boxes hold for the overdue days as well, so an open task dated on a Sunday
      // before the start is left out unless Sundays are included.
      if (weekday == 0 && !(args_.options & kIncludeSunday)) continue;
      if (weekday == 6 && !(args_.options & kIncludeSaturday)) continue;
      if (!IS_VALID_DATE(session_.range, day)) continue;
      day_ = day;
      heading_done_ = false;
      const bool overdue = COMPARE_DATES(day, CompareMode::kBefore, args_.start);
      // A day of the range gets its heading even when it has no items. Overdue days get none here;
      // print_day() writes one heading for them when the first overdue item turns up.
      if (!overdue) {
        // end_page() leaves line_no at 999, so the heading() that follows opens the new page. With
        // page_ still 0 there is nothing to close.
        if (args_.person == kSelectedPeople && (args_.options & kOnePagePerDay) && page_ > 0) end_page();
        heading();
      }
      print_day(overdue);
    }
    // Sends out the last page, without "-more-". When every day was skipped page_ is 0 and no
    // empty page is printed.
    if (page_ > 0 && job_.shell) NEW_PRINT_PAGE(*job_.shell, job_);
  }

 private:
  bool templated() const { return args_.flags & kListFlagTemplate; }
  bool detailed() const { return args_.flags & kListFlagDetailed; }

  // For one person, completed tasks take precedence over the resource title. The no-calendars mark
  // is a bit added on top of whichever title was chosen.
  void name_and_title() {
    const int me = session_.client.current_user;
    title_ = 1;
    if (args_.person == kSelectedPeople) {
      title_ = kTitleGroupList;
      name_ = std::string(text_by_number(kSelectedPeopleText));
    } else {
      UserRecord user{};
      const int person = args_.person == 0 ? me : args_.person;
      READ_USER_NAME(session_, person, &user, false);
      name_ = GET_PRINTED_USER_NAME(session_, user);
      if (args_.completed) title_ = kTitleCompletedTasks;
      else if (IS_RESOURCE(session_, person)) title_ = kTitleResource;
    }
    if (args_.flags & kListFlagNoCalendars) title_ |= kTitleNoCalendars;
  }

  // Writes "-more-" on the line that line_no has reached and closes the page. The next page is not
  // begun here: the caller draws its header, or leaves that to line_room().
  void end_page() {
    PRINT_MOVE_TO(job_, 0, job_.line_no * kPrintLineHeight);
    PRINT_TEXT(job_, "-more-");
    if (job_.shell) NEW_PRINT_PAGE(*job_.shell, job_);
    job_.line_no = 999;
  }

  // Before a line: a full page ends with "-more-", the next starts with its header and the day's heading.
  void line_room() {
    if (job_.line_no <= kLastListLine) return;
    if (page_ > 0 && job_.line_no != 999) end_page();
    page_header();
    heading();
  }

  void page_header() {
    ++page_;
    PRINT_REPORT_HEADER(job_, args_.start, args_.end, name_, page_, title_, templated() ? std::string{} : args_.text);
  }

  // The day's heading; the group's busy lines go on over as many pages as they need.
  void heading() {
    // line_room() draws the page header and then calls heading() again. This ends because the
    // header brings line_no back to the top of the page.
    if (job_.line_no > kLastListLine) {
      line_room();
      return;
    }
    // resume carries the next person over the breaks. A nonzero value also keeps the day's band
    // from being printed a second time.
    int resume = 0;
    while (!PRINT_LIST_HEADING(job_, day_, args_, resume)) {
      end_page();
      page_header();
    }
    heading_done_ = true;
  }

  // Collects first and prints afterwards, since the group's order by time needs the items of all
  // the people together. Each item keeps the number of the person in whose list it was found,
  // which need not be its owner.
  void print_day(bool overdue) {
    DayList list;
    DayRead read;
    read.filter.accept_all = true;
    const bool group = args_.person == kSelectedPeople;
    std::vector<std::pair<ItemRecord, int>> day_items;
    for (int person = 1; person <= 1200; ++person) {
      if (!TEST_BIT(people_.bits, person)) continue;
      // The group report prints only resources and the people who allow it.
      if (group && !IS_RESOURCE(session_, person) && !TEST_BIT(printing_.bits, person)) continue;
      LOAD_ITEMS_IN_RANGE(session_, list, kind_, person, day_, day_, read);
      for (int i = 0; i < list.size(); ++i) {
        if (group && (list[i].flags & kItemDayMark) && (list[i].flags2 & kItem2Fyi)) continue;
        day_items.push_back({list[i], person});
      }
    }
    // The group's appointments in passes by start time: everyone's 09:00 before anyone's 10:00.
    if (group && kind_ == kAppointments)
      std::stable_sort(day_items.begin(), day_items.end(), [](const auto& a, const auto& b) {
        return make_hour_minute(a.first.start_hour, a.first.start_minute) <
               make_hour_minute(b.first.start_hour, b.first.start_minute);
      });
    for (auto& [item, person] : day_items) {
      std::string text;
      if (!printable(item, person, text)) continue;
      // Written for the first overdue item that passes printable(), so a run without overdue tasks
      // shows no such heading. Later overdue days go on under it.
      if (overdue && !overdue_heading_) heading(), overdue_heading_ = true;
      print_item(item, person, text);
    }
  }

  // What of the item is printed: false when it is left out; the text the viewer may see.
  bool printable(ItemRecord& item, int person, std::string& text) {
    if (item.is_deleted()) return false;
    const bool done = item.flags & kItemDone;
    // Tasks are split by state: a completed run keeps the done ones, other runs the open ones. A
    // template prints both and shows the state in the row.
    if (kind_ == kTasks && !templated() && (args_.completed ? !done : done)) return false;
    if (kind_ != kTasks && done && !templated() && !args_.completed) return false;
    std::optional<UserSet> guests = READ_ITEM_GUESTS(session_, item);
    // An item without a guest list is judged as if its owner were the one guest.
    UserSet own{};
    TOGGLE_BIT(own.bits, item.owner);
    if (!CAN_PRINT_ITEM(session_, item, guests ? *guests : own, person)) return false;
    std::vector<std::uint8_t> buffer(kPrintText + 1, 0);
    // At least one byte is taken, at most the buffer: a length of 0 becomes 1, and 900 becomes
    // 684.
    const int length = std::clamp<int>(item.description_length, 1, static_cast<int>(kPrintText));
    const int shown = GET_ITEM_SHOWN_TEXT(session_, item, person, std::span(buffer).first(kPrintText), length);
    if (!shown && kind_ == kENotes) return false;
    std::string stored(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
    if (!filter_.empty()) {
      // Zero bytes become blanks for the search alone, so the filter "budget talk" also finds
      // "Budget" and "talk" on two lines. The text that is printed keeps its zeros, which
      // more_lines() needs.
      std::string blanks = stored;
      std::replace(blanks.begin(), blanks.end(), '\0', ' ');
      if (upper(ansi(blanks)).find(filter_) == std::string::npos) return false;
    }
    // A phone message's record is kept as stored for its slip.
    text = (item.flags2 & kItem2EntryForm) ? stored : ansi(stored);
    return true;
  }

  // Makes room for the first line, then chooses the form: a template row, a phone slip in a
  // detailed run, or the fixed columns. The later lines of an item ask for room themselves, so an
  // item may run over to the next page.
  void print_item(ItemRecord& item, int person, const std::string& text) {
    const int status = GET_GUEST_STATUS(session_, item);
    line_room();
    if (templated()) return template_row(item, text);
    if (detailed() && (item.flags2 & kItem2EntryForm)) return phone_slip(text);
    PRINT_MOVE_TO(job_, 0, job_.line_no * kPrintLineHeight);
    SELECT_PRINT_LARGE_FONT(job_);
    const bool dot = status == 2 || status == 128 || (status & 0x20) || (item.flags & kItemNotice) ||
                     (kind_ == kENotes && (item.flags2 & kItem2Fyi));
    PRINT_TEXT(job_, dot ? " ." : " >");
    if (kind_ == kAppointments) {
      PRINT_TEXT(job_, " ");
      PRINT_TIME_RANGE(job_, item);
    } else if (kind_ == kTasks) {
      PRINT_TEXT(job_, item.flags & kItemDone ? " Done  " : " [ ]   ");
      PRINT_DATE_PADDED(job_, task_report_date(item));
    } else {
      PRINT_MOVE_TO_X(job_, 300);
    }
    // The first line ends at the first zero byte, or at the end of the text if there is none. What
    // follows is printed by more_lines(), in a detailed run.
    const std::string first_line = text.substr(0, std::min(text.find('\0'), text.size()));
    if (detailed()) {
      PRINT_MOVE_TO_X(job_, kind_ == kENotes ? 300 : 1440);
      PRINT_TEXT(job_, first_line);
    } else {
      PRINT_TEXT(job_, "  ");
      // A summary cuts the text to 38 characters, except the notice that access is denied, which
      // is printed whole.
      const bool refused = first_line == text_by_number(kAccessDeniedText);
      PRINT_TEXT(job_, refused ? first_line : first_line.substr(0, 38));
    }
    const int name_x = detailed() ? 4716 : 4230;
    PRINT_MOVE_TO_X(job_, name_x);
    SELECT_PRINT_BODY_FONT(job_);
    // The group report names the person whose list holds the item; the other lists name the item's
    // owner.
    PRINT_TEXT(job_, ansi(args_.person == kSelectedPeople ? owner_name(person) : GET_ITEM_OWNER_NAME(session_, item)));
    PRINT_MOVE_TO_X(job_, 5544);
    PRINT_CHAR(job_, GET_KEY_LETTER_PRINTABLE(session_, status));
    job_.line_no += 1;
    if (args_.person == kSelectedPeople && !detailed() && kind_ == kAppointments && IS_RESOURCE(session_, person)) {
      line_room();
      PRINT_MOVE_TO(job_, 0, job_.line_no * kPrintLineHeight);
      SELECT_PRINT_LARGE_FONT(job_);
      PRINT_TEXT(job_, std::string(38, ' ') + " Resource in use by: " + ansi(owner_name(item.owner)));
      job_.line_no += 1;
    }
    if (detailed()) {
      more_lines(text);
      guest_lines(item);
    }
  }

  // A detailed run lists the people and resources an item invites and its remote guests, six names to a line
  // from x 972.
  void guest_lines(const ItemRecord& item) {
    const PrintedGuests lists = printed_guest_lists(session_, item);
    for (const auto& [label, names] : {std::pair{"People: ", &lists.people}, std::pair{"Resource: ", &lists.resources},
                                       std::pair{"Guests:", &lists.remote}}) {
      if (names->empty()) continue;
      for (std::size_t n = 0; n < names->size(); ++n) {
        // With eight names, n = 0 opens the first line, n = 5 closes it, n = 6 opens the second at
        // x 972 and n = 7, the last, closes that. The label stands on the first line alone.
        if (n % 6 == 0) {
          line_room();
          if (n == 0) {
            SELECT_PRINT_HEAD11_FONT(job_, false);
            PRINT_MOVE_TO(job_, 200, job_.line_no * kPrintLineHeight);
            PRINT_TEXT(job_, label);
          }
          SELECT_PRINT_BODY_FONT(job_);
          PRINT_MOVE_TO(job_, 972, job_.line_no * kPrintLineHeight);
        }
        std::string name = ansi((*names)[n]);
        // Short names are padded to 18 characters to form columns. A longer name is not cut, and
        // pushes the rest of its line to the right.
        name.resize(std::max<std::size_t>(name.size(), 18), ' ');
        PRINT_TEXT(job_, name);
        if (n % 6 == 5 || n + 1 == names->size()) job_.line_no += 1;
      }
    }
  }

  // A detailed run prints a phone message as its slip, on the slip's lines.
  void phone_slip(const std::string& record) {
    if (job_.line_no + kPhoneSlipLines > kLastListLine + 1) job_.line_no = kLastListLine + 1, line_room();
    PRINT_PHONE_SLIP(job_, std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()),
                     job_.line_no);
    job_.line_no += kPhoneSlipLines;
  }

  std::string owner_name(int person) {
    UserRecord user{};
    READ_USER_NAME(session_, person, &user, false);
    return std::string(field_text(user.name));
  }

  // A detailed run's further lines: each zero byte of the stored text starts one, at most nine.
  void more_lines(const std::string& text) {
    std::size_t at = text.find('\0');
    SELECT_PRINT_BODY_FONT(job_);
    for (int n = 0; n < kMoreLines && at != std::string::npos; ++n) {
      const std::size_t from = at + 1;
      // An empty line ends the text even if more follows. "A", "B", "C" parted by single zeros
      // gives the lines "B" and "C" here; two zeros after "B" would stop at "B".
      if (from >= text.size() || text[from] == '\0') break;
      at = text.find('\0', from);
      line_room();
      SELECT_PRINT_BODY_FONT(job_);
      PRINT_MOVE_TO(job_, kind_ == kENotes ? 300 : 1440, job_.line_no * kPrintLineHeight);
      PRINT_TEXT(job_, text.substr(from, at == std::string::npos ? std::string::npos : at - from));
      job_.line_no += 1;
    }
  }

  // A template row takes one printed line, or two if some column has a value for the second. The
  // values are gathered by row first, because one column can supply both and the printer finishes
  // a line before the next.
  void template_row(const ItemRecord& item, const std::string& text) {
    PRINT_MOVE_TO(job_, 0, job_.line_no * kPrintLineHeight);
    SELECT_PRINT_LARGE_FONT(job_);
    PRINT_TEXT(job_, "  ");
    if (kind_ == kTasks) {
      PRINT_TEXT(job_, item.flags & kItemDone ? " Done  " : " [ ]   ");
      if (item.flags & kItemDone) PRINT_DATE_PADDED(job_, task_report_date(item));
    } else if (kind_ == kAppointments) {
      PRINT_TIME_RANGE(job_, item);
    }
    SELECT_PRINT_BODY_FONT(job_);
    std::array<std::vector<std::pair<int, std::string>>, 2> rows;
    for (const TemplateColumn& column : template_.columns) {
      ColumnMatch match = MATCH_TEMPLATE_COLUMN(column, text);
      for (int r = 0; r < 2; ++r)
        if (match.values[r]) rows[static_cast<std::size_t>(r)].push_back({column.position, template_value(text, match.values[r], column.width)});
    }
    for (int r = 0; r < 2; ++r) {
      if (r == 1) {
        if (rows[1].empty()) break;
        PRINT_NEXT_LINE(job_);
        // The two rows of one item can be parted by a page break, so the y position is worked out
        // from line_no again for each value.
        line_room();
      }
      for (const auto& [x, value] : rows[static_cast<std::size_t>(r)]) {
        PRINT_MOVE_TO(job_, x, job_.line_no * kPrintLineHeight);
        PRINT_TEXT(job_, value);
      }
    }
    PRINT_NEXT_LINE(job_);
  }

  PrintJob& job_;
  // Must stay declared before kind_, whose initializer reads it.
  Session& session_;
  const ListReportArgs& args_;
  const int kind_;
  ReportTemplate template_;
  std::string filter_, name_;
  // page_ counts the headers printed in this run; 0 tells line_room() and print() that there is no
  // page to close.
  int title_ = 1, page_ = 0;
  UserSet people_{}, printing_{};
  DosDate day_{};
  bool heading_done_ = false, overdue_heading_ = false;
};

}  // namespace

namespace {

// The group report's busy lines under the day's band: each selected person the report may print (resources
// always) with his name and busy bar; false when the page is full before the last (resume holds the next).
bool group_busy_lines(PrintJob& job, const DosDate& day, const ListReportArgs& args, int& resume) {
  Session& session = *job.session;
  const UserSet printing = FILTER_USERS_BY_ACCESS(session, session.client.current_user, args.people);
  for (int person = std::max(resume, 1); person <= kLastUserNumber; ++person) {
    if (!TEST_BIT(args.people.bits, person) || !IS_NUMBER_IN_USE(session, person)) continue;
    if (!IS_RESOURCE(session, person) && !TEST_BIT(printing.bits, person)) continue;
    if (job.line_no > kLastListLine) {
      resume = person;
      return false;
    }
    UserRecord user{};
    READ_USER_NAME(session, person, &user, false);
    std::string name(field_text(user.name));
    win::OemToAnsiBuff(name.data(), name.data(), static_cast<win::UINT>(name.size()));
    const int y = job.line_no * kPrintLineHeight;
    SELECT_PRINT_BODY_FONT(job);
    PRINT_MOVE_TO(job, 360, y);
    PRINT_TEXT(job, name);
    PRINT_DAY_BUSY_BAR(job, day, y + 20, 1872, 3, person);
    PRINT_NEXT_LINE(job);
  }
  resume = 0;
  return true;
}

}  // namespace

// A template's heading is one band with the date and its column titles. Otherwise the day's band
// comes first, then for group appointments the busy lines, then the column titles. The titles wait
// until the last busy line is printed, so they stand directly above the items.
int PRINT_LIST_HEADING(PrintJob& job, const DosDate& day, const ListReportArgs& args, int& resume) {
  Session& session = *job.session;
  const int kind = session.client.item_kind & 0x7F;
  PRINT_NEXT_LINE(job);
  const bool templated = args.flags & kListFlagTemplate;
  if (templated) {
    SELECT_PRINT_BODY_FONT(job);
    PRINT_FULL_BAND(job);
    PRINT_MOVE_TO(job, 120, job.line_no * kPrintLineHeight);
    PRINT_WEEKDAY_DATE(job, day);
    // The template is read again from its name, since this function is given the arguments and not
    // the list's own copy.
    ReportTemplate t;
    READ_REPORT_TEMPLATE(session, args.text, t);
    for (const TemplateColumn& c : t.columns) {
      PRINT_MOVE_TO(job, c.position, job.line_no * kPrintLineHeight);
      PRINT_TEXT(job, c.title);
    }
    PRINT_NEXT_LINE(job);
    return 1;
  }
  const bool group_busy = kind == kAppointments && args.person == kSelectedPeople && !job.draft_mode;
  // A resumed call skips the band, as it was printed on the page before.
  if (resume == 0) {
    SELECT_PRINT_LARGE_FONT(job);
    const int y = job.line_no * kPrintLineHeight;
    if (kind == kAppointments && args.person != kSelectedPeople) PRINT_DAY_BUSY_BAR(job, day, y + 20, 1872, 3);
    PRINT_HEADING_BAND(job);
    PRINT_MOVE_TO(job, 100, y);
    // A day before the start can come only from the walk back for open tasks, so one common title
    // replaces its date.
    if (COMPARE_DATES(day, CompareMode::kBefore, args.start)) {
      PRINT_TEXT(job, "OverDue Tasks");
    } else {
      PRINT_WEEKDAY_DATE(job, day);
    }
    PRINT_NEXT_LINE(job);
  }
  if (group_busy && !group_busy_lines(job, day, args, resume)) return 0;
  SELECT_PRINT_LARGE_FONT(job);
  PRINT_FULL_BAND(job);
  const int band = job.line_no * kPrintLineHeight;
  const bool detailed = args.flags & kListFlagDetailed;
  auto at = [&](int x, const char* text) {
    PRINT_MOVE_TO(job, x, band);
    PRINT_TEXT(job, text);
  };
  // The x positions here and those in print_item() belong together: 1440 for the description, 4230
  // for the name in a summary and 4716 under "By" in a detailed list.
  at(360, kind == kTasks ? "Status - Date" : "From - Until");
  at(1440, "Description");
  if (args.person == kSelectedPeople) at(4230, "Who");
  else if (detailed) at(4716, "By");
  else at(4230, "Originator");
  at(5430, "RSVP");
  PRINT_NEXT_LINE(job);
  return 1;
}

void PRINT_ITEM_LIST(PrintJob& job, const ListReportArgs& args) { ItemList(job, args).print(); }

void RUN_LIST_REPORT(PrintJob& job, const DosDate& start, const DosDate& end, int kinds, int person,
                     const ListReportArgs& base) {
  Session& session = *job.session;
  ListReportArgs args = base;
  args.start = start;
  args.end = end;
  args.person = person;
  // A template needs both its flag and a name, and then takes precedence over kListDetailed. The
  // flags are built anew here, not merged with those of the base.
  const bool templated = !base.text.empty() && (base.flags & kListFlagTemplate);
  args.flags = templated ? kListFlagTemplate : (kinds & kListDetailed ? kListFlagDetailed : 0);
  const struct {
    int bit;
    std::uint16_t box;
    int kind;
  } runs[] = {{kListAppointments, kIncludeAppointments, kAppointments},
              {kListTasks, kIncludeTasks, kTasks},
              {kListENotes, kIncludeENotes, kENotes}};
  for (const auto& r : runs) {
    // A kind must be asked for in the bits and ticked in the options. The job is looked at before
    // each kind, so the remaining lists are dropped once it is gone.
    if (!(kinds & r.bit) || !(base.options & r.box) || job.state == kNoJob) continue;
    // Must be in place before PRINT_ITEM_LIST, because ItemList and PRINT_LIST_HEADING both read
    // the kind from the session.
    ItemKindScope kind(session.client, r.kind);
    PRINT_ITEM_LIST(job, args);
  }
}

}  // namespace mrv::accessories

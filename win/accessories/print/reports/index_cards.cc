/*
 * Prints a person's day on index cards, three to a page, for a range of days and a set of people.
 * The outer routine walks days, then people, then the cards one person needs for that day. The
 * card routine gathers the items the viewer may print, draws heading, busy bar and items, and
 * returns the index of the item to go on with, or -1 when all are done. That index is handed back
 * for the next card, which gathers the same list again, so the filters must stay the same between
 * the calls. The session's current user is the viewer throughout, except while the busy bar is
 * drawn.
 */
#include "win/accessories/print/reports/index_cards.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/books/item_lookup.h"
#include "store/books/shown_text.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/items/guest_copies.h"
#include "store/reports/printed_name.h"
#include "store/schedule/guest_sets.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"
#include "win/accessories/print/month_page.h"
#include "win/accessories/print/print_drawing.h"
#include "win/accessories/print/print_texts.h"

namespace mrv::accessories {
namespace {

// The height of one card line in page units, and the most lines of a description that are kept.
constexpr int kCardLine = 90, kMostLines = 9;

std::string ansi(std::string text) {
  win::OemToAnsiBuff(text.data(), text.data(), static_cast<win::UINT>(text.size()));
  return text;
}

// Lines end at a zero byte. An empty line ends the text, as do the buffer's end and the ninth
// line: "Lunch", 0, "Room 4", 0, 0, "x" gives two lines, and the x is not reached.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (lines.size() < kMostLines && at < text.size()) {
    std::size_t end = text.find('\0', at);
    if (end == std::string_view::npos) end = text.size();
    if (end == at) break;
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The width of a text in page units, as the job's font writes it.
int text_width(PrintJob& job, const std::string& text) {
  // Without a printer or a started job there is no font to measure with, so 40 units a character
  // are assumed: 10 characters count as 400.
  if (!job.printer_dc || job.state == kNoJob) return static_cast<int>(text.size()) * 40;
  win::DWORD extent = win::GetTextExtent(job.printer_dc, text.c_str(), static_cast<int>(text.size()));
  return job.UNSCALE_PRINT_X(win::LOWORD(extent));
}

// Holds the record by value because the DayList it comes from lives only for one round of the kind
// loop, while the cards are drawn after both rounds.
struct CardItem {
  ItemRecord record;
  int kind;
  std::vector<std::string> lines;
  std::vector<std::string> people, resources;
};

}  // namespace

// The length leaves out trailing zero bytes but not those between lines: "ab", 0, "cd", 0, 0 gives
// 2 lines and length 5. Text after an empty line counts in the length though not in the lines.
std::pair<int, int> COUNT_TEXT_LINES(std::string_view text) {
  std::size_t length = text.find_last_not_of('\0');
  length = length == std::string_view::npos ? 0 : length + 1;
  return {static_cast<int>(split_lines(text.substr(0, length)).size()), static_cast<int>(length)};
}

// `resume` is an index into the filtered list built here, not into the day list; a negative value
// starts at the first item. The result is the first item left for the next card, or -1.
int PRINT_INDEX_CARD(PrintJob& job, int x, int y, int w, int h, int person, int resume, const DosDate& date,
                     int card, int who, bool fyi) {
  Session& session = *job.session;
  UserRecord user{};
  READ_USER_NAME(session, person, &user, false);
  const std::string name = ansi(GET_PRINTED_USER_NAME(session, user));
  // The day's appointments, then its notes, that the person lets the viewer print.
  std::vector<CardItem> items;
  for (int kind : {kAppointments, kENotes}) {
    ItemKindScope scope(session.client, kind);
    DayList list;
    LOAD_ITEMS_IN_RANGE(session, list, kind, person, date, date, DayRead{});
    for (int i = 0; i < list.size(); ++i) {
      const ItemRecord& r = list[i];
      if (r.is_deleted() || (r.flags & kItemDeclined)) continue;
      if ((r.flags2 & kItem2Fyi) && !fyi) continue;
      std::optional<UserSet> read = READ_ITEM_GUESTS(session, r);
      UserSet guests{};
      // With a guest set its groups are replaced by their members; without one the owner stands as
      // the only person concerned. The permission check and the printed names both use this set.
      if (read) guests = EXPAND_GROUPS(session, r.owner, *read);
      else TOGGLE_BIT(guests.bits, r.owner);
      if (!CAN_PRINT_ITEM(session, r, guests, person)) continue;
      CardItem c{r, kind, {}, {}, {}};
      std::vector<std::uint8_t> buffer(685, 0);
      // Kept within 1 and 684, one less than the zero-filled buffer, whatever length the record
      // gives.
      const int length = std::clamp<int>(r.description_length, 1, 684);
      GET_ITEM_SHOWN_TEXT(session, r, person, std::span(buffer).first(684), length);
      c.lines = split_lines(ansi(std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length))));
      for (int g = 1; g <= 1200; ++g) {
        // The viewer's own name is left out of the lists, as are numbers no longer in use.
        if (!TEST_BIT(guests.bits, g) || !IS_NUMBER_IN_USE(session, g) || g == session.client.current_user) continue;
        const bool resource = IS_RESOURCE(session, g);
        if (resource ? !(who & kCardResources) : !(who & kCardPeople)) continue;
        UserRecord guest{};
        READ_USER_NAME(session, g, &guest, false);
        (resource ? c.resources : c.people).push_back(ansi(GET_PRINTED_USER_NAME(session, guest)));
      }
      items.push_back(std::move(c));
    }
  }
  // The heading.
  SELECT_PRINT_SMALL_FONT(job);
  PRINT_MOVE_TO(job, x + 100, y + 120);
  PRINT_TEXT(job, "Appointments for: ");
  SELECT_PRINT_HEAD11_FONT(job, true);
  PRINT_TEXT(job, name);
  PRINT_MOVE_TO(job, x + w - 500, y + 120);
  char number[8];
  std::snprintf(number, sizeof number, "%2d", card % 100);
  PRINT_TEXT(job, std::string("Page:") + number);
  SELECT_PRINT_SMALL_FONT(job);
  PRINT_MOVE_TO(job, x + 100, y + 250);
  PRINT_TEXT(job, "  Date: ");
  SELECT_PRINT_HEAD11_FONT(job, true);
  PRINT_TEXT(job, std::string(text_by_number(kShortDayNames + GET_WEEKDAY(date))) + " " + padded_date(job, date));
  SELECT_PRINT_SMALL_FONT(job);
  PRINT_MOVE_TO(job, x + w - 1000, y + 250);
  const DosDateTime now = session.clock.now();
  PRINT_TEXT(job, "Printed: " + padded_date(job, now.date) + " " +
                      time_text(job, make_hour_minute(now.time.hour, now.time.minute)));
  PRINT_LINE_RULE(job, x, y + 260, w, 5);
  PRINT_BOX_FRAME(job, x, y, x + w, y + h);
  {
    // The busy bar takes no person, so the current user is switched around the call. It must be
    // put back before anything else runs, since later cards check permissions for the viewer.
    const int current = session.client.current_user;
    session.client.current_user = person;  // the person's busy bar
    PRINT_DAY_BUSY_BAR(job, date, y + h - 50, x + 500, 1);
    session.client.current_user = current;
  }
  // Keeps the lowest 150 units of the card free of items; the busy bar is placed there, 50 units
  // above the edge.
  const int foot = y + h - 150;
  int line = y + 370;
  for (int i = resume < 0 ? 0 : resume; i < static_cast<int>(items.size()); ++i) {
    const CardItem& c = items[static_cast<std::size_t>(i)];
    const int text_lines = std::max<int>(1, static_cast<int>(c.lines.size()));
    int needed = text_lines;
    if (who & kCardPeople) needed += (static_cast<int>(c.people.size()) + 4) / 6;
    if (who & kCardResources) needed += (static_cast<int>(c.resources.size()) + 4) / 6;
    // The first item on a card is printed even when it is too tall. Otherwise the same index would
    // come back each time and the caller would go on printing cards without end.
    const bool first_on_card = line == y + 370;
    // An item taller than an empty card is printed cut at the foot; any other goes to the next card.
    if (line + needed * kCardLine >= foot && !first_on_card) return i;
    if (c.record.flags2 & kItem2Fyi) {
      PRINT_MOVE_TO(job, x, line - 70);
      // Drawn before the item's text and covering only its description lines, not the names below.
      // The flag is reset at once so that later shading keeps the normal tone.
      job.dark_shade = true;
      PRINT_SHADE_BOX(job, w, text_lines * kCardLine, false);
      job.dark_shade = false;
    }
    PRINT_MOVE_TO(job, x + 30, line);
    if (c.kind == kENotes) {
      SELECT_PRINT_HEAD11_FONT(job, false);
      PRINT_TEXT(job, "Note:");
    } else {
      SELECT_PRINT_BODY_STRONG_FONT(job);
      PRINT_TIME_RANGE(job, c.record);
    }
    SELECT_PRINT_SMALL_FONT(job);
    for (const std::string& text : c.lines) {
      if (line >= foot) break;
      PRINT_MOVE_TO(job, x + 750, line);
      PRINT_TEXT(job, text);
      line += kCardLine;
    }
    // An item without text still takes one line, as its time or "Note:" stands there.
    if (c.lines.empty()) line += kCardLine;
    for (const auto* list : {&c.people, &c.resources}) {
      if (list->empty() || line >= foot) continue;
      PRINT_MOVE_TO(job, x + 80, line);
      PRINT_TEXT(job, list == &c.people ? "People: " : "Resources:");
      int at = x + 550;
      for (std::size_t n = 0; n < list->size(); ++n) {
        const std::string shown = (*list)[n] + (n + 1 < list->size() ? "; " : "");
        const int width = text_width(job, shown);
        // A name that does not fit goes to the next line, lined up at 550. One wider than a whole
        // line is printed anyway when it is the first there, since moving it on would not help.
        if (at + width > x + w && at != x + 550) {
          line += kCardLine;
          at = x + 550;
          if (line >= foot) break;
        }
        PRINT_MOVE_TO(job, at, line);
        PRINT_TEXT(job, shown);
        at += width;
      }
      line += kCardLine;
    }
  }
  return -1;
}

// Cards of different people and days share pages. `job.active` is tested in all three loops, so
// once it is cleared no further card is started.
void PRINT_INDEX_CARDS(PrintJob& job, const DosDate& start, const DosDate& end, int who, const UserSet& people,
                       bool fyi) {
  Session& session = *job.session;
  // Worked out once for the viewer and used for all days.
  const UserSet printing = FILTER_USERS_BY_ACCESS(session, session.client.current_user, people);
  int slot = 0;
  for (DosDate day = start; !COMPARE_DATES(day, CompareMode::kAfter, end) && job.active; ADD_DAYS(day, 1)) {
    for (int person = 1; person <= 1200 && job.active; ++person) {
      if (!TEST_BIT(people.bits, person) || !IS_NUMBER_IN_USE(session, person)) continue;
      // Only resources and the people who let the viewer print their schedules.
      if (!IS_RESOURCE(session, person) && !TEST_BIT(printing.bits, person)) continue;
      int resume = -1;
      for (int card = 1; job.active; ++card) {
        resume = PRINT_INDEX_CARD(job, kCardX, kFirstCardTop + kCardStep * (slot % 3), kCardWidth, kCardHeight, person,
                                  resume, day, card, who, fyi);
        // `slot` counts cards over the whole run, so the third, sixth and later third cards finish
        // a page.
        if (++slot % 3 == 0 && job.shell) NEW_PRINT_PAGE(*job.shell, job);
        if (resume < 0) break;
      }
    }
  }
  // Finishes a page that is only partly filled: after 7 cards a third page is ended here, while
  // after 6 cards, or none, nothing is left to end.
  if (slot % 3 != 0 && job.shell) NEW_PRINT_PAGE(*job.shell, job);
}

}  // namespace mrv::accessories

/*
 * Draws one kind of entry as a nine-row window over the session's current day list and moves a
 * highlight through it. WRITE_ITEM_ROWS ties each row to an entry, stores the originator's name in
 * the client's name slots and then has WRITE_ITEM_ROW draw the cells. answer_mark_of works out the
 * entry's answer state, which both the mark column and the status line use. The row mapping, the
 * name slots and day_view.current_row are shared state, so the rows must be written for the
 * current list before a status is shown or the highlight moves.
 */
#include "dos/mrv/dayview/item_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dos/mrv/dayview/clock_time.h"
#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/dayview/list_dates.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/runtime/screen/markup.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/screen/main_screen.h"
#include "store/answers/status_codes.h"
#include "store/books/item_owner_name.h"
#include "store/books/overlaps.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"

namespace mrv::dos::ui {

namespace {

constexpr std::uint8_t kBar = 179, kCross = 197, kLine = 196;
// Both description forms end at the same cell: 20 + 38 and 12 + 46 are both 58, which leaves cell
// 58 blank before the bar at 59. The name takes 60 to 75, right up to the bar at 76.
constexpr int kDescriptionColumn = 20, kENoteDescriptionColumn = 12, kOriginatorColumn = 60;
constexpr int kRowWidth = 38, kENoteRowWidth = 46, kNameWidth = 16;
constexpr std::uint16_t kKeyUp = 0x48, kKeyDown = 0x50, kKeyPgUp = 0x49, kKeyPgDn = 0x51;

// The status codes of the list's answer marks.
enum : std::uint16_t {
  // answer_mark_of compares the whole value in its switch, so a value with two of these bits set
  // would fall to the blank default.
  kCodeAccepted = 1, kCodeDeclined = 2, kCodeNone = 4, kCodeResourceDeclined = 8, kCodeRefused = 16,
  kCodeDone = 32, kCodeReopened = 64, kCodeInformation = 128, kCodeOriginatorOnly = 256,
};

Session& session_of(Client& client) { return client.session; }

// Keeps the background half of the list colour and swaps the foreground, so 0x17 becomes 0x1C.
// PAINT_ITEM_ROW recognises this foreground later and preserves it.
std::uint8_t warning_colour(const Client& client) {
  return static_cast<std::uint8_t>((client.colours.list_normal & 0xF0) | kWarningForeground);
}

void write_at(Client& client, int column, int row, const std::string& text) {
  go_to(client, column, row);
  rt::WRITE_TEXT(client.rt, text.c_str());
}

// Cuts a long text and fills a short one with blanks, so a field has the same width whatever it
// holds and cannot run over the next bar.
std::string fitted(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The single source for the bar positions, used for the rows and for the crosses on the divider,
// so the two line up. Column 19 is left out for e-notes because their description starts at 12 and
// runs across it; column 76 is left out for day marks, which have no answer mark.
std::vector<int> bar_columns(const Client& client) {
  std::vector<int> columns{10};
  if (base_kind(client) != kENotes) columns.push_back(19);
  columns.push_back(59);
  if (day_mark_mode(client) == 0) columns.push_back(76);
  return columns;
}

void write_bars(Client& client, int row) {
  for (int column : bar_columns(client)) {
    go_to(client, column, row);
    rt::WRITE_CHAR(client.rt, kBar);
  }
}

// The bits are tested in order, so the first match wins when several are set, and a kind with none
// of the three is called a holiday.
std::string day_mark_name(std::uint16_t kind) {
  if (kind & kMarkVacation) return "VACATION";
  if (kind & kMarkSpecialDay) return "SPECIAL DAY";
  if (kind & kMarkMultiDay) return "MULTIDAY";
  return "HOLIDAY";
}

// The originator's name for the row's slot: the user's own name, or the name his record holds, 16 at most.
void fill_name_slot(Client& client, const ItemRecord& entry, int row) {
  // A notice takes its originator from former_owner. An entry with an originator_offset has its
  // name looked up even if the owner is the current user.
  const int originator = (entry.flags & kItemNotice) ? entry.former_owner.get() : entry.owner.get();
  std::string name = originator == client.session.client.current_user && entry.originator_offset == 0
                         ? client.run.current_user_name
                         : GET_ITEM_OWNER_NAME(client.session, entry);
  name.resize(std::min<std::size_t>(name.size(), kNameWidth));
  auto& slot = client.day_view.names[static_cast<std::size_t>(row)];
  // The whole slot is zeroed before the copy because name_slot reads up to the first zero;
  // otherwise a short name would keep the tail of a longer one.
  slot.fill(0);
  std::copy(name.begin(), name.end(), slot.begin());
}

std::string name_slot(const Client& client, int row) {
  const auto& slot = client.day_view.names[static_cast<std::size_t>(row)];
  return std::string(slot.data(), std::find(slot.begin(), slot.end(), '\0'));
}

void write_due(Client& client, const ItemRecord& task, int row) {
  // Positive while the due day lies ahead and negative once it has passed. The sign shown is the
  // reverse: 12 days left gives "-12", 3 days late gives "+3".
  const int days = GET_DAY_NUMBER(task.date) - GET_DAY_NUMBER(to_dos_date(client.run.today));
  write_at(client, 11, row, " Due    ");
  const int magnitude = std::abs(days);
  const std::string number = (days > 0 ? "-" : days < 0 ? "+" : " ") + std::to_string(magnitude);
  // Only the number takes the warning colour, and a task due today counts as a warning too. The
  // list colour is put back afterwards because the rest of the row is written with it.
  if (days <= 0) client.rt.screen.attribute = warning_colour(client);
  // The label fills 11 to 18 and the number is written over its blanks. "-12" starts at 16 and
  // "-120" at 15, so both end at 18, just before the bar at 19.
  write_at(client, magnitude > 99 ? 15 : 16, row, number);
  client.rt.screen.attribute = client.colours.list_normal;
}

}  // namespace

// Drops the new-entries bit and folds kind 3 into appointments, so the drawing code has to tell
// apart only the basic kinds. answer_mark_of uses the raw kind instead, because there the bit
// matters.
int base_kind(const Client& client) {
  const int kind = client.session.client.item_kind & ~kNewItemsBit;
  return kind == 3 ? kAppointments : kind;
}
bool new_items_form(const Client& client) { return (client.session.client.item_kind & kNewItemsBit) != 0; }
int day_mark_mode(const Client& client) { return client.session.edit.day_mark_kind; }
bool information_copy(const Client& client, const ItemRecord& entry) {
  return (entry.flags2 & kItem2Fyi) && entry.owner != client.session.client.current_user;
}

// With the flag set the rows show start and end time; with it clear they show date and start time,
// since the entries may then lie on different days.
bool appointment_day_form(const Client& client) {
  return (client.session.intl.intl_flags & kIntlLookAheadOff) != 0;
}

// The start column and the blanks in each text are matched so that the bars inside the heading
// meet those of the rows. For tasks, 7 cells from column 3 put the first bar at 10 and 8 more put
// the second at 19. Changing a text's length before its last bar breaks this.
void WRITE_LIST_HEADING(Client& client) {
  OutputKeeper keep(client);
  const rt::AttributePalette palette{client.colours.menu_hot, client.colours.list_normal};
  const bool fresh = new_items_form(client);
  std::string text;
  int column = 1;
  const int kind = base_kind(client);
  if (kind == kTasks) {
    column = 3;
    text = std::string("`0 DUE   `1\xB3`0 DONE   `1\xB3`0 DESCRIPTION OF") + (fresh ? " UNCONFIRMED" : "") + " TASK";
  } else if (kind == kENotes) {
    column = 3;
    text = std::string("`0 DATE  `1\xB3`0 DESCRIPTION OF") + (fresh ? " UNREAD" : "") + " MAIL/NOTES";
  } else if (day_mark_mode(client) != 0) {
    const int mode = day_mark_mode(client);
    text = std::string("`0  STARTS `1\xB3`0 ENDS   ") +
           (mode == 4 ? "`1\xB3`0  SPECIAL DAY NAME"
            : mode == 8 ? "`1\xB3`0  MULTIDAY APPOINTMENT NAME"
            : mode == 16 ? "`1\xB3`0  VACATION NAME"
                         : "`1\xB3`0  HOLIDAY NAME");
  } else if (appointment_day_form(client) && !fresh) {
    text = "`0  STARTS `1\xB3`0 ENDS   `1\xB3`0 DESCRIPTION OF THE DAY'S APPOINTMENTS ";
  } else {
    column = 2;
    text = std::string("`0 DATE   `1\xB3`0 START  `1\xB3`0 DESCRIPTION OF") + (fresh ? " UNCONFIRMED" : "") +
           " APPOINTMENT";
  }
  go_to(client, column, kWorkTop);
  rt::WRITE_MARKUP_TEXT(client.rt, text.c_str(), &palette);
  // Placed absolutely, because the description headings differ in length. The longest day form
  // heading ends at 58, just short of this bar.
  go_to(client, 59, kWorkTop);
  if (day_mark_mode(client) != 0) {
    rt::WRITE_MARKUP_TEXT(client.rt, "`1\xB3`0   TYPE     ", &palette);
  } else {
    rt::WRITE_MARKUP_TEXT(client.rt, "`1\xB3`0 ORIGINATOR ", &palette);
    go_to(client, 76, kWorkTop);
    rt::WRITE_MARKUP_TEXT(client.rt, "`1\xB3`0R", &palette);
  }
  client.rt.screen.attribute = client.colours.list_normal;
  go_to(client, 1, kDividerRow);
  rt::REPEAT_CHAR_RIGHT(client.rt, kLine, 78);
  for (int row = kListTop; row <= kListBottom; ++row) write_bars(client, row);
  // The crosses go on after the divider line, since they replace cells of it.
  for (int column : bar_columns(client)) {
    go_to(client, column, kDividerRow);
    rt::WRITE_CHAR(client.rt, kCross);
  }
}

ItemRecord* first_list_entry(Client& client) {
  DayList& list = client.session.day_list.current;
  for (int i = 0; i < list.size(); ++i)
    if (!list[i].is_deleted()) return &list[i];
  return nullptr;
}

ItemRecord* next_list_entry(Client& client, const ItemRecord* entry) {
  DayList& list = client.session.day_list.current;
  const int at = list.position_of(entry);
  // Without this test an entry missing from the list would give -1, and the loop would start at 0
  // and return the first entry as its successor.
  if (at < 0) return nullptr;
  for (int i = at + 1; i < list.size(); ++i)
    if (!list[i].is_deleted()) return &list[i];
  return nullptr;
}

ItemRecord* previous_list_entry(Client& client, const ItemRecord* entry) {
  DayList& list = client.session.day_list.current;
  const int at = list.position_of(entry);
  // An entry that is not in the list needs no test of its own here: a negative position starts the
  // loop below zero, and the result is null.
  for (int i = at - 1; i >= 0; --i)
    if (!list[i].is_deleted()) return &list[i];
  return nullptr;
}

// Redraws the whole window and rebuilds the row mapping from the given entry on. A deleted first
// entry is replaced by the next live one.
void WRITE_ITEM_ROWS(Client& client, ItemRecord* first) {
  OutputKeeper keep(client);
  Session& session = session_of(client);
  USE_LIST_AREA_RINGS(session);
  // Done before any row is drawn, because the mark and the status text depend on each entry's
  // kItemOverlaps flag.
  MARK_OVERLAPS(session.day_list.current, session.client.item_kind);
  ItemRows& rows = item_rows(session);
  rows.CLEAR_ITEM_ROWS();
  ItemRecord* entry = first;
  while (entry && entry->is_deleted()) entry = next_list_entry(client, entry);
  for (int row = 0; row < kItemRows; ++row) {
    client.day_view.names[static_cast<std::size_t>(row)].fill(0);
    client.rt.screen.attribute = client.colours.list_normal;
    go_to(client, 1, kListTop + row);
    rt::REPEAT_CHAR_RIGHT(client.rt, ' ', 78);
    write_bars(client, kListTop + row);
    // The row has already been blanked and its name slot cleared, so rows past the end of the list
    // show only the bars and map to no entry.
    if (!entry) continue;
    rows.SET_ITEM_ROW(entry, row);
    // Must come before WRITE_ITEM_ROW, which reads the originator from the slot and does not fill
    // it.
    fill_name_slot(client, *entry, row);
    WRITE_ITEM_ROW(client, *entry, row);
    entry = next_list_entry(client, entry);
  }
}

// Can redraw a single row by itself, provided the name slot for that row was filled earlier for
// the same entry. The row counts from 0 within the list, while y is the screen row.
void WRITE_ITEM_ROW(Client& client, ItemRecord& entry, int row) {
  OutputKeeper keep(client);
  Session& session = session_of(client);
  const int y = kListTop + row;
  const int kind = base_kind(client);
  const int mode = day_mark_mode(client);
  client.rt.screen.attribute = client.colours.list_normal;
  go_to(client, 1, y);
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', 78);
  write_bars(client, y);
  // The date or the start time.
  go_to(client, 2, y);
  // Day marks show their first and last date in the two left columns. Other entries show a date
  // here, except appointments in the day form, which show the start time.
  if (mode != 0) SHOW_DATE(client, to_rt_date(entry.first_date));
  else if (kind == kAppointments && appointment_day_form(client)) WRITE_CLOCK_TIME(client, start_time(entry));
  else SHOW_DATE(client, to_rt_date(entry.date));
  // The end, the start or the task's state.
  if (kind == kAppointments) {
    go_to(client, 11, y);
    if (mode != 0) SHOW_DATE(client, to_rt_date(entry.second_date));
    else if (appointment_day_form(client)) WRITE_CLOCK_TIME(client, GET_END_TIME(entry));
    else WRITE_CLOCK_TIME(client, start_time(entry));
  } else if (kind == kTasks) {
    if (entry.flags & kItemDone) {
      go_to(client, 11, y);
      SHOW_DATE(client, to_rt_date(entry.second_date));
    } else {
      write_due(client, entry, y);
    }
  }
  // The description.
  const bool enote = kind == kENotes;
  const std::size_t width = enote ? kENoteRowWidth : kRowWidth;
  const EntryText text = GET_ENTRY_TEXT(session, session.client.logon_user, entry, entry.owner, 128);
  std::string shown = text.text;
  // The text is cut to the stored length; a length of zero leaves it as returned.
  if (text.allowed && entry.description_length != 0) shown.resize(std::min<std::size_t>(shown.size(), entry.description_length));
  // When the text may not be shown and the current user is a resource, the row names who has taken
  // it. The name comes from this row's slot.
  if (!text.allowed && client.run.current_is_resource) shown = " Resource in use by: " + name_slot(client, row);
  write_at(client, enote ? kENoteDescriptionColumn : kDescriptionColumn, y, fitted(shown, width));
  // The originator or the mark's kind.
  std::string who;
  if (mode != 0) who = (entry.flags & kItemSystemWide) ? " SYSTEM-WIDE" : " PERSONAL";
  else if ((entry.flags & kItemDayMark) && (entry.flags2 & kItem2Remote)) who = "SYSMANAGER ";  // a system item
  else who = name_slot(client, row);
  write_at(client, kOriginatorColumn, y, fitted(who, kNameWidth));
  if (mode == 0) {
    go_to(client, kMarkColumn, y);
    WRITE_ANSWER_MARK(client, entry);
  }
}

// The tests run in order of precedence: information copy, no answer yet, conflict, declined, and
// only then the status code. Moving one changes the mark of entries that meet several conditions,
// and with it the status line.
AnswerMark answer_mark_of(Client& client, const ItemRecord& entry) {
  Session& session = session_of(client);
  const int kind = session.client.item_kind;
  const bool fresh = (kind & kNewItemsBit) != 0;
  const bool enote = (kind & ~kNewItemsBit) == kENotes;
  AnswerMark mark;
  if (information_copy(client, entry)) {
    mark.ch = 'I';
    mark.answered = fresh;
    return mark;
  }
  const StatusParts parts = GET_ITEM_STATUS_PARTS(session, entry);
  const std::uint16_t code = parts.answer_kind;
  // With neither answer flag set, only a finished entry escapes the question mark. This comes
  // before the overlap test, so an unanswered entry shows '?' even when it conflicts.
  if (!(entry.flags & (kItemAccepted | kItemDeclined))) {
    mark.ch = code == kCodeDone ? '!' : '?';
    mark.blinking = code != kCodeDone && client.display.blinking_highlights;
    return mark;
  }
  if (entry.flags & kItemOverlaps) {
    mark.ch = 'C';
    return mark;
  }
  const bool answers_counted = kind == (kAppointments | kNewItemsBit) || kind == (kTasks | kNewItemsBit);
  // The flag alone decides here, whatever the status code says. Code 2 or 16 further down gives
  // 'N' for an entry flagged as accepted.
  if (entry.flags & kItemDeclined) {
    mark.ch = 'N';
    mark.answered = parts.note || answers_counted;
    return mark;
  }
  const bool own = entry.owner == session.client.current_user;
  switch (code) {
    case kCodeAccepted:
      // 'I' on this line is for the user's own entry, since someone else's information copy has
      // returned above. Character 13 stands for an attached note and appears only in the
      // new-entries list; SHOW_ITEM_STATUS tests for the same value.
      mark.ch = enote ? 'R' : ((entry.flags2 & kItem2Fyi) && own) ? 'I' : (parts.note && fresh) ? 13 : 'Y';
      mark.answered = parts.note;
      break;
    case kCodeDeclined:
    case kCodeRefused:
      mark.ch = 'N';
      mark.answered = parts.note || answers_counted;
      break;
    case kCodeNone: mark.ch = (parts.note && fresh) ? 13 : '*'; break;
    case kCodeResourceDeclined:
      mark.ch = 'U';
      mark.answered = kind == (kAppointments | kNewItemsBit);
      break;
    case kCodeDone: mark.ch = '!'; break;
    case kCodeReopened: mark.ch = 173; break;
    case kCodeInformation:
      mark.ch = 'I';
      mark.answered = fresh;
      break;
    case kCodeOriginatorOnly: mark.ch = 168; break;
    default: mark.ch = ' '; break;
  }
  return mark;
}

// Writes at the current output position, so the caller must go to the mark column first. It also
// changes the entry itself: the flag is cleared first so that an answer counted under one kind
// does not linger when the entry is drawn under another.
void WRITE_ANSWER_MARK(Client& client, ItemRecord& entry) {
  entry.flags &= static_cast<std::uint16_t>(~kItemTransient);
  const AnswerMark mark = answer_mark_of(client, entry);
  if (mark.answered) entry.flags |= kItemTransient;
  const std::uint8_t kept = client.rt.screen.attribute;
  client.rt.screen.attribute = static_cast<std::uint8_t>(client.colours.list_normal | (mark.blinking ? 0x80 : 0));
  rt::WRITE_CHAR(client.rt, mark.ch);
  client.rt.screen.attribute = kept;
}

void CLEAR_STATUS_LINE(Client& client) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.background;
  go_to(client, 2, kStatusRow);
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', 52);
}

void SHOW_ITEM_STATUS(Client& client, int row) {
  // Leaves before the line is cleared, so whatever stands there stays while the status is
  // suppressed.
  if (client.day_view.status_suppressed) return;
  CLEAR_STATUS_LINE(client);
  ItemRecord* entry = item_rows(client.session).GET_ITEM_ROW(row);
  if (!entry) return;
  OutputKeeper keep(client);
  Session& session = session_of(client);
  const int kind = base_kind(client);
  std::string text;
  bool written = false;
  // The cases are exclusive and the first match wins, so a notice asks for its deletion even if it
  // is also done or an information copy.
  if (entry->flags & kItemNotice) {
    text = " CHANGED/CANCELLED";
    if ((entry->flags & kItemDayMark) && day_mark_mode(client) == 0)
      text += ",Delete in " + day_mark_name(entry->mark_kind) + " menu ";
    else
      text += ", Press <Del> to delete ";
  } else if (entry->flags2 & kItem2OriginatorOnly) {
    text = "Imported. <Y>Keeps,<N>Discards,<F8>People ";
  } else if (information_copy(client, *entry)) {
    text = " Information only, Press <F7> to read ";
  } else if (entry->flags & kItemDone) {
    text = " Done (press <F4> to re-open) ";
  } else {
    if (kind == kAppointments && (entry->flags & kItemOverlaps)) {
      text = " - Conflict ";
      written = true;
    }
    // The text follows the mark, so the two agree. A conflicting appointment without an answer
    // gets both parts, " - Conflict " and the request to answer, because its mark is '?' and not
    // 'C'.
    if ((entry->flags & kItemHasGuests) || entry->originator_offset != 0) {
      const AnswerMark mark = answer_mark_of(client, *entry);
      if (mark.ch == '*' || mark.ch == 'N') {
        text += "Press <F8> for People/RSVP ";
        if (kind == kAppointments && HAS_RESOURCE_GUEST(session, *entry)) text += ", <F9> Resources ";
      } else if (mark.ch == '?') {
        text += kind == kENotes ? " - Press <F7> to READ " : " - Press <Y/N> to RSVP ";
      } else if (mark.ch == 'U') {
        text += " - Press <F9> for unavailable resource ";
      } else if (mark.ch == 13) {
        text += " OK - Press <F8>/<F9> for attached note ";
      }
    }
    if (!written && text.empty()) {
      // Only a due day before today is overdue. A task due today reads OK here, although write_due
      // already colours its number.
      if (kind == kTasks)
        text = GET_DAY_NUMBER(entry->date) < GET_DAY_NUMBER(to_dos_date(client.run.today))
                   ? " Overdue "
                   : " OK - Press <F4> to complete ";
      else
        text = " OK ";
    }
  }
  client.rt.screen.attribute = client.colours.background;
  go_to(client, 2, kStatusRow);
  // The cut at 52 matches the width CLEAR_STATUS_LINE blanks, so no text can leave remains beyond
  // the cleared part.
  rt::WRITE_TEXT(client.rt, (" Status: " + text).substr(0, 52).c_str());
}

// Recolours the cells on the screen without redrawing the text. The colour supplies the background
// and the usual foreground, while the blink bit is taken from the cell.
void PAINT_ITEM_ROW(Client& client, int row, std::uint8_t colour) {
  const std::uint8_t special = client.colours.list_highlight & 0x0F;
  for (int column = 1; column <= 78; ++column) {
    // Two bytes per cell, 80 cells per line: row 0, column 1 is (15 * 80 + 1) * 2 = 2402. Columns
    // 0 and 79 are left alone.
    const auto offset = static_cast<std::uint32_t>(((kListTop + row) * 80 + column) * 2);
    const std::uint16_t cell = rt::READ_SCREEN_CELL(client.rt, offset);
    const std::uint8_t old = static_cast<std::uint8_t>(cell >> 8);
    std::uint8_t attr = static_cast<std::uint8_t>(colour & 0x7F);
    const std::uint8_t fg = old & 0x0F;
    // A warning cell keeps its foreground: 0x1C painted with 0x70 becomes 0x7C.
    if (fg == kWarningForeground || (fg == special && special != (colour & 0x0F)))
      attr = static_cast<std::uint8_t>((attr & 0xF0) | fg);
    attr = static_cast<std::uint8_t>(attr | (old & 0x80));
    if ((attr & 0x7F) == 0x77) attr = static_cast<std::uint8_t>((attr & 0x80) | 0x70);
    // Equal foreground and background would hide the text. With highlight 0x70 and list colour
    // 0x07, removing the highlight keeps foreground 0 on background 0, and this line turns that
    // 0x00 into 0x07. The line above does the same for the reverse pair.
    if ((attr & 0x7F) == 0x00) attr = static_cast<std::uint8_t>((attr & 0x80) | 0x07);
    rt::WRITE_SCREEN_CELL(client.rt, offset, static_cast<std::uint16_t>((cell & 0xFF) | attr << 8));
  }
}

// Changes only the character on the screen; the entry's flags stay as they are, unlike with
// WRITE_ANSWER_MARK.
void WRITE_ROW_MARK(Client& client, std::uint8_t ch) {
  OutputKeeper keep(client);
  go_to(client, kMarkColumn, kListTop + client.day_view.current_row);
  rt::WRITE_CHAR(client.rt, ch);
}

namespace {

// One step down or up; false when there is nowhere to go.
bool step_highlight(Client& client, bool down) {
  ItemRows& rows = item_rows(client.session);
  int& row = client.day_view.current_row;
  ItemRecord* here = rows.GET_ITEM_ROW(row);
  if (!here) return false;
  if (down) {
    if (row < kItemRows - 1) {
      // A list shorter than the window has no entry below its last row, so the highlight stops
      // there.
      if (!rows.GET_ITEM_ROW(row + 1)) return false;
      PAINT_ITEM_ROW(client, row, client.colours.list_normal);
      ++row;
      return true;
    }
    ItemRecord* next = next_list_entry(client, here);
    if (!next) return false;
    PAINT_ITEM_ROW(client, row, client.colours.list_normal);
    // Scrolls by one entry: the second row's entry becomes the first, and current_row stays at the
    // bottom. The new top is found before the call, as WRITE_ITEM_ROWS clears the mapping it is
    // read from.
    WRITE_ITEM_ROWS(client, next_list_entry(client, rows.GET_ITEM_ROW(0)));
    return true;
  }
  if (row > 0) {
    PAINT_ITEM_ROW(client, row, client.colours.list_normal);
    --row;
    return true;
  }
  // On the top row the window moves back by one entry and the highlight stays on row 0.
  ItemRecord* before = previous_list_entry(client, here);
  if (!before) return false;
  PAINT_ITEM_ROW(client, row, client.colours.list_normal);
  WRITE_ITEM_ROWS(client, before);
  return true;
}

}  // namespace

int MOVE_ITEM_HIGHLIGHT(Client& client, std::uint16_t key) {
  int& row = client.day_view.current_row;
  if (key == kKeyPgDn || key == kKeyPgUp) {
    // The work is done in the condition: up to nine single steps, stopping quietly at the end of
    // the list. From row 0 of 14 entries, PgDn takes eight steps to the bottom row and the ninth
    // scrolls by one.
    for (int i = 0; i < kItemRows && step_highlight(client, key == kKeyPgDn); ++i) {
    }
  } else if (key == kKeyDown || key == kKeyUp) {
    if (!step_highlight(client, key == kKeyDown)) SOUND_TWO_TONE(client);
  } else {
    SOUND_TWO_TONE(client);
  }
  // step_highlight only takes the colour off the old row, so the new one is painted here. If
  // nothing moved, the same row is painted again; an empty list has nothing to paint.
  if (item_rows(client.session).GET_ITEM_ROW(row)) PAINT_ITEM_ROW(client, row, client.colours.list_highlight);
  return row;
}

}  // namespace mrv::dos::ui

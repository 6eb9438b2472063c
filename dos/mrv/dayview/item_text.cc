/*
 * Draws one day-view entry in the work area: a row of labelled fields chosen by the entry kind,
 * then the description lines. SHOW_ITEM_TEXT tests the viewer's rights, loads the highlighted
 * entry into the session's edit buffer and calls SHOW_ITEM_DETAILS, which writes the field row,
 * decides again whether the text may be shown and calls DRAW_DESCRIPTION_BOX. The box reads the
 * edit buffer, not the entry passed in, so the load has to come before the drawing. The lead time
 * functions turn the stored alarm byte into the text the field rows show.
 */
#include "dos/mrv/dayview/item_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dos/mrv/dayview/clock_time.h"
#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/dayview/item_list.h"
#include "dos/mrv/dayview/list_dates.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "store/books/edit_buffer.h"
#include "store/dates/dates.h"
#include "store/dates/lead_time.h"
#include "store/users/user_options.h"

namespace mrv::dos::ui {

namespace {

constexpr std::size_t kTextLength = kDescriptionLines * kDescriptionLineLength;

// Leaves the attribute at the list colour, so a value written straight after the label needs no
// colour of its own.
void label(Client& client, int column, const char* text) {
  go_to(client, column, kWorkTop);
  client.rt.screen.attribute = client.colours.menu_hot;
  rt::WRITE_TEXT(client.rt, text);
  client.rt.screen.attribute = client.colours.list_normal;
}

void value(Client& client, const std::string& text) { rt::WRITE_TEXT(client.rt, text.c_str()); }


void write_fields(Client& client, const ItemRecord& r, bool times) {
  const int kind = base_kind(client);
  if (kind == kTasks) {
    label(client, 5, " DUE DATE:  ");
    SHOW_DATE(client, to_rt_date(r.date));
    label(client, 29, "PRIORITY (1-9): ");
    // A task keeps its priority in start_minute as a digit character, not a number. Anything else
    // is not written, and it is reset to '0' only when r is the edit record itself, compared by
    // address, so an entry passed in from the list stays unchanged.
    if (r.start_minute >= '0' && r.start_minute <= '9') rt::WRITE_CHAR(client.rt, r.start_minute);
    else if (&r == &client.session.edit.item.record) client.session.edit.item.record.start_minute = '0';
    label(client, 69, "REPEAT: ");
    go_to(client, 77, kWorkTop);
    rt::WRITE_CHAR(client.rt, (r.flags2 & kItem2RepeatCopy) ? 'Y' : 'N');
  } else if (kind == kENotes) {
    label(client, 5, "DATE: ");
    SHOW_DATE(client, to_rt_date(r.date));
    label(client, 20, "NOTE DESCRIPTION");
  } else if (day_mark_mode(client) != 0) {
    label(client, 5, "DATE: ");
    SHOW_DATE(client, to_rt_date(r.date));
    label(client, 20, "  END: ");
    SHOW_DATE(client, to_rt_date(r.second_date));
  } else {
    label(client, 5, "DATE: ");
    SHOW_DATE(client, to_rt_date(r.date));
    if (times) {
      label(client, 20, "START: ");
      WRITE_CLOCK_TIME(client, start_time(r));
      label(client, 38, "END: ");
      WRITE_CLOCK_TIME(client, GET_END_TIME(r));
    }
    label(client, 54, "ALARM:");
    go_to(client, 61, kWorkTop);
    value(client, LEAD_TIME_TEXT(client, r.alarm));
    label(client, 69, "REPEAT: ");
    go_to(client, 77, kWorkTop);
    rt::WRITE_CHAR(client.rt, (r.flags2 & kItem2RepeatCopy) ? 'Y' : 'N');
  }
}

// Writes the text from the column in the colour; the column after it.
int write_from(Client& client, int column, std::uint8_t colour, const std::string& text) {
  go_to(client, column, kWorkTop);
  client.rt.screen.attribute = colour;
  rt::WRITE_TEXT(client.rt, text.c_str());
  client.rt.screen.attribute = client.colours.list_normal;
  // Counted from the text, one column a byte, so the parts of a row can be chained without reading
  // the output position back.
  return column + static_cast<int>(text.size());
}

// The first line of the owner's text that the guest's note answers (the copy the load set aside).
std::string first_owner_line(const EditBuffer& e) {
  std::string line;
  for (std::uint8_t c : e.owner_description) {
    if (c == 0 || c == '\r' || c == '\n') break;
    line += static_cast<char>(c);
  }
  return line;
}

void write_guest_fields(Client& client, const ItemRecord& r) {
  constexpr int kReEndColumn = 64, kAlarmLabel = 65, kAlarmValue = 71;
  const ColourRoles& c = client.colours;
  int column = write_from(client, 5, c.menu_hot, (r.flags2 & kItem2Private) ? " PRIVATE" : " Attached");
  column = write_from(client, column, c.menu_hot, " Notes By: ");
  column = write_from(client, column, c.list_normal, client.run.current_user_name);
  column = write_from(client, column, c.menu_hot, " RE: ");
  // " Attached" and " Notes By: " bring the column from 5 to 25; a name of 10 characters and " RE:
  // " bring it to 40, which leaves 24 characters, up to column 63, ahead of the alarm label. A
  // long name can pass column 64, and without the floor of 0 the negative room would become a huge
  // length and cut nothing.
  const int room = std::max(0, kReEndColumn - column);
  write_from(client, column, c.list_normal, first_owner_line(client.session.edit).substr(0, static_cast<std::size_t>(room)));
  if (base_kind(client) != kAppointments) return;
  label(client, kAlarmLabel, "ALARM:");
  go_to(client, kAlarmValue, kWorkTop);
  value(client, LEAD_TIME_TEXT(client, r.alarm));
}

}  // namespace

HourMinute default_lead_time(Client& client) {
  UserOptions options{};
  LOAD_USER_OPTIONS(client.session, client.session.client.current_user, options);
  const int lead = default_lead_minutes(options);
  // A negative default means no lead and is carried as kNoLeadHours; otherwise 90 minutes becomes
  // 1 hour 30.
  return lead < 0 ? make_hour_minute(kNoLeadHours, 0) : make_hour_minute(lead / 60, lead % 60);
}

std::string LEAD_TIME_TEXT(Client& client, std::uint8_t alarm) {
  if (alarm == kNoAlarm) return "None";
  // The hours are in the high byte and the minutes in the low one, so 0x011E reads "1:30".
  const HourMinute lead = DECODE_LEAD_TIME(alarm, default_lead_time(client));
  char text[8];
  std::snprintf(text, sizeof text, "%d:%02d", lead >> 8, lead & 0xFF);
  return text;
}

void LOAD_EDIT_ITEM(Client& client, bool new_entry) {
  Session& session = client.session;
  // The loader is handed the session but no row, so the ring must be set to the highlighted row
  // first.
  session.rings.items.current_row = client.day_view.current_row;
  EditLoadOptions options;
  options.new_item = new_entry;
  LOAD_ITEM_FOR_EDIT(session, options);
}

void SET_LINE_POINTERS(Client& client) { client.session.edit.line_order = {0, 1, 2, 3, 4, 5, 6, 7, 8}; }

void CLEAR_LINE_POINTERS(Client& client) { CLEAR_DESCRIPTION_LINES(client.session.edit); }

void DRAW_DESCRIPTION_BOX(Client& client) {
  OutputKeeper keep(client);
  const EditBuffer& edit = client.session.edit;
  DRAW_DIVIDER_LINE(client);
  client.rt.screen.attribute = client.colours.list_normal;
  for (int i = 0; i < kDescriptionLines; ++i) {
    // Screen row i shows the line that line_order names, so lines can change places without their
    // text being moved.
    const DescriptionLine& line = edit.lines[static_cast<std::size_t>(edit.line_order[static_cast<std::size_t>(i)])];
    // The length is bounded because a full line may have no terminator; padding to a fixed width
    // then overwrites whatever stood in the row.
    std::string text(line.data(), strnlen(line.data(), line.size()));
    text.resize(kDescriptionLineLength - 1, ' ');
    go_to(client, 3, kListTop + i);
    rt::WRITE_TEXT(client.rt, text.c_str());
  }
}

bool SHOW_ITEM_DETAILS(Client& client, const ItemRecord* entry, PanelForm form) {
  OutputKeeper keep(client);
  Session& session = client.session;
  CLEAR_WORK_AREA(client);
  const ItemRecord& r = entry ? *entry : session.edit.item.record;
  if (form == PanelForm::kGuestNote) write_guest_fields(client, r);
  else write_fields(client, r, entry != nullptr || r.start_hour != 0 || r.start_minute != 0);
  // The viewing test is passed over only for the edit entry when it is marked deleted; a deleted
  // entry passed in is still tested.
  const bool allowed =
      (r.flags & kItemDeleted) && !entry
          ? true
          : GET_ENTRY_TEXT(session, session.client.logon_user, r, r.owner, kTextLength).allowed;
  if (!allowed) {
    DRAW_DIVIDER_LINE(client);
    return false;
  }
  DRAW_DESCRIPTION_BOX(client);
  return true;
}

std::uint16_t SHOW_ITEM_TEXT(Client& client) {
  Session& session = client.session;
  ItemRecord* entry = session.rings.items.GET_ITEM_ROW(client.day_view.current_row);
  if (!entry) return 0;
  // Tested before the load, so a refusal leaves the edit buffer as it was.
  if (!GET_ENTRY_TEXT(session, session.client.logon_user, *entry, entry->owner, kTextLength).allowed) {
    SOUND_TWO_TONE(client);
    SHOW_INSUFFICIENT_RIGHTS(client);
    return 0;
  }
  KeyLineGuard line(client, base_kind(client) == kENotes ? kENoteReadingKeyLine : kReadingKeyLine);
  LOAD_EDIT_ITEM(client);
  SHOW_ITEM_DETAILS(client, entry);
  for (;;) {
    const std::uint16_t key = WAIT_FOR_KEY_CODE(client);
    const std::uint8_t ch = key & 0xFF;
    // P is used up here even when no print routine is installed; any other key ends the reading
    // and goes back as its full 16-bit code, for the caller to act on.
    if (ch == 'P' || ch == 'p') {
      if (client.parts.print_screen) client.parts.print_screen();
      continue;
    }
    return key;
  }
}

}  // namespace mrv::dos::ui

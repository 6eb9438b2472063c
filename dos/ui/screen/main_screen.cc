/*
 * Paints the fixed parts of the client's text screen: frame, dividing lines, title, user banner,
 * clock, wait message and exit box. The routines share one output position and one attribute in
 * client.rt.screen, set just before each write. Those holding an OutputKeeper put both back on
 * return; FORMAT_TIME_TEXT and SHOW_DATE write at the caller's place and leave the position behind
 * their text. A full redraw works from back to front, so each later part covers the earlier ones.
 * The clock reads the time into client.run first and formats it from there.
 */
#include "dos/ui/screen/main_screen.h"

#include <string>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/markup.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/colour_scheme.h"
#include "store/users/activity_file.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint8_t kMainFrame[8] = {0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDB, 0xDB, 0xDB};
constexpr int kPanelColumn = 48;  // the calendar panel, right of the menus
// The clock starts at column 69 (48 + 21), so " 9:05 AM" takes columns 69..76 and stays inside the
// panel, which ends at 78.
constexpr int kClockColumn = kPanelColumn + 21, kClockRow = 1;

// Leaves the position behind the text and the attribute set; SHOW_STATUS_BANNER relies on this to
// append the kind and the name.
void write_at(Client& client, int column, int row, std::uint8_t attribute, const std::string& text) {
  go_to(client, column, row);
  client.rt.screen.attribute = attribute;
  rt::WRITE_TEXT(client.rt, text.c_str());
}

// Uses the last two digits of n, and the filler replaces a zero in the tens place alone: 9 with '
// ' gives " 9", 5 with '0' gives "05", and 0 with ' ' gives " 0".
std::string two_digits(int n, char leading_zero) {
  std::string s(2, '0');
  s[0] = static_cast<char>('0' + n / 10 % 10);
  s[1] = static_cast<char>('0' + n % 10);
  if (s[0] == '0') s[0] = leading_zero;
  return s;
}

}  // namespace

void REDRAW_MAIN_SCREEN(Client& client) {
  rt::Runtime& rt = client.rt;
  go_to(client, 0, 0);
  rt.screen.attribute = client.colours.background;
  rt::DRAW_SCREEN_BOX(rt, 80, 25, 0x200, kMainFrame);
  rt.screen.attribute = client.colours.menu_item;
  // Blanks columns 1..78 of rows 1..23 in the menu colour. It must come before the lines, calendar
  // and menus, which it would otherwise wipe out.
  rt::CLEAR_SCREEN_WINDOW(rt, 1, 1, 78, 23);
  DRAW_FRAME_LINES(client);
  if (client.parts.draw_month_calendar) client.parts.draw_month_calendar();
  if (client.parts.redraw_menu_stack) client.parts.redraw_menu_stack();
  // The title and the banner lie on the frame's top edge, so they can be written only after the
  // box is drawn.
  write_at(client, 2, 0, client.colours.menu_item, kProgramTitle);
  if (client.display.banner_on) SHOW_STATUS_BANNER(client);
}

void DRAW_FRAME_LINES(Client& client) {
  OutputKeeper keep(client);
  rt::Runtime& rt = client.rt;
  rt.screen.attribute = client.colours.background;
  go_to(client, kPanelColumn - 1, 1);
  rt::REPEAT_CHAR_DOWN(rt, 0xDB, 11);
  go_to(client, 1, 12);
  rt::REPEAT_CHAR_RIGHT(rt, 0xDC, 78);
  go_to(client, kPanelColumn, 1);
  rt.screen.attribute = client.colours.panel;
  // Fills columns 48..78 of rows 1..11 with blanks, and with them whatever calendar and clock
  // stood there; a full redraw therefore calls the calendar part after this routine.
  rt::FILL_SCREEN_BLOCK(rt, 78 - kPanelColumn + 1, 11, ' ');
  DRAW_KEY_LINE(client);
}

void SHOW_STATUS_BANNER(Client& client) {
  const int user = client.session.client.current_user;
  if (user == kNoUser || user == kSystemManager) return;
  OutputKeeper keep(client);
  // A resource is tested first, so it is shown as a resource even when guest access is set as
  // well.
  const char* kind = client.run.current_is_resource ? "RESOURCE: "
                     : client.session.client.guest_access ? "GUEST: "
                                                          : "USER: ";
  // Blanks columns 48..78 first, so that a shorter name leaves nothing of a longer one; column 79
  // is the frame's corner.
  write_at(client, kBannerColumn, 0, client.colours.banner_bracket, std::string(79 - kBannerColumn, ' '));
  write_at(client, kBannerColumn, 0, client.colours.banner_bracket, " [");
  client.rt.screen.attribute = client.colours.banner_kind;
  rt::WRITE_TEXT(client.rt, kind);
  // The name and the closing bracket never reach the frame's corner.
  const int room = 79 - client.rt.screen.column - 2;
  std::string name = client.run.current_user_name;
  // After " [RESOURCE: " the name starts at column 60, which leaves 79 - 60 - 2 = 17 characters:
  // the name ends at column 76 at the latest, with the bracket on 77 and a blank on 78.
  if (room < static_cast<int>(name.size())) name.resize(room > 0 ? static_cast<std::size_t>(room) : 0);
  client.rt.screen.attribute = client.colours.banner_name;
  rt::WRITE_TEXT(client.rt, name.c_str());
  client.rt.screen.attribute = client.colours.banner_bracket;
  rt::WRITE_TEXT(client.rt, "] ");
}

void SHOW_UPDATING_DATA(Client& client) {
  OutputKeeper keep(client);
  const ColourRoles& c = client.colours;
  const rt::AttributePalette palette{static_cast<std::uint8_t>(c.wait_line | c.blink),
                                     static_cast<std::uint8_t>(c.key_line | c.blink),
                                     static_cast<std::uint8_t>(c.key_line_third | c.blink), 0x8F};
  // The keeper restores position and colour but not the cells, so the message stays until the key
  // line is drawn again, as DRAW_FRAME_LINES does.
  go_to(client, 0, kKeyLineRow);
  rt::WRITE_MARKUP_TEXT(client.rt, "`1                          Updating Data -- Please Wait `e", &palette);
}

void SHOW_CLOCK(Client& client) {
  OutputKeeper keep(client);
  READ_NOW(client);
  const rt::DosTime& t = client.run.time_of_day;
  go_to(client, kClockColumn, kClockRow);
  client.rt.screen.attribute = client.colours.clock;
  if (client.run.hours24) {
    FORMAT_TIME_TEXT(client, t.hours, t.minutes, t.hours < 12);
    return;
  }
  // Hours 0 and 12 both become 12, and 13 becomes 1. The morning flag is taken from the
  // unconverted hour, because 12 alone no longer tells midnight from noon.
  const int hour12 = t.hours % 12 == 0 ? 12 : t.hours % 12;
  FORMAT_TIME_TEXT(client, static_cast<std::uint8_t>(hour12), t.minutes, t.hours < 12);
}

void REFRESH_STATUS(Client& client) {
  client.run.status_ticks = rt::GET_TICK_COUNT(client.rt);
  if (client.display.display_options & 0x10) DRAW_FRAME_LINES(client);
}

void CLEAR_WORK_AREA(Client& client) { rt::CLEAR_SCREEN_WINDOW(client.rt, 1, kWorkTop, 78, kListBottom); }

// Starts at row 15, so the heading on row 13 and the divider on row 14 stay, while CLEAR_WORK_AREA
// takes them too.
void CLEAR_LIST_AREA(Client& client) { rt::CLEAR_SCREEN_WINDOW(client.rt, 1, kListTop, 78, kListBottom); }

void SHOW_EXIT_BOX(Client& client) {
  OutputKeeper keep(client);
  rt::Runtime& rt = client.rt;
  // The fixed attribute applies when blinking highlights are off, or when the client is popped up
  // and the notifier asks for plain ones.
  const bool plain = !client.display.blinking_highlights ||
                     (client.display.popped_up && (client.display.notifier_flags & kNotifierPlainHighlights));
  rt.screen.attribute = plain ? 0x4F : client.colours.exit_box;
  go_to(client, 8, 16);
  rt::DRAW_SCREEN_BOX(rt, 63, 5, 0x103, nullptr);
  go_to(client, 9, 17);
  rt::FILL_SCREEN_BLOCK(rt, 61, 3, ' ');
  // The three lines fill the 16 x 3 pad at column 10 row by row: a frame there would run through them.
  const char* lines[3] = {"     Press", "    <Enter>", "    To Exit"};
  for (int i = 0; i < 3; ++i) {
    go_to(client, 10, 17 + i);
    rt::WRITE_TEXT(rt, lines[i]);
  }
}

void SET_BORDER_COLOUR(Client& client, std::uint8_t colour) { rt::SET_BORDER_COLOUR(client.rt, colour); }

void READ_NOW(Client& client) {
  rt::GET_SYSTEM_DATE(client.rt, client.run.today);
  rt::GET_SYSTEM_TIME(client.rt, client.run.time_of_day);
}

void FORMAT_TIME_TEXT(Client& client, std::uint8_t hour, std::uint8_t minute, bool morning, TimeTextOptions options) {
  std::string text;
  // The hour is written as passed, so a 12-hour caller converts it beforehand. 0xFF is checked
  // first, and minute, morning and options then have no effect.
  if (hour == 0xFF) {
    text = "NONE   ";
  } else {
    text = two_digits(hour, ' ') + client.run.time_separator + two_digits(minute, '0');
    // The 24-hour setting outranks both options. The two blanks give the text the seven cells of
    // the "am"/"pm" form.
    if (client.run.hours24 || !options.suffix) {
      text += "  ";
    } else if (options.long_form) {
      text += morning ? " AM" : " PM";
    } else {
      text += morning ? "am" : "pm";
    }
  }
  rt::WRITE_TEXT(client.rt, text.c_str());
}

void SHOW_DATE(Client& client, const rt::DosDate& date) {
  const char sep = client.run.date_separator;
  const bool day_first = (client.run.date_options & kUserOptionDayFirst) != 0;
  // The option bit decides the order alone; the separator comes from its own setting. 7 March 2026
  // gives 03, 07, 26, or 07, 03, 26 with the day first.
  const int first = day_first ? date.day : date.month, second = day_first ? date.month : date.day;
  const std::string text = two_digits(first, '0') + sep + two_digits(second, '0') + sep + two_digits(date.year % 100, '0');
  rt::WRITE_TEXT(client.rt, text.c_str());
}

}  // namespace mrv::dos::ui

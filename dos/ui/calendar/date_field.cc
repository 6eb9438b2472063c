/*
 * Edits a date in place, with the session's selected date as the working copy, so the date keys
 * and the month calendar act on the same value as the field. PROMPT_FOR_DATE draws a box and runs
 * EDIT_DATE_FIELD in it; the field hands over to READ_TYPED_DATE at the first key that is not a
 * move, an accepting key, help or Esc. A result of 0 means Esc all the way up, and the selected
 * date is then restored. The caller's date is written only on acceptance.
 */
#include "dos/ui/calendar/date_field.h"

#include <array>
#include <cstring>
#include <string>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/saved_block.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/calendar/date_keys.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/line_editor.h"
#include "dos/ui/screen/main_screen.h"
#include "store/dates/date_entry.h"
#include "store/dates/dates.h"
#include "store/users/activity_file.h"

namespace mrv::dos::ui {
namespace {

constexpr int kDateWidth = 8;
constexpr int kDayFirstLine = 56, kMonthFirstLine = 23, kDateHelpTopic = 2;
// Key words hold the scan code in the high byte and the character in the low byte. The names
// ending in Scan are bare scan codes, the form in which READ_COMMAND_KEY delivers command keys.
constexpr std::uint16_t kRightWord = 0x4D00, kTabWord = 0x0F09, kShiftTabWord = 0x0F00;
constexpr std::uint16_t kF1 = 0x3B00, kF1Scan = 0x3B, kUpScan = 0x48, kDownScan = 0x50, kTab = 9;

bool day_first(const Client& client) { return (client.run.date_options & kUserOptionDayFirst) != 0; }

void show_date_at(Client& client, int column, int row, const DosDate& date) {
  go_to(client, column, row);
  SHOW_DATE(client, rt::DosDate{date.day, date.month, date.year.get()});
}

// Help is handled inside the read, so F1 neither ends the typed text nor counts as the key after a
// full field.
std::uint16_t read_key_with_help(Client& client) {
  for (;;) {
    const std::uint16_t key = READ_KEY_WHEN_IDLE(client);
    if (key != kF1) return key;
    SHOW_HELP_PAGE(client);
  }
}

void redraw_calendar(Client& client) {
  if (client.calendar.on_screen) DRAW_MONTH_CALENDAR(client, client.session.client.selected_date);
}

}  // namespace

int READ_TYPED_DATE(Client& client, DosDate& date) {
  const int column = client.rt.screen.column, row = client.rt.screen.row;
  TabLeavesScope tab_leaves(client);
  // The outer loop asks again with an empty text after a refused date. The inner loop goes on with
  // the same text when a full field is followed by a key that does not end it.
  for (;;) {
    std::array<char, kDateWidth + 1> text{};
    int cursor = 0;
    for (;;) {
      go_to(client, column, row);
      const std::uint16_t ended =
          EDIT_LINE(client, text, kDateWidth, cursor, [&](int&) { return read_key_with_help(client); });
      if ((ended & 0xFF) == 27) return 0;
      if (ended != kRightWord) break;
      // A full field ends the text only with the key that follows: Enter, Tab or Esc; others edit on.
      const std::uint16_t next = read_key_with_help(client);
      if ((next & 0xFF) == 27) return 0;
      if ((next & 0xFF) == 13 || next == kTabWord || next == kShiftTabWord) break;
      // The key goes back to be read again by the editor, which resumes with the cursor behind the
      // eighth character. With "12/25/28" the eighth character fills the field and the Enter after
      // it accepts; "12/25" ends at Enter directly.
      PUT_BACK_CLIENT_KEY(client, next);
      cursor = kDateWidth;
    }
    DosDate typed = date;
    if (PARSE_NUMERIC_DATE(client.session.range, text.data(), client_today(client), day_first(client), typed) == 1) {
      date = typed;
      return 1;
    }
    // Fewer than two numbers leave the date as it was; a date that was read is refused by the range.
    const bool refused = !(typed == date);
    SOUND_TWO_TONE(client);
    show_date_at(client, column, row, date);
    if (refused) SHOW_DATE_RANGE_LIMIT(client);
  }
}

std::uint16_t EDIT_DATE_FIELD(Client& client, int column, int row, DosDate& date, DateFieldOptions options) {
  OutputKeeper keep(client);
  const std::uint8_t colour = client.rt.screen.attribute;
  // This is a reference, so every assignment below changes the session's date at once. The old
  // value must be copied before the caller's date is put in, or Esc would have nothing to restore.
  DosDate& current = client.session.client.selected_date;
  const DosDate before = current;
  current = date;
  redraw_calendar(client);
  KeyLineGuard line(client, day_first(client) ? kDayFirstLine : kMonthFirstLine);
  HelpTopicGuard topic(client, kDateHelpTopic);
  std::uint16_t result = 0;
  for (;;) {
    client.rt.screen.attribute = colour;
    show_date_at(client, column, row, current);
    rt::MOVE_CURSOR(client.rt, column, row);
    rt::SET_CURSOR_SHAPE(client.rt, kOverwriteCursor);
    std::uint16_t key = 0;
    int key_class = READ_COMMAND_KEY(client, key);
    // Up and Down arrive as commands, not moves, and are turned into the Ctrl keys that
    // STEP_DATE_BY_KEY takes as a week back or on.
    if (key_class == kClassCommand && (key == kUpScan || key == kDownScan)) {
      key = key == kUpScan ? kCtrlUpKey : kCtrlDownKey;
      key_class = kClassMove;
    }
    if (key_class == kClassEscape && key == 27) break;
    if (key_class == kClassCommand && key == kF1Scan) {
      SHOW_HELP_PAGE(client);
      continue;
    }
    // These keys accept the date shown, and their nonzero value tells the caller which one it was.
    if (key_class == kClassEnter || key_class == kClassShiftTab || (key_class == kClassCommand && key == kTab)) {
      result = key;
      break;
    }
    if (key_class == kClassMove) {
      STEP_DATE_BY_KEY(client, key);
      continue;
    }
    // Anything else starts a typed date, a typed character as its first.
    if (key_class == kClassCharacter) PUT_BACK_CLIENT_KEY(client, key);
    go_to(client, column, row);
    rt::REPEAT_CHAR_RIGHT(client.rt, ' ', kDateWidth);
    go_to(client, column, row);
    DosDate typed = current;
    // Esc while typing leaves the result at 0, so it gives up the whole field and not just the
    // typed text.
    if (READ_TYPED_DATE(client, typed) == 0) break;
    current = typed;
    redraw_calendar(client);
    // A typed date reports Enter even when Tab or Shift-Tab ended it.
    result = kEnterEnds;
    break;
  }
  if (result == 0) {
    current = before;
  } else {
    // The limit is applied only on acceptance, so the keys may move past it meanwhile. With a
    // limit of 10 January, 15 January becomes the 10th and the 9th stays; the 10th itself is
    // unchanged but still sounds the tone.
    if (options.upper_limit && COMPARE_DATES(current, CompareMode::kAtLeast, *options.upper_limit)) {
      current = *options.upper_limit;
      SOUND_ERROR_TONE(client);
    }
    date = current;
  }
  redraw_calendar(client);
  client.rt.screen.attribute = colour;
  show_date_at(client, column, row, date);
  return result;
}

std::uint16_t PROMPT_FOR_DATE(Client& client, DosDate& date, DatePromptOptions options) {
  const char* prompt = options.mode == DatePromptMode::kDate        ? " Enter Date: "
                       : options.mode == DatePromptMode::kStartDate ? " Enter Start Date: "
                                                                    : " Enter End Date: ";
  if (!options.keep_given_date) date = client.session.client.selected_date;
  const int prompt_width = static_cast<int>(std::strlen(prompt));
  // The 11 extra columns are two frame sides, one blank before the prompt and the eight of the
  // date. " Enter Date: " has 13 characters, so the box is 24 wide and starts at column 56 at the
  // latest; three rows keep its top at row 22 or above.
  const int width = prompt_width + 11, height = 3;
  const int left = std::min(client.menu.left + 1, 80 - width);
  const int top = std::min(client.menu.bottom + 3, 25 - height);

  OutputKeeper keep(client);
  rt::Runtime& rt = client.rt;
  // The cells must be saved before the frame is drawn over them; they return when the function
  // ends, after the cursor has been popped.
  SavedBlock covered(client, left, top, width, height);
  rt::PUSH_CURSOR(rt);
  rt.screen.attribute = client.colours.prompt_text;
  go_to(client, left, top);
  rt::DRAW_SCREEN_BOX(rt, width, height, 0x103, nullptr);
  go_to(client, left + 1, top + 1);
  rt::REPEAT_CHAR_RIGHT(rt, ' ', prompt_width + 9);
  go_to(client, left + 2, top + 1);
  rt::WRITE_TEXT(rt, prompt);
  rt.screen.attribute = client.colours.prompt_input;
  const std::uint16_t result = EDIT_DATE_FIELD(client, left + 2 + prompt_width, top + 1, date, options.field);
  rt::HIDE_CURSOR(rt);
  rt::POP_CURSOR(rt);
  return result;
}

}  // namespace mrv::dos::ui

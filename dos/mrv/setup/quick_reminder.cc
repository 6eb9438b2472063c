/*
 * Shows and sets the one quick alarm kept as a packed hour and minute word in the user's options.
 * SHOW_QUICK_REMINDER draws the box and either the alarm or the reason there is none;
 * SET_QUICK_REMINDER asks for a time on the same line and passes the answer to SAVE_QUICK_ALARM.
 * The word that call returns, not the options loaded before the prompt, then sets the session's
 * flag and the time on screen.
 */
#include "dos/mrv/setup/quick_reminder.h"

#include "dos/mrv/entry/entry_fields.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/mrv/entry/time_text.h"
#include "dos/runtime/notifier/notifier_client.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "store/dates/dates.h"
#include "store/users/user_options.h"

namespace mrv::dos::menus {
namespace {

constexpr int kInfoColumn = 23, kInfoRow = 18;
// The text starts one cell inside this frame, and the prompt blanks 43 cells, the width of 45 less
// the two borders.
constexpr int kBoxLeft = 22, kBoxTop = 17, kBoxWidth = 45, kBoxHeight = 3;
constexpr int kHelpTopic = 14;
constexpr std::uint16_t kNone = 0xFFFF;
// 0x53 is also the character code of "S", so this is compared only for keys that are not
// characters.
constexpr std::uint16_t kDelScan = 0x53;
constexpr char kAlarmLabel[] = " ALARM TIME:    ";
constexpr char kAskLabel[] = " ALARM TIME (<Del>to clear): ";

void write_at(ui::Client& client, int column, int row, const char* text) {
  client.rt.screen.column = column;
  client.rt.screen.row = row;
  rt::WRITE_TEXT(client.rt, text);
}

bool is_guest(const ui::Client& client) { return client.session.client.guest_access; }

}  // namespace

bool started_by_notifier(const ui::Client& client) {
  return client.files.notifier_link != nullptr && client.files.notifier_link->started_by_notifier;
}

void SHOW_QUICK_REMINDER(ui::Client& client) {
  ui::CLEAR_LIST_AREA(client);
  ui::OPEN_POPUP_BOX(client, kBoxLeft, kBoxTop, kBoxWidth, kBoxHeight, nullptr);
  UserOptions options{};
  LOAD_USER_OPTIONS(client.session, client.session.client.current_user, options);
  // A stored alarm is shown to everyone, even a guest or a client without the notifier; the other
  // texts explain only why none is set.
  if (options.quick_alarm != kNone) {
    write_at(client, kInfoColumn, kInfoRow, kAlarmLabel);
    ui::SHOW_TIME_FIELD(client, kInfoColumn + static_cast<int>(sizeof kAlarmLabel) - 1, kInfoRow, options.quick_alarm);
  } else if (is_guest(client)) {
    write_at(client, kInfoColumn, kInfoRow, " Guests cannot set the Quick Alarm");
  } else if (!started_by_notifier(client)) {
    write_at(client, kInfoColumn, kInfoRow, " Requires MRVTSR ");
  } else {
    write_at(client, kInfoColumn, kInfoRow, "    No Quick Alarm Set");
  }
  rt::HIDE_CURSOR(client.rt);
}

void SET_QUICK_REMINDER(ui::Client& client) {
  ui::HelpTopicGuard help(client, kHelpTopic);
  client.view.menu_flags.leave = true;
  if (!started_by_notifier(client) || is_guest(client)) {
    ui::SOUND_TWO_TONE(client);
    return;
  }
  Session& session = client.session;
  const int user = session.client.current_user;
  client.rt.screen.column = kInfoColumn;
  client.rt.screen.row = kInfoRow;
  rt::FILL_SCREEN_BLOCK(client.rt, 43, 1, ' ');
  UserOptions options{};
  LOAD_USER_OPTIONS(session, user, options);
  HourMinute proposed = options.quick_alarm;
  if (proposed == kNone) {
    ui::READ_NOW(client);
    // 14:37 proposes 15:00. After 23:00 this gives 24:00, which the check below refuses if it is
    // taken with Enter.
    proposed = make_hour_minute(client.run.time_of_day.hours + 1, 0);
  }
  write_at(client, kInfoColumn, kInfoRow, kAskLabel);
  const int field = kInfoColumn + static_cast<int>(sizeof kAskLabel) - 1;
  std::optional<std::uint16_t> answer;  // nothing: Esc
  for (;;) {
    ui::SHOW_TIME_FIELD(client, field, kInfoRow, proposed);
    const ui::FieldKey k = ui::READ_FIELD_KEY(client, field, kInfoRow, 8);
    if (k.key_class == ui::kClassEscape && k.key == 27) break;
    // Each round starts again from the proposal, so a refused time is not carried over.
    HourMinute time = proposed;
    if (k.key_class != ui::kClassCharacter && k.key == kDelScan) {
      answer = kNone;
      break;
    }
    if (k.key_class != ui::kClassEnter) {
      if (k.key_class == ui::kClassCharacter) ui::PUT_BACK_CLIENT_KEY(client, k.key);
      // Leaving the editor without a time counts as Esc: the answer stays empty.
      if (ui::EDIT_TIME_TEXT(client, field, kInfoRow, ui::TimeKind::kTimeOfDay, time) == 0) break;
    }
    // 24:00 is no time of day: no notifier would ever reach it.
    if ((time >> 8) >= 24) {
      ui::SOUND_TWO_TONE(client);
      continue;
    }
    answer = time;
    break;
  }
  // The options as they are now: only their first word changes, and Esc changes nothing but has the
  // notifier read them again.
  const std::uint16_t word = SAVE_QUICK_ALARM(session, user, answer);
  session.client.quick_alarm_set = word != kNone;
  if (word != kNone) ui::SHOW_TIME_FIELD(client, field, kInfoRow, word);
  rt::HIDE_CURSOR(client.rt);
  // Has the box drawn afresh at the next highlight.
  client.view.last_hook = nullptr;
}

}  // namespace mrv::dos::menus

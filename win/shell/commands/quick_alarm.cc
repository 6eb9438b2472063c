/*
 * Makes both refusals before an option is read, then offers a time in a prompt and writes the
 * parsed answer into the option record loaded beforehand, so the other options are saved with the
 * values they had.
 */
#include "win/shell/commands/quick_alarm.h"

#include "platform/win/win16.h"
#include "store/dates/dos_clock.h"
#include "store/users/user_options.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/dialogs/prompt_dialog.h"
#include "win/kit/dialogs/standard_messages.h"

namespace mrv::shell {

void QUICK_ALARM(ClientShell& client) {
  Shell& shell = client.shell;
  Session& session = shell.session;
  ClientState& state = session.client;
  if (!win::FindWindow("MrvwinWclass", "Mrvwin")) {
    SHOW_TEXT_MESSAGE(shell, 1006);
    return;
  }
  if (state.guest_access) {
    SHOW_GUEST_DENIED(shell);
    return;
  }
  UserOptions options{};
  LOAD_USER_OPTIONS(session, state.current_user, options);
  std::uint16_t offered = options.quick_alarm;
  if (!state.quick_alarm_set) {
    DosDateTime now;
    GET_TIMESTAMP(session.clock, now);
    // Offers the next full hour: 15:00 at 14:20, and 0:00 at 23:40 through the remainder.
    offered = make_hour_minute((now.time.hour + 1) % 24, 0);
  }
  shell.prompt.kind = kQuickAlarmPrompt;
  shell.prompt.initial_text = client.peers.format_time_short(offered);
  std::string answer;
  if (!ACCEPT_STRING_DLG(shell, answer, 7)) return;
  std::optional<std::uint16_t> time = client.peers.parse_time_text(answer);
  // 0xFFFF stands for no alarm; quick_alarm_set goes false with it, so the next call offers the
  // coming hour again.
  options.quick_alarm = time ? *time : 0xFFFF;
  state.quick_alarm_set = time.has_value();
  SAVE_USER_OPTIONS(session, state.current_user, options);
}

}  // namespace mrv::shell

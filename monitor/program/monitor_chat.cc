/*
 * Answers a waiting chat call. The monitor keeps one chat context in its state, and each answer
 * fills it in again and runs the chat dialog over it.
 */
#include "monitor/program/monitor_chat.h"

#include "monitor/program/alert.h"
#include "platform/win/win16.h"
#include "win/accessories/zapchat/chat_window.h"

namespace mrv::monitor {
namespace {

constexpr win::UINT kMonitorChatTimer = 1;
constexpr int kBeeps = 4;

}  // namespace

void answer_chat(MonitorState& monitor) {
  if (monitor.users.empty()) return;
  // Made at the first answer and used again later, so the settings below are put in every time.
  if (!monitor.chat) monitor.chat = std::make_unique<accessories::ZapchatContext>(monitor.session, monitor.instance);
  accessories::ZapchatContext& chat = *monitor.chat;
  chat.own = monitor.users.front().number;
  chat.dialog_template = "ZAPCHAT";
  chat.timer_id = kMonitorChatTimer;
  chat.focus_in_edit = true;
  chat.poll_took_bit = true;
  // Falls back to beeps when sounds are off or no play routine was found.
  chat.announce = [&monitor] {
    if (monitor.sound_available && monitor.play_sound) {
      monitor.play_sound("MrvZapchat", kPlaySoundMode);
    } else {
      for (int i = 0; i < kBeeps; ++i) win::MessageBeep(0);
    }
  };
  accessories::RUN_ZAPCHAT_DLG(chat, 0);
}

}  // namespace mrv::monitor

/*
 * Acts on the notifier's hot keys and starts the client program over whatever program was
 * interrupted. A key first passes the switches that work everywhere, then may close an open
 * notice, and only then calls up the client for a user. The call-up swaps memory out, shares the
 * user's path and flags with the client through the notifier block, runs it and undoes these steps
 * afterwards. The client_running flag keeps a second call-up from starting meanwhile.
 */
#include "dos/mrvtsr/call_up.h"

#include <cstring>
#include <vector>

#include "dos/mrvtsr/notices.h"
#include "dos/mrvtsr/swap_out.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/notifier/notifier_side.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_state.h"
#include "dos/runtime/services/delay_sound.h"
#include "platform/dos/vpc/kernel.h"
#include "platform/dos/vpc/machine.h"

namespace mrv::mrvtsr {
namespace {

constexpr std::uint32_t kSettleTicks = 10;

bool is_user_key(const ResidentNotifier& n, std::uint16_t key, std::size_t& user) {
  for (std::size_t i = 0; i < n.users.size(); ++i) {
    for (std::uint16_t k : n.users[i].keys) {
      if (k == key) {
        user = i;
        return true;
      }
    }
  }
  // The two general call-up keys work only with one watched user or none; with several, each user
  // needs a key of his own. With no users the index 0 names nobody, and CALL_UP allows for that.
  if (n.users.size() <= 1 && (key == kCallUpKey || key == kSecondCallUpKey)) {
    user = 0;
    return true;
  }
  return false;
}

// Notify, do not disturb, IN and OUT: what they do wherever they are pressed. False for any other key.
bool switch_key(ResidentNotifier& n, std::uint16_t key) {
  rt::Runtime& rt = n.rt;
  if (key == n.settings.notify_key) {
    n.popups = true;
    n.settings.graphics_call_up = false;
    short_tone(rt);
    return true;
  }
  if (key == n.settings.quiet_key) {
    n.popups = false;
    low_tone(rt);
    return true;
  }
  if (key == kInKey || key == kOutKey) {
    n.in_out = key == kInKey ? 1 : 2;
    if (!n.users.empty()) n.users.front().read_now = true;
    short_tone(rt);
    return true;
  }
  return false;
}

// The program the pop-up holds (the foreground is the notifier's own while it does); its own PSP when none.
std::uint16_t held_program(rt::Runtime& rt) {
  for (vpc::ProcessSlot& slot : rt.machine.control().slots) {
    if ((vpc::atomic_word(slot.flags).load() & vpc::kSlotHeld) && slot.held_by == rt.control.psp) return slot.psp;
  }
  return rt.control.psp;
}

void wait_ticks(rt::Runtime& rt, std::uint32_t count) {
  const std::uint32_t until = rt.machine.bda().tick_count + count;
  while (static_cast<std::int32_t>(rt.machine.bda().tick_count - until) < 0) rt::DELAY_OR_KEY(rt, 55);
}

}  // namespace

// The general call-up keys are in the table even with several users: they start nothing then, but
// still stop repeats and close an open notice.
std::vector<std::uint16_t> hot_key_table(const ResidentNotifier& n) {
  std::vector<std::uint16_t> keys = {n.settings.notify_key, n.settings.quiet_key, kCallUpKey, kSecondCallUpKey};
  for (const WatchedUser& u : n.users) keys.insert(keys.end(), u.keys.begin(), u.keys.end());
  keys.push_back(kInKey);
  keys.push_back(kOutKey);
  return keys;
}

std::string client_tail(std::uint16_t user) { return "  " + rt::notifier_start_code(user); }

void HOT_KEY_HANDLER(ResidentNotifier& n, std::uint16_t key) {
  rt::Runtime& rt = n.rt;
  if (key == kNoticeWord) {
    RUN_NOTICE(n);
    return;
  }
  // Switch keys return before the loop below, so they leave repeating notices as they are.
  if (switch_key(n, key)) return;
  for (WatchedUser& u : n.users) {
    u.repeating = false;
    u.repeat_countdown = 0;
  }
  if (n.notice_open.load()) {
    n.close_notice = true;
    // The notice's user is read again at once, since the key closed his notice and started no
    // client.
    n.users[n.notice_user].read_now = true;
    short_tone(rt);
    return;
  }
  if (n.client_running.load()) return;
  std::size_t user = 0;
  if (!is_user_key(n, key, user)) return;
  CALL_UP(n, user, 0);
}

void TAKE_KEYS_WHILE_CLIENT_RUNS(ResidentNotifier& n) {
  if (!n.client_running.load()) return;
  // The key is only looked at here and taken when it is one of the four switches; another key
  // stays pending.
  const std::uint16_t key = rt::pending_hot_key(n.rt);
  if (key == n.settings.notify_key || key == n.settings.quiet_key || key == kInKey || key == kOutKey) {
    rt::take_pending_hot_key(n.rt);
    switch_key(n, key);
  }
}

int CALL_UP(ResidentNotifier& n, std::size_t index, int program) {
  rt::Runtime& rt = n.rt;
  if ((index >= n.users.size() && !n.users.empty()) || program != 0 || n.client.empty()) {
    error_tones(rt);
    return kCallUpFailed;
  }
  // With /U* the client is started without a user: it asks who works, as from the prompt.
  WatchedUser nobody;
  WatchedUser& u = n.users.empty() ? nobody : n.users[index];
  vpc::BiosDataArea& bda = rt.machine.bda();
  const std::uint8_t keyboard = bda.kbd_flags;
  // The checks and the swap come before any shared state is set, so a failure up to there only
  // sounds the error tones.
  if (rt::GET_LARGEST_FREE_MEMORY(rt) < kLeastRoom + 1) {
    error_tones(rt);
    return kCallUpFailed;
  }
  const std::uint16_t interrupted = held_program(rt);
  SwapOut swapped(rt, n.settings.options, n.swap_dir);
  if (!swapped.out(interrupted)) {
    error_tones(rt);
    return kCallUpFailed;
  }
  n.client_user = index;
  n.client_running = true;
  rt::NotifierSharedBlock& block = rt::notifier_block(rt);
  const std::string path = n.data_dir + u.user_part;
  std::memcpy(&rt.data<char>(n.path_text), path.c_str(), path.size() + 1);
  // Points at the first character after the data directory, where the user's part begins: with a
  // directory of 9 characters, the text's offset plus 9.
  n.path_cut = static_cast<std::uint16_t>(n.path_text + n.data_dir.size());
  block.path_cut = n.path_cut;
  vpc::atomic_word(block.flags).store(u.flags);
  rt::SET_INTERRUPTED_PSP(rt, interrupted);
  u.read_countdown = 1;
  // The client keeps the screen in its own memory; should it end without giving it back (killed), this
  // copy does.
  rt::READ_VIDEO_STATE(rt);
  std::vector<std::uint16_t> screen(static_cast<std::size_t>(rt.screen.columns * rt.screen.rows));
  rt.screen.column = 0;
  rt.screen.row = 0;
  rt::SAVE_SCREEN_BLOCK(rt, rt.screen.columns, rt.screen.rows, screen);
  rt::SAVE_HARDWARE_CURSOR(rt);
  wait_ticks(rt, kSettleTicks);
  // User number 0 gives a tail of two blanks, without a start code. The result is judged only at
  // the end, so a failed start also gets its memory, cursor and flags put back.
  const vpc::DosResult r = rt.kernel.exec(n.client, u.number != 0 ? client_tail(u.number) : std::string("  "));
  std::uint8_t& cut = rt.data<std::uint8_t>(n.path_cut);
  // The cut character at this place tells that the client gave the screen back. Anything else
  // means it did not, so the saved copy is drawn and the mark set for it.
  if (cut != rt::kPathCutCharacter) {
    cut = rt::kPathCutCharacter;
    rt.screen.column = 0;
    rt.screen.row = 0;
    rt::RESTORE_SCREEN_BLOCK(rt, rt.screen.columns, rt.screen.rows, screen);
  }
  rt::RESTORE_HARDWARE_CURSOR(rt);
  // Pop-ups are on after a run even if the quiet key had turned them off before.
  n.popups = true;
  n.client_running = false;
  // The client may have changed the shared flags, so they are copied back to the user.
  u.flags = vpc::atomic_word(block.flags).load();
  u.read_now = true;
  swapped.in();
  // Puts back the keyboard flags from before the call-up, unless the settings keep those the
  // client left.
  if (!n.settings.keep_keyboard) bda.kbd_flags = keyboard;
  if (!r.ok()) {
    error_tones(rt);
    return kCallUpFailed;
  }
  return kCallUpRan;
}

}  // namespace mrv::mrvtsr

/*
 * Reads one input for the menus and entry loops and reduces it to a key and a class.
 * READ_COMMAND_KEY waits until something is pending, then serves a mouse event first, a caught hot
 * key next and a typed key last; hot keys go through translate_hot_key and hot_key_class, typed
 * ones through classify_key. Ctrl-W and Ctrl-Y change the user's status instead, and the loop goes
 * on reading.
 */
#include "dos/ui/commands/command_key.h"

#include "dos/runtime/keys/hot_keys.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/input/mouse.h"
#include "dos/ui/input/wait.h"
#include "store/base/user_set.h"
#include "store/users/system_activity.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kAltW = 0x1100, kCtrlBackspace = 0x0E7F, kBackspace = 0x0E08, kShiftTab = 0x0F00;
// Unlike the typed words above, which have the scan code in the high byte, these hold the shift
// mask there and the scan code in the low byte: 0x0439 is Ctrl (0x04) with Space (0x39).
constexpr std::uint16_t kCtrlSpace = 0x0439, kAltSpace = 0x0839, kCtrlShiftsSpace = 0x0739, kAltShiftsSpace = 0x0B39;
constexpr std::uint16_t kCtrlUp = 0x0448, kCtrlDown = 0x0450;
constexpr std::uint8_t kShiftKeys = 0x03, kCtrlKey = 0x04, kAltKey = 0x08;

int scan_code_class(std::uint8_t scan) {
  switch (scan) {
    case 0x47: case 0x4B: case 0x4D: case 0x73: case 0x74: return kClassMove;
    case 0x3D: return kClassView;
    default: return kClassCommand;
  }
}

int hot_key_class(std::uint16_t key) {
  switch (key) {
    case kCtrlUp: case kCtrlDown: return kClassMove;
    case kCtrlSpace: case kAltSpace: case kCtrlShiftsSpace: case kAltShiftsSpace: return kClassCharacter;
    default: return kClassCommand;
  }
}

// Ctrl-W or Ctrl-Y: the user's in/out status.
void set_in_out_status(Client& client, bool in) {
  const int user = client.session.client.current_user;
  if (user < 1 || user > kLastUserNumber) {
    SOUND_TWO_TONE(client);
    return;
  }
  SET_USER_NOTIFY_BITS(client.session, user, kUserIsIn, !in);
  // The scope must be a named variable so that the shortened wait lasts until the box has
  // returned; its end gives the former count back.
  WaitCountScope about_two_seconds(client, 200);
  SHOW_MESSAGE_BOX(client, in ? " Your in/out status has been set to IN. " : " Your in/out status has been set OUT. ",
                   nullptr, client.colours.message);
}

bool command_input_waiting(Client& client) {
  return PEEK_CLIENT_KEY(client) != 0 || rt::pending_hot_key(client.rt) != 0 ||
         (client.input.mouse.in_use && PEEK_MOUSE_EVENT(client) != 0);
}

}  // namespace

std::uint16_t translate_hot_key(std::uint16_t hot_key) {
  switch (hot_key) {
    case 0x0748: return kCtrlUp;
    case 0x0750: return kCtrlDown;
    case 0x0617: return kCtrlW;
    case 0x0618: return kCtrlY;
    case 0x082D: return 45;
    default: return hot_key;
  }
}

CommandKey classify_key(std::uint16_t key_word, std::uint8_t shift) {
  const std::uint8_t ch = key_word & 0xFF, scan = key_word >> 8;
  // Alt-W has character 0 and would be cut to its scan code 0x11 below, the same 17 that Ctrl-Q
  // gives, so it is matched as a whole word first.
  if (key_word == kAltW || key_word == kCtrlBackspace) return {key_word, kClassCommand};
  if (key_word == kBackspace) return {key_word, kClassEscape};
  if (key_word == kShiftTab) return {15, kClassShiftTab};
  // Ctrl wins over the others, and Shift alone counts as Alt: 0x3920 with shift 0x02 gives 0x0839.
  // The flags byte's other bits, such as the lock keys, are masked out.
  if (ch == ' ' && (shift & (kShiftKeys | kCtrlKey | kAltKey)))
    return {(shift & kCtrlKey) ? kCtrlSpace : kAltSpace, kClassCharacter};
  if (ch == 0 || ch == 0xE0) return {scan, scan_code_class(scan)};
  switch (ch) {
    case 13: return {13, kClassEnter};
    case 27: return {27, kClassEscape};
    case 4: return {0x77, kClassDate};
    case 12: return {12, kClassCtrlL};
    default: break;
  }
  if (ch < 0x20) return {ch, kClassCommand};
  return {key_word, kClassCharacter};
}

int READ_COMMAND_KEY(Client& client, std::uint16_t& key) {
  for (;;) {
    while (!command_input_waiting(client)) IDLE_UNTIL_KEY(client);
    CommandKey result;
    if (client.input.mouse.in_use && PEEK_MOUSE_EVENT(client) != 0) {
      const std::uint16_t event = PEEK_MOUSE_EVENT(client);
      const KeyClassPair pair = client.input.mouse_classes[event - kMouseLeft];
      // An event of the character class stays unread for the code that handles characters; the
      // others are taken here, or the next call would meet them again.
      if (pair.key_class != kClassCharacter) READ_MOUSE_EVENT(client);
      key = pair.key;
      return pair.key_class;
    }
    if (const std::uint16_t hot = rt::take_pending_hot_key(client.rt)) {
      const std::uint16_t k = translate_hot_key(hot);
      result = {k, hot_key_class(k)};
    } else {
      result = classify_key(TAKE_CLIENT_KEY(client), static_cast<std::uint8_t>(client.rt.keyboard.shift_word));
    }
    // Typed Ctrl-W (0x1117) and the hot key 0x0617 have both become 23 by now, so one test serves
    // both ways in.
    if (result.key == kCtrlW || result.key == kCtrlY) {
      set_in_out_status(client, result.key == kCtrlW);
      continue;
    }
    key = result.key;
    return result.key_class;
  }
}

void READ_LIST_KEY(Client& client, std::uint16_t& key) {
  const std::uint16_t word = READ_KEY_WHEN_IDLE(client);
  // For Esc, Enter, S and Space the character byte alone decides, so 0x1F73 and 0x1F53 both give
  // 83; other words keep their scan code, as 0x4400 does.
  const std::uint8_t ch = word & 0xFF;
  if (ch == 27 || ch == 13) key = ch;
  else if (ch == 's' || ch == 'S') key = 83;
  else if (ch == ' ') key = 0x3920;
  else key = word;
}

}  // namespace mrv::dos::ui

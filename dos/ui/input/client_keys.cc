/*
 * Keys pass through one look-ahead word in client.input, where 0 means empty: peeking fills it
 * from the keyboard, taking empties it and putting back overwrites it. The general read asks the
 * look-ahead and keyboard first and the mouse after them, so a typed key wins over a mouse event.
 */
#include "dos/ui/input/client_keys.h"

#include <chrono>

#include "dos/runtime/services/delay_sound.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/ui/input/mouse.h"
#include "platform/dos/vpc/keyboard_ring.h"

namespace mrv::dos::ui {

std::uint16_t PEEK_CLIENT_KEY(Client& client) {
  // Loops because a Ctrl-P is used up here and the key behind it must still be looked at. The
  // print callback may read keys itself; if it leaves one in the look-ahead, the condition ends
  // the loop and that key is not overwritten.
  while (client.input.look_ahead == 0) {
    const std::uint16_t waiting = rt::PEEK_KEY(client.rt);
    if (waiting == 0) break;
    const std::uint16_t key = rt::READ_KEY(client.rt);
    if (key == kCtrlP) {
      if (client.parts.print_screen) client.parts.print_screen();
      continue;
    }
    // A key word of 0 (Ctrl-Break) would read as an empty look-ahead.
    if (key != 0) client.input.look_ahead = key;
  }
  return client.input.look_ahead;
}

std::uint16_t TAKE_CLIENT_KEY(Client& client) {
  while (PEEK_CLIENT_KEY(client) == 0) block_for_input(client, 50);
  const std::uint16_t key = client.input.look_ahead;
  client.input.look_ahead = 0;
  return key;
}

// Both places must be emptied: a key that was peeked at has already left the keyboard.
void FLUSH_CLIENT_KEYS(Client& client) {
  rt::FLUSH_KEYS(client.rt);
  client.input.look_ahead = 0;
}

bool IS_CLIENT_KEY_WAITING(Client& client) { return PEEK_CLIENT_KEY(client) != 0 || PEEK_MOUSE_EVENT(client) != 0; }

// There is room for one key, so call this with the look-ahead empty, or the key held there is
// lost.
void PUT_BACK_CLIENT_KEY(Client& client, std::uint16_t key) { client.input.look_ahead = key; }

std::uint16_t READ_CLIENT_KEY(Client& client) {
  for (;;) {
    if (PEEK_CLIENT_KEY(client) != 0) return TAKE_CLIENT_KEY(client);
    if (PEEK_MOUSE_EVENT(client) != 0) {
      // The read polls the mouse again, so the event just peeked at may be gone, as when the
      // button was released in between. A 0 then means waiting on.
      const std::uint16_t event = READ_MOUSE_EVENT(client);
      if (event != 0) return MAP_MOUSE_EVENT_TO_KEY(client, event);
    }
    block_for_input(client, 10);
  }
}

std::uint16_t MAP_MOUSE_EVENT_TO_KEY(const Client& client, std::uint16_t event) {
  switch (event) {
    case kMouseLeft: return client.input.button_keys[0];
    case kMouseRight: return client.input.button_keys[1];
    case kMouseBoth: return client.input.button_keys[2];
    case kMouseMoveLeft: return 0x4B00;
    case kMouseMoveRight: return 0x4D00;
    case kMouseMoveUp: return 0x4800;
    case kMouseMoveDown: return 0x5000;
    default: return 0;
  }
}

std::uint16_t WAIT_FOR_KEY_CODE(Client& client) {
  const std::uint16_t key = READ_CLIENT_KEY(client);
  const std::uint8_t ch = key & 0xFF, scan = key >> 8;
  // Scan codes from 0x47 up keep the whole word, so the keypad's 8 (0x4838) differs from the 8 of
  // the top row, which gives 0x38. A character without a scan code, such as 0x0082, becomes
  // 0xFE82; an ordinary 0x1E61 becomes 0x61.
  if (ch == 0 || scan >= 0x47) return key;
  if (scan == 0) return static_cast<std::uint16_t>(0xFE00 + ch);
  return ch;
}

void block_for_input(Client& client, int milliseconds) {
  // The mouse driver tells nothing of its events: with a mouse, look again within a step.
  vpc::wait_for_key(client.rt.machine, std::chrono::milliseconds(client.input.mouse.present ? 10 : milliseconds));
}

void SOUND_TWO_TONE(Client& client) {
  rt::SOUND_TONE(client.rt, 2000, 5);
  rt::SOUND_TONE(client.rt, 7000, 10);
}

void SOUND_ERROR_TONE(Client& client) {
  SOUND_TWO_TONE(client);
  SOUND_TWO_TONE(client);
}

}  // namespace mrv::dos::ui

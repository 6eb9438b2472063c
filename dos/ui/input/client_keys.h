// The client's keys over the library's BIOS keyboard routines: a one-key look-ahead that also takes a key put
// back, Ctrl-P printing the screen wherever it is typed (no screen ever sees it), the mouse's events turned into
// keys, the key codes of WAIT_FOR_KEY_CODE and the two tones of a refused key. Waits block on the machine's
// keyboard with a time-out instead of spinning.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr std::uint16_t kCtrlP = 0x1910;

std::uint16_t PEEK_CLIENT_KEY(Client& client);
std::uint16_t TAKE_CLIENT_KEY(Client& client);
void FLUSH_CLIENT_KEYS(Client& client);
bool IS_CLIENT_KEY_WAITING(Client& client);
// Puts a key back: the next read returns it.
void PUT_BACK_CLIENT_KEY(Client& client, std::uint16_t key);
std::uint16_t READ_CLIENT_KEY(Client& client);
std::uint16_t MAP_MOUSE_EVENT_TO_KEY(const Client& client, std::uint16_t event);
std::uint16_t WAIT_FOR_KEY_CODE(Client& client);
// Blocks until a key may have come, at most the milliseconds.
void block_for_input(Client& client, int milliseconds);

void SOUND_TWO_TONE(Client& client);
void SOUND_ERROR_TONE(Client& client);

}  // namespace mrv::dos::ui

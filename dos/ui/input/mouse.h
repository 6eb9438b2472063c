// The mouse through the driver on interrupt 33h: motion counted in mickeys, the vertical weighted four times,
// and turned into events of a step (two steps sideways), buttons into events, a single button waiting 50 ms
// for a second one so that both together give their own event. Without a driver there are no events.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

enum MouseEvent : std::uint16_t {
  kMouseLeft = 0xFF01,
  kMouseRight = 0xFF02,
  kMouseBoth = 0xFF03,
  kMouseMoveLeft = 0xFF04,
  kMouseMoveRight = 0xFF05,
  kMouseMoveUp = 0xFF06,
  kMouseMoveDown = 0xFF07,
};

// Asks the driver (function 0) once whether a mouse is there and zeroes the state.
void DETECT_MOUSE(Client& client);
std::uint16_t POLL_MOUSE(Client& client);
std::uint16_t PEEK_MOUSE_EVENT(Client& client);
std::uint16_t READ_MOUSE_EVENT(Client& client);
void RESET_MOUSE_STATE(Client& client);

}  // namespace mrv::dos::ui

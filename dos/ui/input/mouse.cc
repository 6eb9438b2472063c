/*
 * Each poll adds the driver's motion to two counters and renews the button state; next_event then
 * turns these into at most one event, buttons before motion. Peeking and reading share this path
 * and both poll, but only a read marks the buttons as reported or takes motion off the counters.
 * An event peeked at therefore stays until it is read or the mouse state changes.
 */
#include "dos/ui/input/mouse.h"

#include <cstdlib>

#include "dos/runtime/services/delay_sound.h"
#include "dos/runtime/services/interrupt_calls.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kLeftButton = 1, kRightButton = 2, kBothButtons = 3;

// Stops at the limits: 32767 + 10 stays 32767, where wrapping would turn the motion round.
std::int16_t add_saturated(std::int16_t counter, int delta) {
  const int sum = counter + delta;
  return static_cast<std::int16_t>(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
}

std::uint16_t read_buttons(Client& client) {
  rt::MouseResult out;
  rt::CALL_MOUSE_DRIVER(client.rt, rt::MouseRegisters{0x0003}, out);
  return out.bx & kBothButtons;
}

// A counter must pass the step, not just reach it. With a step of 75, vertical 75 gives nothing
// and 76 a move down; sideways it takes 151.
std::uint16_t motion_event(const MouseState& m) {
  if (m.vertical > m.step) return kMouseMoveDown;
  if (m.vertical < -m.step) return kMouseMoveUp;
  if (m.horizontal > 2 * m.step) return kMouseMoveRight;
  if (m.horizontal < -2 * m.step) return kMouseMoveLeft;
  return 0;
}

// The button event, when the buttons changed; the buttons that made it in `now`.
std::uint16_t button_event(Client& client, std::uint16_t& now) {
  MouseState& m = client.input.mouse;
  now = m.buttons;
  // Letting go of all buttons arms the next event. Until then, buttons equal to those last
  // reported give none.
  if (now == 0) m.event_buttons = 0;
  if (now == m.event_buttons || now == 0) return 0;
  if (now == kBothButtons) return kMouseBoth;
  // Kept because the poll after the delay renews the state: a button released meanwhile still
  // gives its event.
  const std::uint16_t first = now;
  rt::DELAY_OR_KEY(client.rt, 50);
  if (POLL_MOUSE(client) == kBothButtons) {
    now = kBothButtons;
    return kMouseBoth;
  }
  return first == kLeftButton ? kMouseLeft : kMouseRight;
}

std::uint16_t next_event(Client& client, bool take) {
  if (!client.input.mouse.present) return 0;
  MouseState& m = client.input.mouse;
  POLL_MOUSE(client);
  std::uint16_t buttons = 0;
  const std::uint16_t pressed = button_event(client, buttons);
  if (pressed != 0) {
    if (take) m.event_buttons = buttons;
    return pressed;
  }
  const std::uint16_t moved = motion_event(m);
  if (moved != 0 && take) {
    if (moved == kMouseMoveDown || moved == kMouseMoveUp) {
      // The remainder counts towards the next event: 80 with a step of 75 leaves 5. A move over
      // several steps gives one event, not one for each step.
      m.vertical = static_cast<std::int16_t>(m.vertical % m.step);
      m.horizontal = 0;
    } else {
      m.horizontal = static_cast<std::int16_t>(m.horizontal % (2 * m.step));
    }
  }
  return moved;
}

}  // namespace

void DETECT_MOUSE(Client& client) {
  rt::MouseResult out;
  rt::CALL_MOUSE_DRIVER(client.rt, rt::MouseRegisters{0x0000}, out);
  client.input.mouse.present = out.ax == 0xFFFF;
  RESET_MOUSE_STATE(client);
}

std::uint16_t POLL_MOUSE(Client& client) {
  MouseState& m = client.input.mouse;
  if (!m.present) return 0;
  rt::MouseResult out;
  rt::CALL_MOUSE_DRIVER(client.rt, rt::MouseRegisters{0x000B}, out);
  // The driver's counts are signed 16-bit values, so 0xFFFF must become -1 before it is widened.
  const int horizontal = static_cast<std::int16_t>(out.cx), vertical = static_cast<std::int16_t>(out.dx);
  // Only the stronger direction of a poll is counted, and the factor serves the choice alone: for
  // 100 sideways and 30 down, 120 >= 100, so 30 is added to the vertical and the 100 is dropped.
  if (4 * std::abs(vertical) >= std::abs(horizontal)) {
    m.vertical = add_saturated(m.vertical, vertical);
  } else {
    m.horizontal = add_saturated(m.horizontal, horizontal);
  }
  m.buttons = read_buttons(client);
  return m.buttons;
}

std::uint16_t PEEK_MOUSE_EVENT(Client& client) { return next_event(client, false); }

std::uint16_t READ_MOUSE_EVENT(Client& client) { return next_event(client, true); }

void RESET_MOUSE_STATE(Client& client) {
  MouseState& m = client.input.mouse;
  m.horizontal = m.vertical = 0;
  m.buttons = m.event_buttons = 0;
}

}  // namespace mrv::dos::ui

// A mouse driver of the test's own on interrupt 33h: it answers the reset as present, hands out the motion the
// test set (once, as the driver counts motion since the last call) and the buttons the test holds down.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/dos/vpc/kernel.h"

namespace mrv::dos::ui::testing {

class TestMouse {
 public:
  explicit TestMouse(vpc::Kernel& kernel) {
    kernel.set_vector(0x33, kernel.add_interrupt_handler([this](vpc::InterruptFrame& f) {
      vpc::Registers& r = f.registers;
      if (r.ax == 0x0000) {
        r.ax = 0xFFFF;
        r.bx = 2;
      } else if (r.ax == 0x000B) {
        r.cx = static_cast<std::uint16_t>(horizontal.exchange(0));
        r.dx = static_cast<std::uint16_t>(vertical.exchange(0));
      } else if (r.ax == 0x0003) {
        r.bx = buttons.load();
        if (++button_reads == press_later_after && later_buttons != 0) buttons = later_buttons;
      }
    }));
  }

  void move(int dx, int dy) {
    horizontal += dx;
    vertical += dy;
  }

  std::atomic<int> horizontal{0};
  std::atomic<int> vertical{0};
  std::atomic<std::uint16_t> buttons{0};
  // Buttons that go down once the driver was asked for them this many times (a second button a moment later).
  std::atomic<int> button_reads{0};
  int press_later_after = 0;
  std::uint16_t later_buttons = 0;
};

}  // namespace mrv::dos::ui::testing

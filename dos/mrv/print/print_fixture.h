// The day view's client with LPT1 on a file: the bytes a job sent are read back from it. The printer's model
// and port are set in Anna's option word, as the personal defaults store it.
#pragma once

#include <string>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/mrv/print/printer_output.h"
#include "platform/dos/vpc/bios_clock.h"
#include "platform/dos/vpc/port_devices.h"
#include "store/users/user_options.h"

namespace mrv::dos::print::testing {

inline constexpr std::uint16_t kPlain = 0x0000, kLaser = 0x0001, kDuplex = 0x0021, kDeskJet = 0x0041;

class PrintTest : public ui::testing::DayViewTest {
 protected:
  PrintTest() {
    vpc::map_printer_port(machine(), 0, lpt1);
    machine().dos().day_number = *vpc::day_number_of(2025, 3, 10);  // the DOS clock's today is the fixture's
    set_options(kLaser);
  }
  ~PrintTest() override { vpc::close_port_devices(); }

  void set_options(std::uint16_t word) {
    UserOptions options{};
    READ_USER_OPTIONS(inst.session, anna, options);
    options.option_bits = word;
    SAVE_USER_OPTIONS(inst.session, anna, options);
    LOAD_PRINTER_OPTIONS(*client);
  }
  // What LPT1 received so far, and since the last call of fresh().
  std::string printed() { return as_text(mrv::testing::file_bytes(lpt1)).substr(mark_); }
  void fresh() { mark_ = as_text(mrv::testing::file_bytes(lpt1)).size(); }
  static std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

  std::string lpt1 = inst.temp.path() + "/printed.out";

 private:
  std::size_t mark_ = 0;
};

// ESC written as "\e" in the expectations, for readable tables.
inline std::string esc(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'e') {
      out += '\x1b';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace mrv::dos::print::testing

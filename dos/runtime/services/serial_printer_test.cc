/*
 * Checks which BIOS call each routine makes and what part of the answer it returns, using a
 * handler that records its input and gives a recognisable reply. The address lookups are checked
 * against tables written into the BIOS data area, and direct port access against the machine's
 * emulated ports.
 */
#include "dos/runtime/services/serial_printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/interrupts.h"

namespace mrv::rt {
namespace {

class SerialPrinterTest : public testing::RuntimeTest {
 protected:
  // A BIOS of the test's own on the vector: it notes AX and DX and answers AH = 0x90 | function, AL = 0x33.
  void stub_bios(std::uint8_t vector) {
    // The handler writes into the fixture's fields, which the test reads after each call.
    kernel().set_vector(vector, kernel().add_interrupt_handler([this](vpc::InterruptFrame& frame) {
      seen_ax = frame.registers.ax;
      seen_dx = frame.registers.dx;
      // AH and AL differ on purpose: for 0141h the answer is 9133h, so a routine that should
      // return the status byte must give 91h and not 33h.
      frame.registers.ax = static_cast<std::uint16_t>(((0x90 | (seen_ax >> 8)) << 8) | 0x33);
    }));
  }
  std::uint16_t seen_ax = 0, seen_dx = 0;
};

TEST_F(SerialPrinterTest, EachRoutineMakesItsBiosCall) {
  struct Case {
    std::string name;
    std::uint8_t vector;
    // Widened to 16 bits so that routines returning a byte and those returning a word fit one
    // table.
    std::function<std::uint16_t(Runtime&)> call;
    std::uint16_t ax_given;
    std::uint16_t result;
  };
  Runtime& rt = runtime();
  stub_bios(0x14);
  stub_bios(0x17);
  const Case cases[] = {
      {"INIT_SERIAL_PORT", 0x14, [](Runtime& r) { return INIT_SERIAL_PORT(r, 1, 0xE3); }, 0x00E3, 0x9033},
      {"SEND_SERIAL_BYTE", 0x14, [](Runtime& r) { return SEND_SERIAL_BYTE(r, 1, 'A'); }, 0x0141, 0x91},
      {"GET_SERIAL_STATUS", 0x14, [](Runtime& r) { return GET_SERIAL_STATUS(r, 1); }, 0x0300, 0x9333},
      {"INIT_PRINTER_PORT", 0x17, [](Runtime& r) { return INIT_PRINTER_PORT(r, 1); }, 0x0100, 0x91},
      {"SEND_PRINTER_BYTE", 0x17, [](Runtime& r) { return SEND_PRINTER_BYTE(r, 1, 'B'); }, 0x0042, 0x90},
      {"GET_PRINTER_STATUS", 0x17, [](Runtime& r) { return GET_PRINTER_STATUS(r, 1); }, 0x0200, 0x92},
  };
  for (const Case& c : cases) {
    // Neither value is expected by a case, so a routine that raises no interrupt cannot pass on
    // what the previous one left.
    seen_ax = seen_dx = 0xFFFF;
    EXPECT_EQ(c.call(rt), c.result) << c.name;
    EXPECT_EQ(seen_ax, c.ax_given) << c.name;
    EXPECT_EQ(seen_dx, 1) << c.name;
  }
}

TEST_F(SerialPrinterTest, PortAddressesComeFromTheirOwnTableOnly) {
  struct Case {
    std::uint16_t port;
    std::uint16_t serial, printer;
  };
  Runtime& rt = runtime();
  // A reference into the machine's memory, so the values set here are what the lookups read.
  vpc::BiosDataArea& bda = machine().bda();
  bda.com_base[0] = 0x3F8;
  bda.com_base[1] = 0x2F8;
  bda.com_base[2] = 0;
  bda.com_base[3] = 0;
  bda.lpt_base[0] = 0x378;
  bda.lpt_base[1] = 0;
  bda.lpt_base[2] = 0;
  // Port 3 is valid for the serial table and too high for the printer table. For port 4, an
  // unchecked serial lookup would run on into the printer table and find 378h.
  for (const Case& c : {Case{0, 0x3F8, 0x378}, Case{1, 0x2F8, 0}, Case{2, 0, 0}, Case{3, 0, 0}, Case{4, 0, 0},
                        Case{6, 0, 0}, Case{0xFFFF, 0, 0}}) {
    EXPECT_EQ(GET_SERIAL_PORT_ADDRESS(rt, c.port), c.serial) << c.port;
    EXPECT_EQ(GET_PRINTER_PORT_ADDRESS(rt, c.port), c.printer) << c.port;
  }
}

TEST_F(SerialPrinterTest, DirectPortsReadWhatTheMachineHolds) {
  Runtime& rt = runtime();
  EXPECT_EQ(READ_IO_PORT(rt, 0x2E8), 0xFF) << "no device";
  WRITE_IO_PORT(rt, 0x3D4, 0x0E);
  WRITE_IO_PORT(rt, 0x3D5, 0x07);
  // 3D4h selects a register of the display controller and 3D5h carries its data. Selecting 0Eh
  // again makes the read address the register just written.
  WRITE_IO_PORT(rt, 0x3D4, 0x0E);
  EXPECT_EQ(READ_IO_PORT(rt, 0x3D5), 0x07);
}

}  // namespace
}  // namespace mrv::rt

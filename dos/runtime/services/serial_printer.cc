/*
 * Reaches the serial and printer ports in three ways: BIOS calls, which share one helper that
 * builds the registers, the port address tables in the BIOS data area, and direct port input and
 * output. The BIOS routines differ only in interrupt, function and the part of AX they return.
 */
#include "dos/runtime/services/serial_printer.h"

#include "dos/runtime/services/interrupt_calls.h"
#include "platform/dos/vpc/ports.h"

namespace mrv::rt {

namespace {

constexpr std::uint16_t kSerialPorts = 4;
constexpr std::uint16_t kPrinterPorts = 3;  // the word after LPT3's holds the extended BIOS data segment

vpc::Registers bios(Runtime& rt, std::uint8_t number, std::uint8_t function, std::uint16_t port,
                    std::uint8_t al = 0) {
  vpc::Registers r{};
  // The function goes in AH and the data byte in AL: function 1 with 'A' gives 0141h.
  r.ax = static_cast<std::uint16_t>((function << 8) | al);
  r.dx = port;
  RAISE_INTERRUPT(rt, number, r);
  return r;
}

std::uint8_t high_byte(const vpc::Registers& r) { return static_cast<std::uint8_t>(r.ax >> 8); }

}  // namespace

std::uint16_t INIT_SERIAL_PORT(Runtime& rt, std::uint16_t port, std::uint8_t parameters) {
  return bios(rt, 0x14, 0, port, parameters).ax;
}

std::uint8_t SEND_SERIAL_BYTE(Runtime& rt, std::uint16_t port, std::uint8_t byte) {
  return high_byte(bios(rt, 0x14, 1, port, byte));
}

std::uint16_t GET_SERIAL_STATUS(Runtime& rt, std::uint16_t port) { return bios(rt, 0x14, 3, port).ax; }

std::uint16_t GET_SERIAL_PORT_ADDRESS(Runtime& rt, std::uint16_t port) {
  // Checked before indexing, because the index comes from the caller and the table has only this
  // many entries.
  return port < kSerialPorts ? rt.machine.bda().com_base[port].get() : 0;
}

// The numbering is the reverse of the serial interrupt's: here 1 initialises and 0 sends, there 0
// initialises and 1 sends.
std::uint8_t INIT_PRINTER_PORT(Runtime& rt, std::uint16_t port) { return high_byte(bios(rt, 0x17, 1, port)); }

std::uint8_t SEND_PRINTER_BYTE(Runtime& rt, std::uint16_t port, std::uint8_t byte) {
  return high_byte(bios(rt, 0x17, 0, port, byte));
}

std::uint8_t GET_PRINTER_STATUS(Runtime& rt, std::uint16_t port) { return high_byte(bios(rt, 0x17, 2, port)); }

std::uint16_t GET_PRINTER_PORT_ADDRESS(Runtime& rt, std::uint16_t port) {
  return port < kPrinterPorts ? rt.machine.bda().lpt_base[port].get() : 0;
}

void WRITE_IO_PORT(Runtime& rt, std::uint16_t address, std::uint8_t byte) { vpc::port_out(rt.machine, address, byte); }

std::uint16_t READ_IO_PORT(Runtime& rt, std::uint16_t address) { return vpc::port_in(rt.machine, address); }

}  // namespace mrv::rt

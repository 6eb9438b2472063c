// The serial and printer ports through the BIOS (interrupts 14h and 17h), their I/O base addresses from the
// BIOS data area, and direct port input and output. Ports are numbered from 0 (COM1, LPT1). Only ports 0 to 3
// of the serial table and 0 to 2 of the printer table are ports: a higher number is absent (address 0) rather
// than a look into the other table or the words behind it.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// The BIOS line status (high byte) and modem status (low byte).
std::uint16_t INIT_SERIAL_PORT(Runtime& rt, std::uint16_t port, std::uint8_t parameters);
// The line status byte; bit 7 a time-out.
std::uint8_t SEND_SERIAL_BYTE(Runtime& rt, std::uint16_t port, std::uint8_t byte);
std::uint16_t GET_SERIAL_STATUS(Runtime& rt, std::uint16_t port);
std::uint16_t GET_SERIAL_PORT_ADDRESS(Runtime& rt, std::uint16_t port);  // 0: absent
// The printer status byte.
std::uint8_t INIT_PRINTER_PORT(Runtime& rt, std::uint16_t port);
std::uint8_t SEND_PRINTER_BYTE(Runtime& rt, std::uint16_t port, std::uint8_t byte);
std::uint8_t GET_PRINTER_STATUS(Runtime& rt, std::uint16_t port);
std::uint16_t GET_PRINTER_PORT_ADDRESS(Runtime& rt, std::uint16_t port);  // 0: absent
void WRITE_IO_PORT(Runtime& rt, std::uint16_t address, std::uint8_t byte);
std::uint16_t READ_IO_PORT(Runtime& rt, std::uint16_t address);  // the byte, high byte 0

}  // namespace mrv::rt

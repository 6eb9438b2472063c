// The serial and printer ports of the virtual PC and the host devices behind them. The host maps each port
// to a Linux path ("" = nothing attached): a terminal device (a serial line or a pseudo-terminal, in raw mode,
// whose speed and framing follow what the program sets and whose modem lines it reads), a named pipe (a
// print spooler reading it), or a plain file, which receives the bytes; a printer port also "cups:QUEUE", a raw
// CUPS queue that takes a job at a time (platform/printer). Every program of the session opens
// the device itself on first use, since the BIOS services run in the program that calls them.
//
// The BIOS services (int 14h and 17h) and a minimal model of the port registers (an 8250 at each COM base
// for programs that poll the line status and write the transmit register; the printer port's data, status
// and control) both act on that device. A port the BIOS data area does not list is absent: its registers
// read 0xFF and its BIOS calls answer a time-out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

// Sets the device of COM port `port` (0 = COM1) or LPT port `port`; false for a port number out of range.
bool map_serial_port(Machine& machine, unsigned port, std::string_view device);
bool map_printer_port(Machine& machine, unsigned port, std::string_view device);
std::string serial_port_device(Machine& machine, unsigned port);
std::string printer_port_device(Machine& machine, unsigned port);

// The equipment word's serial and printer counts as the BIOS data area lists the ports.
void count_ports_in_equipment(Machine& machine);

// Int 14h: AH 0 initialise (AL the BIOS parameter byte), 1 send AL, 2 receive, 3 status; DX the port.
void serial_bios(Machine& machine, Registers& registers);
// Int 17h: AH 0 print AL, 1 initialise, 2 status; DX the port. AH answers the printer status.
void printer_bios(Machine& machine, Registers& registers);

// The port registers of a COM or LPT base the BIOS data area lists; nullopt when `port` is none of them.
std::optional<std::uint8_t> port_device_in(Machine& machine, std::uint16_t port);
bool port_device_out(Machine& machine, std::uint16_t port, std::uint8_t value);

// A capture flush: the job spooled on LPT port `port` (0 = LPT1) goes to its queue now; false when lp failed.
bool end_printer_job(Machine& machine, unsigned port);

// Closes this process's devices (tests that map a port again).
void close_port_devices();

}  // namespace mrv::vpc

/*
 * Sets up a port's modem lines and sends it text a character at a time. Ports below 4 are driven
 * through the BIOS and the serial chip's own registers, higher ones through the printer BIOS with
 * the number less 4.
 */
#include "dos/mrv/print/port_lines.h"

#include "dos/runtime/services/delay_sound.h"
#include "dos/runtime/services/serial_printer.h"

namespace mrv::dos::print {
namespace {

// Bounds the wait for an empty transmitter: after this many polls the byte is written anyway, so a
// dead port cannot hang the program.
constexpr int kTransmitPolls = 10000;
constexpr std::uint8_t kTransmitEmpty = 0x20;

void set_port_lines(ui::Client& client, int port, std::uint8_t params, std::uint8_t modem_control) {
  if (port >= 4) {
    rt::INIT_PRINTER_PORT(client.rt, static_cast<std::uint16_t>(port - 4));
    return;
  }
  const std::uint16_t base = rt::GET_SERIAL_PORT_ADDRESS(client.rt, static_cast<std::uint16_t>(port));
  // A base address of 0 means no such serial port, so no register is touched; the lines sit in the
  // register at base + 4.
  if (base != 0) rt::WRITE_IO_PORT(client.rt, static_cast<std::uint16_t>(base + 4), modem_control);
  rt::INIT_SERIAL_PORT(client.rt, static_cast<std::uint16_t>(port), params);
}

}  // namespace

void RAISE_PORT_LINES(ui::Client& client, int port, std::uint8_t params) { set_port_lines(client, port, params, 3); }

void DROP_PORT_LINES(ui::Client& client, int port, std::uint8_t params) { set_port_lines(client, port, params, 0); }

void SEND_TEXT_TO_PORT(ui::Client& client, int port, std::string_view text) {
  const std::uint16_t base =
      port < 4 ? rt::GET_SERIAL_PORT_ADDRESS(client.rt, static_cast<std::uint16_t>(port)) : std::uint16_t{0};
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (port >= 4) {
      rt::SEND_PRINTER_BYTE(client.rt, static_cast<std::uint16_t>(port - 4), b);
    } else if (base != 0) {
      for (int i = 0; i < kTransmitPolls; ++i)
        if (rt::READ_IO_PORT(client.rt, static_cast<std::uint16_t>(base + 5)) & kTransmitEmpty) break;
      rt::WRITE_IO_PORT(client.rt, base, b);
    }
    rt::DELAY_OR_KEY(client.rt, 20);
  }
}

}  // namespace mrv::dos::print

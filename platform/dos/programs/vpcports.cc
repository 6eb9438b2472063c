// A DOS program to try the machine's ports by hand: it lists the ports the BIOS found and the adapter, prints
// a line on LPT1 through the BIOS, dials on COM1 by polling the line status and writing the transmit
// register and shows the modem's answer, sounds the two-tone, and waits for a key.
//   vpcports [number]   the number to dial (default 5551234)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "platform/dos/console/program.h"

namespace {

using mrv::vpc::Kernel;
using mrv::vpc::Registers;

std::string hex(unsigned v, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, v);
  return text;
}

Registers bios(Kernel& k, std::uint8_t vector, std::uint16_t ax, std::uint16_t dx = 0, std::uint16_t bx = 0) {
  Registers r{};
  r.ax = ax;
  r.dx = dx;
  r.bx = bx;
  return k.raise(vector, r);
}

void report(Kernel& k) {
  auto& b = k.machine().bda();
  std::uint16_t e = b.equipment;
  k.write_console("Equipment word " + hex(e, 4) + ": " + std::to_string((e >> 9) & 7) + " serial, " +
                  std::to_string(e >> 14) + " printer\r\n");
  for (int p = 0; p < 4; ++p) {
    if (b.com_base[p] != 0) k.write_console("  COM" + std::to_string(p + 1) + " at " + hex(b.com_base[p], 4) + "\r\n");
  }
  for (int p = 0; p < 3; ++p) {
    if (b.lpt_base[p] != 0) k.write_console("  LPT" + std::to_string(p + 1) + " at " + hex(b.lpt_base[p], 4) + "\r\n");
  }
  Registers ega = bios(k, 0x10, 0x1200, 0, 0x0010);
  Registers combination = bios(k, 0x10, 0x1A00);
  k.write_console("Video: mode " + std::to_string(b.video_mode) + ", EGA BIOS " +
                  ((ega.bx & 0xFF) != 0x10 ? "yes" : "no") + ", display code " +
                  ((combination.ax & 0xFF) == 0x1A ? hex(combination.bx & 0xFF, 2) : std::string("none")) + "\r\n");
}

void print_line(Kernel& k) {
  std::uint8_t status = static_cast<std::uint8_t>(bios(k, 0x17, 0x0100).ax >> 8);
  std::string line = "Printed by vpcports\r\n";
  for (char c : line) status = static_cast<std::uint8_t>(bios(k, 0x17, static_cast<std::uint8_t>(c)).ax >> 8);
  k.write_console("LPT1 status " + hex(status, 2) + ((status & 0x09) ? " (off line)" : " (printed)") + "\r\n");
}

void dial(Kernel& k, const std::string& number) {
  std::uint16_t base = k.machine().bda().com_base[0];
  if (base == 0) return;
  bios(k, 0x14, 0x00E3);  // 9600 baud, 8 bits, no parity
  std::string command = "ATDT" + number + "\r";
  for (char c : command) {
    while (!(k.port_in(base + 5) & 0x20)) {
    }
    k.port_out(base, static_cast<std::uint8_t>(c));
  }
  std::string answer;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < give_up && answer.find("\n", answer.find_first_not_of("\r\n")) == std::string::npos) {
    if (k.port_in(base + 5) & 0x01)
      answer += static_cast<char>(k.port_in(base));
    else
      usleep(1000);
  }
  std::string shown;
  for (char c : answer) {
    if (c != '\r' && c != '\n') shown += c;
  }
  k.write_console("COM1 " + command.substr(0, command.size() - 1) + ": " + (shown.empty() ? "no answer" : shown) +
                  "\r\n");
}

// 2000 Hz for 5 ms, then 7000 Hz for 10 ms.
void two_tone(Kernel& k) {
  for (auto [hertz, ms] : {std::pair{2000u, 5u}, std::pair{7000u, 10u}}) {
    unsigned divisor = 1193181 / hertz;
    k.port_out(0x43, 0xB6);
    k.port_out(0x42, static_cast<std::uint8_t>(divisor));
    k.port_out(0x42, static_cast<std::uint8_t>(divisor >> 8));
    k.port_out(0x61, static_cast<std::uint8_t>(k.port_in(0x61) | 3));
    usleep(ms * 1000);
  }
  k.port_out(0x61, static_cast<std::uint8_t>(k.port_in(0x61) & ~3));
  k.write_console("Two-tone sounded\r\n");
}

int ports(Kernel& k) {
  std::istringstream in(k.command_tail());
  std::string number = "5551234";
  in >> number;
  report(k);
  print_line(k);
  dial(k, number);
  two_tone(k);
  k.write_console("Press a key");
  k.read_key(false);
  k.write_console("\r\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return mrv::vpc::run_dos_program(argc, argv, 0x40, ports); }

// A resident test program of the stand-in. The first copy stays resident and answers the multiplex interrupt
// (AH = C7h: AL = 0 "are you there", AL = 1 "remove yourself"); a later copy finds the resident one by its
// signature behind its PSP in the memory chain and, given /U, asks it to go, after which its blocks are free.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/console/program.h"

namespace {

using mrv::vpc::ChainBlock;
using mrv::vpc::FarPtr;
using mrv::vpc::InterruptFrame;
using mrv::vpc::Kernel;

constexpr char kSignature[] = "VPCTSR resident";
constexpr std::uint8_t kMultiplexId = 0xC7;

// The PSP of the resident copy, found by its signature; 0 when there is none.
std::uint16_t find_resident(Kernel& k) {
  std::uint16_t found = 0;
  walk_chain(k.machine(), [&](const ChainBlock& b) {
    std::uint16_t psp = static_cast<std::uint16_t>(b.mcb + 1);
    if (b.owner == psp && psp != k.psp() &&
        std::memcmp(k.machine().at(psp, 0x100), kSignature, sizeof kSignature) == 0) {
      found = psp;
    }
  });
  return found;
}

bool owns_blocks(Kernel& k, std::uint16_t psp) {
  bool owns = false;
  walk_chain(k.machine(), [&](const ChainBlock& b) { owns = owns || b.owner == psp; });
  return owns;
}

int go_resident(Kernel& k) {
  std::memcpy(k.machine().at(k.psp(), 0x100), kSignature, sizeof kSignature);
  FarPtr previous = k.get_vector(0x2F);
  FarPtr handler = k.add_interrupt_handler([&k, previous](InterruptFrame& f) {
    if ((f.registers.ax >> 8) != kMultiplexId) {
      f.chain_to(previous);
      return;
    }
    if ((f.registers.ax & 0xFF) == 0) {
      f.registers.ax = static_cast<std::uint16_t>((kMultiplexId << 8) | 0xFF);
      return;
    }
    k.set_vector(0x2F, previous);
    std::memset(k.machine().at(k.psp(), 0x100), 0, sizeof kSignature);
    k.free_memory(k.environment_segment());
    k.free_memory(k.psp());
    f.registers.ax = 0;
    k.end_resident();
  });
  k.set_vector(0x2F, handler);
  k.write_console("VPCTSR is resident\r\n");
  k.stay_resident(0, 0x20);
}

int run(Kernel& k) {
  std::uint16_t resident = find_resident(k);
  if (resident == 0) return go_resident(k);
  char text[64];
  std::snprintf(text, sizeof text, "VPCTSR is resident at %04X\r\n", resident);
  k.write_console(text);
  if (k.command_tail().find("/U") == std::string::npos && k.command_tail().find("/u") == std::string::npos) return 1;
  mrv::vpc::Registers r{};
  r.ax = static_cast<std::uint16_t>(kMultiplexId << 8 | 1);
  k.raise(0x2F, r);
  for (int i = 0; i < 200 && owns_blocks(k, resident); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (owns_blocks(k, resident)) {
    k.write_console("VPCTSR did not go\r\n");
    return 2;
  }
  k.write_console("VPCTSR removed\r\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return mrv::vpc::run_dos_program(argc, argv, 0x40, run); }

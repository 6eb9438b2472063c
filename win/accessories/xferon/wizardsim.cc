// wizardsim: the simulated organiser as a program, to try the organiser link by hand. It prints the device to
// point a COM port at ([Ports] of Marovane.ini), holds a schedule record and a memo of its own, and after the
// given seconds prints what its two areas hold.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "win/accessories/xferon/wizard_simulator.h"

int main(int argc, char** argv) {
  using mrv::xferon::testing::WizardSimulator;
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  WizardSimulator organiser;
  organiser.set_areas({WizardSimulator::schedule_record(0, "20261229150015300000", "Organiser's own visit")},
                      {WizardSimulator::memo_record(0, "N:12/29/26: Organiser's own note")});
  std::printf("%s\n", organiser.device().c_str());
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  for (const auto* area : {"schedule", "memos"}) {
    std::printf("%s:\n", area);
    for (const auto& r : area[0] == 's' ? organiser.schedule() : organiser.memos()) {
      for (unsigned char c : r) std::printf(c >= 32 && c < 127 ? "%c" : "<%02X>", c);
      std::printf("\n");
    }
  }
  return 0;
}

// wanmove: carries the outgoing WAN mail of every post office in its list to the incoming directory of the
// post office it is addressed to.
#include "dos/runtime/startup/startup.h"
#include "dos/wanmove/wanmove_run.h"

int main(int argc, char** argv) {
  return mrv::rt::run_library_program(argc, argv, mrv::rt::ProgramImage{0, 0x800, mrv::wanmove::run_wanmove});
}

// mrv: the DOS client.
#include "dos/mrv/run_client.h"
#include "dos/runtime/startup/startup.h"
#include "dos/store/programs/swapped_run.h"

// The client's entry point goes to the runtime, whose result becomes the exit code.
int main(int argc, char** argv) {
  return mrv::rt::run_library_program(
      argc, argv, mrv::rt::ProgramImage{mrv::dos::kClientStaticDataBytes, 0x800, mrv::dos::mrv_client::RUN_CLIENT});
}

// mrvtsr: the resident notifier's program file. Started from the prompt it is the loader RUNMRV, which puts
// the part it chose over itself and starts it; started by its resident part with the start code, it is the
// link's client.
#include <cstring>

#include "dos/mrvtsr/notifier_parts.h"
#include "dos/mrvtsr/part_start.h"
#include "dos/mrvtsr/resident_part.h"
#include "dos/runtime/screen/console_output.h"
#include "dos/runtime/notifier/notifier_client.h"
#include "dos/runtime/notifier/notifier_client_stub.h"
#include "dos/runtime/startup/startup.h"
#include "platform/dos/console/program.h"

namespace {

using namespace mrv;

int part = 0;  // -1: started as a part that is not in its place

int run(rt::Runtime& rt) {
  rt::start_console_at_cursor(rt);  // the lines go on where the prompt left the cursor
  if (part < 0) {
    rt::console_printf(rt, "\nIncorrect data found in file: %s", {rt.kernel.program_path().c_str()});
    return 1;
  }
  if (part != 0) return mrvtsr::RUN_RESIDENT_PART(rt, part);
  rt::NotifierClientLink link;
  if (!rt::ATTACH_NOTIFIER_LINK(rt, link)) return 1;
  if (link.user != 0 || std::strchr(rt::command_tail(rt), '\xFF')) return rt::RUN_CLIENT_STUB(rt, link, "MRVTSR");
  return mrvtsr::RUN_LOADER(rt);
}

}  // namespace

int main(int argc, char** argv) {
  mrvtsr::keep_program_arguments(argv);
  part = mrvtsr::part_to_run();
  const rt::ProgramImage image{mrvtsr::kPartStaticData, 0x800, run};
  return vpc::run_dos_program(argc, argv, 0, [&](vpc::Kernel& k) -> int {
    // A part runs only where the loader has put it whole.
    const auto load_segment = static_cast<std::uint16_t>(k.psp() + 0x10);
    if (part != 0 && !mrvtsr::part_image_in_place({k.machine().at(load_segment), 32}, load_segment)) part = 0;
    rt::LIBRARY_STARTUP(k, image);
  });
}

/*
 * Turns the running loader into the part it has chosen. RUN_LOADER writes the part's image into
 * the emulated memory, leaves the part number in an environment variable and executes its own
 * program file again. The new process learns from part_to_run which part it is. The arguments must
 * have been kept before, or no restart happens.
 */
#include "dos/mrvtsr/part_start.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/runtime/screen/console_output.h"
#include "dos/runtime/startup/startup.h"
#include "dos/runtime/text/text_paths.h"
#include "dos/runtime/services/vectors.h"

namespace mrv::mrvtsr {
namespace {

constexpr char kPartVariable[] = "MRVTSR_PART";
char** program_arguments = nullptr;

}  // namespace

// The first call removes the variable, so a second one gives 0. Text that is no number gives 0
// too.
int part_to_run() {
  const char* text = std::getenv(kPartVariable);
  const int n = text ? std::atoi(text) : 0;
  unsetenv(kPartVariable);  // the part's own children are no parts
  return n;
}

// Only the pointer is kept; the array must live until the restart.
void keep_program_arguments(char** argv) { program_arguments = argv; }

int RUN_LOADER(rt::Runtime& rt) {
  LoaderPlan plan;
  if (plan_loader(rt, rt.kernel.program_path(), rt::command_tail(rt), plan) != 0) return 1;
  rt::DISABLE_BREAK_CHECK(rt);
  rt::SWAP_BREAK_AND_ERROR_VECTORS(rt);
  rt::RESTORE_COMMAND_TAIL(rt);
  // The PSP takes 0x100 bytes, which are 0x10 paragraphs.
  const auto load_segment = static_cast<std::uint16_t>(rt.control.psp + 0x10);
  PartEntry entry;
  const std::vector<std::uint8_t> image = load_part_image(rt, plan, load_segment, entry);
  // Swapped back before the image is checked, so the failure return leaves the vectors restored
  // too.
  rt::SWAP_BREAK_AND_ERROR_VECTORS(rt);
  if (image.empty()) return 1;
  std::memcpy(rt.machine.at(load_segment), image.data(), image.size());
  setenv(kPartVariable, std::to_string(plan.part).c_str(), 1);
  // execv comes back only when it failed.
  if (program_arguments) execv("/proc/self/exe", program_arguments);
  // The loader is overwritten: nothing of it can go on.
  rt::console_printf(rt, "\nIncorrect data found in file: %s", {plan.own_path.c_str()});
  return 1;
}

}  // namespace mrv::mrvtsr

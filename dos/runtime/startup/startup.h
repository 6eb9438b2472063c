// The frame of every program of the library: the image as loaded, LIBRARY_STARTUP (memory and stack, the
// PSP stamp, the start-up table, the program's main routine) and the two ways out, the normal end (which may
// stay resident) and EXIT_PROGRAM.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// A program's entry: `main` of the Linux program hands its arguments and image here.
int run_library_program(int argc, char** argv, ProgramImage image);

[[noreturn]] void LIBRARY_STARTUP(vpc::Kernel& kernel, ProgramImage image);

// Start-up up to the call of the main routine; false when the program must end with exit code 1.
bool start_library(Runtime& rt);
// What the DOS loader put in memory from the program file: the header and the library's words.
bool load_image(Runtime& rt);
// The program's block sized for the code and a data group of static data and stack; false: exit code 1.
bool size_memory_and_stack(Runtime& rt);
// The command tail copied above the stack, the signature and the banner written into the PSP.
void STAMP_PSP(Runtime& rt);

// The normal end with the main routine's result: ends the program or keeps it resident.
[[noreturn]] void end_normally(Runtime& rt, int result);
[[noreturn]] void EXIT_PROGRAM(Runtime& rt, std::uint8_t code);
void KEEP_ENVIRONMENT_AT_EXIT(Runtime& rt);

// The steps of the two ends before DOS is asked to end the program.
struct NormalEnd {
  bool resident = false;
  std::uint16_t paragraphs = 0;  // to keep, when resident
};
NormalEnd prepare_normal_end(Runtime& rt);
void prepare_exit_program(Runtime& rt);

// The command tail as start-up copied it above the stack.
const char* command_tail(Runtime& rt);

}  // namespace mrv::rt

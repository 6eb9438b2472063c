// Loading a program as DOS does, up to the point where it would start: an environment block (the parent's
// strings, then a word of 1 and the program's full DOS path ending ".EXE"), the program's block (the largest
// free one, as an EXE asking for all memory gets), its PSP with the command tail, and a process slot. The
// host then starts the Linux program named in the slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

struct ImageRequest {
  std::string dos_path;                // the full DOS path
  std::string host_path;               // the Linux program to run
  std::string tail;                    // the command tail as typed after the name (at most 126 characters are kept)
  std::uint16_t parent_psp = 0;        // 0: a program the host starts
  std::uint16_t environment_from = 0;  // copy this environment block's strings; 0: use `environment`
  std::vector<std::string> environment;
};

struct ImageResult {
  ProcessSlot* slot = nullptr;
  std::uint16_t psp = 0;
  std::uint16_t error = 0;  // 8 when memory or a process slot is lacking, 3 for a host path too long
};

// Takes the kernel lock.
ImageResult create_process_image(Machine& machine, const ImageRequest& request);
// Frees what a program that has gone left: its blocks and its hooked vectors. Takes the kernel lock.
void release_program(Machine& machine, std::uint16_t psp);

// The strings of an environment block, and the program path behind them ("" when absent).
std::vector<std::string> environment_strings(const Machine& machine, std::uint16_t segment);
std::string environment_program_path(const Machine& machine, std::uint16_t segment);

}  // namespace mrv::vpc

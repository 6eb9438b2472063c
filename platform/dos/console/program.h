// Entry of every DOS program of the system: inside a session (started by its host) the program attaches to
// the virtual PC; started outside one (from a shell or a script), it first starts a private host of its own,
// headless when its standard input or output is not a terminal, with the current directory as drive C.
#pragma once

#include <functional>

#include "platform/dos/vpc/kernel.h"

namespace mrv::vpc {

// Runs `main` as a DOS program; its result is the exit code. Returns only outside a session (the private
// host's result); inside one the program ends through the kernel. Like every DOS program the program gets
// the largest free block; `keep_paragraphs` sizes it down before `main` runs (0 keeps it all, for a program
// that sizes its own memory).
int run_dos_program(int argc, char** argv, std::uint16_t keep_paragraphs, const std::function<int(Kernel&)>& main);

}  // namespace mrv::vpc

// The program's own memory: paragraphs that extend its DOS block upwards (ALLOCATE_PARAGRAPHS, kept and moved
// down with the data when the program goes resident), the largest free DOS block found by walking the memory
// chain, and the program's full path from behind its environment strings.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

inline constexpr std::uint16_t kProgramPathBytes = 66;  // with the terminator

// High word 0 and the segment of n new paragraphs; or high word 0xFFFF and the paragraphs still obtainable.
std::uint32_t ALLOCATE_PARAGRAPHS(Runtime& rt, std::uint16_t n);
// Paragraphs of the largest free block below segment A000h; 0 when the chain is broken.
std::uint16_t GET_LARGEST_FREE_MEMORY(Runtime& rt);
// Copies the path into `buffer` (kProgramPathBytes) and returns its length; 0 under DOS before 3.0, when the
// path is absent or when it does not fit.
std::uint16_t GET_PROGRAM_PATH(Runtime& rt, char* buffer);

// The start-up one-shot: the base is the end of the block, the limit the PSP's top-of-memory word.
void init_allocate_paragraphs(Runtime& rt);
// Going resident: tells the relocation hook how far the allocated paragraphs will move.
void prepare_allocated_move(Runtime& rt);
// Going resident: moves them down behind the kept data and keeps them.
void keep_allocated_paragraphs(Runtime& rt);

}  // namespace mrv::rt

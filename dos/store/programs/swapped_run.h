// Running another DOS program while the client is swapped out of conventional memory: the plan gives the
// paragraphs that must leave; they go to extended memory when the XMS driver has room for them, else to
// expanded memory, else to a swap file of a name DOS chooses in the user's temporary directory. Without a
// medium nothing runs. Afterwards the swap file is closed and deleted, or the memory block freed. The program
// path and the command tail are written into the client's data group for the time of the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/runtime/base/program_image.h"
#include "dos/runtime/base/runtime.h"
#include "dos/store/files/dos_files.h"

namespace mrv::dos {

// The client's data group keeps the run's path and tail here; its program image holds these bytes.
inline constexpr std::uint16_t kSwapTextsOffset = rt::kProgramDataOffset + 64;
inline constexpr std::uint16_t kSwapTextsBytes = 256;
inline constexpr std::uint16_t kClientStaticDataBytes = 64 + kSwapTextsBytes;
// All the memory the client can give: the child gets every movable paragraph.
inline constexpr std::uint16_t kWholeMemory = 0xFFFF;

enum class SwapMediumKind { kNone, kExtended, kExpanded, kFile };
// The medium for that many paragraphs: extended memory with (paragraphs + 63) / 64 KB free, else expanded
// memory, else a file when a temporary directory is known.
SwapMediumKind choose_swap_medium(std::int32_t paragraphs, bool xms, std::uint16_t xms_free_kb, bool ems,
                                  bool file_possible);

// A run that no swap medium could be had for: DOS error 8 (not enough memory), as a program that could not
// start gives it, so that no caller takes a program that never ran for one that ended well.
inline constexpr std::int32_t kNoSwapMedium = -8;

// RUN_SWAPPED: the result of SWAP_AND_RUN (the child's exit code, minus the DOS error when it could not start,
// -1 when the plan failed); kNoSwapMedium when no medium could be had. `temporary_directory` is a DOS path
// ("" for none).
std::int32_t RUN_SWAPPED(rt::Runtime& rt, std::string_view path, std::string_view tail, std::uint16_t child_paragraphs,
                         std::string_view temporary_directory);

// RUN_PROGRAM_SWAPPED: RUN_SWAPPED with the client's word (the whole memory for the child) and the current
// user's temporary directory; -1 without a program runtime.
std::int32_t RUN_PROGRAM_SWAPPED(DosFiles& files, std::string_view path, std::string_view tail);

}  // namespace mrv::dos

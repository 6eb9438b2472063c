// A copy of the notifier that is already resident in the session, as a part's start meets it. The copy is
// known by the library's marks in its PSP (the live "RT" and the signature) and by the program's mark that
// each part keeps behind its shared block. A second copy never stays resident: /R (or /HC) removes the copy
// when nothing was loaded after it, that is, no other program's block lies above the copy's and every vector
// the copy hooked still points at it; its vectors go back, its "RT" is cleared and its blocks are freed,
// which ends it. With something loaded after it the copy is disabled instead: it calls no client up until a
// later start without /R enables it again. Every outcome ends the start with its line and exit code 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dos/runtime/base/runtime.h"
#include "platform/common/le.h"

namespace mrv::mrvtsr {

// What a part keeps in its data group behind the shared block.
struct ResidentMark {
  char program[8];  // kProgramMark
  le16 disabled;    // nonzero: the hot keys call no client up
};
static_assert(sizeof(ResidentMark) == 10);
inline constexpr char kProgramMark[8] = "MRVTSR";
inline constexpr std::uint16_t kResidentMarkOffset = rt::kProgramDataOffset + 0x30;

// The program's own mark, as it goes resident.
ResidentMark& own_mark(rt::Runtime& rt);
// The PSP of a resident copy of the program other than this one; 0 when there is none.
std::uint16_t find_resident_copy(rt::Runtime& rt);
// Whether a program was loaded after the copy: it holds a block above the copy's, or a vector the copy hooked
// points elsewhere now.
bool loaded_after(rt::Runtime& rt, std::uint16_t copy);
void set_copy_disabled(rt::Runtime& rt, std::uint16_t copy, bool disabled);
// Puts back the copy's hooked vectors, clears its "RT" and frees its blocks.
void REMOVE_RESIDENT_COPY(rt::Runtime& rt, std::uint16_t copy);

// /R or /HC in the tail.
bool removal_asked(const std::string& tail);
// /NI or /NO and no other switch than /Q.
bool only_in_out_asked(const std::string& tail);
// The start's dealings with a resident copy: the exit code when the start ends here, nothing when this copy
// is to go on and stay resident.
std::optional<int> settle_resident_copy(rt::Runtime& rt, const std::string& tail);

}  // namespace mrv::mrvtsr

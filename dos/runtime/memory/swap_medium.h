// The medium memory is swapped out to, as one file-like run of bytes from its starting offset: extended
// memory through the XMS driver's moves (the move record in the BIOS data area's inter-application area),
// expanded memory a 16 KB logical page at a time through physical page 3 of the frame with the page map kept
// around it (the offset's low word names the first logical page), or an open DOS file at its offset, in
// pieces of 0xFC00 bytes. The swap-out to run another program and the notifier's call-up share it.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

inline constexpr std::uint16_t kMediumXms = 0xFFFF;
inline constexpr std::uint16_t kMediumFile = 0;
inline constexpr std::uint32_t kFilePieceBytes = 0xFC00;

class SwapMedium {
 public:
  // `medium`: kMediumXms, kMediumFile or the EMS page-frame segment; `handle`: the XMS, EMS or file handle.
  SwapMedium(Runtime& rt, std::uint16_t medium, std::uint16_t handle, std::uint32_t offset);
  // Paragraphs at the segment to (writing) or from the medium at the current position, which moves on.
  bool transfer(std::uint16_t segment, std::uint32_t paragraphs, bool writing);
  void rewind();

 private:
  bool xms(std::uint16_t segment, std::uint32_t bytes, bool writing);
  bool ems(std::uint16_t segment, std::uint32_t bytes, bool writing);
  bool file(std::uint16_t segment, std::uint32_t bytes, bool writing);
  Runtime& rt_;
  std::uint16_t medium_;
  std::uint16_t handle_;
  std::uint32_t offset_;
  std::uint32_t position_;
};

}  // namespace mrv::rt

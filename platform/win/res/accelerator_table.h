// The accelerator table of Windows 3.1 (RT_ACCELERATOR): five bytes an entry, a BYTE of flags (FVIRTKEY 0x01,
// FNOINVERT 0x02, FSHIFT 0x04, FCONTROL 0x08, FALT 0x10; 0x80 on the last entry), the WORD key (a virtual key
// with FVIRTKEY, else a character) and the WORD command number.
#pragma once

#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct Accelerator {
  BYTE flags = 0;
  WORD key = 0;
  WORD command = 0;
  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

std::vector<BYTE> encode_accelerators(const std::vector<Accelerator>& table);
std::vector<Accelerator> decode_accelerators(const BYTE* data, std::size_t size);  // BadResource when malformed

}  // namespace mrv::win

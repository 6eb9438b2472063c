// A date carried in a message's 32-bit parameter: the day in the low byte, the month in the next, the full year
// in the high word.
#pragma once

#include "platform/win/core/types.h"
#include "store/dates/dos_date.h"

namespace mrv::views {

inline win::LPARAM PACK_DATE(const DosDate& date) {
  return static_cast<win::LPARAM>(static_cast<win::DWORD>(date.day) | static_cast<win::DWORD>(date.month) << 8 |
                                  static_cast<win::DWORD>(static_cast<std::uint16_t>(date.year)) << 16);
}

inline DosDate UNPACK_DATE(win::LPARAM packed) {
  auto bits = static_cast<win::DWORD>(packed);
  DosDate d{};
  d.day = static_cast<std::uint8_t>(bits & 0xFF);
  d.month = static_cast<std::uint8_t>(bits >> 8 & 0xFF);
  d.year = static_cast<std::uint16_t>(bits >> 16);
  return d;
}

}  // namespace mrv::views

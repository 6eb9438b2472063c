// The current date and time in the layouts of the shared records, read from the session's clock, and the
// unpacking of a DOS packed file date and time.
#pragma once

#include <cstdint>

#include "store/clock.h"
#include "store/dos_date.h"

namespace mrv {

// The current date and time.
void GET_TIMESTAMP(const Clock& clock, DosDateTime& out);

// The current time; also returned as the 32-bit value of its four bytes, whose high word is the HourMinute.
std::uint32_t GET_CURRENT_TIME(const Clock& clock, DosTime& out);

// The current time, without the result.
void STORE_CURRENT_TIME(const Clock& clock, DosTime& out);

// The fields of a DOS packed date and time (the time in the low word): seconds in two-second steps, hundredths 0,
// years from 1980.
void UNPACK_DOS_FILE_TIME(std::uint32_t packed, DosDateTime& out);

}  // namespace mrv

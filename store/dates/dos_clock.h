// The current date and time in the layouts of the shared records, read from the session's clock, the order of
// two stamps, and the unpacking of a DOS packed file date and time.
#pragma once

#include <cstdint>

#include "store/base/clock.h"
#include "store/dates/dos_date.h"

namespace mrv {

// The current date and time.
void GET_TIMESTAMP(const Clock& clock, DosDateTime& out);

// The current time; also returned as the 32-bit value of its four bytes, whose high word is the HourMinute.
std::uint32_t GET_CURRENT_TIME(const Clock& clock, DosTime& out);

// The current time, without the result.
void STORE_CURRENT_TIME(const Clock& clock, DosTime& out);

// COMPARE_DOS_STAMPS: 1 when a is later than b, -1 when earlier, 0 when equal (year, then month and day, then
// hour and minute, then seconds and hundredths).
int COMPARE_DOS_STAMPS(const DosDateTime& a, const DosDateTime& b);
// TEST_DOS_STAMPS: mode 3 asks whether a is earlier than b; other modes answer false.
bool TEST_DOS_STAMPS(const DosDateTime& a, int mode, const DosDateTime& b);

// The fields of a DOS packed date and time (the time in the low word): seconds in two-second steps, hundredths 0,
// years from 1980.
void UNPACK_DOS_FILE_TIME(std::uint32_t packed, DosDateTime& out);

}  // namespace mrv

// Opening a data file that may be missing: only a file or directory that is not there (DOS errors 2 and 3)
// counts as missing. A file that stays busy goes the opener's ordinary way (its retries, then its fatal
// report), so a caller never takes a busy file for an absent one and writes defaults over what another has.
#pragma once

#include <cstdint>

#include "dos/store/files/dos_files.h"

namespace mrv::dos {

// The open file, or an empty one when it is missing; session.opener.last_open_error then tells 2 from 3.
SharedFile OPEN_UNLESS_MISSING(DosFiles& files, int type, int user, std::uint8_t mode);

// The file opened, made empty first when it is missing (never emptied when another client made it meanwhile).
SharedFile OPEN_CREATING_WHEN_MISSING(DosFiles& files, int type, int user, std::uint8_t mode);

}  // namespace mrv::dos

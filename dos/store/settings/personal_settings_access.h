// The DOS client's reads of a user's PersonalSettings record (the engine's record, at offset 0 of his c.001):
// the whole record, and single words of it. A user without a profile file reads as all zero, without a
// message; a file that is there but busy is not taken for a missing one.
#pragma once

#include <cstdint>

#include "dos/store/files/dos_files.h"
#include "store/users/personal_settings.h"

namespace mrv::dos {

// 1 when the user's c.001 was found and read; 0 when it is missing. The record is zeroed first.
int READ_PERSONAL_SETTINGS(DosFiles& files, int user, PersonalSettings& record);
// Writes the record at offset 0 of the user's c.001 (read and write, deny write); 0 when the file is missing.
int WRITE_PERSONAL_SETTINGS(DosFiles& files, int user, const PersonalSettings& record);
// The n-th word (n = 1..5: offsets 0, 2, 4, 6, 8) of the user's record; 0 for another n or a missing file.
std::uint16_t GET_PERSONAL_SETTING(DosFiles& files, int user, int n);

}  // namespace mrv::dos

// The system activity file (user 0's n.000): a status word per user (bit 0x0800: the user is in) and a
// WorkHours record per user, with a default record for people without their own. It grows as words and
// records are written; what lies beyond its end reads as nothing.
#pragma once

#include <cstdint>

#include "store/users/activity_file.h"
#include "store/base/session.h"

namespace mrv {

// User n's status word, 0 when there is none (a zero word is then written for him). The file is made when it
// is missing, never over another client's.
std::uint16_t GET_USER_NOTIFY_BITS(Session& session, int n);
// ORs the bits into user n's word (clears them with `clear`); the old word. Without the file nothing is done
// and 0 returned, except by the DOS client, which makes it.
std::uint16_t SET_USER_NOTIFY_BITS(Session& session, int n, std::uint16_t bits, bool clear = false);

// 1 when user n has a valid record of his own; otherwise 0 with the default record (people, when it is valid)
// or a zero record in `out`.
int READ_WORK_HOURS(Session& session, int n, WorkHours& out);
// True when all 128 bytes were written; false without the file.
bool WRITE_WORK_HOURS(Session& session, int n, const WorkHours& record);

}  // namespace mrv

// The DOS and network services the engine asks directly, answered on Linux: the date, a one-byte region lock,
// this workstation's connection number, the number of local drives and the file server's date and time.
// A connection number is a slot in a table of the installation (a file of the data directory): the session
// holds a lock on its slot's byte as long as it lives, so no two sessions share a number and a slot whose
// holder ended (even by a kill) is free again. The server's time is the clock of the file system that holds
// the data directory, as it stamps a file's change time.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dosfs/dosfs.h"
#include "store/base/session.h"
#include "store/dates/dos_date.h"

namespace mrv {

inline constexpr int kConnectionSlots = 250;

// GET_DOS_DATE: today's date; the result's low byte is the day of the week (0 = Sunday).
std::uint16_t GET_DOS_DATE(const Session& session, DosDate& date);

// DOS_LOCK: locks (mode 0) or unlocks (mode 1) the one byte at the offset; 0, or the DOS error (33 at once when
// another holds it: it does not wait).
int DOS_LOCK(dosfs::Handle h, std::uint16_t offset_low, std::uint16_t offset_high, int mode);

// GET_CONNECTION_NUMBER: 1 to 250, the same for the session's whole life; 0 when the table cannot be opened or
// every slot is taken.
int GET_CONNECTION_NUMBER(Session& session);

// GET_LOCAL_DRIVE_COUNT: the local drives before the first network drive (LocalDriveLimit, 2 without NetWare).
int GET_LOCAL_DRIVE_COUNT(const Session& session);

// GET_SERVER_DATE_TIME: year (two digits), month, day, hour, minute, second and day of the week (0 = Sunday),
// local time; 0, or the DOS error when the data directory's clock cannot be read (the reply then zero).
using ServerDateTime = std::array<std::uint8_t, 7>;
std::uint16_t GET_SERVER_DATE_TIME(Session& session, ServerDateTime& reply);

}  // namespace mrv

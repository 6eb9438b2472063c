// The DOS and network services that the DOS client's data store calls directly, each one interrupt 21h call
// with the registers named and no others: the current directory, the date, a one-byte region lock, and the
// NetWare shell's connection number, local drive count, log-in name and file server time. Without a NetWare shell the
// kernel answers the shell's functions with AL 0: connection 0, no drive count, nothing in the reply.
// Buffers lie in the program's memory and are given as far addresses.
#pragma once

#include <cstdint>
#include <string>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

struct DosDateRecord {
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  std::uint16_t year = 0;  // the full year
};

// GET_CURRENT_DIRECTORY: "X:\" (the current drive, function 19h) and the current directory of that drive
// (function 47h, drive 0) behind it, into a buffer of 67 bytes at least.
void GET_CURRENT_DIRECTORY(Runtime& rt, FarPtr buffer);
// GET_DOS_DATE (function 2Ah): the date; AX, whose low byte is the day of the week (0 = Sunday).
std::uint16_t GET_DOS_DATE(Runtime& rt, DosDateRecord& date);
// DOS_LOCK (function 5Ch, AL = mode: 0 lock, 1 unlock) on the one byte at the offset: 0, else the DOS error.
std::uint16_t DOS_LOCK(Runtime& rt, std::uint16_t handle, std::uint16_t offset_low, std::uint16_t offset_high,
                       std::uint8_t mode);
// GET_CONNECTION_NUMBER (AX = DC00h) and GET_LOCAL_DRIVE_COUNT (AX = DB00h): AL with the high byte cleared.
std::uint16_t GET_CONNECTION_NUMBER(Runtime& rt);
std::uint16_t GET_LOCAL_DRIVE_COUNT(Runtime& rt);
// GET_SERVER_DATE_TIME (AX = E700h, DS:DX = a 7-byte reply: year, month, day, hour, minute, second, day of the
// week): AX as the call leaves it.
std::uint16_t GET_SERVER_DATE_TIME(Runtime& rt, FarPtr reply);
// CALL_DOS_AX_DX: interrupt 21h with AX and DX; AX. CALL_DOS_SERVICE: with AX, DS:SI = the request and
// ES:DI = the reply; AX.
std::uint16_t CALL_DOS_AX_DX(Runtime& rt, std::uint16_t ax, std::uint16_t dx);
std::uint16_t CALL_DOS_SERVICE(Runtime& rt, std::uint16_t ax, FarPtr request, FarPtr reply);

inline constexpr std::uint16_t kNetWareWorkBytes = 80;
// GET_NETWARE_LOGIN_NAME: 1 and the object name of this workstation's connection (connection information,
// AX = E300h, request 16h), cut to 16 characters and upper-cased; 0 and an empty name without a connection.
// `work` is room in the program's memory for the request and the reply (kNetWareWorkBytes).
int GET_NETWARE_LOGIN_NAME(Runtime& rt, FarPtr work, std::string& name);

}  // namespace mrv::rt

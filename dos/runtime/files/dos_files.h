// The library's file, drive and directory calls: each one DOS call, no retries, no waits and no messages.
// Every routine clears LastDosError first and sets it to DOS's error code when DOS answers with carry; a
// routine with a result then returns that code too, so callers test LastDosError. Names, buffers and the
// find record lie in the program's memory and are given as far addresses. A find makes the caller's record
// the transfer area for its one call and sets the previous transfer area back, found or not.
// CALL_DOS and CALL_INTERRUPT perform any call from a register record, DS and ES being the data group.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// DOS's find-first / find-next transfer-area record.
using FindData = vpc::DosFindRecord;

struct RegisterRecord {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
};

std::uint16_t OPEN_DOS_FILE(Runtime& rt, FarPtr name);  // read/write, compatibility sharing
// With the access and sharing byte of function 3Dh (0x12: read and write, others denied everything).
std::uint16_t OPEN_DOS_FILE_MODE(Runtime& rt, FarPtr name, std::uint8_t mode);
std::uint16_t CREATE_DOS_FILE(Runtime& rt, FarPtr name, std::uint16_t attributes);
// Fails (error 80) when the name exists.
std::uint16_t CREATE_NEW_DOS_FILE(Runtime& rt, FarPtr name, std::uint16_t attributes);
// DOS appends the name it chose to the directory path in the buffer.
std::uint16_t CREATE_UNIQUE_DOS_FILE(Runtime& rt, FarPtr directory, std::uint16_t attributes);
void CLOSE_DOS_FILE(Runtime& rt, std::uint16_t handle);
// The bytes transferred.
std::uint16_t READ_DOS_FILE(Runtime& rt, std::uint16_t handle, FarPtr buffer, std::uint16_t count);
std::uint16_t WRITE_DOS_FILE(Runtime& rt, std::uint16_t handle, FarPtr buffer, std::uint16_t count);
void DELETE_DOS_FILE(Runtime& rt, FarPtr name);
void RENAME_DOS_FILE(Runtime& rt, FarPtr old_name, FarPtr new_name);
// The packed date in the high word, the packed time in the low word.
std::uint32_t GET_DOS_FILE_TIME(Runtime& rt, std::uint16_t handle);
void SET_DOS_FILE_TIME(Runtime& rt, std::uint16_t handle, std::uint32_t date_time);
std::uint16_t GET_FILE_ATTRIBUTES(Runtime& rt, FarPtr name);
std::uint16_t SET_FILE_ATTRIBUTES(Runtime& rt, FarPtr name, std::uint16_t attributes);
// 0 when a file was found, else DOS's error code (file not found, no more files).
std::uint16_t FIND_FIRST_DOS_FILE(Runtime& rt, FarPtr pattern, std::uint16_t attribute_mask, FarPtr find_data);
std::uint16_t FIND_NEXT_DOS_FILE(Runtime& rt, FarPtr find_data);
char GET_CURRENT_DRIVE(Runtime& rt);  // 'A' = the first drive
void SET_CURRENT_DRIVE(Runtime& rt, char letter);
void MAKE_DIRECTORY(Runtime& rt, FarPtr path);
void CHANGE_DIRECTORY(Runtime& rt, FarPtr path);
// Drive 0 = current, 1 = A. Writes "\", DOS's path and, unless the path is empty, a closing "\"; returns the
// address of the terminator. On failure: the address after the leading backslash, LastDosError set.
FarPtr GET_CURRENT_DIRECTORY(Runtime& rt, std::uint8_t drive, FarPtr buffer);

// Interrupt 21h / the interrupt given with the input record's registers; the output record gets the
// registers as the call leaves them. The result holds the call's low flag byte in its high byte (carry =
// bit 8). Both gates share CALL_WITH_REGISTERS.
std::uint16_t CALL_WITH_REGISTERS(Runtime& rt, std::uint8_t number, const RegisterRecord& input,
                                  RegisterRecord& output);
std::uint16_t CALL_DOS(Runtime& rt, const RegisterRecord& input, RegisterRecord& output);
std::uint16_t CALL_INTERRUPT(Runtime& rt, const RegisterRecord& input, RegisterRecord& output,
                             std::uint8_t number);

}  // namespace mrv::rt

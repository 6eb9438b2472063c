/*
 * Wraps DOS file, drive and directory functions around one short-lived call object. A routine
 * builds a DosCall with the function number in AX, fills in further registers and runs it; the
 * outcome reaches the caller through rt.control.LastDosError and, for some routines, the result.
 * Searches add a swap of the transfer area around the call. The register gates at the end bypass
 * DosCall, so they leave LastDosError as it was and report carry in their result instead.
 */
#include "dos/runtime/files/dos_files.h"

#include <cctype>
#include <cstring>

#include "dos/runtime/services/interrupt_calls.h"

namespace mrv::rt {

namespace {

constexpr std::uint8_t kDos = 0x21;

// One DOS call of this module: LastDosError cleared, and set from AX when DOS answers with carry.
struct DosCall {
  // Clearing happens at construction, so building a DosCall already discards the previous call's
  // error, even before run.
  DosCall(Runtime& rt, std::uint16_t ax) : rt(rt) {
    rt.control.LastDosError = 0;
    r.ax = ax;
  }
  // Puts any far address in DS:DX, so the read and write routines use it for their buffers too.
  DosCall& name(FarPtr p) {
    r.ds = p.segment;
    r.dx = p.offset;
    return *this;
  }
  bool run() {
    RAISE_INTERRUPT(rt, kDos, r);
    if (!(r.flags & vpc::kCarryFlag)) return true;
    rt.control.LastDosError = r.ax;
    return false;
  }
  // The register's value, or the error code on failure.
  std::uint16_t run_for(const le16& result) { return run() ? result.get() : rt.control.LastDosError; }

  // The reference run_for gets points into these registers: it is bound before the interrupt but
  // read after it, which is how passing call.r.ax yields the answer and not the function number.
  Runtime& rt;
  vpc::Registers r{};
};

// Uses registers of its own and not a DosCall, so asking for the area neither clears LastDosError
// nor disturbs a search call already prepared. DOS answers in ES:BX.
FarPtr transfer_area(Runtime& rt) {
  vpc::Registers r{};
  r.ax = 0x2F00;
  RAISE_INTERRUPT(rt, kDos, r);
  return FarPtr{r.bx, r.es};
}

void set_transfer_area(Runtime& rt, FarPtr area) {
  vpc::Registers r{};
  r.ax = 0x1A00;
  r.ds = area.segment;
  r.dx = area.offset;
  RAISE_INTERRUPT(rt, kDos, r);
}

// The find record is the transfer area for the one call only.
std::uint16_t find(Runtime& rt, DosCall& call, FarPtr find_data) {
  const FarPtr previous = transfer_area(rt);
  set_transfer_area(rt, find_data);
  const bool found = call.run();
  // Runs on failure as well. It leaves LastDosError alone, so the search's own error is still
  // there for the next line.
  set_transfer_area(rt, previous);
  return found ? 0 : rt.control.LastDosError;
}

}  // namespace

std::uint16_t OPEN_DOS_FILE(Runtime& rt, FarPtr name) {
  DosCall call(rt, 0x3D02);
  return call.name(name).run_for(call.r.ax);
}

std::uint16_t OPEN_DOS_FILE_MODE(Runtime& rt, FarPtr name, std::uint8_t mode) {
  // The mode fills AL: 0x12 gives AX = 0x3D12.
  DosCall call(rt, static_cast<std::uint16_t>(0x3D00 | mode));
  return call.name(name).run_for(call.r.ax);
}

std::uint16_t CREATE_DOS_FILE(Runtime& rt, FarPtr name, std::uint16_t attributes) {
  // Function 3Ch empties a file that already exists; CREATE_NEW_DOS_FILE is the one that refuses.
  DosCall call(rt, 0x3C00);
  call.r.cx = attributes;
  return call.name(name).run_for(call.r.ax);
}

std::uint16_t CREATE_NEW_DOS_FILE(Runtime& rt, FarPtr name, std::uint16_t attributes) {
  DosCall call(rt, 0x5B00);
  call.r.cx = attributes;
  return call.name(name).run_for(call.r.ax);
}

std::uint16_t CREATE_UNIQUE_DOS_FILE(Runtime& rt, FarPtr directory, std::uint16_t attributes) {
  // DOS writes the chosen name behind the path, so the buffer needs 13 spare bytes after it.
  DosCall call(rt, 0x5A00);
  call.r.cx = attributes;
  return call.name(directory).run_for(call.r.ax);
}

void CLOSE_DOS_FILE(Runtime& rt, std::uint16_t handle) {
  DosCall call(rt, 0x3E00);
  call.r.bx = handle;
  call.run();
}

std::uint16_t READ_DOS_FILE(Runtime& rt, std::uint16_t handle, FarPtr buffer, std::uint16_t count) {
  DosCall call(rt, 0x3F00);
  call.r.bx = handle;
  call.r.cx = count;
  // Fewer bytes than asked for is no error but the end of the file. A result of 6 may be six bytes
  // or error 6, and only LastDosError tells them apart.
  return call.name(buffer).run_for(call.r.ax);
}

std::uint16_t WRITE_DOS_FILE(Runtime& rt, std::uint16_t handle, FarPtr buffer, std::uint16_t count) {
  // With a count of 0, DOS cuts or extends the file to the current position instead of writing
  // nothing.
  DosCall call(rt, 0x4000);
  call.r.bx = handle;
  call.r.cx = count;
  return call.name(buffer).run_for(call.r.ax);
}

void DELETE_DOS_FILE(Runtime& rt, FarPtr name) { DosCall(rt, 0x4100).name(name).run(); }

void RENAME_DOS_FILE(Runtime& rt, FarPtr old_name, FarPtr new_name) {
  DosCall call(rt, 0x5600);
  call.r.es = new_name.segment;
  call.r.di = new_name.offset;
  call.name(old_name).run();
}

std::uint32_t GET_DOS_FILE_TIME(Runtime& rt, std::uint16_t handle) {
  DosCall call(rt, 0x5700);
  call.r.bx = handle;
  // A failure returns the code in the low word with a zero high word, for example 0x00000006 for
  // an invalid handle.
  if (!call.run()) return rt.control.LastDosError;
  return (static_cast<std::uint32_t>(call.r.dx.get()) << 16) | call.r.cx.get();
}

void SET_DOS_FILE_TIME(Runtime& rt, std::uint16_t handle, std::uint32_t date_time) {
  DosCall call(rt, 0x5701);
  call.r.bx = handle;
  call.r.cx = static_cast<std::uint16_t>(date_time);
  call.r.dx = static_cast<std::uint16_t>(date_time >> 16);
  call.run();
}

std::uint16_t GET_FILE_ATTRIBUTES(Runtime& rt, FarPtr name) {
  DosCall call(rt, 0x4300);
  // The attributes come back in CX, not AX, so that is the register handed to run_for.
  return call.name(name).run_for(call.r.cx);
}

std::uint16_t SET_FILE_ATTRIBUTES(Runtime& rt, FarPtr name, std::uint16_t attributes) {
  DosCall call(rt, 0x4301);
  call.r.cx = attributes;
  return call.name(name).run_for(call.r.cx);
}

std::uint16_t FIND_FIRST_DOS_FILE(Runtime& rt, FarPtr pattern, std::uint16_t attribute_mask, FarPtr find_data) {
  DosCall call(rt, 0x4E00);
  call.r.cx = attribute_mask;
  return find(rt, call.name(pattern), find_data);
}

// DOS keeps the state of the search in the record, so find_data must be the one
// FIND_FIRST_DOS_FILE filled, unchanged since.
std::uint16_t FIND_NEXT_DOS_FILE(Runtime& rt, FarPtr find_data) {
  DosCall call(rt, 0x4F00);
  return find(rt, call, find_data);
}

char GET_CURRENT_DRIVE(Runtime& rt) {
  DosCall call(rt, 0x1900);
  call.run();
  // AL counts drives from 0, so 3 gives 'D'; AH is masked off.
  return static_cast<char>('A' + (call.r.ax & 0xFF));
}

void SET_CURRENT_DRIVE(Runtime& rt, char letter) {
  DosCall call(rt, 0x0E00);
  // Either case works: 'd' and 'D' both give 3. The cast keeps toupper defined for characters
  // above 7Fh.
  call.r.dx = static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(letter)) - 'A');
  call.run();
}

void MAKE_DIRECTORY(Runtime& rt, FarPtr path) { DosCall(rt, 0x3900).name(path).run(); }

void CHANGE_DIRECTORY(Runtime& rt, FarPtr path) { DosCall(rt, 0x3B00).name(path).run(); }

// DOS supplies the path without its leading backslash, so it is written one byte into the buffer.
// For SUB the length is 3, the closing backslash goes to out[4], the terminator to out[5], and the
// result is buffer + 5. In the root the length stays 0 and the result is buffer + 1. The longest
// DOS path takes 64 bytes with its terminator, so the buffer needs 66.
FarPtr GET_CURRENT_DIRECTORY(Runtime& rt, std::uint8_t drive, FarPtr buffer) {
  char* out = reinterpret_cast<char*>(rt.machine.at(buffer.segment, buffer.offset));
  out[0] = '\\';
  FarPtr after{static_cast<std::uint16_t>(buffer.offset + 1), buffer.segment};
  DosCall call(rt, 0x4700);
  call.r.dx = drive;
  call.r.ds = after.segment;
  call.r.si = after.offset;
  if (!call.run()) return after;
  std::size_t length = std::strlen(out + 1);
  if (length > 0) {
    out[1 + length] = '\\';
    out[2 + length] = 0;
    ++length;
  }
  return FarPtr{static_cast<std::uint16_t>(after.offset + length), buffer.segment};
}

// Offsets in the input record refer to the data group, since DS and ES are both set to it. The
// input is copied before the output is written, so one record can serve as both. Flags of 0x0203
// give 0x0300: carry moves from bit 0 to bit 8.
std::uint16_t CALL_WITH_REGISTERS(Runtime& rt, std::uint8_t number, const RegisterRecord& input,
                                  RegisterRecord& output) {
  vpc::Registers r{};
  r.ax = input.ax;
  r.bx = input.bx;
  r.cx = input.cx;
  r.dx = input.dx;
  r.si = input.si;
  r.di = input.di;
  r.ds = rt.data_segment();
  r.es = rt.data_segment();
  // The gate's own stack comes back with the call, whatever the interrupt leaves in SS.
  RAISE_INTERRUPT(rt, number, r);
  output = RegisterRecord{r.ax, r.bx, r.cx, r.dx, r.si, r.di};
  return static_cast<std::uint16_t>((r.flags & 0xFF) << 8);
}

std::uint16_t CALL_DOS(Runtime& rt, const RegisterRecord& input, RegisterRecord& output) {
  return CALL_WITH_REGISTERS(rt, kDos, input, output);
}

std::uint16_t CALL_INTERRUPT(Runtime& rt, const RegisterRecord& input, RegisterRecord& output,
                             std::uint8_t number) {
  return CALL_WITH_REGISTERS(rt, number, input, output);
}

}  // namespace mrv::rt

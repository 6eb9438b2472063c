/*
 * Turns each service into a register set for interrupt 21h and reads the answer out of the
 * registers that come back. The calls start from with_ax, which clears the remaining registers,
 * and go through call, which works on a copy, so nothing carries over from one call to the next.
 * Longer data passes through program memory: the caller gives a far address, and the code reaches
 * the same bytes through a host pointer.
 */
#include "dos/runtime/services/dos_services.h"

#include <cctype>
#include <cstring>

#include "dos/runtime/services/interrupt_calls.h"

namespace mrv::rt {

namespace {

constexpr std::uint8_t kDos = 0x21;

vpc::Registers call(Runtime& rt, vpc::Registers r) {
  RAISE_INTERRUPT(rt, kDos, r);
  return r;
}

vpc::Registers with_ax(std::uint16_t ax) {
  vpc::Registers r{};
  r.ax = ax;
  return r;
}

// AX is an error code only when the carry flag is set; otherwise its content is ignored and the
// result is 0.
std::uint16_t error_of(const vpc::Registers& r) { return (r.flags & vpc::kCarryFlag) ? r.ax.get() : 0; }

}  // namespace

void GET_CURRENT_DIRECTORY(Runtime& rt, FarPtr buffer) {
  const vpc::Registers drive = call(rt, with_ax(0x1900));
  std::uint8_t* out = rt.machine.at(buffer.segment, buffer.offset);
  out[0] = static_cast<std::uint8_t>('A' + (drive.ax & 0xFF));
  out[1] = ':';
  out[2] = '\\';
  // Ends the text before the second call, so it reads as the root directory if that call writes
  // nothing.
  out[3] = 0;
  vpc::Registers r = with_ax(0x4700);
  r.dx = 0;
  r.ds = buffer.segment;
  // Function 47h gives the path without drive letter or leading backslash, so it goes right behind
  // the three characters written above.
  r.si = static_cast<std::uint16_t>(buffer.offset + 3);
  call(rt, r);
}

std::uint16_t GET_DOS_DATE(Runtime& rt, DosDateRecord& date) {
  const vpc::Registers r = call(rt, with_ax(0x2A00));
  // DX holds the month in its high byte and the day in its low byte: 0C1Bh is 27 December.
  date.day = static_cast<std::uint8_t>(r.dx & 0xFF);
  date.month = static_cast<std::uint8_t>(r.dx >> 8);
  date.year = r.cx;
  return r.ax;
}

std::uint16_t DOS_LOCK(Runtime& rt, std::uint16_t handle, std::uint16_t offset_low, std::uint16_t offset_high,
                       std::uint8_t mode) {
  vpc::Registers r = with_ax(static_cast<std::uint16_t>(0x5C00 | mode));
  r.bx = handle;
  // CX:DX is the start of the region and SI:DI its length, here 0:1 for one byte.
  r.cx = offset_high;
  r.dx = offset_low;
  r.si = 0;
  r.di = 1;
  return error_of(call(rt, r));
}

std::uint16_t GET_CONNECTION_NUMBER(Runtime& rt) { return call(rt, with_ax(0xDC00)).ax & 0xFF; }

std::uint16_t GET_LOCAL_DRIVE_COUNT(Runtime& rt) { return call(rt, with_ax(0xDB00)).ax & 0xFF; }

std::uint16_t GET_SERVER_DATE_TIME(Runtime& rt, FarPtr reply) {
  vpc::Registers r = with_ax(0xE700);
  r.ds = reply.segment;
  r.dx = reply.offset;
  return call(rt, r).ax;
}

std::uint16_t CALL_DOS_AX_DX(Runtime& rt, std::uint16_t ax, std::uint16_t dx) {
  vpc::Registers r = with_ax(ax);
  r.dx = dx;
  return call(rt, r).ax;
}

std::uint16_t CALL_DOS_SERVICE(Runtime& rt, std::uint16_t ax, FarPtr request, FarPtr reply) {
  vpc::Registers r = with_ax(ax);
  r.ds = request.segment;
  r.si = request.offset;
  r.es = reply.segment;
  r.di = reply.offset;
  return call(rt, r).ax;
}

int GET_NETWARE_LOGIN_NAME(Runtime& rt, FarPtr work, std::string& name) {
  // Cleared first, so no old name survives the early returns.
  name.clear();
  const std::uint16_t connection = GET_CONNECTION_NUMBER(rt);
  if (connection == 0) return 0;
  // The reply takes 2 length bytes and 62 more; starting at offset 16 it ends at 80, exactly
  // kNetWareWorkBytes. Changing one of these numbers means checking the others.
  constexpr std::uint16_t kReplyOffset = 16, kReplyLength = 62, kNameOffset = 8, kNameLimit = 16;
  std::uint8_t* request = rt.machine.at(work.segment, work.offset);
  std::memset(request, 0, kNetWareWorkBytes);
  request[0] = 2;  // the length of what follows
  request[2] = 0x16;
  request[3] = static_cast<std::uint8_t>(connection);
  std::uint8_t* reply = request + kReplyOffset;
  reply[0] = kReplyLength;
  const FarPtr reply_at{static_cast<std::uint16_t>(work.offset + kReplyOffset), work.segment};
  // Only AL tells success. A failed request still returns 1, because a connection exists, but
  // leaves the name empty.
  if ((CALL_DOS_SERVICE(rt, 0xE300, work, reply_at) & 0xFF) != 0) return 1;
  const char* text = reinterpret_cast<const char*>(reply + kNameOffset);
  name.assign(text, ::strnlen(text, kNameLimit));
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // characters above 7Fh can be.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return 1;
}

}  // namespace mrv::rt

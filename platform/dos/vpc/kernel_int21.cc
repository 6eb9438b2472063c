// Int 21h by registers: each function unpacks its registers, calls the kernel service and packs the answer
// the way DOS does (carry and AX on failure).
#include <algorithm>
#include <cstring>

#include "platform/dos/vpc/fcb_names.h"
#include "platform/dos/vpc/kernel.h"
#include "platform/dos/vpc/port_devices.h"

namespace mrv::vpc {
namespace {

constexpr std::size_t kTextLimit = 128;
constexpr std::size_t kDirectoryBuffer = 64;  // 47h's buffer, terminator included
constexpr std::size_t kLongestTail = 126;
constexpr std::uint8_t kLastDosFunction = 0x6C;  // beyond it lie the network shells' functions
constexpr std::uint16_t kInvalidFunction = 1;
constexpr std::uint16_t kPathNotFound = 3;
constexpr std::uint16_t kInvalidFormat = 11;

std::uint8_t high(const le16& r) { return static_cast<std::uint8_t>(r >> 8); }
std::uint8_t low(const le16& r) { return static_cast<std::uint8_t>(r); }
// The high byte stays, so a function that answers in AL leaves AH as the program set it.
void set_low(le16& r, std::uint8_t v) { r = static_cast<std::uint16_t>((r & 0xFF00) | v); }

// Only the carry bit changes and the other flags go back as they came. Functions without an error
// answer, such as 02h or 19h, call neither helper and leave carry alone.
void succeed(Registers& r) { r.flags &= static_cast<std::uint16_t>(~kCarryFlag); }
void fail(Registers& r, std::uint16_t error) {
  r.flags |= kCarryFlag;
  r.ax = error;
}

}  // namespace

// The function number is in AH. A case must read its arguments before it answers, because answer
// and fail overwrite AX, which also holds the subfunction in AL.
void Kernel::dos_call(Registers& r) {
  // Copies a string out of the program's memory and cuts it at 128 bytes, so a path without a
  // terminator does not run on through memory.
  auto text = [&](std::uint16_t seg, std::uint16_t off) {
    const char* p = reinterpret_cast<const char*>(machine_.at(seg, off));
    return std::string(p, strnlen(p, kTextLimit));
  };
  // Only the low 16 bits go into the register; 42h and 57h hand out the high half themselves. On
  // failure the target register keeps its value and AX gets the error, so a failed 43h leaves CX
  // alone.
  auto answer = [&](const DosResult& result, le16& into) {
    if (!result.ok()) return fail(r, result.error);
    into = static_cast<std::uint16_t>(result.value);
    succeed(r);
  };
  // On failure BX is set too, where DOS programs look for the largest block size after a refused
  // 48h or 4Ah.
  auto answer_chain = [&](const ChainResult& result) {
    if (!result.ok()) {
      r.bx = result.value;
      return fail(r, result.error);
    }
    r.ax = result.value;
    succeed(r);
  };
  std::uint8_t function = high(r.ax);
  switch (function) {
    case 0x02: {
      char ch = static_cast<char>(low(r.dx));
      write_console(std::string_view(&ch, 1));
      break;
    }
    case 0x09: {
      const char* p = reinterpret_cast<const char*>(machine_.at(r.ds, r.dx));
      // The search for the closing $ stops at the end of the segment: with DX 0xFFF0 it covers 16
      // bytes. Text without a $ is not written at all.
      const void* end = std::memchr(p, '$', 0x10000 - r.dx);
      write_console(std::string_view(p, end ? static_cast<const char*>(end) - p : 0));
      break;
    }
    case 0x0E: set_low(r.ax, set_current_drive(low(r.dx))); break;
    case 0x19: set_low(r.ax, current_drive()); break;
    // FarPtr takes the offset first, then the segment. The address is only remembered here; 4Eh
    // and 4Fh use whatever it is when they are called, so a program with two searches under way
    // switches it between them.
    case 0x1A: dta_ = FarPtr{r.dx, r.ds}; break;
    case 0x2F:
      r.bx = dta_.offset;
      r.es = dta_.segment;
      break;
    case 0x25: set_vector(low(r.ax), FarPtr{r.dx, r.ds}); break;
    case 0x35: {
      FarPtr v = get_vector(low(r.ax));
      r.bx = v.offset;
      r.es = v.segment;
      break;
    }
    case 0x2A: {
      ClockDate d = get_date();
      r.cx = static_cast<std::uint16_t>(d.year);
      // DH is the month and DL the day: 25 December gives 0x0C19.
      r.dx = static_cast<std::uint16_t>((d.month << 8) | d.day);
      set_low(r.ax, static_cast<std::uint8_t>(d.weekday));
      break;
    }
    case 0x2C: {
      ClockTime t = get_time();
      r.cx = static_cast<std::uint16_t>((t.hour << 8) | t.minute);
      r.dx = static_cast<std::uint16_t>((t.second << 8) | t.hundredths);
      break;
    }
    case 0x30:
      r.ax = dos_version();
      r.bx = 0;
      r.cx = 0;
      break;
    case 0x31: stay_resident(low(r.ax), r.dx);
    case 0x33:
      // The query changes DL and keeps DH. Subfunctions other than 0 and 1 leave the registers as
      // they were.
      if (low(r.ax) == 0)
        r.dx = static_cast<std::uint16_t>((r.dx & 0xFF00) | (break_check() ? 1 : 0));
      else if (low(r.ax) == 1)
        set_break_check(low(r.dx) != 0);
      break;
    case 0x39: answer(make_directory(text(r.ds, r.dx)), r.ax); break;
    case 0x3A: answer(remove_directory(text(r.ds, r.dx)), r.ax); break;
    case 0x3B: answer(change_directory(text(r.ds, r.dx)), r.ax); break;
    case 0x3C: answer(create_file(text(r.ds, r.dx), r.cx), r.ax); break;
    case 0x3D: answer(open_file(text(r.ds, r.dx), low(r.ax)), r.ax); break;
    case 0x3E: answer(close_file(r.bx), r.ax); break;
    case 0x3F:
    case 0x40: {
      // A transfer stops at the end of the segment instead of wrapping round: DX 0xFFF0 with CX
      // 0x100 leaves room for 16 bytes, so the service is asked for 16.
      std::size_t room = 0x10000 - r.dx;
      std::size_t count = std::min<std::size_t>(r.cx, room);
      std::uint8_t* buffer = machine_.at(r.ds, r.dx);
      DosResult result = function == 0x3F ? read_file(r.bx, std::span<std::uint8_t>(buffer, count))
                                          : write_file(r.bx, std::span<const std::uint8_t>(buffer, count));
      answer(result, r.ax);
      break;
    }
    case 0x41: answer(delete_file(text(r.ds, r.dx)), r.ax); break;
    case 0x42: {
      // CX:DX is a signed distance, so 0xFFFF:0xFFF0 means 16 bytes back. The new position returns
      // in DX:AX, and DX is written only on success.
      auto offset = static_cast<std::int32_t>((static_cast<std::uint32_t>(r.cx) << 16) | r.dx);
      DosResult result = seek_file(r.bx, offset, low(r.ax));
      answer(result, r.ax);
      if (result.ok()) r.dx = static_cast<std::uint16_t>(result.value >> 16);
      break;
    }
    case 0x43:
      if (low(r.ax) == 0)
        answer(get_attributes(text(r.ds, r.dx)), r.cx);
      else
        succeed(r);  // attributes are not kept
      break;
    case 0x29: {
      const char* p = reinterpret_cast<const char*>(machine_.at(r.ds, r.si));
      std::string_view source(p, strnlen(p, kTextLimit));
      ParsedFcbName parsed = parse_fcb_name(source, low(r.ax), machine_.at(r.es, r.di), mapped_drives());
      set_low(r.ax, parsed.result);
      // SI moves past what was parsed, so the program can call again for the next name on its
      // command line.
      r.si = static_cast<std::uint16_t>(r.si + parsed.consumed);
      break;
    }
    case 0x44: ioctl(r); break;
    case 0x47: {
      std::string dir;
      DosResult result = get_current_directory(low(r.dx), dir);
      // A path the buffer cannot hold with its terminator is refused, never left unterminated.
      if (result.ok() && dir.size() >= kDirectoryBuffer) result.error = kPathNotFound;
      // At most 63 characters reach this point, so the copy is at most 64 bytes with its
      // terminator. On an error the buffer is not touched.
      if (result.ok()) std::memcpy(machine_.at(r.ds, r.si), dir.c_str(), dir.size() + 1);
      answer(result, r.ax);
      break;
    }
    case 0x48: answer_chain(allocate_memory(r.bx)); break;
    case 0x49: answer_chain(free_memory(r.es)); break;
    case 0x4A: answer_chain(resize_memory(r.es, r.bx)); break;
    case 0x4B: {
      // Only AL 0, load and execute, is served; other subfunctions get error 1.
      if (low(r.ax) != 0) return fail(r, 1);
      const std::uint8_t* block = machine_.at(r.es, r.bx);
      // The parameter block holds words, low byte first: the environment segment, then the offset
      // and the segment of the command tail. The tail is a length byte followed by its text.
      auto env = static_cast<std::uint16_t>(block[0] | (block[1] << 8));
      auto tail_off = static_cast<std::uint16_t>(block[2] | (block[3] << 8));
      auto tail_seg = static_cast<std::uint16_t>(block[4] | (block[5] << 8));
      const std::uint8_t* tail = machine_.at(tail_seg, tail_off);
      // The tail area of a PSP has 128 bytes: the length byte, up to 126 characters and the
      // closing CR. A longer tail is refused before exec is called.
      if (tail[0] > kLongestTail) return fail(r, kInvalidFormat);
      std::string t(reinterpret_cast<const char*>(tail + 1), tail[0]);
      answer(exec(text(r.ds, r.dx), t, env), r.ax);
      // The value exec returned is not passed on; after success the program finds AX 0.
      if (!(r.flags & kCarryFlag)) r.ax = 0;
      break;
    }
    case 0x4C: terminate(low(r.ax));
    case 0x4D: r.ax = child_return_word(); break;
    case 0x4E:
    case 0x4F: {
      // The record sits in the program's memory at the address set by 1Ah. 4Fh reads from it which
      // search to go on with, so it must still hold what 4Eh left there.
      auto& record = machine_.record_at<DosFindRecord>(dta_.segment, dta_.offset);
      answer(function == 0x4E ? find_first(text(r.ds, r.dx), r.cx, record) : find_next(record), r.ax);
      break;
    }
    case 0x50: set_current_psp(r.bx); break;
    case 0x51:
    case 0x62: r.bx = current_psp(); break;
    case 0x52:
      r.es = kDosAreaSegment;
      r.bx = 2;
      break;
    case 0x56: answer(rename_file(text(r.ds, r.dx), text(r.es, r.di)), r.ax); break;
    case 0x57: {
      // Date and time travel as one packed value, the date from DX in the high half and the time
      // from CX in the low one. An AL other than 1 reads them.
      if (low(r.ax) == 1) {
        answer(set_file_time(r.bx, (static_cast<std::uint32_t>(r.dx) << 16) | r.cx), r.ax);
        break;
      }
      DosResult result = get_file_time(r.bx);
      answer(result, r.ax);
      if (result.ok()) {
        r.cx = static_cast<std::uint16_t>(result.value);
        r.dx = static_cast<std::uint16_t>(result.value >> 16);
      }
      break;
    }
    case 0x5A: {
      std::string dir = text(r.ds, r.dx);
      DosResult result = create_unique_file(dir, r.cx);
      // dir now ends in the new file's name and is written over the program's path in place, so
      // the program must leave room behind that path.
      if (result.ok() && dir.size() < kTextLimit) std::memcpy(machine_.at(r.ds, r.dx), dir.c_str(), dir.size() + 1);
      answer(result, r.ax);
      break;
    }
    case 0x5B: answer(create_new_file(text(r.ds, r.dx), r.cx), r.ax); break;
    case 0x5C: {
      // CX:DX is the start and SI:DI the length of the region. AL 0 locks it, another value
      // unlocks it.
      std::uint32_t offset = (static_cast<std::uint32_t>(r.cx) << 16) | r.dx;
      std::uint32_t length = (static_cast<std::uint32_t>(r.si) << 16) | r.di;
      answer(lock_region(r.bx, offset, length, low(r.ax) == 0), r.ax);
      break;
    }
    case 0xDB: set_low(r.ax, machine_.dos().network.local_drives); break;
    case 0xDC: set_low(r.ax, machine_.dos().network.connection); break;
    case 0xDF:
      // The shell's print services: 07h flushes the capture of printer port DH, so its job prints now.
      if (machine_.dos().network.connection != 0 && low(r.dx) == 7) end_printer_job(machine_, r.dx >> 8);
      set_low(r.ax, 0);
      break;
    case 0xE3: set_low(r.ax, connection_information(r)); break;
    default:
      // Up to 6Ch an unserved function fails with error 1. Above that AL is 0 and carry is left
      // alone, the answer a program gets where no network shell is loaded.
      if (function <= kLastDosFunction) return fail(r, kInvalidFunction);
      set_low(r.ax, 0);
      break;
  }
}

// The NetWare shell's connection information (request 16h at DS:SI, reply at ES:DI): the object name of this
// workstation's connection. 0 when answered, 0FFh for another request; without the shell AL 0 and no reply,
// as every shell function answers then.
std::uint8_t Kernel::connection_information(Registers& r) {
  const NetworkShell& shell = machine_.dos().network;
  if (shell.connection == 0) return 0;
  const std::uint8_t* request = machine_.at(r.ds, r.si);
  // Byte 2 is the request number and byte 3 the connection asked about; only this workstation's
  // own connection can be answered.
  if (request[2] != 0x16 || request[3] != shell.connection) return 0xFF;
  constexpr std::size_t kReplyLength = 61, kNameOffset = 8, kNameBytes = 48;
  std::uint8_t* reply = machine_.at(r.es, r.di);
  // This clears bytes 2 to 62, the 61 that follow the length word, so fields not set below read as
  // zero. The name takes at most bytes 8 to 55.
  std::memset(reply + 2, 0, kReplyLength);
  reply[0] = kReplyLength;
  reply[7] = 1;  // object type 0001h, a user, high byte first
  std::memcpy(reply + kNameOffset, shell.login_name, std::min(sizeof shell.login_name, kNameBytes));
  return 0;
}

// The device and handle queries of function 44h.
void Kernel::ioctl(Registers& r) {
  auto answer = [&](const DosResult& result, le16& into) {
    if (!result.ok()) return fail(r, result.error);
    into = static_cast<std::uint16_t>(result.value);
    succeed(r);
  };
  switch (low(r.ax)) {
    case 0x00: answer(device_information(r.bx), r.dx); break;
    // The call only checks the handle: an open one succeeds with AX 0, a closed one gets error 6.
    case 0x01: answer({0, device_information(r.bx).error}, r.ax); break;  // the bits are not kept
    case 0x06: {
      DosResult result = input_status(r.bx);
      if (!result.ok()) return fail(r, result.error);
      set_low(r.ax, static_cast<std::uint8_t>(result.value));
      succeed(r);
      break;
    }
    case 0x07: {
      DosResult result = device_information(r.bx);
      if (!result.ok()) return fail(r, result.error);
      // Output counts as ready on any open handle, file or device.
      set_low(r.ax, 0xFF);
      succeed(r);
      break;
    }
    case 0x08: {
      DosResult result = drive_is_fixed(low(r.bx));
      if (!result.ok()) return fail(r, result.error);
      r.ax = static_cast<std::uint16_t>(result.value);
      succeed(r);
      break;
    }
    case 0x09: {
      DosResult result = drive_is_fixed(low(r.bx));
      // DX 0 has the remote bit clear, which marks the drive as local; a drive that is not mapped
      // gets error 15.
      answer({0, result.error}, r.dx);  // local drives
      break;
    }
    case 0x0A: answer({0, device_information(r.bx).error}, r.dx); break;
    case 0x0B: succeed(r); break;  // the sharing retries are dosfs's own
    default: fail(r, kInvalidFunction); break;
  }
}

}  // namespace mrv::vpc

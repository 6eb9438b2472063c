// The extended-memory (XMS) driver of the virtual PC: the multiplex interrupt answers that it is installed
// (2Fh, AX 4300h: AL 80h) and names its entry point (4310h: ES:BX); a far call of that entry with AH the
// function reports the free memory (08h), allocates (09h) and frees (0Ah) blocks of whole KB, and moves data
// between conventional memory (handle 0, offset a segment:offset pointer) and blocks (0Bh). Results as
// every extended-memory driver gives them: AX 1 on success, else AX 0 and the error code in BL. Blocks belong to the
// session, not to a program: what a program leaves allocated stays so until it is freed, as with a real
// driver.
#pragma once

#include <cstdint>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

constexpr FarPtr kXmsEntry{0x0100, kBiosSegment};

// The extended-memory move record of function 0Bh (DS:SI).
struct XmsMove {
  le32 length;  // even
  le16 source_handle;
  le32 source_offset;
  le16 destination_handle;
  le32 destination_offset;
};
static_assert(sizeof(XmsMove) == 16);

enum XmsError : std::uint8_t {
  kXmsNotImplemented = 0x80,
  kXmsFull = 0xA0,
  kXmsNoHandles = 0xA1,
  kXmsBadHandle = 0xA2,
  kXmsBadSourceHandle = 0xA3,
  kXmsBadSourceOffset = 0xA4,
  kXmsBadDestinationHandle = 0xA5,
  kXmsBadDestinationOffset = 0xA6,
  kXmsBadLength = 0xA7,
  kXmsLocked = 0xAB,
};

// Int 2Fh's XMS functions; false when AX is none of them.
bool xms_multiplex(Registers& registers);
// A far call of the driver's entry point. Takes the kernel lock for the block table.
void xms_driver(Machine& machine, Registers& registers);

}  // namespace mrv::vpc

// Loading namestr.dat's header at start and after changes: the settings a client takes from it, the NameTable
// built from the records, and the bring-up of a fresh installation (user 0's group file with "$[DIRECTORY]",
// the access tables). Also the header block reads and writes that every writer of the file shares.
#pragma once

#include <cstdint>

#include "platform/dosfs/dosfs.h"
#include "store/base/session.h"

namespace mrv {

// Loads the header copy, the settings and the NameTable, and brings a fresh installation up. Afterwards the
// opener asks this session's directory about users.
void LOAD_SYSTEM_HEADER(Session& session);

// The byte count read into (or written from) the header copy at the handle's position; 0 on a DOS error.
std::uint32_t READ_SYSTEM_HEADER_BLOCK(Session& session, dosfs::Handle h);
std::uint32_t WRITE_SYSTEM_HEADER_BLOCK(Session& session, dosfs::Handle h);
// Anything but a whole header is fatal: "Error: Cannot READ NAMESTR.DAT".
void CHECK_HEADER_READ(Session& session, std::uint32_t count);
// Seeks to 0 and reads the header copy fresh, fatally when it is short.
void read_header_fresh(Session& session, dosfs::Handle h);

// Reads the header fresh, clears option 0x0010 of word C when the flag is set and sets it otherwise, writes it.
void SET_SYSTEM_OPTION_10(Session& session, bool flag);

// Bits of the system options word C set (or cleared) in the header, read fresh, and in the session's options.
void SET_SYSTEM_OPTIONS_C(Session& session, std::uint16_t bits, bool on);

// Bits of options word A (offset 1660) set in the header and the session's copy: the word alone read fresh
// and written back while the file is held deny-write, so no other change to the header is undone.
void SET_SYSTEM_OPTIONS_A(Session& session, std::uint16_t bits);

}  // namespace mrv

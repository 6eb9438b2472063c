// dirstr.dat one entry at a time: opening it for an operation, reading and rewriting whole entries and single
// fields, the header's chain head, and the test of a name that may be keyed. Every routine takes a handle or 0;
// with 0 it opens the file itself (read and write, deny none) and closes it before it returns. Reads and field
// writes take no lock; a rewrite of an entry takes the whole-file lock (store/directory/dir_lock.h).
#pragma once

#include <cstdint>
#include <span>

#include "platform/dosfs/dosfs.h"
#include "store/directory/dir_format.h"
#include "store/files/file_layer.h"
#include "store/base/session.h"

namespace mrv {

inline constexpr std::uint8_t kDirOpenMode = 0x42;

// OPEN_DIRSTR: the caller's handle, or the file opened here (the opener's bounded retries; a file that cannot
// be opened is its fatal report), closed when this goes.
class DirFile {
 public:
  DirFile(Session& session, dosfs::Handle given);
  dosfs::Handle handle() const { return handle_; }
  bool opened_here() const { return static_cast<bool>(own_); }

 private:
  SharedFile own_;
  dosfs::Handle handle_;
};

// DirReadLength and DirReadHeader.
struct DirReadOptions {
  std::uint32_t length = kDirEntrySize;
  bool with_header = false;  // the header first, into the header buffer
};
// READ_DIR_ENTRY: the byte count read; the bytes past the end of the file read as zeros. The card kind letter
// comes back in upper case.
std::uint32_t READ_DIR_ENTRY(Session& session, dosfs::Handle h, std::uint32_t id, DirEntry& entry,
                             DirHeader* header = nullptr, DirReadOptions options = {});

// DirWriteLength and DirWriteHeader.
struct DirWriteOptions {
  std::uint32_t length = kDirEntrySize;
  bool with_header = false;  // the caller's header is written at 0 first
};
// UPDATE_DIR_ENTRY, under the lock: the entry keeps its stored creation stamp and installation field, takes
// the time as its change stamp, and joins the entry chain while the chain switches are on. False for id 0
// (text 413 is shown).
bool UPDATE_DIR_ENTRY(Session& session, dosfs::Handle h, std::uint32_t id, DirEntry& entry,
                      const DirHeader* header = nullptr, DirWriteOptions options = {});

// READ_DIR_FIELD: bytes at an offset inside the entry; returns the entry's user number.
std::uint16_t READ_DIR_FIELD(Session& session, dosfs::Handle h, std::uint32_t id, std::uint32_t offset,
                             std::span<std::uint8_t> out);
bool WRITE_DIR_FIELD(Session& session, dosfs::Handle h, std::uint32_t id, std::uint32_t offset,
                     std::span<const std::uint8_t> in);
// 0 for id 0.
std::uint16_t GET_DIR_FLAGS(Session& session, dosfs::Handle h, std::uint32_t id);
// Mode bit 0x0001: true for a local user's entry; otherwise true when the byte at the offset is not 0.
bool TEST_DIR_ENTRY_FLAG(Session& session, std::uint32_t id, int mode, std::uint32_t offset);

// The header, whole, at 0.
bool read_dir_header(Session& session, dosfs::Handle h, DirHeader& header);
bool write_dir_header(Session& session, dosfs::Handle h, const DirHeader& header);
// The chain head (header offset 14); WRITE_CARD_COUNTER writes nothing for id 0.
std::uint32_t READ_CARD_COUNTER(Session& session, dosfs::Handle h);
void WRITE_CARD_COUNTER(Session& session, dosfs::Handle h, std::uint32_t id);
// The offset of the last whole entry of the file, 0 when it holds none.
std::uint32_t LAST_DIR_ENTRY_OFFSET(dosfs::Handle h);
// The entry of an id that came from outside (a received message, a dropped file): true only for an entry of
// the file that is not free; an id past the file is never read.
bool read_entry_in_use(Session& session, std::uint32_t id, DirEntry& entry);

// A name that may be keyed: a first byte, and every byte up to the zero within the 18, of 32 or more.
bool VALID_DIR_NAME(const std::uint8_t (&name)[18]);
void CLEAR_DIR_ENTRY(DirEntry& entry);

// The entry joins the entry chain: it points at the present head and becomes the head.
void join_entry_chain(DirEntry& entry, std::uint32_t id, DirHeader& header);

}  // namespace mrv

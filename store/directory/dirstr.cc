/*
 * Turns entry ids into file offsets and moves whole entries, their leading bytes or single fields
 * between memory and the file. Reads and writes go through two helpers that seek first, so no
 * routine depends on where the file pointer was left. An operation of several steps opens one
 * DirFile and hands its handle on, so the steps share one open file. A rewrite merges the caller's
 * entry with the stored one and may also move the chain head in the header.
 */
#include "store/directory/dirstr.h"

#include <algorithm>
#include <cstring>

#include "store/directory/dir_lock.h"
#include "store/dates/dos_clock.h"
#include "store/files/opener.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

constexpr int kTextNoDirId = 413;

// The count read at an offset; the rest of the buffer is zeroed.
std::uint32_t read_bytes(Session& session, dosfs::Handle h, std::uint32_t offset, std::span<std::uint8_t> out) {
  SEEK_FILE(session, h, nullptr, static_cast<std::int32_t>(offset), dosfs::kFromStart);
  FileCall r = READ_FILE(session, h, out);
  // A failed read counts as zero bytes, so the caller gets a zeroed buffer, just as for a place
  // past the end of the file.
  const std::uint32_t count = r.ok ? r.count : 0;
  std::fill(out.begin() + count, out.end(), std::uint8_t{0});
  return count;
}

bool write_bytes(Session& session, dosfs::Handle h, std::uint32_t offset, std::span<const std::uint8_t> in) {
  SEEK_FILE(session, h, nullptr, static_cast<std::int32_t>(offset), dosfs::kFromStart);
  FileCall r = WRITE_FILE(session, h, in);
  // A short write counts as a failure.
  return r.ok && r.count == in.size();
}

std::span<std::uint8_t> first_bytes(DirEntry& entry, std::uint32_t length) {
  return record_bytes(entry).first(std::min(length, kDirEntrySize));
}

}  // namespace

DirFile::DirFile(Session& session, dosfs::Handle given) : handle_(given) {
  // With a handle given, own_ stays empty, so the caller's file is not closed when this object
  // goes.
  if (given > 0) return;
  own_ = OPEN_DATA_FILE(session, kDirectoryFile, 0, kDirOpenMode);
  handle_ = own_.handle();
}

std::uint32_t READ_DIR_ENTRY(Session& session, dosfs::Handle h, std::uint32_t id, DirEntry& entry, DirHeader* header,
                             DirReadOptions options) {
  DirFile file(session, h);
  if (options.with_header && header) read_dir_header(session, file.handle(), *header);
  // With a shorter length only that many bytes of the entry are replaced; the rest keeps what the
  // caller had in it.
  const std::uint32_t count =
      read_bytes(session, file.handle(), GET_DIR_ENTRY_OFFSET(id), first_bytes(entry, options.length));
  // Clearing 0x20 turns 'p' (0x70) into 'P' (0x50). A read that stops before the kind leaves the
  // caller's byte alone.
  if (options.length > offsetof(DirEntry, kind)) entry.kind &= static_cast<std::uint8_t>(~0x20);
  return count;
}

bool UPDATE_DIR_ENTRY(Session& session, dosfs::Handle h, std::uint32_t id, DirEntry& entry, const DirHeader* header,
                      DirWriteOptions options) {
  if (id == 0) {
    session.ui.show_message(text_by_number(kTextNoDirId), "", MessageKind::kError);
    return false;
  }
  session.dirstore.display_name_valid = false;
  DirFile file(session, h);
  // Held from the reading of the stored entry to the last write, so no other holder of the lock
  // can change the entry or the chain head in between.
  DirLock lock(session, file.handle());
  // This must come before the head is read below; written later, it would put the caller's older
  // chain head over the new one.
  if (options.with_header && header) write_dir_header(session, file.handle(), *header);

  DirEntry stored{};
  const std::uint32_t offset = GET_DIR_ENTRY_OFFSET(id);
  read_bytes(session, file.handle(), offset, first_bytes(stored, options.length));
  entry.created = stored.created;
  std::memcpy(entry.installation, stored.installation, sizeof entry.installation);
  GET_TIMESTAMP(session.clock, entry.changed);
  // A local user's entry passed with user 0 takes the stored number, say 7. Without the flag the 0
  // is written, and the entry then belongs to no user.
  if ((entry.flags & kDirLocalUser) && entry.user == 0) entry.user = stored.user;

  const DirStoreState& state = session.dirstore;
  // A never-chained entry keeps out of the chain on a rewrite too, as it does when it is added.
  if (state.chain_on_update && state.chain_on_add && !(stored.flags & kDirChained) &&
      !(entry.flags & kDirNeverChained)) {
    DirHeader current{};
    // The head is taken from the file, not from the caller's header, which may be missing or out
    // of date.
    read_dir_header(session, file.handle(), current);
    join_entry_chain(entry, id, current);
    WRITE_CARD_COUNTER(session, file.handle(), id);
  }
  return write_bytes(session, file.handle(), offset, first_bytes(entry, options.length));
}

std::uint16_t READ_DIR_FIELD(Session& session, dosfs::Handle h, std::uint32_t id, std::uint32_t offset,
                             std::span<std::uint8_t> out) {
  DirEntry entry{};
  READ_DIR_ENTRY(session, h, id, entry);
  // A range that runs past the entry is cut: at offset 1534 of 1536 a buffer of 4 gets 2 bytes,
  // and its other 2 stay as they were.
  const std::uint32_t n = offset < kDirEntrySize
                              ? std::min<std::uint32_t>(static_cast<std::uint32_t>(out.size()), kDirEntrySize - offset)
                              : 0;
  std::memcpy(out.data(), record_bytes(entry).data() + offset, n);
  return entry.user;
}

bool WRITE_DIR_FIELD(Session& session, dosfs::Handle h, std::uint32_t id, std::uint32_t offset,
                     std::span<const std::uint8_t> in) {
  // Refused whole instead of cut, because the bytes behind the entry belong to the next one.
  if (offset + in.size() > kDirEntrySize) return false;
  DirFile file(session, h);
  return write_bytes(session, file.handle(), GET_DIR_ENTRY_OFFSET(id) + offset, in);
}

std::uint16_t GET_DIR_FLAGS(Session& session, dosfs::Handle h, std::uint32_t id) {
  if (id == 0) return 0;
  le16 flags;
  READ_DIR_FIELD(session, h, id, offsetof(DirEntry, flags), record_bytes(flags));
  return flags;
}

bool TEST_DIR_ENTRY_FLAG(Session& session, std::uint32_t id, int mode, std::uint32_t offset) {
  if (id == 0) return false;
  // Starts at 0 so that an offset outside the entry, for which nothing is copied, counts as empty.
  std::uint8_t byte = 0;
  const std::uint16_t user = READ_DIR_FIELD(session, 0, id, offset, std::span<std::uint8_t>(&byte, 1));
  return ((mode & 0x0001) && user != 0) || byte != 0;
}

bool read_dir_header(Session& session, dosfs::Handle h, DirHeader& header) {
  return read_bytes(session, h, 0, record_bytes(header)) == kDirHeaderSize;
}

bool write_dir_header(Session& session, dosfs::Handle h, const DirHeader& header) {
  return write_bytes(session, h, 0, record_bytes(header));
}

std::uint32_t READ_CARD_COUNTER(Session& session, dosfs::Handle h) {
  le32 head;
  read_bytes(session, h, offsetof(DirHeader, chain_head), record_bytes(head));
  return head;
}

void WRITE_CARD_COUNTER(Session& session, dosfs::Handle h, std::uint32_t id) {
  if (id == 0) return;
  const le32 head = id;
  write_bytes(session, h, offsetof(DirHeader, chain_head), record_bytes(head));
}

std::uint32_t LAST_DIR_ENTRY_OFFSET(dosfs::Handle h) {
  auto size = dosfs::file_size(h);
  if (!size.ok() || size.value < kFirstDirEntryOffset + kDirEntrySize) return 0;
  // The last whole entry: an append cut short by a crash is overwritten by the next one, never built upon.
  const std::uint32_t whole = (size.value - kFirstDirEntryOffset) / kDirEntrySize;
  return kFirstDirEntryOffset + (whole - 1) * kDirEntrySize;
}

bool read_entry_in_use(Session& session, std::uint32_t id, DirEntry& entry) {
  entry = DirEntry{};
  if (id == 0) return false;
  DirFile file(session, 0);
  const std::uint32_t last = LAST_DIR_ENTRY_OFFSET(file.handle());
  // The id is checked against the last whole entry before any offset is made from it.
  if (last == 0 || id > DIR_ID_FROM_OFFSET(last)) return false;
  if (READ_DIR_ENTRY(session, file.handle(), id, entry) < kDirEntrySize || (entry.flags & kDirFree)) {
    // A free or short entry is wiped, so on false the caller holds zeros and no leftovers.
    entry = DirEntry{};
    return false;
  }
  return true;
}

bool VALID_DIR_NAME(const std::uint8_t (&name)[18]) {
  // This also refuses the empty name, whose first byte is 0.
  if (name[0] < 32) return false;
  for (std::uint8_t c : name) {
    if (c == 0) return true;
    if (c < 32) return false;
  }
  return true;
}

void CLEAR_DIR_ENTRY(DirEntry& entry) { entry = DirEntry{}; }

void join_entry_chain(DirEntry& entry, std::uint32_t id, DirHeader& header) {
  // The old head must be saved before it is replaced: with head 5 and id 9, the entry points back
  // to 5 and the head becomes 9. Both changes are in memory only; the caller has to write the
  // entry and the head.
  entry.chain_previous = header.chain_head;
  header.chain_head = id;
  entry.flags |= kDirChained;
}

}  // namespace mrv

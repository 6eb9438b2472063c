/*
 * Turns a user record, or a bare directory id, into one guest record and writes its raw bytes in a
 * single call, reading the directory entry on the way when there is an id for it.
 */
#include "store/exchange/item_body.h"

#include <cstring>
#include <string>
#include <vector>

#include "store/base/bitmap.h"
#include "store/books/originator_block.h"
#include "store/books/text_heap.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/exchange/guest_answers.h"
#include "store/exchange/guest_chain.h"
#include "store/exchange/remote_guest_entry.h"
#include "store/schedule/avail_remote.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

bool write_bytes(dosfs::Handle file, std::span<const std::uint8_t> bytes) {
  // Nothing to write counts as success and makes no file call.
  return bytes.empty() || dosfs::write(file, bytes).ok();
}

template <typename Record>
bool write_record(dosfs::Handle file, const Record& r) {
  return write_bytes(file, record_bytes(r));
}

RemoteGuest local_entry(Session& session, const UserRecord* user, std::uint32_t dir_id, std::uint16_t state) {
  DirEntry entry{};
  // A user record decides the id even when its own is 0; the argument counts only where there is
  // no record.
  const std::uint32_t id = user ? user->dir_id.get() : dir_id;
  // Id 0 means no directory entry: a cleared one takes its place, so the guest record is still
  // made.
  if (id != 0) READ_DIR_ENTRY(session, 0, id, entry, nullptr, {kDirEntryHalf});
  else CLEAR_DIR_ENTRY(entry);
  return make_remote_guest(&entry, user, id, state);
}

}  // namespace

bool WRITE_LOCAL_GUEST_ENTRY(Session& session, dosfs::Handle file, const UserRecord* user, std::uint32_t dir_id,
                             std::uint16_t state) {
  return write_record(file, local_entry(session, user, dir_id, state));
}

}  // namespace mrv

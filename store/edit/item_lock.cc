/*
 * Takes and releases the session's one item lock, a region lock on a byte of the owner's text heap
 * whose open handle stays in session.edit.lock.
 */
#include "store/edit/item_lock.h"

#include "store/books/item_lookup.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"

namespace mrv {

// A description at offset 1000 with length 40 gives byte 1000 + 40 + 16 = 1056.
std::uint32_t item_lock_offset(const ItemRecord& item) {
  return item.description_offset.get() + item.description_length.get() + 16;
}

bool LOCK_ITEM(Session& session, const ItemRecord& item, int mode) {
  HeldItemLock& lock = session.edit.lock;
  const std::uint32_t offset = item_lock_offset(item);
  // Release works on the stored handle and offset; the item passed in plays no part.
  if (mode == kReleaseItemLock) {
    if (!lock.held()) return false;
    const bool released = LOCK_REGION(lock.handle(), lock.offset(), 1) == 0;
    lock.drop();
    return released;
  }
  lock.drop();
  OpenOptions options;
  options.may_be_missing = true;
  SharedFile heap = OPEN_DATA_FILE(session, kTextHeap, item.owner, dosfs::kRead | dosfs::kDenyNone, options);
  if (!heap) return false;
  if (LOCK_REGION(heap.handle(), offset, 0) != 0) return false;
  // The lookup comes after the lock, so an item deleted before the lock was won is not reported as
  // held.
  if (!FIND_ITEM_IN_BOOK(session, session.client.current_user, item).found) {
    LOCK_REGION(heap.handle(), offset, 1);
    return false;
  }
  lock.hold(heap.release(), item.owner, offset);
  return true;
}

}  // namespace mrv

// The lock of an item in use: one byte of the owner's text heap, the byte just behind the item's description,
// locked with a DOS region lock on a handle that the edit keeps open (session.edit.lock). A client holds at most
// one such lock; taking another drops the first. The lock lives as long as that handle: other handles of the
// same heap opened and closed meanwhile (reading a text) leave it in place. Deleting tests it (take, release)
// before anything is changed.
#pragma once

#include <cstdint>

#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

enum ItemLockMode : int { kTakeItemLock = 0, kReleaseItemLock = 1 };

// The locked byte of an item: its description offset plus its length plus 16.
std::uint32_t item_lock_offset(const ItemRecord& item);

// LOCK_ITEM: mode 0 takes the item's lock (true when held; false when another holds it, the heap cannot be
// opened, or the item is no longer in the current user's book), mode 1 releases it (true when released).
bool LOCK_ITEM(Session& session, const ItemRecord& item, int mode);

// The item's lock taken for the scope and released at its end, however it ends.
class ItemLockScope {
 public:
  ItemLockScope(Session& session, const ItemRecord& item)
      : session_(session), held_(LOCK_ITEM(session, item, kTakeItemLock)), item_(item) {}
  ~ItemLockScope() {
    if (held_) LOCK_ITEM(session_, item_, kReleaseItemLock);
  }
  ItemLockScope(const ItemLockScope&) = delete;
  ItemLockScope& operator=(const ItemLockScope&) = delete;
  bool held() const { return held_; }

 private:
  Session& session_;
  bool held_;
  ItemRecord item_;
};

}  // namespace mrv

// The item lock that an edit holds: the open handle of the owner's text heap on which the one byte behind the
// item's description is locked. Closing the handle drops the lock, so the holder closes it when it goes (an
// abandoned operation or a closed editor never leaves an item locked).
#pragma once

#include <cstdint>

#include "platform/dosfs/dosfs.h"

namespace mrv {

class HeldItemLock {
 public:
  HeldItemLock() = default;
  HeldItemLock(HeldItemLock&& o) noexcept { take(o); }
  HeldItemLock& operator=(HeldItemLock&& o) noexcept {
    if (this != &o) {
      drop();
      take(o);
    }
    return *this;
  }
  HeldItemLock(const HeldItemLock&) = delete;
  HeldItemLock& operator=(const HeldItemLock&) = delete;
  ~HeldItemLock() { drop(); }

  bool held() const { return handle_ > 0; }
  int owner() const { return owner_; }
  std::uint32_t offset() const { return offset_; }
  dosfs::Handle handle() const { return handle_; }

  void hold(dosfs::Handle h, int owner, std::uint32_t offset) {
    drop();
    handle_ = h;
    owner_ = owner;
    offset_ = offset;
  }
  // Closes the heap, which drops the lock.
  void drop() {
    if (handle_ > 0) dosfs::close(handle_);
    handle_ = 0;
    owner_ = 0;
    offset_ = 0;
  }

 private:
  void take(HeldItemLock& o) {
    handle_ = o.handle_;
    owner_ = o.owner_;
    offset_ = o.offset_;
    o.handle_ = 0;
    o.owner_ = 0;
    o.offset_ = 0;
  }

  dosfs::Handle handle_ = 0;
  int owner_ = 0;
  std::uint32_t offset_ = 0;
};

}  // namespace mrv

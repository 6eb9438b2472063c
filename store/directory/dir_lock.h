// The whole-file lock of dirstr.dat: byte 0, taken by every change of the directory and its name index and by
// the lookups that walk the index. Nested operations of one client share the outermost lock: only the taker
// of token 1 releases it. The lock is bound to the handle it was taken on and released when it goes, so an
// abandoned operation never leaves the directory locked.
#pragma once

#include "platform/dosfs/dosfs.h"
#include "store/base/session.h"

namespace mrv {

inline constexpr int kDirLockAttempts = 1000;

class DirLock {
 public:
  // LOCK_DIRSTR: token 0 without locking anything while this client holds the lock already; otherwise up to
  // 1000 attempts, then "EC04 ERROR: File DIRSTR.DAT is locked." and the operation is abandoned.
  DirLock(Session& session, dosfs::Handle h);
  ~DirLock() { release(); }
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

  int token() const { return token_; }
  // UNLOCK_DIRSTR: nothing for a nested token; otherwise byte 0 is unlocked.
  void release();

 private:
  Session& session_;
  dosfs::Handle handle_;
  int token_ = 0;
};

}  // namespace mrv

/*
 * Takes and gives back the directory lock, with the session's lock_count deciding whether an
 * object is the outermost one, which locks the file, or a nested one, which does nothing.
 */
#include "store/directory/dir_lock.h"

#include "store/base/errors.h"
#include "store/files/file_layer.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

constexpr int kTextDirLocked = 1125;

}  // namespace

DirLock::DirLock(Session& session, dosfs::Handle h) : session_(session), handle_(h) {
  DirStoreState& state = session.dirstore;
  if (state.lock_count != 0) return;
  state.last_lock_attempts = 0;
  for (int attempt = 0; attempt < kDirLockAttempts; ++attempt) {
    if (attempt > 0) pause_between_attempts(session);
    ++state.last_lock_attempts;
    if (LOCK_REGION(h, 0, 0) == 0) {
      state.lock_count = 1;
      token_ = 1;
      return;
    }
  }
  const std::string_view text = text_by_number(kTextDirLocked);
  session.ui.show_message(text, "", MessageKind::kError);
  throw AbandonOperation(std::string(text));
}

void DirLock::release() {
  // Clearing the token below lets release() be called early: the destructor's call then finds
  // token 0 and does nothing.
  if (token_ != 1 || session_.dirstore.lock_count != token_) return;
  LOCK_REGION(handle_, 0, 1);
  session_.dirstore.lock_count = 0;
  token_ = 0;
}

}  // namespace mrv

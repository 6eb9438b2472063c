// The data store's lowest layer: thin wrappers over the DOS file services that every record reader and writer
// uses. On top of DOS they add bounded create retries, the 128 MB position limit with its fatal report, and an
// owner (SharedFile) that closes a handle on every path out of an operation.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/dosfs/dosfs.h"
#include "store/base/session.h"

namespace mrv {

inline constexpr std::uint32_t kMaxFilePosition = 134'217'728;  // 128 MB; exactly 128 MB is allowed

// The result of OPEN_FILE, READ_FILE and WRITE_FILE: the success mark and the handle, count or DOS error.
// A read at the end of a file (count 0, ok) differs from a failed read (count 0, not ok).
struct FileCall {
  bool ok = false;
  std::uint16_t value = 0;  // handle / byte count on success, DOS error after a failed open
  std::uint32_t count = 0;  // the full byte count of a read or write
  std::uint32_t packed() const { return (ok ? 0x10000u : 0u) | value; }
};

// Owns one open handle and closes it when it goes. A handle from the opener also clears the opener's mark of
// the file it opened last when it closes.
class SharedFile {
 public:
  SharedFile() = default;
  explicit SharedFile(dosfs::Handle h) : handle_(h) {}
  SharedFile(dosfs::Handle h, std::weak_ptr<dosfs::Handle> opened_last)
      : handle_(h), opened_last_(std::move(opened_last)) {}
  SharedFile(SharedFile&& o) noexcept : opened_last_(std::move(o.opened_last_)) { handle_ = o.release(); }
  SharedFile& operator=(SharedFile&& o) noexcept {
    if (this != &o) {
      close();
      opened_last_ = std::move(o.opened_last_);
      handle_ = o.release();
    }
    return *this;
  }
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile() { close(); }

  dosfs::Handle handle() const { return handle_; }
  explicit operator bool() const { return handle_ > 0; }
  dosfs::Handle release() {
    dosfs::Handle h = handle_;
    handle_ = 0;
    return h;
  }
  int close();  // CLOSE_FILE: 0 when closed or when there was nothing to close

 private:
  dosfs::Handle handle_ = 0;
  std::weak_ptr<dosfs::Handle> opened_last_;
};

// SHOW_FATAL_ERROR: shows the text and second line through the UI seam and abandons the operation.
[[noreturn]] void SHOW_FATAL_ERROR(Session& session, std::string_view text, std::string_view second_line);

FileCall OPEN_FILE(std::string_view path, std::uint8_t mode);
int CLOSE_FILE(dosfs::Handle h);
FileCall READ_FILE(dosfs::Handle h, std::span<std::uint8_t> buffer);
// As READ_FILE, under the session's file rules when a client installed its own.
FileCall READ_FILE(Session& session, dosfs::Handle h, std::span<std::uint8_t> buffer);
// A handle below 1 is a programming error: reported fatally with the handle and the count.
FileCall WRITE_FILE(Session& session, dosfs::Handle h, std::span<const std::uint8_t> data);
// 1, or 0 for a handle of 0 or below; a position above 128 MB or a failed seek is fatal (text 340).
int SEEK_FILE(Session& session, dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int origin);
// As SEEK_FILE, but an offset above 128 MB gives -1 without a message and leaves the position.
int SEEK_TEXT_POSITION(Session& session, dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int origin);
// The handle of the created (emptied) file, or 0 after 101 failed attempts.
dosfs::Handle CREATE_SHARED_FILE(Session& session, std::string_view path, std::uint16_t attribute);
// A new file whose name DOS chooses; `directory` then holds its full path. 0 after 1001 failed attempts.
dosfs::Handle CREATE_UNIQUE_FILE(Session& session, std::string& directory, std::uint16_t attribute);
// Makes the directory and any missing parent.
void MAKE_DIRECTORY_PATH(std::string_view path);
// Locks (mode 0) or unlocks (mode 1) one byte; 0 when done, else the DOS error (33 when someone holds it).
int LOCK_REGION(dosfs::Handle h, std::uint32_t offset, int mode);
// The DOS packed date (high word) and time (low word) of an open file; 0 when it cannot be read.
std::uint32_t GET_FILE_TIME(dosfs::Handle h);
// GET_FILE_SIZE: the open file's size (its position stays); 0 for a handle that is not open.
inline std::uint32_t GET_FILE_SIZE(dosfs::Handle h) {
  const auto size = dosfs::file_size(h);
  return size.ok() ? size.value : 0;
}
// True when a file matches the path (wildcards in its last part make it a pattern).
bool FILE_EXISTS(std::string_view path);

// The pause between two attempts at a busy file (session.retry.pause; 0 in tests).
void pause_between_attempts(const Session& session);

// Reads or writes one whole record at an offset; false on a failed or short transfer.
bool read_at(Session& session, dosfs::Handle h, std::uint32_t offset, std::span<std::uint8_t> buffer);
bool write_at(Session& session, dosfs::Handle h, std::uint32_t offset, std::span<const std::uint8_t> data);

}  // namespace mrv

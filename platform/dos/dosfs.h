// dosfs: the DOS file services (int 21h) on Linux, shared by every program of the system.
//
// Paths: the text up to the first backslash is a host directory, used as it stands (the data directory);
// every component after it is a DOS name: looked up ignoring case, created in upper case and cut to 8.3;
// "..", "/" and wildcards inside a component are refused with error 3.
//
// Sharing: every handle is its own open file description. Share modes are read locks on marker bytes far
// beyond the data (taken behind a short gate lock), region locks are one-byte OFD write locks, so the same
// rules hold between two handles of one process as between two processes, on a local disk and over NFS.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mrv::dosfs {

using Handle = std::int16_t;  // 0 and negative values are never valid

// The DOS error codes the system tests.
enum DosError : std::uint16_t {
  kNoError = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidAccess = 12,
  kNoMoreFiles = 18,
  kWriteFault = 29,  // a short write (disk full): a failure, never a short count
  kLockViolation = 33,
  kFileExists = 80,
};

// DOS open-mode byte: access in bits 0-2, sharing in bits 4-6, 0x80 not inherited.
enum OpenMode : std::uint8_t {
  kRead = 0x00,
  kWrite = 0x01,
  kReadWrite = 0x02,
  kShareCompat = 0x00,  // treated as exclusive
  kDenyAll = 0x10,
  kDenyWrite = 0x20,
  kDenyRead = 0x30,
  kDenyNone = 0x40,
  kNoInherit = 0x80,
};

// File attributes (the ones that mean something here).
enum Attribute : std::uint16_t {
  kAttrNormal = 0x00,
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

struct Status {
  std::uint16_t error = kNoError;
  bool ok() const { return error == kNoError; }
};

template <typename T>
struct Result {
  T value{};
  std::uint16_t error = kNoError;
  bool ok() const { return error == kNoError; }
};

// A file system that cannot lock (ENOLCK, or locks not supported) is a hard error, never "no locks needed".
struct LockingUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum SeekOrigin : int { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

// 3Dh: open an existing file with the DOS open-mode byte. A share conflict is error 5.
Result<Handle> open(std::string_view path, std::uint8_t mode);
// 3Ch: create or empty a file, opened read-write compatibility. Refused with 5 while anyone holds it open.
Result<Handle> create(std::string_view path, std::uint16_t attribute = kAttrNormal);
// 5Bh: create a file that must not exist yet (80 when it does).
Result<Handle> create_new(std::string_view path, std::uint16_t attribute = kAttrNormal);
// 5Ah: create a file with a name of its own choosing (8 characters, no extension) in the directory;
// the full path of the new file is appended to `directory` (a backslash first when it has none).
Result<Handle> create_unique(std::string& directory, std::uint16_t attribute = kAttrNormal);
// "Create when missing": the file appears under its name with all of `contents` or not at all (written under
// a temporary name and linked into place). Error 80 when someone else's file is there already.
Status create_whole(std::string_view path, std::span<const std::uint8_t> contents);

Status close(Handle h);
Result<std::uint32_t> read(Handle h, std::span<std::uint8_t> buffer);
Result<std::uint32_t> write(Handle h, std::span<const std::uint8_t> data);
// 42h: moves the position and returns it, counted from the start; a position below 0 is error 1.
Result<std::uint32_t> seek(Handle h, std::int32_t offset, int origin);
// 5Ch: lock or unlock `length` bytes at `offset` for this handle; 33 at once when another handle holds them.
Status lock(Handle h, std::uint32_t offset, std::uint32_t length = 1);
Status unlock(Handle h, std::uint32_t offset, std::uint32_t length = 1);
// 5700h/5701h: packed DOS date (high word) and time (low word) of an open file.
Result<std::uint32_t> get_file_time(Handle h);
Status set_file_time(Handle h, std::uint32_t packed);
// The size of an open file, without moving its position.
Result<std::uint32_t> file_size(Handle h);

Status make_directory(std::string_view path);  // 39h: 3 when the parent is missing, 5 when it exists
Status remove_directory(std::string_view path);  // 3Ah
Status remove(std::string_view path);  // 41h: 5 while anyone holds the file open
Status rename(std::string_view from, std::string_view to);  // 56h: 5 while held or when `to` exists

// 4Eh/4Fh: find first and next with 8.3 wildcards ("*." is no extension, "*.*" everything).
struct FindData {
  std::uint8_t attribute = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t size = 0;
  std::string name;  // the DOS name as stored, upper case 8.3
  // search state
  std::string directory_host;
  std::string pattern;
  std::uint16_t attributes_wanted = 0;
  std::size_t next_index = 0;
};
Status find_first(std::string_view pattern, std::uint16_t attributes, FindData& out);  // 2, 3 or 18
Status find_next(FindData& data);  // 18 when there are no more

// The host path that a DOS path names (for tools and tests); error 2/3 when it does not resolve.
Result<std::string> host_path(std::string_view path);
// Checked once at start: an absolute host directory without backslashes or wildcards, on which region locks
// work. Throws LockingUnavailable when the file system cannot lock.
Status validate_data_directory(std::string_view directory);

// Fault injection for crash and error tests: counts from the moment it is set.
struct Faults {
  int fail_write_at = 0;   // the k-th write from now fails (error 29), 0 = never
  int short_write_at = 0;  // the k-th write from now writes half its bytes, then fails
  bool refuse_locks = false;  // every lock call answers 33
};
void set_faults(const Faults& faults);
void clear_faults();

}  // namespace mrv::dosfs

// dosfs: the DOS file services (int 21h) on Linux, shared by every program of the system.
//
// Paths: the text up to the first backslash is a host directory, used as it stands (the data directory);
// every component after it is a DOS name: looked up ignoring case, created in upper case and cut to 8.3;
// ".", "..", "/", wildcards and empty components are refused with error 3 (a trailing backslash may end a
// directory path). A path without any backslash is a host path as it stands. Host entries whose names are
// no valid 8.3 name do not exist for DOS. Files are created 0660, directories 2770, whatever the umask.
// Symbolic links below the host directory are never followed (every member of the office group may write the
// data directory, so a link there could make another's client write into his own files): a path through one
// is refused with 5, and searches do not show them.
//
// Sharing: every handle is its own open file description. Share modes are locks on marker bytes far beyond
// the data, decided under a short gate lock (where it costs fewer calls, in one write lock over the gate and
// the markers that could refuse the mode; a writer that denies writing keeps its own markers from it as they
// are), region locks are OFD write locks, so the same rules hold between two handles of one process as
// between two processes, on a local disk and over NFS. A file held by a program of an earlier build, which
// placed its markers otherwise, is refused with EarlierBuildInUse (a LockingUnavailable) rather than shared.
// Underneath, every handle is open read-write (Linux grants write locks only then), so a file this account
// may not write is refused with 5 even for reading; the data directory is the office group's to write.
//
// On a network mount (remote_files.h) reads that others' writes may have overtaken go to the server, sizes are
// the server's, and what a handle wrote reaches the server before its unlock and its close.
//
// Handles are process-wide, from 5 up (the lowest free one, as DOS gives them; 4 when all 512 are taken).
// Threads may call at once on different handles and paths: the handle table and the fault counters are
// guarded, and no call holds that guard while it waits on the system, so one slow or busy file holds up no
// other. Two threads share a file by the same rules as two processes. A handle is used by one thread at a
// time. Descriptors are close-on-exec; a forked child opens its own handles, since inherited descriptors
// share their description, and so their locks, with the parent.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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
  kInvalidAccess = 12,  // an open-mode byte with an access or sharing code DOS does not know
  kSeekError = 25,
  kNoMoreFiles = 18,
  kWriteFault = 29,  // a short write (disk full): a failure, never a short count
  kReadFault = 30,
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
  kNoInherit = 0x80,  // accepted; every descriptor is close-on-exec anyway
};

// File attributes. Searches report kAttrDirectory or kAttrNormal; creates accept an attribute and keep none
// (the system always passes kAttrNormal).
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
// Any call that takes a lock (opens, creates, delete, rename, lock, unlock) may throw it.
struct LockingUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A program of an earlier build holds the file (or is deciding on it), and shares files by other marker
// bytes: the two must not work on one data directory at once. Any call that takes a lock may throw it.
struct EarlierBuildInUse : LockingUnavailable {
  using LockingUnavailable::LockingUnavailable;
};

// A data directory on a network mount whose client keeps what other machines change where no call gets past
// it; the text names the setting to change.
struct UntrustedMount : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum SeekOrigin : int { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

// DOS device names: LPT1, LPT2, LPT3 and PRN (= LPT1), in any directory and with any extension, name printer
// ports, never files. Open and create reach the host device the stand-in maps the port to (error 2 when none
// is, or when it cannot be opened); such a handle writes to the device (waiting a few seconds at most for
// room; what does not go is a write fault), reads nothing, moves and locks as a no-op, and its close ends a
// job spooled for a CUPS queue.
using PrinterPorts = std::function<std::string(int port)>;  // port 0 = LPT1; "" when unmapped
void set_printer_ports(PrinterPorts ports);
// The port a path names as a device, or -1.
int printer_device_port(std::string_view path);

// 3Dh: open an existing file with the DOS open-mode byte. A share conflict is error 5, a directory 5,
// a bad mode byte 12. Compatibility mode counts as exclusive.
Result<Handle> open(std::string_view path, std::uint8_t mode);
// 3Ch: create or empty a file, opened read-write compatibility. Refused with 5 while anyone holds it open.
Result<Handle> create(std::string_view path, std::uint16_t attribute = kAttrNormal);
// 5Bh: create a file that must not exist yet (80 when it does), opened like create.
Result<Handle> create_new(std::string_view path, std::uint16_t attribute = kAttrNormal);
// 5Ah: create a file with a name of its own choosing (8 upper-case letters and digits, no extension) in the
// directory, opened like create; on success the name is appended to `directory` (a backslash first when it
// has none), which then holds the full path of the new file.
Result<Handle> create_unique(std::string& directory, std::uint16_t attribute = kAttrNormal);
// "Create when missing": the file appears under its name with all of `contents` or not at all (written under
// a temporary name and linked into place). Error 80 when someone else's file is there already, whose
// contents are then left as they are. No handle stays open.
Status create_whole(std::string_view path, std::span<const std::uint8_t> contents);

// Every call on a handle answers 6 for a handle that is not open. Close answers 29 when the file system
// reports a late write error.
Status close(Handle h);
// The count read; 0 at the end of the file is a success. 5 on a handle opened for writing only.
Result<std::uint32_t> read(Handle h, std::span<std::uint8_t> buffer);
// Writes all of `data` or fails with 29 (the value then counts what did reach the file); 5 on a handle
// opened for reading only. A write of 0 bytes cuts the file at the current position, as DOS does.
Result<std::uint32_t> write(Handle h, std::span<const std::uint8_t> data);
// 42h: moves the position and returns it, counted from the start; a position below 0 or beyond 4 GiB - 1
// is error 1, and so is an unknown origin.
Result<std::uint32_t> seek(Handle h, std::int32_t offset, int origin);
// 5Ch: lock or unlock `length` bytes at `offset` for this handle, without waiting. As under DOS, a lock
// that overlaps a region locked by any handle (this one included) is 33, and an unlock must name exactly
// a region this handle locked, else 33. Closing the handle drops its locks; closing any other descriptor
// of the file does not. A length of 0 is error 1. On a network mount that holds writes back, what the handle
// wrote is sent to the server first; when the server refuses it the region is unlocked and the answer is 29.
Status lock(Handle h, std::uint32_t offset, std::uint32_t length = 1);
Status unlock(Handle h, std::uint32_t offset, std::uint32_t length = 1);
// 5700h/5701h: the modification time of an open file in local time, DOS date (high word: day bits 0-4,
// month 5-8, year - 1980 9-15) and time (low word: seconds / 2 bits 0-4, minute 5-10, hour 11-15);
// times before 1980 read as its first moment, times after 2107 as its last.
Result<std::uint32_t> get_file_time(Handle h);
Status set_file_time(Handle h, std::uint32_t packed);
// The size of an open file, without moving its position.
Result<std::uint32_t> file_size(Handle h);
// 68h: commits the file's data to the disk (a late write error is 29).
Status commit(Handle h);

Status make_directory(std::string_view path);  // 39h: 3 when the parent is missing, 5 when it exists
Status remove_directory(std::string_view path);  // 3Ah: 3 when it is missing, 5 when it is not empty
Status remove(std::string_view path);  // 41h: 5 while anyone holds the file open
// A file only its owner's account may read or write (a swap file of a program's memory), not the group's.
Status keep_private(std::string_view path);
// 56h: also across directories, and for directories; 5 while the file is held or when `to` exists.
Status rename(std::string_view from, std::string_view to);
// A rename of a file over the file `to` names (or to a new name), in one step, so that the name never stands
// empty. Under both files' share rules: 5 while anyone holds `from`, or holds `to` otherwise than through
// `holder`, the caller's own handle that holds `to` exclusively; that handle stays open, on the file replaced.
Status replace(std::string_view from, std::string_view to, Handle holder = 0);

// 4Eh/4Fh: find first and next with 8.3 wildcards in the final component ("*" and "?" in the name and the
// extension apart: "*." is no extension, "*.*" everything), in name order. Ordinary files always,
// directories only when kAttrDirectory is asked for, "." and ".." never. A file deleted during a search
// does not disturb it.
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
  std::size_t next_index = 0;  // entries returned so far
  std::string resume_after;    // the next entry's name comes after this one
};
// 3 when the directory is missing, 2 when nothing matches.
Status find_first(std::string_view pattern, std::uint16_t attributes, FindData& out);
Status find_next(FindData& data);  // 18 when there are no more

// The host path that a DOS path names (for tools and tests); error 2/3 when it does not resolve.
Result<std::string> host_path(std::string_view path);
// Checked once at start: an absolute host directory without backslashes or wildcards (else 3), on which
// two descriptions of a file exclude each other, as sharing needs (5 when no scratch file can be made
// there). Throws LockingUnavailable when the file system cannot lock, UntrustedMount when its mount cannot be
// trusted with data other machines change (see remote_files.h).
Status validate_data_directory(std::string_view directory);

// The longest a call waits for the gate of a file that another opener holds (a process stopped inside its
// file call holds it until it goes on or ends); past it the call fails with 5, as on a file held by another.
inline constexpr std::chrono::milliseconds kDefaultGateWait{3000};
void set_gate_wait(std::chrono::milliseconds wait);

// Fault injection for crash and error tests: counts from the moment it is set, over every write of the
// process (those of create_whole included), and for the stop over every call that changes a file or a
// directory (writes and cuts, creates, renames, removes, directories made or removed).
struct Faults {
  int fail_write_at = 0;   // the k-th write from now fails (error 29), 0 = never
  int short_write_at = 0;  // the k-th write from now writes half its bytes, then fails
  int stop_at = 0;         // the k-th changing call from now and every later one fail (writes with 29, the
                           // others with 5): a process stopped there
  int empty_write_at = 0;  // the k-th write from now writes nothing and reports no error (a full disk that
                           // DOS does not report)
  int failing_reads = 0;   // the next reads of the process fail (error 30), as on a server that drops them
  int failing_seeks = 0;   // the next seeks of the process fail (error 25)
  bool refuse_locks = false;  // every lock and unlock answers 33
  bool cannot_lock = false;   // every lock request fails as on a file system without locks (ENOLCK)
  // The next busy_count opens, creates and replaces onto this path (unique creates: of this directory) answer 5,
  // as when another holds it.
  std::string busy_path{};
  int busy_count = 0;
};
void set_faults(const Faults& faults);
void clear_faults();
// The writes made since the faults were last set or cleared (failed ones included).
int writes_counted();
// The changing calls made since then, stopped ones included (what stop_at counts).
int mutations_counted();

}  // namespace mrv::dosfs

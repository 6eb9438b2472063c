// DOS file sharing on open-file-description locks (internal to dosfs).
//
// Every handle is its own open file description, so its locks belong to it alone: two handles of one
// process exclude each other as two processes do, and closing one descriptor of a file leaves the locks of
// the others. Share modes are read locks on marker bytes far beyond any data ("has read", "has write",
// "denies read", "denies write"); an open tests the others' markers and takes its own while it holds a
// write lock on a gate byte, so two opens never decide at the same time. Region locks are write locks on
// the data bytes themselves. Every lock needs a descriptor open for reading and writing. A lock call that
// fails for any reason but a conflict (ENOLCK, EINVAL, EOPNOTSUPP, ...) throws LockingUnavailable.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace mrv::dosfs {

struct ShareMode {
  bool read = false;
  bool write = false;
  bool deny_read = false;
  bool deny_write = false;
};

// An open-mode byte: access in bits 0-2, sharing in bits 4-6 (compatibility counts as exclusive);
// nothing when either code is not one DOS knows (error 12).
std::optional<ShareMode> decode_open_mode(std::uint8_t mode);

// The injected fault of a file system that cannot lock (dosfs::Faults::cannot_lock).
bool locking_fault();

// What DOS create and the checks of delete and rename use.
inline constexpr ShareMode kExclusive{true, true, true, true};

// Holds the gate of a file for the few calls of a share decision. While another opener holds it, it waits, at
// most `wait`: a process stopped inside a file call must not hold every other client forever.
class Gate {
 public:
  Gate(int fd, std::chrono::milliseconds wait);
  ~Gate();
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// A mode that denies reading and writing conflicts with every other open, so its check and take are one lock:
// a write lock over the gate and every marker, granted only while no opener decides and nobody holds the
// file. The gate stays held (for the caller's checks) until release_gate; the markers until the close. False,
// holding nothing, when the gate or any marker is held.
bool take_gate_and_all_markers(int fd);
void release_gate(int fd);

// Where the gate byte lies (for tests that hold it from outside).
std::uint64_t gate_offset();

// Under the gate: whether another description's markers refuse `mode` (its access against their denials,
// its denials against their access).
bool share_conflict(int fd, const ShareMode& mode);
// Under the gate: takes the markers of `mode` for this description, held until it is closed.
void take_share_markers(int fd, const ShareMode& mode);

// Locks bytes for this description without waiting: false when another description holds one of them.
bool lock_region(int fd, std::uint64_t offset, std::uint64_t length);
void unlock_region(int fd, std::uint64_t offset, std::uint64_t length);

}  // namespace mrv::dosfs

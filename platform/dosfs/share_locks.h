// DOS file sharing on open-file-description locks (internal to dosfs).
//
// Every handle is its own open file description, so its locks belong to it alone: two handles of one
// process exclude each other as two processes do, and closing one descriptor of a file leaves the locks of
// the others. Share modes are locks on marker bytes far beyond any data ("denies read", "denies write",
// "reads as the only writer", "has write", "has read"). An open decides while it holds a gate byte, so two
// opens never decide at the same time: in one write lock over the gate and every marker that could refuse it
// (and, for a writer that denies writing, its own markers, which it keeps as they are locked: nobody it lets
// in takes them), or, when that lock is refused, behind the gate alone, testing the others' markers one run
// at a time. Markers that several holders share (a reader's, a deny-none writer's) are read locks. The bytes between the gate and the markers
// are those of the earlier layout: every decision covers them, so an open that meets a program of an earlier
// build holding the file throws EarlierBuildInUse rather than share the file by two schemes. Region locks are
// write locks on the data bytes themselves. Every lock needs a descriptor open for reading and writing. A lock
// call that fails for any reason but a conflict (ENOLCK, EINVAL, EOPNOTSUPP, ...) throws LockingUnavailable,
// or ServerGone when the network client lost the server.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/dosfs/dosfs.h"

namespace mrv::dosfs {

// A lock call the network client could not take to the server (the server, or this client's connection to
// it, is gone): no answer about the lock. dosfs answers the call as it answers a held file, so the caller's
// bounded retries end it with the file error.
struct ServerGone : LockingUnavailable {
  using LockingUnavailable::LockingUnavailable;
};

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

// The decision of an open in one lock (see above), its markers kept and everything else let go, the gate
// last. False, holding nothing, when that lock is refused: a holder that refuses the mode, another opener
// deciding, a compatible holder of a marker in the lock's range, or a program of an earlier build.
bool take_in_one_lock(int fd, const ShareMode& mode);
// Whether that way costs fewer calls than the gate's way (a refused lock costs one call more, as the gate's
// way follows).
bool one_lock_pays(const ShareMode& mode);

// Where the gate byte lies (for tests that hold it from outside).
std::uint64_t gate_offset();
// Where the earlier layout put its gate; its four markers ("has read", "has write", "denies read", "denies
// write") follow it (for tests that play a program of an earlier build).
std::uint64_t earlier_gate_offset();

// Under the gate: whether another description's markers refuse `mode` (its access against their denials,
// its denials against their access). Throws EarlierBuildInUse when it meets a program of an earlier build.
bool share_conflict(int fd, const ShareMode& mode);
// Under the gate: takes the markers of `mode` for this description, held until it is closed.
void take_share_markers(int fd, const ShareMode& mode);

// Locks bytes for this description without waiting: false when another description holds one of them.
bool lock_region(int fd, std::uint64_t offset, std::uint64_t length);
void unlock_region(int fd, std::uint64_t offset, std::uint64_t length);

}  // namespace mrv::dosfs

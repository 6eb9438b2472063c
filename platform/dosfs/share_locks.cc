// Share modes and region locks on OFD locks; see share_locks.h for the scheme.
#include "platform/dosfs/share_locks.h"

#include <fcntl.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <thread>
#include <string>

#include "platform/dosfs/dosfs.h"
#include "platform/dosfs/host_calls.h"

namespace mrv::dosfs {
namespace {

static_assert(sizeof(off_t) == 8, "the share markers lie far beyond 4 GiB");

// Far beyond the 128 MiB that a data file may reach and the 4 GiB a DOS position can name.
constexpr off_t kMarkerBase = off_t{1} << 40;
enum Marker : off_t { kGateByte = 0, kHasRead = 1, kHasWrite = 2, kDeniesRead = 3, kDeniesWrite = 4 };

// One lock request. False when another description holds a conflicting lock (for F_OFD_GETLK: when one
// would conflict). Any failure other than a conflict means this file system cannot lock.
bool request(int fd, int command, short type, off_t start, off_t length) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  if (locking_fault()) throw LockingUnavailable(std::string("file locking failed: ") + std::strerror(ENOLCK));
  count_host_call(HostCall::kLock);
  while (::fcntl(fd, command, &fl) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return false;
    // EBADFD: a FUSE client's descriptor whose server connection dropped (GlusterFS after its brick died).
    if (errno == ENOTCONN || errno == EIO || errno == ESTALE || errno == ETIMEDOUT || errno == ECONNABORTED ||
        errno == ENODEV || errno == EBADFD)
      throw ServerGone(std::string("the file server does not answer: ") + std::strerror(errno));
    throw LockingUnavailable(std::string("file locking failed: ") + std::strerror(errno));
  }
  return command != F_OFD_GETLK || fl.l_type == F_UNLCK;
}

// A set of markers as bits (bit n for marker n). The markers lie side by side, so each run of adjacent ones
// costs a single lock call rather than one per marker.
using MarkerSet = unsigned;
constexpr MarkerSet bit(Marker m) { return 1u << m; }

// Calls each(start, length) for every run of adjacent markers in the set.
template <typename Each>
bool any_run(MarkerSet set, Each each) {
  for (int m = kHasRead; m <= kDeniesWrite; ++m) {
    if (!(set & (1u << m))) continue;
    int end = m;
    while (end + 1 <= kDeniesWrite && (set & (1u << (end + 1)))) ++end;
    if (each(kMarkerBase + m, static_cast<off_t>(end - m + 1))) return true;
    m = end;
  }
  return false;
}

constexpr MarkerSet kAllMarkers = bit(kHasRead) | bit(kHasWrite) | bit(kDeniesRead) | bit(kDeniesWrite);

// The markers another description must not hold for `mode` to be granted, and those the mode holds.
MarkerSet refusing_markers(const ShareMode& mode) {
  return (mode.read ? bit(kDeniesRead) : 0) | (mode.write ? bit(kDeniesWrite) : 0) |
         (mode.deny_read ? bit(kHasRead) : 0) | (mode.deny_write ? bit(kHasWrite) : 0);
}
MarkerSet own_markers(const ShareMode& mode) {
  return (mode.read ? bit(kHasRead) : 0) | (mode.write ? bit(kHasWrite) : 0) |
         (mode.deny_read ? bit(kDeniesRead) : 0) | (mode.deny_write ? bit(kDeniesWrite) : 0);
}

int runs_in(MarkerSet set) {
  int runs = 0;
  any_run(set, [&runs](off_t, off_t) {
    ++runs;
    return false;
  });
  return runs;
}

}  // namespace

std::optional<ShareMode> decode_open_mode(std::uint8_t mode) {
  ShareMode share;
  switch (mode & 0x07) {
    case kRead: share.read = true; break;
    case kWrite: share.write = true; break;
    case kReadWrite: share.read = share.write = true; break;
    default: return std::nullopt;
  }
  switch (mode & 0x70) {
    case kShareCompat:
    case kDenyAll: share.deny_read = share.deny_write = true; break;
    case kDenyWrite: share.deny_write = true; break;
    case kDenyRead: share.deny_read = true; break;
    case kDenyNone: break;
    default: return std::nullopt;
  }
  return share;
}

Gate::Gate(int fd, std::chrono::milliseconds wait) : fd_(fd) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::microseconds(200);
  while (!(held_ = request(fd_, F_OFD_SETLK, F_WRLCK, kMarkerBase + kGateByte, 1))) {
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
  }
}

bool take_gate_and_all_markers(int fd) {
  return request(fd, F_OFD_SETLK, F_WRLCK, kMarkerBase + kGateByte, kDeniesWrite - kGateByte + 1);
}

void release_gate(int fd) { request(fd, F_OFD_SETLK, F_UNLCK, kMarkerBase + kGateByte, 1); }

std::uint64_t gate_offset() { return static_cast<std::uint64_t>(kMarkerBase + kGateByte); }

Gate::~Gate() {
  if (!held_) return;
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarkerBase + kGateByte;
  fl.l_len = 1;
  count_host_call(HostCall::kLock);
  ::fcntl(fd_, F_OFD_SETLK, &fl);  // cannot fail once the lock was granted; closing would drop it anyway
}

bool one_lock_pays(const ShareMode& mode) {
  // Behind the gate: the gate taken and let go, a check per run of refusing markers, a take per run of own.
  const int gated = 2 + runs_in(refusing_markers(mode)) + runs_in(own_markers(mode));
  // In one lock: that lock and the gate let go, and unless the mode keeps every marker, one read lock over
  // its own and a release per run of the others.
  const MarkerSet own = own_markers(mode);
  const int one = 2 + (own == kAllMarkers ? 0 : 1 + runs_in(kAllMarkers & ~own));
  return one < gated;
}

void keep_own_markers(int fd, const ShareMode& mode) {
  const MarkerSet own = own_markers(mode);
  if (own == kAllMarkers) return;  // a mode that denies everything keeps them as the lock took them
  int low = kHasRead, high = kDeniesWrite;
  while (!(own & (1u << low))) ++low;
  while (!(own & (1u << high))) --high;
  // This description holds them all, so neither call can meet a conflict.
  if (!request(fd, F_OFD_SETLK, F_RDLCK, kMarkerBase + low, high - low + 1))
    throw LockingUnavailable("a share marker could not be taken");
  any_run(kAllMarkers & ~own, [fd](off_t start, off_t length) {
    request(fd, F_OFD_SETLK, F_UNLCK, start, length);
    return false;
  });
}

bool share_conflict(int fd, const ShareMode& mode) {
  return any_run(refusing_markers(mode), [fd](off_t start, off_t length) {
    return !request(fd, F_OFD_GETLK, F_WRLCK, start, length);
  });
}

void take_share_markers(int fd, const ShareMode& mode) {
  any_run(own_markers(mode), [fd](off_t start, off_t length) {
    // Markers are only ever read-locked (the gate is another byte), so this cannot meet a conflict.
    if (!request(fd, F_OFD_SETLK, F_RDLCK, start, length)) {
      throw LockingUnavailable("a share marker could not be taken");
    }
    return false;
  });
}

bool lock_region(int fd, std::uint64_t offset, std::uint64_t length) {
  return request(fd, F_OFD_SETLK, F_WRLCK, static_cast<off_t>(offset), static_cast<off_t>(length));
}

void unlock_region(int fd, std::uint64_t offset, std::uint64_t length) {
  request(fd, F_OFD_SETLK, F_UNLCK, static_cast<off_t>(offset), static_cast<off_t>(length));
}

}  // namespace mrv::dosfs

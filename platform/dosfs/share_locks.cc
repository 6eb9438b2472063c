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

// Far beyond the 128 MiB that a data file may reach and the 4 GiB a DOS position can name. The byte just
// below 2^40 is the gate; from 2^40 lie the five bytes of the earlier layout (its gate, then "has read",
// "has write", "denies read", "denies write"), which this build locks only inside a decision and under an
// exclusive hold; then the markers, in an order that keeps those of the common modes side by side: a
// deny-write writer's own three after its one refusing marker, a reader's and a writer's own two together,
// and what they refuse together.
constexpr off_t kLayoutBase = (off_t{1} << 40) - 1;
enum Marker : off_t {
  kGateByte = 0,
  kEarlierGate = 1,
  kEarlierLast = 5,
  kDeniesRead = 6,
  kDeniesWrite = 7,
  kSoleReads = 8,  // a mode that writes and denies writing reads: no other holder shares it
  kHasWrite = 9,
  kHasRead = 10,
};
constexpr int kLastMarker = kHasRead;

// One lock request. False when another description holds a conflicting lock (for F_OFD_GETLK: when one
// would conflict; the lock it meets then goes to `met`). Any failure other than a conflict means this file
// system cannot lock.
bool request(int fd, int command, short type, off_t start, off_t length, struct flock* met = nullptr) {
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
  if (met) *met = fl;
  return command != F_OFD_GETLK || fl.l_type == F_UNLCK;
}

// A set of bytes of the layout as bits (bit n for byte n). Each run of adjacent ones costs a single lock call
// rather than one per byte.
using MarkerSet = unsigned;
constexpr MarkerSet bit(Marker m) { return 1u << m; }
constexpr MarkerSet up_to(int last) { return (2u << last) - 1; }  // bytes 0 to last

// Calls each(start, length) for every run of adjacent bytes in the set, stopping at the first true.
template <typename Each>
bool any_run(MarkerSet set, Each each) {
  for (int m = 0; m <= kLastMarker; ++m) {
    if (!(set & (1u << m))) continue;
    int end = m;
    while (end + 1 <= kLastMarker && (set & (1u << (end + 1)))) ++end;
    if (each(kLayoutBase + m, static_cast<off_t>(end - m + 1))) return true;
    m = end;
  }
  return false;
}

int runs_in(MarkerSet set) {
  int runs = 0;
  any_run(set, [&runs](off_t, off_t) {
    ++runs;
    return false;
  });
  return runs;
}

int highest(MarkerSet set) {
  int top = 0;
  for (int m = 0; m <= kLastMarker; ++m)
    if (set & (1u << m)) top = m;
  return top;
}

constexpr MarkerSet kEarlierBytes = up_to(kEarlierLast) & ~up_to(kGateByte);
constexpr MarkerSet kAllMarkers = up_to(kLastMarker) & ~up_to(kEarlierLast);

bool denies_all(const ShareMode& mode) { return mode.deny_read && mode.deny_write; }

// A writer that denies writing: nobody it lets in shares a marker with it, so it keeps its own markers as the
// decision locked them (write locks), with no call to turn them into read locks.
bool sole_writer(const ShareMode& mode) { return mode.write && mode.deny_write; }

// The markers another description must not hold for `mode` to be granted, and those the mode holds.
MarkerSet refusing_markers(const ShareMode& mode) {
  return (mode.read ? bit(kDeniesRead) : 0) | (mode.write ? bit(kDeniesWrite) : 0) |
         (mode.deny_read ? bit(kHasRead) | bit(kSoleReads) : 0) | (mode.deny_write ? bit(kHasWrite) : 0);
}
MarkerSet own_markers(const ShareMode& mode) {
  return (mode.read ? (sole_writer(mode) ? bit(kSoleReads) : bit(kHasRead)) : 0) | (mode.write ? bit(kHasWrite) : 0) |
         (mode.deny_read ? bit(kDeniesRead) : 0) | (mode.deny_write ? bit(kDeniesWrite) : 0);
}

// The one lock of a decision: from the gate through the earlier layout's bytes to the last marker that could
// refuse the mode (or, for a writer that denies writing, that it keeps).
MarkerSet decision_range(const ShareMode& mode) {
  MarkerSet reach = refusing_markers(mode);
  if (sole_writer(mode)) reach |= own_markers(mode);
  return up_to(highest(reach));
}

// What a decision in one lock keeps locked as it took it. A mode that denies everything keeps all but the
// gate: it refuses everyone who would look at the markers, and a program of an earlier build meets the
// earlier bytes.
MarkerSet kept_after_one_lock(const ShareMode& mode) {
  if (denies_all(mode)) return decision_range(mode) & ~bit(kGateByte);
  return sole_writer(mode) ? own_markers(mode) : 0;
}

// Whether the lock a check met is a program of an earlier build's: one that lies within the earlier bytes
// (this build's locks there always reach on into the markers).
bool earlier_build_lock(const struct flock& met) {
  return met.l_len != 0 && met.l_start >= kLayoutBase + kEarlierGate &&
         met.l_start + met.l_len <= kLayoutBase + kEarlierLast + 1;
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
  while (!(held_ = request(fd_, F_OFD_SETLK, F_WRLCK, kLayoutBase + kGateByte, 1))) {
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
  }
}

Gate::~Gate() {
  if (!held_) return;
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLayoutBase + kGateByte;
  fl.l_len = 1;
  count_host_call(HostCall::kLock);
  ::fcntl(fd_, F_OFD_SETLK, &fl);  // cannot fail once the lock was granted; closing would drop it anyway
}

std::uint64_t gate_offset() { return static_cast<std::uint64_t>(kLayoutBase + kGateByte); }
std::uint64_t earlier_gate_offset() { return static_cast<std::uint64_t>(kLayoutBase + kEarlierGate); }

bool take_in_one_lock(int fd, const ShareMode& mode) {
  const MarkerSet range = decision_range(mode);
  if (!request(fd, F_OFD_SETLK, F_WRLCK, kLayoutBase, highest(range) + 1)) return false;
  // This description holds the whole range, so none of these calls can meet a conflict.
  const MarkerSet kept = kept_after_one_lock(mode);
  const MarkerSet shared = own_markers(mode) & ~kept;
  any_run(shared, [fd](off_t start, off_t length) {
    if (!request(fd, F_OFD_SETLK, F_RDLCK, start, length)) throw LockingUnavailable("a share marker could not be taken");
    return false;
  });
  // The run from the gate goes last, so no other opener sees the markers half done.
  const MarkerSet let_go = range & ~kept & ~shared;
  MarkerSet gate_run = 0;
  for (int m = kGateByte; let_go & (1u << m); ++m) gate_run |= 1u << m;
  for (MarkerSet part : {let_go & ~gate_run, gate_run}) {
    any_run(part, [fd](off_t start, off_t length) {
      request(fd, F_OFD_SETLK, F_UNLCK, start, length);
      return false;
    });
  }
  return true;
}

bool one_lock_pays(const ShareMode& mode) {
  // Behind the gate: the gate taken and let go, a check per run of refusing markers (the earlier bytes with
  // them), a take per run of own.
  const int gated = 2 + runs_in(refusing_markers(mode) | kEarlierBytes) + runs_in(own_markers(mode));
  const MarkerSet range = decision_range(mode), kept = kept_after_one_lock(mode);
  const MarkerSet shared = own_markers(mode) & ~kept;
  const int one = 1 + runs_in(shared) + runs_in(range & ~kept & ~shared);
  return one < gated;
}

bool share_conflict(int fd, const ShareMode& mode) {
  return any_run(refusing_markers(mode) | kEarlierBytes, [fd](off_t start, off_t length) {
    struct flock met;
    if (request(fd, F_OFD_GETLK, F_WRLCK, start, length, &met)) return false;
    if (earlier_build_lock(met))
      throw EarlierBuildInUse(
          "a program of an earlier build of Marovane has this data directory's files open, and it shares them "
          "by other locks: end every program of that build before starting this one");
    return true;
  });
}

void take_share_markers(int fd, const ShareMode& mode) {
  any_run(own_markers(mode), [fd](off_t start, off_t length) {
    // Under the gate, with no refusing marker held, nobody holds one of these: whoever keeps a marker as a
    // write lock refuses every mode that takes it.
    if (!request(fd, F_OFD_SETLK, F_RDLCK, start, length)) throw LockingUnavailable("a share marker could not be taken");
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

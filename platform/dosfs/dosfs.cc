// dosfs: the handle table and the DOS file services on top of the name rules (dos_names) and the sharing
// scheme (share_locks). The handle table takes no lock: each slot's state is an atomic that an open takes
// and publishes and a close frees, and the rest of a slot belongs to the thread that uses the handle. One
// mutex guards the injected faults, taken only while a fault is set and never across a system call, so a
// call that waits (a busy gate, a slow server, an fsync) holds up no other handle. Every descriptor is
// close-on-exec.
#include "platform/dosfs/dosfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/host_calls.h"
#include "platform/dosfs/remote_files.h"
#include "platform/dosfs/share_locks.h"
#include "platform/printer/printer_device.h"

namespace mrv::dosfs {
namespace {

constexpr int kFirstHandle = 5;  // 0 to 4 are the standard devices under DOS
constexpr std::size_t kHandleCount = 512;
// How often an open starts again from the name when a rename or delete got to the file first.
constexpr int kResolveAttempts = 8;
constexpr int kUniqueNameAttempts = 1000;
constexpr mode_t kFileMode = 0660;       // every account of the office group shares the data
constexpr mode_t kDirectoryMode = 02770;
constexpr std::uint64_t kLargestPosition = 0xFFFFFFFF;

struct Region {
  std::uint32_t offset;
  std::uint32_t length;
};

// A read kept on a handle that denies writing to others (see OpenFile::kept).
struct KeptRead {
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> bytes;
};
constexpr std::size_t kKeptReads = 2;
constexpr std::size_t kLargestKeptRead = 4096;

// A cache line each, so that threads working on different handles do not slow each other down.
struct alignas(64) OpenFile {
  int fd = -1;
  bool can_read = false;
  bool can_write = false;
  // The DOS file position, kept here: reads and writes are positioned (pread/pwrite), so a seek costs no
  // system call. Every handle is its own description, so nobody else moves it.
  std::uint64_t position = 0;
  // While the handle denies writing to others only it can change the file's size, so the size is kept here
  // once known (no fstat per seek from the end); -1 when unknown.
  bool denies_write = false;
  std::int64_t size = -1;
  std::vector<Region> regions;  // locked through this handle
  // While the handle denies writing to others only it changes the file's bytes, so its last small reads are
  // kept and a read that lies inside one is answered from it (a writer that reads again what a check before it
  // read through the same handle); a write through the handle drops what it overlaps.
  std::vector<KeptRead> kept;
  bool exclusive = false;  // opened denying everything to others
  // On a network mount: what others may change behind this client's caches, and whether this handle wrote
  // what the client may still hold back (sent to the server before an unlock or the close).
  MountTraits mount;
  bool unflushed = false;
  // A printer port's device (fd is then /dev/null, so the calls on the descriptor do nothing).
  std::unique_ptr<printer::PrinterDevice> device;
};

const KeptRead* kept_read_holding(const OpenFile& file, std::uint64_t offset, std::size_t length) {
  for (const KeptRead& k : file.kept)
    if (k.offset <= offset && offset + length <= k.offset + k.bytes.size()) return &k;
  return nullptr;
}

void keep_read(OpenFile& file, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!file.denies_write || bytes.empty() || bytes.size() > kLargestKeptRead) return;
  if (file.kept.size() == kKeptReads) file.kept.erase(file.kept.begin());
  file.kept.push_back({offset, {bytes.begin(), bytes.end()}});
}

void drop_kept_reads(OpenFile& file, std::uint64_t offset, std::uint64_t length) {
  std::erase_if(file.kept, [&](const KeptRead& k) { return offset < k.offset + k.bytes.size() && k.offset < offset + length; });
}

// The size of the open file: the kept one, else from fstat (kept when the handle denies writing); -1 on error.
std::int64_t size_of(OpenFile& file) {
  if (file.size >= 0) return file.size;
  const std::int64_t size = server_size(file.fd, file.mount);
  if (file.denies_write) file.size = size;
  return size;
}

// Before a read of bytes another client may have changed: this client's copy of them goes, and the size, which
// bounds what the read returns, is fetched again when the read reaches past the one it knows.
void read_from_server(OpenFile& file, std::uint64_t length) {
  if (!file.mount.remote || file.denies_write) return;
  struct stat st;
  count_host_call(HostCall::kStat);
  if (stat_open_file(file.fd, st) != 0 || file.position + length > static_cast<std::uint64_t>(st.st_size))
    server_size(file.fd, file.mount);
  forget_cached_bytes(file.fd, file.mount, file.position, length);
}

// What this handle wrote reaches the server before others may look at it; false when the server refused it.
bool send_held_writes(OpenFile& file) {
  if (!std::exchange(file.unflushed, false)) return true;
  return ::fdatasync(file.fd) == 0 || errno == EINVAL;
}

// A slot's state: its descriptor while open, else one of these.
constexpr int kFreeSlot = -1;
constexpr int kReservedSlot = -2;  // an open is under way: no other open gets its number, no call can use it

// A slot's state on a cache line of its own: every call on a handle reads it, every open and close of
// another handle changes its own.
struct alignas(64) SlotState : std::atomic<int> {};

struct State {
  std::mutex mutex;  // over the faults and the gate wait
  std::array<OpenFile, kHandleCount> files;
  // Each slot's state, published once its OpenFile is filled in (release) and read by every call (acquire).
  std::array<SlotState, kHandleCount> slots;
  Faults faults;
  // Read by every call: kept apart from the write counter, which every write changes.
  alignas(64) std::atomic<bool> faults_set{false};  // any fault is set, so the calls must look at them
  std::atomic<bool> cannot_lock{false};             // faults.cannot_lock, read by every lock request
  alignas(64) std::atomic<int> writes{0};           // since the faults were set
  std::atomic<int> mutations{0};                    // writes, creates, renames, removes, directories: likewise
  std::chrono::milliseconds gate_wait{kDefaultGateWait};

  State() {
    for (auto& slot : slots) slot.store(kFreeSlot, std::memory_order_relaxed);
  }
};

State& state() {
  static State s;
  return s;
}

std::unique_lock<std::mutex> hold() { return std::unique_lock(state().mutex); }

// Counts one call that changes the file system (a write, a create, a rename, a remove, a directory made or
// removed); true once the injected stop has come: this call and every later one fail, as in a process
// stopped there.
bool stopped_by_fault() {
  State& s = state();
  const int call = s.mutations.fetch_add(1, std::memory_order_relaxed) + 1;
  if (!s.faults_set.load(std::memory_order_acquire)) return false;
  auto lock = hold();
  return s.faults.stop_at != 0 && call >= s.faults.stop_at;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      count_host_call(HostCall::kClose);
      ::close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// A temporary file that goes when this does (after the descriptors declared later are closed).
struct TemporaryName {
  std::string path;
  ~TemporaryName() {
    if (!path.empty()) ::unlink(path.c_str());
  }
};

DosError dos_error(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return kPathNotFound;
    case ELOOP: return kAccessDenied;  // a symbolic link, which is never followed
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EEXIST: return kFileExists;
    default: return kAccessDenied;
  }
}

// Opens without following a symbolic link anywhere on the way. The host directory in front is checked too, so
// a data directory reached through a link fails here and is opened the slower way, by name, which looks at each
// component; so is every file where the system has no openat2.
int open_without_links(const std::string& host, int flags) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_NOFOLLOW);
  how.resolve = RESOLVE_NO_SYMLINKS;
  return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, host.c_str(), &how, sizeof how));
}

// Names nobody guesses: for unique files and for temporary names.
std::string random_name(std::size_t length) {
  static constexpr char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::array<std::uint8_t, 16> bytes;
  length = std::min(length, bytes.size());
  if (::getrandom(bytes.data(), length, 0) != static_cast<ssize_t>(length)) {
    throw std::system_error(errno, std::generic_category(), "getrandom");
  }
  std::string name;
  for (std::size_t i = 0; i < length; ++i) name += kChars[bytes[i] % (sizeof kChars - 1)];
  return name;
}

// A name without an 8.3 form, so no DOS lookup or search ever sees the file.
std::string temporary_name_in(const std::string& directory) { return directory + "/.mrv" + random_name(8); }

// Temporary names that no process has touched for this long were left by one that was killed.
constexpr std::time_t kStaleTemporary = 10 * 60;

// Removes them from the directory (never a link, never a directory).
void remove_stale_temporaries(const std::string& directory) {
  DIR* d = ::opendir(directory.c_str());
  if (!d) return;
  const std::time_t now = std::time(nullptr);
  while (dirent* e = ::readdir(d)) {
    if (std::string_view(e->d_name).substr(0, 4) != ".mrv") continue;
    const std::string host = directory + "/" + e->d_name;
    struct stat st;
    if (::lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kStaleTemporary)
      ::unlink(host.c_str());
  }
  ::closedir(d);
}

// Local time in the DOS packing: date in the high word, time in the low word; clamped to 1980-2107.
std::uint32_t pack_time(std::time_t t) {
  std::tm tm{};
  ::localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) return (1u << 21) | (1u << 16);
  if (year > 2107) return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  return static_cast<std::uint32_t>(year - 1980) << 25 | static_cast<std::uint32_t>(tm.tm_mon + 1) << 21 |
         static_cast<std::uint32_t>(tm.tm_mday) << 16 | static_cast<std::uint32_t>(tm.tm_hour) << 11 |
         static_cast<std::uint32_t>(tm.tm_min) << 5 | static_cast<std::uint32_t>(tm.tm_sec / 2);
}

std::time_t unpack_time(std::uint32_t packed) {
  std::tm tm{};
  tm.tm_year = static_cast<int>(packed >> 25) + 80;
  tm.tm_mon = static_cast<int>((packed >> 21) & 15) - 1;
  tm.tm_mday = static_cast<int>((packed >> 16) & 31);
  tm.tm_hour = static_cast<int>((packed >> 11) & 31);
  tm.tm_min = static_cast<int>((packed >> 5) & 63);
  tm.tm_sec = static_cast<int>(packed & 31) * 2;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::size_t slot_of(Handle h) { return static_cast<std::size_t>(h - kFirstHandle); }
bool in_table(Handle h) { return h >= kFirstHandle && h < kFirstHandle + static_cast<int>(kHandleCount); }

// The open file of a handle; the rest of the slot is then the calling thread's to use.
OpenFile* find_file(Handle h) {
  if (!in_table(h)) return nullptr;
  State& s = state();
  return s.slots[slot_of(h)].load(std::memory_order_acquire) >= 0 ? &s.files[slot_of(h)] : nullptr;
}

// The lowest free handle, as DOS gives it, taken for an open under way; 0 when all are taken. Taking a slot
// (acquire) follows the close that freed it (release), so its OpenFile is the taker's from then on.
Handle reserve_handle() {
  auto& slots = state().slots;
  for (std::size_t i = 0; i < kHandleCount; ++i) {
    // Looked at before the exchange, which would take the slot's cache line from the threads using it.
    if (slots[i].load(std::memory_order_relaxed) != kFreeSlot) continue;
    int free = kFreeSlot;
    if (slots[i].compare_exchange_strong(free, kReservedSlot, std::memory_order_acquire))
      return static_cast<Handle>(kFirstHandle + static_cast<int>(i));
  }
  return 0;
}

void give_back_handle(Handle h) { state().slots[slot_of(h)].store(kFreeSlot, std::memory_order_release); }

void fill_handle(Handle h, OpenFile file) {
  State& s = state();
  const int fd = file.fd;
  s.files[slot_of(h)] = std::move(file);
  s.slots[slot_of(h)].store(fd, std::memory_order_release);
}

std::chrono::milliseconds gate_wait() {
  auto lock = hold();
  return state().gate_wait;
}

enum class Want { kExisting, kExistingOrNew, kNew };
enum class Named { kThisFile, kOtherFile, kNoFile };

// When an open looked its name up: the coarse wall clock, which stamps change times, and how far it stood
// from the monotonic clock, a distance that moves only when someone sets the clock.
struct LookedUp {
  std::int64_t wall = 0;
  std::int64_t wall_less_steady = 0;
};

std::int64_t nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

std::int64_t wall_less_steady() {
  timespec wall, steady;
  ::clock_gettime(CLOCK_REALTIME, &wall);
  ::clock_gettime(CLOCK_MONOTONIC, &steady);
  return nanoseconds(wall) - nanoseconds(steady);
}

LookedUp now_looked_up() {
  timespec coarse;
  ::clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
  return {nanoseconds(coarse), wall_less_steady()};
}

// Whether nobody renamed or deleted the open file since its name was looked up: on a file system whose moves
// stamp the change time, a file still linked whose change time is older than the lookup (a second older where
// the file system keeps whole seconds) kept its name, unless the clock was set back meanwhile.
bool kept_its_name(const struct stat& st, const MountTraits& mount, const LookedUp& since) {
  if (!mount.stamps_moves || st.st_nlink == 0) return false;
  constexpr std::int64_t kWholeSecond = 1'000'000'000;
  const std::int64_t margin = st.st_ctim.tv_nsec == 0 ? 2 * kWholeSecond : 0;
  if (nanoseconds(st.st_ctim) + margin >= since.wall) return false;
  const std::int64_t drift = wall_less_steady() - since.wall_less_steady;
  return drift > -1'000'000 && drift < 1'000'000;
}

// Whether `host` still names the regular file open on `fd` (looked up at `since`, when known); its size (the
// server's) goes to `size`, its mount's traits to `mount`.
Named names_file(int fd, const std::string& host, std::int64_t& size, MountTraits& mount,
                 const LookedUp* since = nullptr) {
  struct stat open_st, named_st;
  count_host_call(HostCall::kStat);
  if (stat_open_file(fd, open_st) != 0 || !S_ISREG(open_st.st_mode)) return Named::kNoFile;
  mount = mount_traits(fd, open_st.st_dev);
  size = mount.remote ? server_size(fd, mount) : open_st.st_size;
  if (since && kept_its_name(open_st, mount, *since)) return Named::kThisFile;
  count_host_call(HostCall::kStat);
  if (::lstat(host.c_str(), &named_st) != 0) return Named::kOtherFile;
  return open_st.st_dev == named_st.st_dev && open_st.st_ino == named_st.st_ino ? Named::kThisFile
                                                                                : Named::kOtherFile;
}

// What `use` is told about the file it decides on.
struct Decision {
  const Location& at;
  Descriptor& fd;
  bool markers_taken;  // the decision was made in one lock, which took the markers
  std::int64_t size;   // after the share check, so nobody who could write came between
  MountTraits mount;
};

// Opens the file that `path` names as a new description (read-write: the locks need it), creating it when
// `want` says so, and calls use(decision) while holding its gate. The stored (upper-case) name is opened
// directly; the name is looked up only when that fails. When the name no longer leads to the opened file once
// the decision is made (a rename or delete got there first), it starts again. `use` is called only when `mode`
// meets no conflicting holder. With `one_lock` the decision is made in one lock, which takes the markers and
// lets the gate go again; the gate alone is taken, and held across `use`, only when that lock is refused.
template <typename Use>
Status with_gated_file(std::string_view path, Want want, const ShareMode& mode, bool one_lock, Use use) {
  for (int attempt = 0; attempt < kResolveAttempts; ++attempt) {
    Location at;
    int raw = -1;
    const LookedUp looked_up = now_looked_up();
    if (want != Want::kNew) {
      if (auto stored = stored_location(path)) {
        count_host_open(stored->host);
        raw = open_without_links(stored->host, O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (raw >= 0) at = std::move(*stored);
      }
    }
    if (raw < 0) {
      auto found = locate(path);
      if (!found.ok()) return {found.error};
      at = std::move(found.value);
      if (at.directory_path) return {kPathNotFound};
      if (at.is_directory) return {kAccessDenied};
      if (at.exists && want == Want::kNew) return {kFileExists};
      if (!at.exists && want == Want::kExisting) return {kFileNotFound};
      int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | (at.exists ? 0 : O_CREAT | O_EXCL);
      count_host_open(at.host);
      raw = ::open(at.host.c_str(), flags, kFileMode);
      if (raw < 0) {
        if ((errno == ENOENT && at.exists) || (errno == EEXIST && want != Want::kNew)) continue;
        return {errno == ENOENT ? kPathNotFound : dos_error(errno)};
      }
      if (!at.exists) ::fchmod(raw, kFileMode);  // whatever the umask; a refusal leaves the umask's mode
    }
    Descriptor fd(raw);
    const bool taken = one_lock && take_in_one_lock(fd.get(), mode);
    std::optional<Gate> gate;
    if (!taken) {
      gate.emplace(fd.get(), gate_wait());
      if (!gate->held()) return {kAccessDenied};  // another opener stopped inside its call: as a held file
    }
    // Checked before the size is read: behind the gate alone a holder may still write until he closes.
    const bool refused = !taken && share_conflict(fd.get(), mode);
    std::int64_t size = -1;
    MountTraits mount;
    Named named = names_file(fd.get(), at.host, size, mount, &looked_up);
    if (named == Named::kNoFile) return {kAccessDenied};
    if (named == Named::kOtherFile) continue;
    if (refused) return {kAccessDenied};
    // On a refusal the descriptor's close drops every lock.
    return use(Decision{at, fd, taken, size, mount});
  }
  return {kAccessDenied};
}

Result<Handle> open_handle(std::string_view path, Want want, const ShareMode& mode, bool empty_it) {
  if ((want != Want::kExisting || empty_it) && stopped_by_fault()) return {0, kAccessDenied};
  const Handle handle = reserve_handle();
  if (handle == 0) return {0, kTooManyOpenFiles};
  bool filled = false;
  try {
    Status status = with_gated_file(path, want, mode, one_lock_pays(mode), [&](const Decision& d) -> Status {
      if (empty_it) count_host_call(HostCall::kWrite);
      if (empty_it && ::ftruncate(d.fd.get(), 0) != 0) return {kAccessDenied};
      if (!d.markers_taken) take_share_markers(d.fd.get(), mode);
      // While the handle denies writing nobody else changes the size it had after the check.
      const std::int64_t size = mode.deny_write ? (empty_it ? 0 : d.size) : -1;
      const bool exclusive = mode.deny_read && mode.deny_write;
      // What this client kept of the file from earlier opens may be old by now.
      forget_cached_bytes(d.fd.get(), d.mount, 0, 0);
      fill_handle(handle, OpenFile{d.fd.release(), mode.read, mode.write, 0, mode.deny_write, size, {}, {}, exclusive,
                                   d.mount, false});
      filled = true;
      return {};
    });
    if (!filled) give_back_handle(handle);
    return {filled ? handle : Handle{0}, status.error};
  } catch (const ServerGone&) {
    if (!filled) give_back_handle(handle);
    return {0, kAccessDenied};
  } catch (...) {
    if (!filled) give_back_handle(handle);
    throw;
  }
}

// Renames without replacing what is there; file systems without RENAME_NOREPLACE (NFS) check first.
Status move_entry(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return {kAccessDenied};
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
  }
  return {errno == EEXIST ? kAccessDenied : dos_error(errno)};
}

// What the injected faults make of the next write of the process (counted here, in the order the writes
// come).
enum class WriteFate { kWhole, kFails, kEmpty, kShort };
WriteFate next_write_fate() {
  State& s = state();
  const bool stopped = stopped_by_fault();
  if (!s.faults_set.load(std::memory_order_acquire)) {
    s.writes.fetch_add(1, std::memory_order_relaxed);
    return stopped ? WriteFate::kFails : WriteFate::kWhole;
  }
  auto lock = hold();
  const int write = s.writes.fetch_add(1, std::memory_order_relaxed) + 1;
  if (stopped || write == s.faults.fail_write_at) return WriteFate::kFails;
  if (write == s.faults.empty_write_at) return WriteFate::kEmpty;
  return write == s.faults.short_write_at ? WriteFate::kShort : WriteFate::kWhole;
}

// Writes at `offset` (pwrite), or at the descriptor's own position when there is none (a new file).
Result<std::uint32_t> write_all(int fd, std::span<const std::uint8_t> data,
                                std::optional<std::uint64_t> offset = std::nullopt) {
  const WriteFate fate = next_write_fate();
  if (fate == WriteFate::kFails) return {0, kWriteFault};
  if (fate == WriteFate::kEmpty) return {0, kNoError};
  bool cut_short = fate == WriteFate::kShort;
  std::size_t wanted = cut_short ? data.size() / 2 : data.size();
  std::size_t done = 0;
  while (done < wanted) {
    count_host_call(HostCall::kWrite);
    ssize_t n = offset ? ::pwrite(fd, data.data() + done, wanted - done, static_cast<off_t>(*offset + done))
                       : ::write(fd, data.data() + done, wanted - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  std::uint16_t error = cut_short || done < data.size() ? kWriteFault : kNoError;
  return {static_cast<std::uint32_t>(done), error};
}

// The next entry of a search after the one last returned, in name order.
Status next_match(FindData& data) {
  for (;;) {
    count_host_call(HostCall::kDirectory);
    DIR* d = ::opendir(data.directory_host.c_str());
    if (!d) return {kNoMoreFiles};
    std::optional<std::string> best;
    std::string best_entry;  // of two host entries with one DOS name, the smaller, as lookup takes
    while (dirent* e = ::readdir(d)) {
      std::string_view entry = e->d_name;
      auto name = stored_dos_name(entry);
      if (!name || *name <= data.resume_after) continue;
      if (best && (*name > *best || (*name == *best && entry > best_entry))) continue;
      if (!matches_pattern(data.pattern, *name)) continue;
      bool directory = e->d_type == DT_DIR;
      if (e->d_type == DT_UNKNOWN) {
        struct stat st;
        std::string host = data.directory_host + "/" + e->d_name;
        if (::lstat(host.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) continue;
        directory = S_ISDIR(st.st_mode);
      } else if (e->d_type != DT_REG && !directory) {
        continue;  // links among them: DOS never sees them
      }
      if (directory && !(data.attributes_wanted & kAttrDirectory)) continue;
      best = std::move(name);
      best_entry = entry;
    }
    ::closedir(d);
    if (!best) return {kNoMoreFiles};
    data.resume_after = *best;
    struct stat st;
    if (::lstat((data.directory_host + "/" + best_entry).c_str(), &st) != 0 ||
        !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
      continue;  // gone meanwhile, or made a link
    std::uint32_t packed = pack_time(st.st_mtime);
    bool directory = S_ISDIR(st.st_mode);
    data.attribute = directory ? kAttrDirectory : kAttrNormal;
    data.time = static_cast<std::uint16_t>(packed & 0xFFFF);
    data.date = static_cast<std::uint16_t>(packed >> 16);
    data.size = directory ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(st.st_size, kLargestPosition));
    data.name = *best;
    ++data.next_index;
    return {};
  }
}

}  // namespace

bool locking_fault() { return state().cannot_lock.load(std::memory_order_relaxed); }

// The injected fault of a file held elsewhere.
static bool busy_by_fault(std::string_view path) {
  if (!state().faults_set.load(std::memory_order_acquire)) return false;
  auto lock = hold();
  Faults& f = state().faults;
  if (f.busy_count <= 0 || path != f.busy_path) return false;
  --f.busy_count;
  return true;
}

namespace {

constexpr int kDeviceWriteMillis = 5000;

std::mutex printer_ports_mutex;
PrinterPorts& printer_ports() {
  static PrinterPorts ports;
  return ports;
}

Result<Handle> open_device(int port) {
  std::string destination;
  {
    std::lock_guard<std::mutex> lock(printer_ports_mutex);
    if (printer_ports()) destination = printer_ports()(port);
  }
  if (destination.empty()) return {0, kFileNotFound};
  auto device = std::make_unique<printer::PrinterDevice>();
  if (device->open(destination) != 0) return {0, kFileNotFound};
  const int placeholder = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (placeholder < 0) return {0, kAccessDenied};
  const Handle handle = reserve_handle();
  if (handle == 0) {
    ::close(placeholder);
    return {0, kTooManyOpenFiles};
  }
  OpenFile file;
  file.fd = placeholder;
  file.can_read = file.can_write = true;
  file.device = std::move(device);
  fill_handle(handle, std::move(file));
  return {handle, kNoError};
}

}  // namespace

void set_printer_ports(PrinterPorts ports) {
  std::lock_guard<std::mutex> lock(printer_ports_mutex);
  printer_ports() = std::move(ports);
}

int printer_device_port(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/:");
  std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  name = name.substr(0, name.find('.'));
  std::string upper;
  for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (upper == "PRN") return 0;
  if (upper.size() == 4 && upper.rfind("LPT", 0) == 0 && upper[3] >= '1' && upper[3] <= '3') return upper[3] - '1';
  return -1;
}

Result<Handle> open(std::string_view path, std::uint8_t mode) {
  auto share = decode_open_mode(mode);
  if (!share) return {0, kInvalidAccess};
  if (const int port = printer_device_port(path); port >= 0) return open_device(port);
  if (busy_by_fault(path)) return {0, kAccessDenied};
  return open_handle(path, Want::kExisting, *share, false);
}

Result<Handle> create(std::string_view path, std::uint16_t) {
  if (const int port = printer_device_port(path); port >= 0) return open_device(port);
  if (busy_by_fault(path)) return {0, kAccessDenied};
  return open_handle(path, Want::kExistingOrNew, kExclusive, true);
}

Result<Handle> create_new(std::string_view path, std::uint16_t) {
  if (printer_device_port(path) >= 0) return {0, kFileExists};
  return open_handle(path, Want::kNew, kExclusive, false);
}

Result<Handle> create_unique(std::string& directory, std::uint16_t) {
  if (busy_by_fault(directory)) return {0, kAccessDenied};
  std::string base = directory;
  if (base.empty() || base.back() != '\\') base += '\\';
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    std::string path = base + random_name(8);
    auto created = open_handle(path, Want::kNew, kExclusive, false);
    if (created.error == kFileExists) continue;
    if (created.ok()) directory = std::move(path);
    return created;
  }
  return {0, kAccessDenied};
}

Status create_whole(std::string_view path, std::span<const std::uint8_t> contents) {
  auto found = locate(path);
  if (!found.ok()) return {found.error};
  const Location& at = found.value;
  if (at.directory_path) return {kPathNotFound};
  if (at.exists) return {kFileExists};
  TemporaryName temporary;
  std::string temporary_path = temporary_name_in(at.parent);
  Descriptor fd(::open(temporary_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kFileMode));
  if (fd.get() < 0) return {dos_error(errno)};
  temporary.path = temporary_path;
  ::fchmod(fd.get(), kFileMode);
  auto written = write_all(fd.get(), contents);
  if (!written.ok()) return {written.error};
  struct stat st;
  if (::fstat(fd.get(), &st) == 0 && mount_traits(fd.get(), st.st_dev).holds_writes && ::fdatasync(fd.get()) != 0)
    return {kWriteFault};
  // Closed before it is linked: over NFS the data is only sure to reach the server at close.
  if (::close(fd.release()) != 0) return {kWriteFault};
  if (stopped_by_fault()) return {kAccessDenied};
  if (::link(temporary_path.c_str(), at.host.c_str()) != 0) return {dos_error(errno)};
  return {};
}

Status close(Handle h) {
  OpenFile* file = find_file(h);
  if (!file) return {kInvalidHandle};
  if (file->device) {
    const bool sent = file->device->end_job();
    OpenFile closed = std::exchange(*file, OpenFile{});
    state().slots[slot_of(h)].store(kFreeSlot, std::memory_order_release);
    closed.device->close();
    ::close(closed.fd);
    return {sent ? kNoError : kWriteFault};
  }
  const bool sent = send_held_writes(*file);
  // A network client may tell the server of the close after it returned: its locks are given up first, so
  // that the next opener does not meet them.
  if (file->mount.remote) {
    try {
      unlock_region(file->fd, 0, 0);
    } catch (const LockingUnavailable&) {  // a server gone drops them with the connection
    }
  }
  const int fd = std::exchange(*file, OpenFile{}).fd;
  state().slots[slot_of(h)].store(kFreeSlot, std::memory_order_release);
  // A late write error (over NFS) shows at close.
  count_host_call(HostCall::kClose);
  if (::close(fd) != 0 && errno != EINTR) return {kWriteFault};
  return {sent ? kNoError : kWriteFault};
}

// The injected read and seek faults (Faults::failing_reads, failing_seeks), counted down as the calls come.
bool fails_by_fault(int Faults::*countdown) {
  if (!state().faults_set.load(std::memory_order_acquire)) return false;
  auto lock = hold();
  int& left = state().faults.*countdown;
  if (left <= 0) return false;
  --left;
  return true;
}

bool locks_refused_by_fault() {
  if (!state().faults_set.load(std::memory_order_acquire)) return false;
  auto lock = hold();
  return state().faults.refuse_locks;
}

Result<std::uint32_t> read(Handle h, std::span<std::uint8_t> buffer) {
  OpenFile* file = find_file(h);
  if (!file) return {0, kInvalidHandle};
  if (!file->can_read) return {0, kAccessDenied};
  if (fails_by_fault(&Faults::failing_reads)) return {0, kReadFault};
  std::size_t wanted = std::min<std::size_t>(buffer.size(), kLargestPosition);
  if (const KeptRead* k = kept_read_holding(*file, file->position, wanted)) {
    std::copy_n(k->bytes.begin() + static_cast<std::ptrdiff_t>(file->position - k->offset), wanted, buffer.begin());
    file->position += wanted;
    return {static_cast<std::uint32_t>(wanted)};
  }
  read_from_server(*file, wanted);
  std::size_t done = 0;
  while (done < wanted) {
    count_host_call(HostCall::kRead);
    ssize_t n = ::pread(file->fd, buffer.data() + done, wanted - done, static_cast<off_t>(file->position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {static_cast<std::uint32_t>(done), kReadFault};
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  keep_read(*file, file->position, buffer.first(done));
  file->position += done;
  return {static_cast<std::uint32_t>(done)};
}

Result<std::uint32_t> write(Handle h, std::span<const std::uint8_t> data) {
  OpenFile* file = find_file(h);
  if (!file) return {0, kInvalidHandle};
  if (!file->can_write) return {0, kAccessDenied};
  if (file->device) {
    const long n = data.empty() ? 0 : file->device->write(data.data(), data.size(), kDeviceWriteMillis);
    const auto done = static_cast<std::uint32_t>(n > 0 ? n : 0);
    return {done, done < data.size() ? std::uint16_t{kWriteFault} : std::uint16_t{kNoError}};
  }
  drop_kept_reads(*file, file->position, data.size());
  file->unflushed = file->unflushed || file->mount.holds_writes;
  auto written = write_all(file->fd, data, file->position);
  file->position += written.value;
  if (!written.ok()) file->size = -1;
  if (file->size >= 0) file->size = std::max<std::int64_t>(file->size, static_cast<std::int64_t>(file->position));
  if (written.ok() && data.empty()) {
    file->size = -1;
    file->kept.clear();
    count_host_call(HostCall::kWrite);
    if (::ftruncate(file->fd, static_cast<off_t>(file->position)) != 0) return {0, kWriteFault};
  }
  return written;
}

Result<std::uint32_t> seek(Handle h, std::int32_t offset, int origin) {
  OpenFile* file = find_file(h);
  if (!file) return {0, kInvalidHandle};
  if (fails_by_fault(&Faults::failing_seeks)) return {0, kSeekError};
  std::int64_t base = 0;
  if (origin == kFromCurrent) {
    base = static_cast<std::int64_t>(file->position);
  } else if (origin == kFromEnd) {
    base = size_of(*file);
  } else if (origin != kFromStart) {
    return {0, kInvalidFunction};
  }
  if (base < 0) return {0, kInvalidFunction};
  std::int64_t position = base + offset;
  if (position < 0 || position > static_cast<std::int64_t>(kLargestPosition)) return {0, kInvalidFunction};
  file->position = static_cast<std::uint64_t>(position);
  return {static_cast<std::uint32_t>(position)};
}

Status lock(Handle h, std::uint32_t offset, std::uint32_t length) {
  OpenFile* file = find_file(h);
  if (!file) return {kInvalidHandle};
  if (locks_refused_by_fault()) return {kLockViolation};
  if (length == 0) return {kInvalidFunction};
  if (file->device) return {};
  std::uint64_t end = std::uint64_t{offset} + length;
  for (const Region& r : file->regions) {
    if (offset < std::uint64_t{r.offset} + r.length && r.offset < end) return {kLockViolation};
  }
  try {
    if (!lock_region(file->fd, offset, length)) return {kLockViolation};
  } catch (const ServerGone&) {
    return {kLockViolation};
  }
  file->regions.push_back({offset, length});
  return {};
}

Status unlock(Handle h, std::uint32_t offset, std::uint32_t length) {
  OpenFile* file = find_file(h);
  if (!file) return {kInvalidHandle};
  if (locks_refused_by_fault()) return {kLockViolation};
  auto held = std::find_if(file->regions.begin(), file->regions.end(),
                           [&](const Region& r) { return r.offset == offset && r.length == length; });
  if (held == file->regions.end()) return {kLockViolation};
  const bool sent = send_held_writes(*file);
  file->regions.erase(held);
  try {
    unlock_region(file->fd, offset, length);
  } catch (const ServerGone&) {  // the server drops the locks of a client it lost
    return {kLockViolation};
  }
  return {sent ? kNoError : kWriteFault};
}

Result<std::uint32_t> get_file_time(Handle h) {
  OpenFile* file = find_file(h);
  if (!file) return {0, kInvalidHandle};
  const std::int64_t mtime = server_mtime(file->fd, file->mount);
  if (mtime < 0) return {0, kAccessDenied};
  return {pack_time(static_cast<std::time_t>(mtime))};
}

Status set_file_time(Handle h, std::uint32_t packed) {
  OpenFile* file = find_file(h);
  if (!file) return {kInvalidHandle};
  std::time_t t = unpack_time(packed);
  if (t == static_cast<std::time_t>(-1)) return {kInvalidFunction};
  struct timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
  if (::futimens(file->fd, times) != 0) return {kAccessDenied};
  return {};
}

Result<std::uint32_t> file_size(Handle h) {
  OpenFile* file = find_file(h);
  if (!file) return {0, kInvalidHandle};
  const std::int64_t size = size_of(*file);
  if (size < 0) return {0, kAccessDenied};
  return {static_cast<std::uint32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), kLargestPosition))};
}

Status commit(Handle h) {
  OpenFile* file = find_file(h);
  if (!file) return {kInvalidHandle};
  if (::fsync(file->fd) != 0 && errno != EINVAL) return {kWriteFault};
  return {};
}

// Two clients of a GlusterFS volume that make one directory at once may both be told that it exists while
// neither made it; a refusal with nothing there is tried again, this many times.
constexpr int kMakeDirectoryAttempts = 20;

Status make_directory(std::string_view path) {
  auto found = locate(path);
  if (!found.ok()) return {found.error};
  const Location& at = found.value;
  if (at.exists) return {kAccessDenied};
  if (stopped_by_fault()) return {kAccessDenied};
  for (int attempt = 1; ::mkdir(at.host.c_str(), kDirectoryMode) != 0; ++attempt) {
    if (errno == ENOENT) return {kPathNotFound};
    struct stat st;
    if (errno != EEXIST || ::lstat(at.host.c_str(), &st) == 0 || attempt == kMakeDirectoryAttempts)
      return {kAccessDenied};
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt));
  }
  ::chmod(at.host.c_str(), kDirectoryMode);  // whatever the umask; a refusal leaves the umask's mode
  return {};
}

Status remove_directory(std::string_view path) {
  auto found = locate(path);
  if (!found.ok()) return {found.error};
  if (!found.value.exists || !found.value.is_directory) return {kPathNotFound};
  if (stopped_by_fault()) return {kAccessDenied};
  if (::rmdir(found.value.host.c_str()) != 0) return {kAccessDenied};
  return {};
}

// A lock call that found the server gone answers as a held file does.
template <typename Call>
Status unless_server_gone(Call call) {
  try {
    return call();
  } catch (const ServerGone&) {
    return {kAccessDenied};
  }
}

Status remove(std::string_view path) {
  if (stopped_by_fault()) return {kAccessDenied};
  return unless_server_gone([&] {
    return with_gated_file(path, Want::kExisting, kExclusive, false, [](const Decision& d) -> Status {
      if (::unlink(d.at.host.c_str()) != 0) return {dos_error(errno)};
      return {};
    });
  });
}

Status keep_private(std::string_view path) {
  auto found = locate(path);
  if (!found.ok()) return {found.error};
  if (!found.value.exists || found.value.is_directory) return {kFileNotFound};
  const int fd = ::open(found.value.host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {dos_error(errno)};
  const int changed = ::fchmod(fd, 0600);
  const int error = errno;
  ::close(fd);
  if (changed != 0) return {dos_error(error)};
  return {};
}

Status rename(std::string_view from, std::string_view to) {
  auto target = locate(to);
  if (!target.ok()) return {target.error};
  if (target.value.exists) return {kAccessDenied};
  const std::string& to_host = target.value.host;
  auto source = locate(from);
  if (!source.ok()) return {source.error};
  if (target.value.directory_path && !source.value.is_directory) return {kPathNotFound};
  if (stopped_by_fault()) return {kAccessDenied};
  if (source.value.is_directory) return move_entry(source.value.host, to_host);
  return unless_server_gone([&] {
    return with_gated_file(from, Want::kExisting, kExclusive, false,
                           [&](const Decision& d) -> Status { return move_entry(d.at.host, to_host); });
  });
}

Status replace(std::string_view from, std::string_view to, Handle holder) {
  if (busy_by_fault(to)) return {kAccessDenied};
  auto target = locate(to);
  if (!target.ok()) return {target.error};
  if (target.value.directory_path || target.value.is_directory) return {kAccessDenied};
  const std::string to_host = target.value.host;
  // The source, held by nobody, takes the name in one step.
  auto move_over = [&]() -> Status {
    return with_gated_file(from, Want::kExisting, kExclusive, false, [&](const Decision& d) -> Status {
      if (::rename(d.at.host.c_str(), to_host.c_str()) != 0) return {dos_error(errno)};
      return {};
    });
  };
  if (holder != 0) {
    OpenFile* file = find_file(holder);
    if (!file) return {kInvalidHandle};
    std::int64_t size = 0;
    MountTraits mount;
    if (!file->exclusive || names_file(file->fd, to_host, size, mount) != Named::kThisFile) return {kAccessDenied};
    if (stopped_by_fault()) return {kAccessDenied};
    return move_over();
  }
  if (stopped_by_fault()) return {kAccessDenied};
  if (!target.value.exists) return move_over();
  // Nobody may hold the file replaced: its gate is held, and its holders checked, across the rename.
  return with_gated_file(to, Want::kExisting, kExclusive, false, [&](const Decision&) { return move_over(); });
}

Status find_first(std::string_view pattern, std::uint16_t attributes, FindData& out) {
  auto search = locate_pattern(pattern);
  if (!search.ok()) return {search.error};
  out = FindData{};
  out.directory_host = std::move(search.value.directory);
  out.pattern = std::move(search.value.pattern);
  out.attributes_wanted = attributes;
  Status status = next_match(out);
  if (status.error == kNoMoreFiles) return {kFileNotFound};
  return status;
}

Status find_next(FindData& data) {
  if (data.directory_host.empty()) return {kNoMoreFiles};
  return next_match(data);
}

Result<std::string> host_path(std::string_view path) {
  auto found = locate(path);
  if (!found.ok()) return {{}, found.error};
  if (!found.value.exists) return {{}, kFileNotFound};
  return {found.value.host};
}

Status validate_data_directory(std::string_view directory) {
  if (directory.empty() || directory.front() != '/' ||
      directory.find_first_of(std::string_view("\\*?\0", 4)) != std::string_view::npos) {
    return {kPathNotFound};
  }
  std::string dir(directory);
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {kPathNotFound};
  remove_stale_temporaries(dir);
  // Two descriptions of a scratch file must exclude each other, at data offsets and at the share markers. The
  // scratch file has no name where the file system allows it, so a process killed here leaves nothing behind.
  TemporaryName probe;
  int raw = ::open(dir.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, kFileMode);
  std::string second_path = "/proc/self/fd/" + std::to_string(raw);
  if (raw < 0) {
    second_path = temporary_name_in(dir);
    raw = ::open(second_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kFileMode);
    if (raw < 0) return {dos_error(errno)};
    probe.path = second_path;
  }
  Descriptor first(raw);
  Descriptor second(::open(second_path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (second.get() < 0) return {dos_error(errno)};
  take_share_markers(first.get(), kExclusive);
  bool enforced = lock_region(first.get(), 0, 1) && !lock_region(second.get(), 0, 1);
  {
    Gate gate(second.get(), gate_wait());
    enforced = enforced && gate.held() && share_conflict(second.get(), kExclusive);
  }
  if (!enforced) throw LockingUnavailable("file locks are not enforced in " + dir);
  if (std::string why = untrusted_mount(dir); !why.empty()) throw UntrustedMount(why);
  return {};
}

void set_faults(const Faults& faults) {
  auto lock = hold();
  State& s = state();
  s.faults = faults;
  s.cannot_lock = faults.cannot_lock;
  s.writes = 0;
  s.mutations = 0;
  s.faults_set = faults.fail_write_at != 0 || faults.short_write_at != 0 || faults.stop_at != 0 ||
                 faults.empty_write_at != 0 || faults.failing_reads != 0 || faults.failing_seeks != 0 ||
                 faults.refuse_locks || faults.cannot_lock || faults.busy_count != 0;
}

void clear_faults() { set_faults(Faults{}); }

void set_gate_wait(std::chrono::milliseconds wait) {
  auto lock = hold();
  state().gate_wait = wait;
}

int writes_counted() { return state().writes.load(); }

int mutations_counted() { return state().mutations.load(); }

}  // namespace mrv::dosfs

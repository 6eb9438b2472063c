// Files on a network mount: the file system's kind from statfs, its mount from /proc/self/mountinfo, and for
// GlusterFS the client's translators from the .meta directory the FUSE client shows at the mount's root.
#include "platform/dosfs/remote_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/dosfs/host_calls.h"

namespace mrv::dosfs {
namespace {

// Values that statfs reports in f_type. Those up to kAfsMagic make a mount remote; the four local
// ones at the end only decide stamps_moves.
constexpr long kFuseMagic = 0x65735546;
constexpr long kNfsMagic = 0x6969;
constexpr long kCifsMagic = static_cast<long>(0xFF534D42);
constexpr long kSmb2Magic = static_cast<long>(0xFE534D42);
constexpr long kSmbMagic = 0x517B;
constexpr long kV9fsMagic = 0x01021997;
constexpr long kCephMagic = 0x00C36400;
constexpr long kAfsMagic = 0x5346414F;
constexpr std::uint64_t kPage = 4096;
constexpr long kExt4Magic = 0xEF53;
constexpr long kXfsMagic = 0x58465342;
constexpr long kBtrfsMagic = 0x9123683E;
constexpr long kTmpfsMagic = 0x01021994;

// FUSE counts as remote whatever it serves, because f_type does not tell which program is behind
// it. A type not listed is taken as local.
bool remote_kind(long type) {
  switch (type) {
    case kFuseMagic:
    case kNfsMagic:
    case kCifsMagic:
    case kSmb2Magic:
    case kSmbMagic:
    case kV9fsMagic:
    case kCephMagic:
    case kAfsMagic: return true;
    default: return false;
  }
}

// One line of /proc/self/mountinfo.
struct Mount {
  std::string point;
  std::string type;     // "nfs4", "fuse.glusterfs", ...
  std::string source;   // "server:/export", "host:volume"
  std::string options;  // the file system's own options
};

// Mount points escape blanks, tabs, newlines and backslashes as \ooo.
std::string unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Three characters must follow the backslash, or it is copied as it stands. In `my\040share`
    // the digits are octal 40, which is 32, a blank; i skips the three digits and the loop's own
    // step the backslash.
    if (text[i] == '\\' && i + 3 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The mount of `device`; of several (bound over each other), the last one, which is the one seen.
std::optional<Mount> mount_of(dev_t device) {
  std::ifstream in("/proc/self/mountinfo");
  // The third field of a mountinfo line names the device as major:minor, such as 0:52, so the
  // comparison can be made on text.
  const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::optional<Mount> found;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, numbers, root, point, options, word;
    fields >> id >> parent >> numbers >> root >> point >> options;
    if (numbers != wanted) continue;
    // The number of optional fields before the lone "-" varies from line to line, so they are read
    // away until it; the type, source and options follow it.
    while (fields >> word && word != "-") {
    }
    Mount m;
    m.point = unescaped(point);
    fields >> m.type >> m.source >> m.options;
    // No break here: a later line for the same device replaces an earlier one.
    found = m;
  }
  return found;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The translator types of a GlusterFS client ("performance/write-behind", ...); nothing when the mount shows
// no .meta directory.
std::optional<std::vector<std::string>> gluster_translators(const std::string& mount_point) {
  std::error_code ec;
  std::filesystem::directory_iterator graph(mount_point + "/.meta/graphs/active", ec);
  // A graph that cannot be listed gives nullopt, which callers must keep apart from an empty list:
  // the first means unknown, the second that no translator was found.
  if (ec) return std::nullopt;
  std::vector<std::string> types;
  for (const auto& entry : graph) {
    std::ifstream type(entry.path() / "type");
    std::string text((std::istreambuf_iterator<char>(type)), std::istreambuf_iterator<char>());
    // An entry without a readable `type` file gives empty text and is left out.
    if (!text.empty()) types.push_back(trimmed(text));
  }
  return types;
}

// Compares whole entries between commas, so `nolock` does not match inside a longer option, and an
// option with a value must be given with it, as in `cache=loose`.
bool has_option(const std::string& options, const std::string& option) {
  std::istringstream list(options);
  for (std::string word; std::getline(list, word, ',');)
    if (word == option) return true;
  return false;
}

// GlusterFS client translators that keep what another client changed, and the volume option of each.
struct ReadCache {
  const char* type;
  const char* option;
};
constexpr ReadCache kReadCaches[] = {
    {"performance/io-cache", "performance.io-cache"},     {"performance/quick-read", "performance.quick-read"},
    {"performance/read-ahead", "performance.read-ahead"}, {"performance/md-cache", "performance.stat-prefetch"},
    {"performance/open-behind", "performance.open-behind"}, {"performance/nl-cache", "performance.nl-cache"},
};

// "host:volume" gives "volume", the name the gluster command expects; a source without a colon is
// returned whole.
std::string volume_of(const Mount& m) {
  const auto colon = m.source.rfind(':');
  return colon == std::string::npos ? m.source : m.source.substr(colon + 1);
}

// Like the NFS and SMB versions below, returns an empty string when it has no objection. A mount
// without .meta is refused, as its caches cannot be checked.
std::string gluster_refusal(const std::string& directory, const Mount& m) {
  const auto types = gluster_translators(m.point);
  if (!types)
    return "The data directory " + directory + " is on a GlusterFS mount that does not show what its client " +
           "caches (no .meta directory at " + m.point + "); mount it with the GlusterFS client's defaults.";
  std::string options;
  // Going through the table on the outside lists the options in the table's order, whatever order
  // the directory gave the translators in.
  for (const ReadCache& cache : kReadCaches) {
    for (const std::string& type : *types)
      if (type == cache.type) options += (options.empty() ? "" : ", ") + std::string(cache.option);
  }
  if (options.empty()) return {};
  return "The data directory " + directory + " is on a GlusterFS volume whose clients cache what other " +
         "machines change (" + options + "), so saves would be lost. Set each of them off (gluster volume set " +
         volume_of(m) + " OPTION off) and start again.";
}

std::string nfs_refusal(const std::string& directory, const Mount& m) {
  if (has_option(m.options, "local_lock=posix") || has_option(m.options, "local_lock=all") ||
      has_option(m.options, "nolock"))
    return "The data directory " + directory + " is on an NFS mount whose locks stay on this machine " +
           "(local_lock or nolock), so other machines would not see them. Mount it with local_lock=none.";
  return {};
}

// The lock option is looked at first, so a mount with both nobrl and cache=loose is told about
// nobrl only.
std::string smb_refusal(const std::string& directory, const Mount& m) {
  if (has_option(m.options, "nobrl"))
    return "The data directory " + directory + " is on an SMB mount whose locks stay on this machine " +
           "(nobrl), so other machines would not see them. Mount it without nobrl.";
  if (has_option(m.options, "cache=loose"))
    return "The data directory " + directory + " is on an SMB mount that caches what other machines change " +
           "(cache=loose). Mount it with cache=strict or cache=none.";
  return {};
}

// Guards the map that known_traits returns; hold it for every lookup and insertion.
std::mutex traits_mutex;
std::map<dev_t, MountTraits>& known_traits() {
  static std::map<dev_t, MountTraits> traits;
  return traits;
}

MountTraits traits_of(int fd, dev_t device) {
  struct statfs fs;
  count_host_call(HostCall::kStat);
  if (::fstatfs(fd, &fs) != 0) return {};
  const long type = static_cast<long>(fs.f_type);
  if (!remote_kind(type)) {
    MountTraits local;
    // Any other local file system leaves this false, so a change time there is not taken as proof
    // that a file kept its name.
    local.stamps_moves = type == kExt4Magic || type == kXfsMagic || type == kBtrfsMagic || type == kTmpfsMagic;
    return local;
  }
  MountTraits traits{true, false};
  if (fs.f_type == kFuseMagic) {
    // GlusterFS says whether it holds writes back; another FUSE client may, so its writes are flushed.
    const auto m = mount_of(device);
    // Starts as true and drops to false only when the GlusterFS graph could be read and has no
    // write-behind in it. Another FUSE client, or a GlusterFS mount without .meta, keeps it true.
    traits.holds_writes = true;
    if (m && m->type == "fuse.glusterfs") {
      if (const auto types = gluster_translators(m->point)) {
        traits.holds_writes = false;
        for (const std::string& type : *types)
          if (type == "performance/write-behind") traits.holds_writes = true;
      }
    }
  }
  return traits;  // NFS sends what a client wrote before it gives up a lock, and at close
}

}  // namespace

MountTraits mount_traits(int fd, dev_t device) {
  {
    std::lock_guard lock(traits_mutex);
    if (auto known = known_traits().find(device); known != known_traits().end()) return known->second;
  }
  // Worked out without the mutex, as it may read /proc and the mount itself. Two threads may
  // therefore do the same lookup; emplace keeps the entry that came first, and entries stay for
  // the life of the process.
  const MountTraits traits = traits_of(fd, device);
  std::lock_guard lock(traits_mutex);
  known_traits().emplace(device, traits);
  return traits;
}

// Does not count itself as a host call; server_size does that before calling it.
int stat_open_file(int fd, struct stat& st) {
#if defined(__x86_64__)
  // The kernel's record here is the C library's struct stat.
  return static_cast<int>(::syscall(SYS_fstat, fd, &st));
#else
  return ::fstat(fd, &st);
#endif
}

std::int64_t server_size(int fd, const MountTraits& traits) {
  count_host_call(HostCall::kStat);
  if (!traits.remote) {
    struct stat st;
    return stat_open_file(fd, st) == 0 ? st.st_size : -1;
  }
  struct statx sx;
  // The empty name with AT_EMPTY_PATH makes statx work on the descriptor itself, and the forced
  // sync makes the client ask the server instead of answering from its cached attributes.
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &sx) != 0) return -1;
  return static_cast<std::int64_t>(sx.stx_size);
}

std::int64_t server_mtime(int fd, const MountTraits& traits) {
  count_host_call(HostCall::kStat);
  struct statx sx;
  const int flags = AT_EMPTY_PATH | (traits.remote ? AT_STATX_FORCE_SYNC : AT_STATX_SYNC_AS_STAT);
  if (::statx(fd, "", flags, STATX_MTIME, &sx) != 0) return -1;
  // Whole seconds only: two changes within the same second give the same value.
  return sx.stx_mtime.tv_sec;
}

void forget_cached_bytes(int fd, const MountTraits& traits, std::uint64_t offset, std::uint64_t length) {
  if (!traits.remote) return;
  // Only whole pages are dropped: the range is widened to the pages it touches.
  const std::uint64_t start = offset / kPage * kPage;
  // For offset 5000 and length 100, start is 4096 and end is 9195 / 4096 * 4096 = 8192, so one
  // whole page is dropped. An end of 0 stands for length 0 and is passed on as 0, which
  // posix_fadvise takes as everything from start on.
  const std::uint64_t end = length == 0 ? 0 : (offset + length + kPage - 1) / kPage * kPage;
  ::posix_fadvise(fd, static_cast<off_t>(start), static_cast<off_t>(end == 0 ? 0 : end - start),
                  POSIX_FADV_DONTNEED);
}

// statfs sorts out local directories first; the mountinfo type then picks the rules, since f_type
// says only FUSE for GlusterFS. The answer is also empty when the directory or its mount cannot be
// looked up, and for remote kinds without rules here, such as Ceph.
std::string untrusted_mount(const std::string& directory) {
  struct stat st;
  struct statfs fs;
  if (::stat(directory.c_str(), &st) != 0 || ::statfs(directory.c_str(), &fs) != 0) return {};
  if (!remote_kind(static_cast<long>(fs.f_type))) return {};
  const auto m = mount_of(st.st_dev);
  if (!m) return {};
  if (m->type == "fuse.glusterfs") return gluster_refusal(directory, *m);
  if (m->type == "nfs" || m->type == "nfs4") return nfs_refusal(directory, *m);
  if (m->type == "cifs" || m->type == "smb3") return smb_refusal(directory, *m);
  return {};
}

}  // namespace mrv::dosfs

// Files on a network mount, where every client machine keeps caches of its own and meets the others only
// through the server. What dosfs reads under a region lock or a share mode must be the server's bytes, a size
// it appends at the server's size, and what it wrote must have reached the server before its lock goes.
// On a local disk none of this costs anything: the kernel's one cache is everybody's.
//
// Measured on GlusterFS through FUSE (see the README's section on sharing a data directory): the kernel keeps
// a file's pages and its size (for about a second) after another client changed them, across opens and
// after a lock; fetching the attributes anew (statx with AT_STATX_FORCE_SYNC) and dropping the pages of a
// range (posix_fadvise POSIX_FADV_DONTNEED) gets past both. The volume's write-behind translator answers a
// write before the server has it; fdatasync sends it. The volume's own read caches (io-cache, quick-read,
// read-ahead, md-cache, open-behind, nl-cache) keep old bytes or sizes no call of a process gets past: such
// a mount is refused at start (untrusted_mount), naming the option to set.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace mrv::dosfs {

struct MountTraits {
  bool remote = false;        // another machine may change the file behind this client's caches
  bool holds_writes = false;  // a write may wait in the client after it returned (flushed before an unlock)
  // A local file system whose rename and delete of a file stamp the file's change time, so that a change
  // time older than an open shows that the file kept its name meanwhile.
  bool stamps_moves = false;
};

// The traits of the file system of an open file, looked up once for each device.
MountTraits mount_traits(int fd, dev_t device);

// fstat by the kernel's own call for a descriptor: the C library's fstat goes through fstatat with an empty
// name, which the kernel copies in and looks at first (an eighth of the call). 0, or -1 with errno.
int stat_open_file(int fd, struct stat& st);

// The file's size as the server has it now (as the kernel has it on a local disk); -1 on an error.
std::int64_t server_size(int fd, const MountTraits& traits);
// The file's modification time as the server has it; -1 on an error.
std::int64_t server_mtime(int fd, const MountTraits& traits);

// Drops what this client keeps of the bytes [offset, offset + length) (0 = to the end), so that the next read
// of them goes to the server. Nothing happens on a local disk.
void forget_cached_bytes(int fd, const MountTraits& traits, std::uint64_t offset, std::uint64_t length);

// Why the programs must not work on a data directory in `directory`'s mount, naming the setting to change;
// empty when its mount can be trusted.
std::string untrusted_mount(const std::string& directory);

}  // namespace mrv::dosfs

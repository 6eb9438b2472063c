/*
 * Answers questions about the storage under a data directory by asking the host: statfs for the
 * kind of file system, an extended attribute for the DOS attributes, and a short-lived scratch
 * file for the file system's clock. Failures come back as DOS error codes, except in
 * is_network_storage, which then says false.
 */
#include "platform/dosfs/host_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace mrv::dosfs {

namespace {

constexpr long kNfsMagic = 0x6969;
constexpr long kSmbMagic = 0x517B;
constexpr long kCifsMagic = static_cast<long>(0xFF534D42);
constexpr long kSmb2Magic = static_cast<long>(0xFE534D42);
constexpr const char* kAttributeName = "user.mrv.dos_attributes";

// The host path of a dosfs path, or the host directory before its first backslash when the file is not there yet.
std::string host_of(std::string_view path) {
  if (auto host = host_path(path); host.ok()) return host.value;
  // Without a backslash, find gives npos and substr returns the whole string, so a plain host
  // directory passes through unchanged.
  return std::string(path.substr(0, path.find('\\')));
}

}  // namespace

bool is_network_storage(std::string_view path) {
  struct statfs fs {};
  if (::statfs(host_of(path).c_str(), &fs) != 0) return false;
  const long type = static_cast<long>(fs.f_type);
  return type == kNfsMagic || type == kSmbMagic || type == kCifsMagic || type == kSmb2Magic;
}

Result<std::uint16_t> get_attributes(std::string_view path) {
  auto host = host_path(path);
  if (!host.ok()) return {0, host.error};
  struct stat st {};
  if (::stat(host.value.c_str(), &st) != 0) return {0, kFileNotFound};
  if (S_ISDIR(st.st_mode)) return {kAttrDirectory};
  std::uint8_t kept = 0;
  // getxattr returns the number of bytes read, so a missing attribute, a failure or a value of
  // another length all count as no attributes set.
  if (::getxattr(host.value.c_str(), kAttributeName, &kept, 1) != 1) kept = 0;
  return {kept};
}

Status set_attributes(std::string_view path, std::uint16_t attributes) {
  auto host = host_path(path);
  if (!host.ok()) return {host.error};
  // The directory bit is not kept, since get_attributes takes it from stat; the cast leaves the
  // low eight bits, the one byte that is stored.
  const auto kept = static_cast<std::uint8_t>(attributes & ~kAttrDirectory);
  if (::setxattr(host.value.c_str(), kAttributeName, &kept, 1, 0) != 0) return {kAccessDenied};
  return {};
}

Result<std::timespec> file_system_time(std::string_view directory) {
  const std::string host = std::string(directory.substr(0, directory.find('\\')));
  // Without a name where the file system allows it, so a process killed here leaves nothing behind.
  std::string name;
  int fd = ::open(host.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd < 0) {
    name = host + "/.mrv-clock-XXXXXX";
    // mkstemp writes the final name over the X's in place. A non-empty `name` later tells that
    // there is a directory entry to unlink.
    fd = ::mkstemp(name.data());
  }
  if (fd < 0) return {{}, errno == ENOENT ? kPathNotFound : kAccessDenied};
  struct stat st {};
  const bool read = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!name.empty()) ::unlink(name.c_str());
  if (!read) return {{}, kAccessDenied};
  return {st.st_ctim};
}

}  // namespace mrv::dosfs

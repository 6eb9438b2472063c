// What dosfs tells of the storage under a data directory: whether it is network storage (NFS or SMB, where a
// whole office shares the files), the DOS attributes kept beside a file that Linux has no bit for (the network
// shareable mark 0x80), and the file server's clock, which is the clock that stamps a file's change time there.
#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

#include "platform/dosfs/dosfs.h"

namespace mrv::dosfs {

inline constexpr std::uint16_t kAttrShareable = 0x80;

// True when the file or directory (a dosfs path, or a host directory) lies on NFS or SMB.
bool is_network_storage(std::string_view path);

// 4300h: the attributes kept for the file (kAttrDirectory for a directory), 0 when none were set.
Result<std::uint16_t> get_attributes(std::string_view path);
// 4301h: keeps the attributes beside the file, in an extended attribute; 5 when the file system keeps none.
Status set_attributes(std::string_view path, std::uint16_t attributes);

// The file server's time: the change time of a scratch file just made in the host directory (then removed).
Result<std::timespec> file_system_time(std::string_view directory);

}  // namespace mrv::dosfs

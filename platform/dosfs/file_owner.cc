/*
 * Resolves a path through host_path, then reads type, owner and write bit from one lstat, so a
 * final link is described itself, not followed.
 */
#include "platform/dosfs/file_owner.h"

#include <sys/stat.h>

#include <string>

namespace mrv::dosfs {

Result<Ownership> file_ownership(std::string_view path) {
  const auto host = host_path(path);
  if (!host.ok()) return {{}, host.error};
  struct stat st;
  if (::lstat(host.value.c_str(), &st) != 0) return {{}, kFileNotFound};
  Ownership o;
  o.regular_file = S_ISREG(st.st_mode);
  o.owner = st.st_uid;
  o.writable_by_others = (st.st_mode & S_IWOTH) != 0;
  return {o};
}

}  // namespace mrv::dosfs

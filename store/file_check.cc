/*
 * Loads a file's bytes in one go: no value means the open failed, while an empty vector means an
 * empty file or a failed read.
 */
#include "store/file_check.h"

#include "platform/dos/dosfs.h"

namespace mrv {

std::optional<std::vector<std::uint8_t>> read_whole_file(const std::string& path) {
  auto opened = dosfs::open(path, 0x40);
  if (!opened.ok()) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  auto size = dosfs::file_size(opened.value);
  if (size.ok()) {
    bytes.resize(size.value);
    auto r = dosfs::read(opened.value, bytes);
    bytes.resize(r.ok() ? r.value : 0);
  }
  dosfs::close(opened.value);
  return bytes;
}

}  // namespace mrv

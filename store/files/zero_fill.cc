/*
 * Measures a file through its handle and appends zero bytes at its end until a wanted length is
 * reached. The growth is worked out once from the measured size, so a file of unknown length is
 * refused before anything is written.
 */
#include "store/files/zero_fill.h"

#include <algorithm>
#include <vector>

#include "store/files/file_layer.h"

namespace mrv {

std::int64_t file_length(dosfs::Handle h) {
  auto r = dosfs::file_size(h);
  return r.ok() ? static_cast<std::int64_t>(r.value) : -1;
}

bool file_holds(dosfs::Handle h, std::uint32_t end) { return file_length(h) >= static_cast<std::int64_t>(end); }

bool extend_with_zeros(Session& session, dosfs::Handle h, std::uint32_t length) {
  const std::int64_t size = file_length(h);
  if (size < 0) return false;
  if (size >= length) return true;
  SEEK_FILE(session, h, nullptr, 0, dosfs::kFromEnd);
  // One block serves every write: growing from 1000 to 20000 bytes writes 8192, 8192 and then
  // 2616.
  std::vector<std::uint8_t> zeros(std::min<std::uint32_t>(length - static_cast<std::uint32_t>(size), 8192));
  for (std::uint32_t left = length - static_cast<std::uint32_t>(size); left > 0;) {
    const std::uint32_t n = std::min<std::uint32_t>(left, static_cast<std::uint32_t>(zeros.size()));
    auto r = WRITE_FILE(session, h, std::span<const std::uint8_t>(zeros.data(), n));
    if (!r.ok || r.count != n) return false;
    left -= n;
  }
  return true;
}

}  // namespace mrv

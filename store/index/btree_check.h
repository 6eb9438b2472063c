// The invariant checker of B-tree index files, for tests after every scenario and for `mrvtool check`: every
// node as the engine checks it when reading, all leaves at the height's depth, keys in order (strictly when
// duplicates are not allowed), no node reached twice, and a free list of freed nodes, ending, apart from
// the tree. Also a walk over the keys in order, for printing an index.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace mrv {

struct IndexFileKey {
  std::string text;  // code page 437 bytes
  std::uint32_t record = 0;
  std::array<std::uint8_t, 12> key_fields{};
};

// The first broken invariant of an index file's bytes, or nothing when it is sound.
std::optional<std::string> check_index_image(std::span<const std::uint8_t> file, bool duplicates_allowed);
// The same for a file, read through the DOS file services (a host path, or a DOS path below a host
// directory); a file that cannot be read is a problem too.
std::optional<std::string> check_index_file(const std::string& path, bool duplicates_allowed);

// Calls `visit` for every key in order. The walk ends at the first bad node of the tree or key out of order
// (not strictly: equal texts are allowed), whose description it returns; nothing when it reached the end.
std::optional<std::string> walk_index_image(std::span<const std::uint8_t> file,
                                            const std::function<void(const IndexFileKey&)>& visit);
std::optional<std::string> walk_index_file(const std::string& path,
                                           const std::function<void(const IndexFileKey&)>& visit);

}  // namespace mrv

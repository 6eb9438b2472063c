// The invariants of namestr.dat: every number in the bitmap has a live record that names itself, carries its
// name's hash and stands once in its name bucket and once in the initials chain, which runs in alphabetical
// order; buckets and chain lead only to numbers in use, and every walk ends.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "store/files/file_check.h"

namespace mrv {

Faults check_namestr_bytes(std::span<const std::uint8_t> file);
Faults check_namestr_file(const std::string& data_directory);

}  // namespace mrv

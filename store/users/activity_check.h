// The invariants of a user's activity file: the free chain and the three lists lead only to whole nodes of the
// file, end, and share no node; listed nodes are not marked freed and run in ascending date order.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "store/files/file_check.h"

namespace mrv {

// `name` prefixes each fault.
Faults check_activity_bytes(std::span<const std::uint8_t> file, const std::string& name);
// The activity file of every user allocated in namestr.dat that has one.
Faults check_activity_files(const std::string& data_directory);

}  // namespace mrv

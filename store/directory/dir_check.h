// The invariants of dirstr.dat and its name indexes: whole entries after the header and zero blocks, a free
// chain and an entry chain of entries in the file that end, no key of an entry on the free chain, every entry
// in use keyed exactly once under its own name, and the users' records and their entries naming each other.
#pragma once

#include <string>

#include "store/files/file_check.h"

namespace mrv {

Faults check_directory_file(const std::string& data_directory);

}  // namespace mrv

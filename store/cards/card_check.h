// The invariants of the card file's indexes: every key of NAMBOX1.IDX, NAMBOX2.IDX and the department lists
// names an entry in use that has that key text, and every card the card file keyed has all its keys.
#pragma once

#include <string>

#include "store/files/file_check.h"

namespace mrv {

Faults check_card_indexes(const std::string& data_directory);

}  // namespace mrv

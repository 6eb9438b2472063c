// The views' packed message date, for the shell's callers.
#pragma once

#include "win/views/month_grid/packed_date.h"

namespace mrv::shell {

using views::PACK_DATE;
using views::UNPACK_DATE;

}  // namespace mrv::shell

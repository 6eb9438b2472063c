// The installation's data level, kept as the system header's level code. Levels 2 to 5 are brought to 6 at
// the first start that finds them: the wait line shows while the directory's name indexes are made afresh
// from dirstr.dat, then level 6 is stored, so every later start finds 6 and does nothing (a new installation
// carries 4). Above 6 the data are a newer version's and the client leaves them untouched. Levels 0 and 1 are
// left to the session's own checks.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::mrv_client {

inline constexpr int kNewestDataLevel = 6;

enum class DataLevelResult { kCurrent, kUpgraded, kNewer };

// The system header is loaded.
DataLevelResult bring_data_level_up(ui::Client& client);

// An interactive start's reading of the installation: the wait line on row 24 while the system header is
// loaded and its data level brought up, then the key line again.
DataLevelResult load_installation(ui::Client& client);

}  // namespace mrv::dos::mrv_client

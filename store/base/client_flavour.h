// Which client a session serves: a few shared routines behave differently in the DOS client.
#pragma once

namespace mrv {

enum class ClientFlavour { kWindows, kDos };

}  // namespace mrv

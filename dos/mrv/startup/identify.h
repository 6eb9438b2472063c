// Who works, once the data are ready: the user the notifier's verified link names; else, in a new installation
// without people, the system manager; else the /U name; else, when the installation allows network names,
// the VINES or NetWare log-in name; else the name asked (three tries). A deleted or inactive account and no
// user at all are refused.
#pragma once

#include "dos/mrv/startup/run_state.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::mrv_client {

inline constexpr std::uint16_t kNoNetworkNames = 0x0001;  // of the installation's option word

enum class Identified { kUser, kManager, kDeleted, kNobody };

// The user goes into `user`; a /U name found sets the verify-on-re-invoke switch.
Identified identify_user(ui::Client& client, ClientRun& run, int linked_user, int& user);

}  // namespace mrv::dos::mrv_client

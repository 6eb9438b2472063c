// F8 while a guest changes an entry he received: the entry forwarded to more people as its owner, with the
// owner's grant (the day view's own forward). The guest's note in the editor stays as he wrote it, and the
// edit buffer holds his copy again afterwards, as it is stored now.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// FORWARD_ENTRY: true when the owner's entry was saved with the new people.
bool FORWARD_ENTRY(Client& client);

}  // namespace mrv::dos::ui

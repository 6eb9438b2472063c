// F1's help page over the work area: rows 13..23 framed, the title of the current topic's page on row 13, the
// divider on row 14 and up to nine lines from row 15, key line 24 under it, until a key. The page puts back
// every cell it covered, the key line, the cursor, the colour and the output position. Without the help file
// the user is told it is not available and the screen stays as it was.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr int kHelpKeyLine = 24;

// 1 when the page was shown, 0 when the help file is missing.
int SHOW_HELP_PAGE(Client& client);

}  // namespace mrv::dos::ui

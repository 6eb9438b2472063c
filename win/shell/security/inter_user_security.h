// Inter-user security: what other users may do with the current user's book. He picks people (the member
// picker in people-set mode) and sets, box by box, the AccessRights word he grants them ("Selected Users") and
// his default grant for users who have none from him yet ("New Users"); each click is stored at once in the
// access tables. Nothing is stored before the first click, and a log-on that may not change items stores
// nothing; the boxes always show the words as stored, except that two or more users picked together show his
// default grant, which the first click gives all of them.
#pragma once

#include <cstdint>

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr win::LPARAM kInterUserSecurityHelp = 900;

// The access bit of a check box, 0 for another control; the "Selected Users" box of a bit (211 and 221 for the
// WAN bits); a box's check state as its bit's state, inverted for "View full descriptions:" (140, 141).
std::uint16_t ACCESS_BIT_OF_BOX(int box);
int BOX_OF_ACCESS_BIT(std::uint16_t bit);
int BOX_STATE(int box, int state);

// RUN_INTER_USER_SECURITY_DLG: "InterUserSecurityDlg" modally over the active window; refused to a guest
// outside the holiday mode.
int RUN_INTER_USER_SECURITY_DLG(ClientShell& client);
win::BOOL INTERUSERSECURITYDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::shell

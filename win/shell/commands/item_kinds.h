// The shell's services for the item kinds and the user's state that the frame, the panel and the list view
// share: which kind the list shows (1 appointments, 4 tasks, 5 e-notes; 0x80 added for new items only), the edit
// item's reset, the day's counts beside the navigator, the user's in/out status, the Look Ahead check and the
// list view's tool buttons. A guest sees only the kinds his rights name: the others are empty and count 0.
#pragma once

#include <cstdint>

#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr win::UINT MSG_LIST_SHOW = 1029;
inline constexpr int kInOutControl = 2806;
inline constexpr int kLookAheadCommand = 32938;

void SHOW_CURRENT_KIND_LIST(ClientShell& client);
void SHOW_TASK_LIST(ClientShell& client);
void SHOW_ENOTE_LIST(ClientShell& client);
void SET_KIND_TASKS(ClientShell& client);
void SET_KIND_ENOTES(ClientShell& client);
void RESET_EDIT_ITEM(ClientShell& client);

// The kind in both halves of the result.
std::uint32_t KIND_FROM_BUTTON(int button);
std::uint32_t BUTTON_FROM_KIND(int kind);

void UPDATE_ITEM_COUNTS(ClientShell& client, win::HWND window);
int SET_IN_OUT_STATUS(ClientShell& client, int state, bool write);
int CHECK_LOOK_AHEAD_MENU(ClientShell& client, int on);

int GET_TOOL_BUTTON_STATE(const ClientShell& client, int id);
void UPDATE_TOOL_BUTTONS(ClientShell& client, int kind, bool guest, std::uint16_t rights);

}  // namespace mrv::shell

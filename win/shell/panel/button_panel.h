// The button panel beside the month navigator above the list view: text buttons ("MainButtonDlg") or nine
// pictures in a 3 x 3 grid ("ControlCenter"), one click to an item kind, the new items, the accessories, the
// in/out status and the change of user. It keeps the new-activity indicators: a kind's button lights while the
// kind has news, and the new-items button of the panel and of every open view blinks on the panel's timer
// (id 2, every 125 ms). In the manager's holiday mode the picture panel shows only its line of text and
// ignores drawing, timing and commands.
#pragma once

#include <cstdint>

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr win::UINT MSG_PANEL_RELAYOUT = 1062;
inline constexpr win::UINT MSG_LIST_DROP_SELECTION = 1042;
inline constexpr win::UINT MSG_LIST_NEW_ITEMS = 1047;
inline constexpr int kNewItemsButton = 2809;
inline constexpr int kPanelTimer = 2;

// Creates the panel as a child of the main window: the text panel, or the picture panel placed by
// PLACE_BUTTON_PANEL. ButtonPanel holds it.
win::HWND open_button_panel(ClientShell& client, bool text_buttons);

win::BOOL MAINBUTTONDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Reported by the views and the list view: the current user's activity flags (1 appointments, 2 tasks,
// 4 e-notes) and bits of their own; the combined bits, or 0 when nothing changed or nothing is new.
std::uint16_t SET_NEW_ACTIVITY_INDICATORS(ClientShell& client, std::uint16_t activity, std::uint16_t extra);
// Redraws the kind's button (1, 4, 5; the new-only bit ignored) and the one marked before; kind 0 redraws the
// three kind buttons and the new-items button.
void SELECT_KIND_BUTTON(ClientShell& client, int kind, bool no_recursion);
// Greys the view commands, the group graph and Look Ahead while the kind shows new items only.
void ENABLE_VIEW_MENU_ITEMS(ClientShell& client);
// The view switch that waited for the end of the new-items mode, posted to the main window.
void POST_PENDING_VIEW_SWITCH(ClientShell& client);
// The panel at the main window's top left, as wide as the room left of the navigator and as high as it.
void PLACE_BUTTON_PANEL(ClientShell& client);

}  // namespace mrv::shell

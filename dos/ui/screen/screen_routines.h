// Small drawing routines the menus, the lists and the item screens share: the work area's divider and top
// edge, the log-on box, the mark beside a menu item, the menu cursor's move and highlight hooks, the view's
// reset at the start of a session, frames drawn from mark-up and frames drawn over a block without losing
// its cells, and the About panel.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/runtime/screen/markup.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

void DRAW_DIVIDER_LINE(Client& client);
void DRAW_WORK_AREA_EDGE(Client& client);
std::uint8_t READ_CHAR_AT_CURSOR(Client& client);
// The mark two columns right of the menu box's left edge, on the row of item n (box top + 2 + n).
void MARK_MENU_ITEM(Client& client, int box_left, int box_top, int n, std::uint8_t colour);
void UNMARK_MENU_ITEM(Client& client, int box_left, int box_top, int n);
// Up and Down move the item with wrap-around; any other key sounds the two-tone. The new item.
int MOVE_MENU_CURSOR(Client& client, int item, int count, std::uint16_t key);
// A frame of the style's eight characters, written as mark-up at the output position.
void DRAW_MARKUP_FRAME(Client& client, const std::uint8_t (&style)[8], int width, int height,
                       const rt::AttributePalette& palette);
// A window frame over the block between the corners, its inside kept as it was.
void REDRAW_FRAME_OVER_BLOCK(Client& client, int left, int top, int right, int bottom, std::uint16_t style);
// Runs the hook only when it differs from the one run last, and records it.
void CALL_HIGHLIGHT_HOOK(Client& client, HighlightHook hook);
// At the start of a session: the view as new, the notifier's request cleared, appointments the kind and a full
// redraw asked for; the typed-ahead keys are emptied on every call but the first, so that a start sequence given
// on the command line survives.
void RESET_VIEW_STATE(Client& client);
void CLEAR_LOGON_BOX(Client& client);
void SHOW_LOGON_NAME(Client& client, std::string_view text);
void SHOW_ABOUT_PANEL(Client& client);
// WRITE_TEXT_AT_PLACE: the text at the place in the current colour; the place after it (where the form's value
// goes).
rt::ScreenPosition WRITE_TEXT_AT_PLACE(Client& client, int column, int row, std::string_view text);

}  // namespace mrv::dos::ui

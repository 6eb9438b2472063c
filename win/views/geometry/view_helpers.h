// Small routines every view calls: filling a cell down to its line, the black line under a grid row, moving a
// dialog control and finding its place, lining up the grid's time labels on their separator, telling whether a dialog of the program
// stands in front, repainting a control (the owner-drawn ones by setting their text again), the tool buttons the
// installation leaves out, and the activity words a view's refresh hands to the indicators.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "win/views/geometry/view_context.h"

namespace mrv::views {

// Fills the rectangle with its bottom edge one pixel lower.
void FILL_CELL(win::HDC dc, const win::RECT& rect, win::HBRUSH brush);
// A black line across the area at the bottom edge of the appointment grid's row.
void DRAW_ROW_LINE(const ViewContext& view, win::HDC dc, const win::RECT& area, int row);
// The control's rectangle in the dialog's client coordinates; empty when the dialog has no such control.
win::RECT DLG_ITEM_RECT(win::HWND dialog, int id);
// The same for a control that is shown; empty when it is hidden.
win::RECT shown_item_rect(win::HWND dialog, int id);
// Moves the control by (dx, dy) inside the dialog, keeping its size, without repainting.
void MOVE_DLG_ITEM_BY(win::HWND dialog, int id, int dx, int dy);
// Rewrites a time label in place: upper case, a final "M" dropped; for a row off the full hour only the minutes;
// blanks in front until the separator stands third. Never writes past size bytes (with the zero).
void NORMALIZE_TYPED_TIME(bool off_the_hour, char* text, std::size_t size, char separator);
// False while the active window is owned by or a child of the main window.
bool MAIN_WINDOW_IN_FRONT(win::HWND main_window);
// Owner-drawn controls repaint by setting their own text again; any other is invalidated.
void REPAINT_DLG_CONTROL(win::HWND dialog, int id, bool erase);
// Whether a view's tool button is shown under the system options word C: the card file (2803), the phone
// messages (2804) and the chat (2805) go with their accessories.
bool accessory_tool_shown(int id, std::uint16_t system_options);

// The new-activity words of a refresh: the message's own (MSG_NEW_ACTIVITY, 1065, for the logged-on user's own
// book outside guest access), else the current user's activity file's.
void VIEW_ACTIVITY_WORDS(Session& session, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                         std::uint16_t& word, std::uint16_t& extra);

}  // namespace mrv::views

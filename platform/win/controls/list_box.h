// The list box control (class LISTBOX) and the list of a combo box (class ComboLBox, the same control made by
// the combo box, which hears its notifications). Items are texts with a double word of data each, kept in
// the order given or sorted ignoring case (LBS_SORT); owner-drawn lists (LBS_OWNERDRAWFIXED) ask their parent
// for the item height once (WM_MEASUREITEM) and for every item's picture (WM_DRAWITEM), and without
// LBS_HASSTRINGS keep the added value as the item's data. One item may be selected, or several
// (LBS_MULTIPLESEL: a click or the space bar toggles; LBS_EXTENDEDSEL: Shift and Ctrl extend). The mouse, the
// arrows, Page Up and Down, Home and End move the selection; a letter selects the next item that begins with
// it. A change made by the user tells the parent LBN_SELCHANGE at once (with LBS_NOTIFY), a double click
// LBN_DBLCLK after it, the focus LBN_SETFOCUS and LBN_KILLFOCUS. While WM_SETREDRAW has switched drawing off,
// changes are kept but not shown. With WS_VSCROLL the bar follows the first item shown.
#pragma once

#include <string>
#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr int kListBoxStateSize = 2;  // the font; the rest is the window's control data
inline constexpr const char* kComboListClass = "ComboLBox";

LRESULT list_box_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// For the combo box: the list it made (with the combo's handle as the creation parameter) takes the mouse
// while it is down; a press outside the list or a release on an item ends the drop. Opened by a press, it
// follows the mouse over itself at once, so a drag from the button to an item chooses it.
void track_dropped_list(HWND list, bool on, bool button_down);

}  // namespace mrv::win

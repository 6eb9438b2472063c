// The combo box control (class COMBOBOX): an edit field or, for a drop-down list, a face showing the
// selection, with a list of the list box's kind (list_box.h). A simple combo box shows its list below the
// field for good; the drop-down kinds show it as a pop-up window over the dialog, opened by the button, a
// click on a drop-down list's face, F4 or Alt+Down, and closed by a choice (a click on an item, Enter, F4,
// Alt+Up) or without one (Esc, which puts the selection back, a click elsewhere, the focus leaving). The
// arrows move the selection closed or open; a letter selects the next item that begins with it. The parent
// hears CBN_DROPDOWN before the list opens, CBN_SELCHANGE with every change of the selection, CBN_SELENDOK or
// CBN_SELENDCANCEL and then CBN_CLOSEUP as it closes, CBN_EDITUPDATE and CBN_EDITCHANGE as the field is typed
// into, CBN_DBLCLK (simple kind) and CBN_SETFOCUS / CBN_KILLFOCUS. The height the combo box is made or moved
// with is the reach of its drop-down; the box itself keeps the height of its field.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr int kComboBoxStateSize = 2;  // the font; the rest is the window's control data

LRESULT combo_box_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The dropped list of the combo box ends (list_box.cc): with a choice or without one.
void combo_list_done(HWND combo, bool chosen);

}  // namespace mrv::win

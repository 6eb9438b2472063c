// What the item editor and its sub-dialogs share: the direction and wrap of up-down steps, showing and enabling
// controls, the item type combo's index against the day-mark kind, the weekday labels, the description's Enter
// key and blank test, the up-down range, the refresh of an open editor from outside, and the group graph.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/core/types.h"
#include "store/dates/dos_date.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

// 1 (up) when the position wrapped from the highest to the lowest, 0 (down) when it wrapped from the lowest to
// the highest, otherwise whether old < new.
int STEP_DIRECTION(int old_position, int new_position, int lowest, int highest);
// The value one step on, wrapping past either end.
int STEP_WRAPPED(int value, bool up, int lowest, int highest);

void SHOW_DLG_CONTROL(win::HWND dialog, int control, bool show);
// Enables or disables the control; shown when enabled, hidden when disabled only with `hide`.
void ENABLE_DLG_CONTROL(win::HWND dialog, int control, bool enable, bool hide);

// The item type combo: Normal 0, Holiday 1, Vacation 16, Special 4, Multi-day 8; in holiday management mode the
// list starts at Holiday.
int KIND_FROM_COMBO_INDEX(int index, bool holiday_mode);
int COMBO_INDEX_FROM_KIND(int kind, bool holiday_mode);

// The date's weekday into the control: the full name (texts 371 to 377) with `long_name`, else three letters.
void SHOW_WEEKDAY_NAME(Shell& shell, const DosDate& date, win::HWND dialog, int control, bool long_name);

// The description edit's subclass: Enter starts a new line instead of pressing the default button.
win::LRESULT EDITORINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
void subclass_description(win::HWND edit);

// Sets the up-down control's range (lowest in the low word) and puts it at the lowest; the range.
std::uint32_t SET_UPDOWN_RANGE(win::HWND dialog, int control, std::uint32_t range);

// The edit's text with its wrap points as line breaks (at most 684 bytes), in the OEM set.
std::string description_text(win::HWND dialog, int control);
// True when that text is empty or blanks only.
bool IS_DESCRIPTION_BLANK(win::HWND dialog, int control);

// The open editor (ItemEditorWindow) shows its dates and times again.
void REFRESH_ITEM_EDITOR(Shell& shell);

// The group free/busy graph: not part of the client yet, so the request is recorded and the system's own
// "not implemented" box shown; then the list view is told (1035) when it is open.
void RUN_GROUP_GRAPH(ClientShell& client, win::HWND owner, int mode);

}  // namespace mrv::shell

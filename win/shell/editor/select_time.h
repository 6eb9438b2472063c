// The Select Time dialog "SELECTTIMEDLG": the edited item's start and end picked with the mouse on a strip of
// twelve hours that shows in red the quarter hours in which any guest of the item is busy. The user drags the
// start arrow, the end arrow or the whole range, or types the times; OK writes the start and the duration into
// EditItem. The strip's geometry follows its pictures: 36 pixels an hour, 9 a quarter hour, 450 wide.
#pragma once

#include <cstdint>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "store/base/slot_map.h"
#include "store/dates/dos_date.h"
#include "win/shell/editor/select_time_controls.h"

namespace mrv::shell {

struct ClientShell;

inline constexpr int kStripWidth = 450, kStripHeight = 70, kStripTop = 10, kQuarterWidth = 9, kHourWidth = 36;
inline constexpr int kArrowsBelow = 30, kBlocksBelow = 50, kBlocksHeight = 20, kScaleOffset = 10;

// BUILD_GUESTS_BUSY_MAP: the combined busy map of the edited item's guests (groups expanded, pools busy only
// where every member that could be booked is, the guests for information only left out, remote guests from
// their published time) for one date; an existing item's own copies leave their time free.
SlotMap BUILD_GUESTS_BUSY_MAP(Session& session, const DosDate& date, bool existing_item);

// X_TO_TIME: the quarter hour under pixel x, 0 to 95 (a start) or 1 to 96 (an end: the slot's end).
int X_TO_TIME(int x, int strip_left, int first_hour, bool end);

// UPDATE_SELECTION_FIELDS' rule: when the start is not before the end, flag 1 moves the end to a quarter hour after
// the start, flag 2 the start to a quarter hour before the end. Times in quarter hours, start 0..95, end 1..96.
void keep_selection_apart(int& start, int& end, int flags);

// RUN_SELECT_TIME_DLG, modal from the editor: 0. `has_selection`: the editor's times are shown at once.
int RUN_SELECT_TIME_DLG(ClientShell& client, win::HWND owner, bool has_selection, bool existing_item);

win::BOOL SELECTTIMEDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::shell

// The daily view's menus and the mouse's shortcuts to its commands. The right button on an item offers what
// can be done with it, by its pane and icon class (answer, done, note, forward, modify, view, guests, take
// part, delete), and on empty space of a pane only Add and Help; Shift with the right button switches to the
// list of the pane's kind. The count buttons open a list of the pane's items to choose from. A double click on
// an item opens it; on empty space it adds an item, in the grid at the quarter hour under the pointer.
// "DLVIEW_Create_Popup" is the menu over a marked range: add an appointment there or delete what it meets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/core/types.h"
#include "win/views/daily/daily_view.h"

namespace mrv::views {

inline constexpr win::UINT MSG_DAILY_HIT_TEST = 1541;

// Hit result bits.
enum DailyHit : int { kHitItem = 1, kHitPane = 2, kHitIcon = 0x100 };

// The hit test: the pane under the point becomes the requested one and the item under it the selected one.
int DAILY_HIT_TEST(DailyViewState& s, win::POINT point);

struct DailyMenuQuery {
  int pane = kPaneAppointments;
  bool on_item = false;
  int icon_class = 0;          // ItemBoxFlags of an appointment, the icon class of a task or message
  bool others_invitation = false;  // another owner's or a remote originator's item that is not information-only
  bool reviewed = false;       // the review runs on this pane and the item is the reviewed one
};

struct DailyMenuEntry {
  int command = 0;  // 0: a separator
  int text = 0;     // the numbered text
  char bitmap = 0;  // the status picture beside it
  bool operator==(const DailyMenuEntry&) const = default;
};

std::vector<DailyMenuEntry> DAILY_MENU_ENTRIES(const DailyMenuQuery& q);
// The pop-up menu of the entries (the daily and the weekly view's), each with its text and status picture.
win::HMENU BUILD_VIEW_MENU(const std::vector<DailyMenuEntry>& entries, const std::function<std::string(int)>& text,
                           const ViewDrawing& drawing);

// WM_RBUTTONDOWN, WM_LBUTTONDBLCLK and the count buttons 203, 303, 403.
void DAILY_RIGHT_BUTTON(DailyViewState& s, win::POINT point, bool shift);
void DAILY_DOUBLE_CLICK(DailyViewState& s, win::POINT point);
void DAILY_POPUP_LIST(DailyViewState& s, int pane);

// The view's "DLVIEW_Create_Popup" sub-menu, loaded when the view opens.
win::HMENU daily_create_popup(const DailyViewState& s);

}  // namespace mrv::views

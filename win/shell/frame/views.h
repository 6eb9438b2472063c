// The frame's four schedule views: exactly one is open at a time (the list view always with the month
// navigator and the button panel beside it), and the View and Edit menus follow which one. In a module without
// a view's resources (a test's) the view is a stand-in child window of the frame with the class and id the
// frame relies on, recording every message it is sent among the client's stand-ins.
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr win::UINT MSG_REFRESH_VIEW = 1542;
inline constexpr win::UINT MSG_LIST_INIT = 1078;
inline constexpr int kViewList = 1, kViewDaily = 2, kViewWeekly = 3, kViewMonthly = 4;

// The stand-in views' window class; registered once per module.
void register_view_stand_ins(win::HINSTANCE instance);

// The month navigator at the frame's top right.
void open_navigator(ClientShell& client);
// The navigator's and the month grids' view of the client, installed for this thread.
void fill_navigator_host(ClientShell& client);
// The list view's view of the client.
void fill_list_host(ClientShell& client);
void OPEN_LIST_VIEW(ClientShell& client);
void OPEN_DAILY_VIEW(ClientShell& client);
void OPEN_WEEKLY_VIEW(ClientShell& client);
void OPEN_MONTHLY_VIEW(ClientShell& client);
void CLOSE_LIST_VIEW(ClientShell& client);
void CLOSE_DAILY_VIEW(ClientShell& client);
void CLOSE_WEEKLY_VIEW(ClientShell& client);
void CLOSE_MONTHLY_VIEW(ClientShell& client);

// Opens view 1 to 4 (anything else: the list view).
void open_view(ClientShell& client, int view);
// Commands 50 to 53: nothing while the panel shows new items only or when the view is already open; else the
// other views are closed and the wanted one opened.
void switch_view(ClientShell& client, int view);

}  // namespace mrv::shell

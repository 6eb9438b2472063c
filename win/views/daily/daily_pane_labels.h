// The labels over the task and message panes say what the panes list: "Due " while the task list spans the
// task range (AllTasksSwitch), "Today" while it shows the selected day; "Active" while the message pane lists
// only the new e-notes (ActiveMessagesSwitch, on whenever the view opens), "Today" while it lists the selected
// day's. A click on a label turns its switch over and reloads that pane, which becomes the active one.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::views {

struct DailyViewState;

void SET_TASK_PANE_LABEL(DailyViewState& s);
void SET_MESSAGE_PANE_LABEL(DailyViewState& s);
// WM_COMMAND 304 and 404; false for anything else.
bool daily_label_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views

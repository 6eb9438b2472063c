/*
 * Answers clicks on the two pane labels by flipping a switch, then rewriting the label from it and
 * reloading the pane. The task switch lives in the session and the message switch in the view
 * state, so both outlast the click.
 */
#include "win/views/daily/daily_pane_labels.h"

#include <string>

#include "platform/win/win16.h"
#include "win/views/daily/daily_view.h"

namespace mrv::views {
namespace {

constexpr int kTaskLabel = 304, kMessageLabel = 404, kTaskHeader = 302, kMessageHeader = 402;
constexpr int kDueText = 246, kTodayText = 620, kActiveText = 621;

void set_label(DailyViewState& s, int id, int number) {
  // Without a window or a text source the label stays as it is, though the switch still flips.
  if (s.window && s.host->text) win::SetDlgItemText(s.window, id, s.host->text(number).c_str());
}

// The pane is asked for as its header asks for it, then reloaded.
void show_pane_anew(DailyViewState& s, int header, int pane) {
  // Sent, not posted, so the header's command has been handled before the panes load.
  if (s.window) win::SendMessage(s.window, win::WM_COMMAND, header, 0);
  LOAD_DAILY_PANES(s, pane);
}

}  // namespace

void SET_TASK_PANE_LABEL(DailyViewState& s) {
  set_label(s, kTaskLabel, s.host->session->day_list.task_range ? kDueText : kTodayText);
}

void SET_MESSAGE_PANE_LABEL(DailyViewState& s) {
  set_label(s, kMessageLabel, s.active_messages ? kActiveText : kTodayText);
}

bool daily_label_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  if (message != win::WM_COMMAND) return false;
  if (wParam == kTaskLabel) {
    // A reference, so the flip changes the session's own value, which the label code then reads.
    bool& all_tasks = s.host->session->day_list.task_range;
    all_tasks = !all_tasks;
    SET_TASK_PANE_LABEL(s);
    show_pane_anew(s, kTaskHeader, kPaneTasks);
    return true;
  }
  if (wParam == kMessageLabel) {
    s.active_messages = !s.active_messages;
    SET_MESSAGE_PANE_LABEL(s);
    show_pane_anew(s, kMessageHeader, kPaneMessages);
    return true;
  }
  return false;
}

}  // namespace mrv::views

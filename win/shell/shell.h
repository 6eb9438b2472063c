// The windowed client's shell: the kit's shell state (texts, dialogs) and what only the client keeps beside it,
// one copy per client: its [intl] settings, the views' display settings and drawing objects, the form dialog's
// state, the main window's size and place, the new-activity picture, and the hooks of parts not yet built.
#pragma once

#include <functional>
#include <string>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"
#include "win/kit/shell.h"
#include "win/shell/display/display_state.h"
#include "win/shell/forms/form_state.h"
#include "win/shell/intl/intl_state.h"

namespace mrv::shell {

// The news messages: the notifier's (through the main window) and the views' own refresh.
inline constexpr win::UINT MSG_NEW_ACTIVITY = 1065;
inline constexpr win::UINT MSG_REFRESH_ACTIVITY = 1076;

struct Shell : kit::Shell {
  using kit::Shell::Shell;

  ShellIntl intl;                    // [intl] beside the engine's session.intl
  win::HCURSOR saved_cursor;         // the cursor the hourglass replaced
  DisplaySettings display;           // the views' settings from "Marovane.ini"
  DisplayObjects objects;            // the brushes, pens, pictures and fonts made from them
  win::SIZE main_size{648, 488};     // the main window's default size
  win::RECT previous_rect;           // PreviousRect: the main window's rectangle when last saved
  win::HWND item_editor_window;      // ItemEditorWindow
  win::HINSTANCE companion_library;  // CompanionLibrary (mrvw3dll), none on Windows 3.00
  bool auto_bubble = true;           // AutoBubble
  bool new_activity = false;         // there is new activity to announce
  bool new_activity_animating = false;
  int new_activity_frame = 0;  // NewActivityFrame, 0 to 3
  int default_view = 1;        // DefaultView, the main screen at start: 1 list, 2 daily, 3 weekly, 4 monthly ("DefaultScreen")
  int task_look_ahead = 0;     // days of due tasks looked ahead ("TaskLookahead")
  int task_look_behind = 0;    // days of due tasks rolled over ("TaskLookBehind")
  FormState forms;             // the form dialog's words and EditDescription
  std::function<void(int)> run_zapchat_dlg;  // RUN_ZAPCHAT_DLG of the chat accessory, when there is one
  // The button panel and the views, while they are not part of the client: asked to switch the panel to text
  // or picture buttons, and to close and reopen the open views so new defaults take effect.
  std::function<void(bool text_buttons)> update_button_panel;
  std::function<void()> reopen_views;
  // The summary line of an item as its notices give it (the originator's name, the kind, the time), while the
  // mail part that builds it is not part of the client.
  std::function<std::string(const ItemRecord&)> item_summary;
};

}  // namespace mrv::shell

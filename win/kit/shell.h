// The windowed client's shell state, one copy per client, as far as its message, prompt and search dialogs use
// it; the shell's other parts add theirs here. The one-shot switches of the prompt are reset by the dialog.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/win/types.h"
#include "store/base/session.h"
#include "store/dates/dos_date.h"
#include "win/shell/display/display_state.h"
#include "win/shell/forms/form_state.h"
#include "win/shell/intl/intl_state.h"

namespace mrv::shell {

// The shell's message for the help file (wParam 1: from a dialog, lParam: the help context).
inline constexpr win::UINT MSG_SHOW_HELP = 1063;

// Set by a caller just before ACCEPT_STRING_DLG.
struct PromptRequest {
  int kind = 0;                             // PromptKind
  bool plain = false;                       // PromptPlain: show the answer even where the kind masks it
  std::string prefix;                       // PromptPrefix
  std::string second;                       // PromptSecond
  std::string caption;                      // PromptCaption, in place of "Information Required"
  std::optional<std::string> initial_text;  // PromptInitialText
};

// LOAD_TEXT's three rotating buffers of 255 bytes.
struct TextBuffers {
  std::array<std::array<char, 255>, 3> buffers{};
  int next = 0;
};

struct Shell {
  Shell(Session& s, win::HINSTANCE program) : session(s), instance(program) {}

  Session& session;
  win::HINSTANCE instance;  // the program's, whose resources hold the texts and dialogs
  win::HWND main_window;    // MainWindow
  win::HWND list_view;      // ListView
  win::HWND daily_view;     // DailyView
  int current_user = 0;     // CurrentUser
  int item_kind = 1;        // ItemKind
  // The in-memory copy of the SystemHeader's options word A; bit 0x0800 there turns off the automatic closing
  // of error messages (and is set when the message dialog finds no timer).
  std::uint16_t system_options = 0;
  bool message_is_question = false;  // MessageIsQuestion
  PromptRequest prompt;
  DosDate find_from{};  // FindFromDate
  DosDate find_to{};    // FindToDate
  TextBuffers texts;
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
  int default_view = 2;        // the main screen at start: 1 list, 2 daily, 3 weekly, 4 monthly ("DefaultScreen")
  int task_look_ahead = 0;     // days of due tasks looked ahead ("TaskLookahead")
  int task_look_behind = 0;    // days of due tasks rolled over ("TaskLookBehind")
  FormState forms;             // the form dialog's words and EditDescription
  std::function<void(int)> run_zapchat_dlg;
  // The button panel and the views, while they are not part of the client: asked to switch the panel to text
  // or picture buttons, and to close and reopen the open views so new defaults take effect.
  std::function<void(bool text_buttons)> update_button_panel;
  std::function<void()> reopen_views;
  // The summary line of an item as its notices give it (the originator's name, the kind, the time), while the
  // mail part that builds it is not part of the client.
  std::function<std::string(const ItemRecord&)>
      item_summary;  // RUN_ZAPCHAT_DLG of the chat accessory, when there is one
};

inline constexpr std::uint16_t kNoAutomaticClose = 0x0800;

}  // namespace mrv::shell

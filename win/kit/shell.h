// A windowed program's shell state, one copy per program, as far as the texts by number and the message, prompt
// and search dialogs use it. The windowed client adds its own state on its shell (win/shell/shell.h); the monitor
// uses this one as it is. The one-shot switches of the prompt are reset by the dialog.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "store/dates/dos_date.h"

namespace mrv::kit {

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
  bool keep_case = false;                   // a host path: the answer as typed, not upper-cased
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
};

inline constexpr std::uint16_t kNoAutomaticClose = 0x0800;

}  // namespace mrv::kit

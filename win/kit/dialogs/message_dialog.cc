/*
 * Shows a modal message of one or two lines and returns the key that closed it. The call's data
 * live on the stack of SHOW_MESSAGE_DLG, and the dialog procedure reaches them through DWL_USER.
 * While the box is open, the view's class cursor is an arrow. A line that begins with an error
 * word starts a one-second timer unless the option forbids it; when the count runs out, the box
 * closes itself and WM_DESTROY is posted to the main window.
 */
#include "win/kit/dialogs/message_dialog.h"

#include <cctype>
#include <string>

#include "platform/win/win16.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::kit {
namespace {

using namespace mrv::win;

constexpr UINT kCloseTimer = 2;
constexpr int kCloseTicks = 300;
constexpr int kQuestionCaptionText = 240;
constexpr int kErrorWordTexts[] = {1009, 1010, 1011};  // "EC", "ERROR", "ACCESS"
constexpr int kQuestionButton = 902;

// What the dialog works with while it runs; its address travels in the dialog's parameter.
struct MessageCall {
  Shell& shell;
  std::string first;
  std::string second;
  bool question = false;
  int ticks_left = kCloseTicks;
  HWND cursor_view;  // the view whose class cursor was replaced
  // Holds a value only if cursor_view was a window, the same condition under which it is put back.
  HCURSOR view_cursor;
};

MessageCall& call_of(HWND dlg) { return *ParamPtr<MessageCall>(static_cast<DWORD>(GetWindowLong(dlg, DWL_USER))); }

bool starts_with_word(std::string_view rest, std::string_view word) {
  // An empty word matches nothing; otherwise an empty text would turn every line into an error.
  if (word.empty() || rest.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(rest[i])) != std::toupper(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

void swap_view_cursor(MessageCall& c) {
  // The list view goes first, and the daily view is used only when there is no list view.
  c.cursor_view = IsWindow(c.shell.list_view) ? c.shell.list_view : c.shell.daily_view;
  if (IsWindow(c.cursor_view))
    c.view_cursor = HCURSOR(SetClassWord(c.cursor_view, GCW_HCURSOR, LoadCursor(HINSTANCE{}, IDC_ARROW)));
}

void put_back_view_cursor(MessageCall& c) {
  if (IsWindow(c.cursor_view)) SetClassWord(c.cursor_view, GCW_HCURSOR, c.view_cursor);
  // Clearing the handle makes a second call harmless: end() puts the cursor back, and
  // SHOW_MESSAGE_DLG does so again in case the dialog never got that far.
  c.cursor_view = HWND{};
}

void open(HWND dlg, MessageCall& c) {
  swap_view_cursor(c);
  SetDlgItemText(dlg, 100, c.first.c_str());
  if (!c.second.empty()) SetDlgItemText(dlg, 110, c.second.c_str());
  Shell& shell = c.shell;
  bool error =
      !(shell.system_options & kNoAutomaticClose) && (is_error_line(shell, c.first) || is_error_line(shell, c.second));
  if (c.question) {
    SetWindowText(dlg, LOAD_TEXT(shell, kQuestionCaptionText));
  } else {
    ShowWindow(GetDlgItem(dlg, kQuestionButton), SW_HIDE);
    EnableWindow(GetDlgItem(dlg, kQuestionButton), FALSE);
  }
  // If no timer is to be had, the option is set and later messages do not try again.
  if (error && !SetTimer(dlg, kCloseTimer, 1000, nullptr)) shell.system_options |= kNoAutomaticClose;
}

// The five minutes are over: the message goes, and the client ends.
void tick(HWND dlg, MessageCall& c) {
  // 300 ticks of one second count down to zero, and the next one closes the box.
  if (c.ticks_left > 0) {
    --c.ticks_left;
    return;
  }
  // The timer stops before anything is posted, so no further tick can post the same again. The
  // option keeps later boxes from starting a count.
  KillTimer(dlg, kCloseTimer);
  c.shell.system_options |= kNoAutomaticClose;
  // Going through the Cancel command puts the view's cursor back just as a keystroke would.
  PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  if (IsWindow(c.shell.main_window)) PostMessage(c.shell.main_window, WM_DESTROY, 0, 0);
}

void end(HWND dlg, MessageCall& c, int result) {
  put_back_view_cursor(c);
  EndDialog(dlg, result);
}

}  // namespace

bool is_error_line(Shell& shell, std::string_view line) {
  // Leading signs and digits are skipped, so "** Error 5" is compared from "Error 5". Only the
  // beginning counts, so "Disk error" is none, and a line without letters leaves nothing to match.
  std::size_t first = 0;
  while (first < line.size() && !std::isalpha(static_cast<unsigned char>(line[first]))) ++first;
  std::string_view rest = line.substr(first);
  for (int number : kErrorWordTexts)
    if (starts_with_word(rest, LOAD_TEXT(shell, number))) return true;
  return false;
}

BOOL GIVEMSGDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLong(dlg, DWL_USER, lParam);
      open(dlg, call_of(dlg));
      return TRUE;
    case WM_TIMER:
      if (wParam == kCloseTimer) tick(dlg, call_of(dlg));
      return TRUE;
    case WM_COMMAND: {
      MessageCall& c = call_of(dlg);
      switch (wParam) {
        case IDOK: end(dlg, c, kKeyOk); break;
        // Escape cancels a question but answers No to a plain message.
        case IDCANCEL: end(dlg, c, c.question ? kKeyCancel : kKeyNo); break;
        case IDNO: end(dlg, c, kKeyNo); break;
      }
      return TRUE;
    }
  }
  return FALSE;
}

int SHOW_MESSAGE_DLG(Shell& shell, std::string_view first, std::string_view second) {
  // The lines are copied because a string_view need not end in a zero, which SetDlgItemText relies
  // on.
  MessageCall call{shell, std::string(first), std::string(second), shell.message_is_question, kCloseTicks, {}, {}};
  ParamRef<MessageCall> param(&call);
  DLGPROC proc = MakeProcInstance(DLGPROC(GIVEMSGDLG), shell.instance);
  int result = DialogBoxParam(shell.instance, "GiveMsgDlg", GetActiveWindow(), proc, param);
  FreeProcInstance(proc);
  put_back_view_cursor(call);
  // The question flag holds for one message, so a caller sets it anew before each question.
  shell.message_is_question = false;
  // A dialog that could not be created counts as No.
  return result < 0 ? kKeyNo : result;
}

int SHOW_TEXT_MESSAGE(Shell& shell, int first, int second) {
  std::string first_line = LOAD_TEXT(shell, first);
  // Number 0 stands for no second line and is not looked up.
  std::string second_line = second ? LOAD_TEXT(shell, second) : "";
  return SHOW_MESSAGE_DLG(shell, first_line, second_line);
}

}  // namespace mrv::kit

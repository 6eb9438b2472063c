/*
 * Runs the one-line prompt as a modal dialog and hands back what was typed. ACCEPT_STRING_DLG puts
 * a PromptCall on its stack and passes its address as the dialog parameter; WM_INITDIALOG stores
 * that in the window, where later messages find it. On opening, the prompt switches in the shell
 * choose the field and its texts; on closing, the field is converted into the caller's string and
 * the switches are reset.
 */
#include "win/kit/dialogs/prompt_dialog.h"

#include <vector>

#include "platform/win/win16.h"
#include "store/base/text_ops.h"
#include "win/kit/dialogs/dialog_help.h"
#include "win/kit/dialogs/prompt_kinds.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::kit {
namespace {

using namespace mrv::win;

constexpr int kPromptLabel = 100, kPlainField = 110, kMaskedField = 111;

struct PromptCall {
  Shell& shell;
  std::string& answer;
  std::size_t longest;
  PromptKindText kind;
  int field = kPlainField;  // the field shown
};

// Valid only after WM_INITDIALOG has stored the parameter, so the procedure must not call it for
// messages that arrive earlier.
PromptCall& call_of(HWND dlg) { return *ParamPtr<PromptCall>(static_cast<DWORD>(GetWindowLong(dlg, DWL_USER))); }

// Without a prefix the second text and the colon are left out. With prefix "SMITH", kind 27 joins
// text 560, the name, text 506 and a colon: "Delete User SMITH Y/[N]:".
std::string prompt_text(Shell& shell, const PromptKindText& kind) {
  const PromptRequest& p = shell.prompt;
  std::string text = LOAD_TEXT(shell, kind.text);
  if (p.prefix.empty()) return text;
  std::string second = !p.second.empty() ? p.second : kind.second ? LOAD_TEXT(shell, kind.second) : "";
  return text + p.prefix + second + ":";
}

void open(HWND dlg, PromptCall& c) {
  Shell& shell = c.shell;
  PromptRequest& p = shell.prompt;
  if (!p.caption.empty()) SetWindowText(dlg, p.caption.c_str());
  bool plain = p.plain;
  p.plain = false;
  c.kind = prompt_kind_text(p.kind, shell.item_kind, shell.session.opener.use_sname_index);
  bool masked = c.kind.shown == AnswerShown::kAlwaysMasked || (c.kind.shown == AnswerShown::kMasked && !plain);
  c.field = masked ? kMaskedField : kPlainField;
  int hidden = masked ? kPlainField : kMaskedField;
  ShowWindow(GetDlgItem(dlg, hidden), SW_HIDE);
  EnableWindow(GetDlgItem(dlg, hidden), FALSE);
  SendDlgItemMessage(dlg, c.field, EM_LIMITTEXT, static_cast<WPARAM>(c.longest), 0);
  SetDlgItemText(dlg, kPromptLabel, prompt_text(shell, c.kind).c_str());
  if (p.initial_text)
    SetDlgItemText(dlg, kPlainField, p.initial_text->c_str());
  else
    c.answer.clear();
  ask_help_with_f1(GetDlgItem(dlg, kPlainField));
  ask_help_with_f1(GetDlgItem(dlg, kMaskedField));
}

void close(HWND dlg, PromptCall& c, bool ok) {
  // One more than the limit, because the size given to GetDlgItemText includes the terminating
  // zero.
  std::vector<char> typed(c.longest + 1, '\0');
  GetDlgItemText(dlg, c.field, typed.data(), static_cast<int>(typed.size()));
  // The conversion comes before the upper-casing, which works on DOS characters: typed 0xFC
  // becomes 0x81 first. It can run in place because each character stays one byte.
  AnsiToOem(typed.data(), typed.data());
  c.answer = c.shell.prompt.keep_case ? std::string(typed.data()) : uppercase_name(typed.data(), c.longest);
  // The answer is filled in on Cancel too, so callers must go by the result and not by the string.
  int result = ok ? 1 : 0;
  if (c.answer.empty() && c.kind.empty_cancels) result = 0;
  c.shell.prompt = PromptRequest{};
  EndDialog(dlg, result);
}

}  // namespace

BOOL ACCEPTSTRDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLong(dlg, DWL_USER, lParam);
      PromptCall& c = call_of(dlg);
      open(dlg, c);
      SetFocus(GetDlgItem(dlg, c.field));
      SendDlgItemMessage(dlg, c.field, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
      // FALSE keeps the focus set above; TRUE would let Windows choose the control.
      return FALSE;
    }
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) close(dlg, call_of(dlg), wParam == IDOK);
      if (wParam == kHelpCommand) PostMessage(dlg, MSG_SHOW_HELP, 0, 0);
      return TRUE;
  }
  if (message == MSG_SHOW_HELP) {
    forward_help(call_of(dlg).shell);
    return TRUE;
  }
  return FALSE;
}

int ACCEPT_STRING_DLG(Shell& shell, std::string& answer, std::size_t longest) {
  PromptCall call{shell, answer, longest, {}, kPlainField};
  ParamRef<PromptCall> param(&call);
  DLGPROC proc = MakeProcInstance(DLGPROC(ACCEPTSTRDLG), shell.instance);
  int result = DialogBoxParam(shell.instance, "AcceptStrDlg", GetActiveWindow(), proc, param);
  FreeProcInstance(proc);
  // Repeated here for the case that the dialog ends without passing through close, or never opens.
  shell.prompt = PromptRequest{};
  return result == 1 ? 1 : 0;
}

}  // namespace mrv::kit

/*
 * Runs the modal search prompt on a FindCall that lives on the stack of GET_FIND_STRING and
 * reaches the dialog procedure through DWL_USER. Opening fills the date fields from the shell, and
 * leaving one parses it into the shell and shows the result. Closing reads all three fields,
 * whether by OK or Cancel, so the dates change in the shell itself while the search text goes to
 * the caller's string.
 */
#include "win/kit/dialogs/find_dialog.h"

#include "platform/win/win16.h"
#include "store/base/text_format.h"
#include "store/dates/date_entry.h"
#include "win/kit/dialogs/dialog_help.h"

namespace mrv::kit {
namespace {

using namespace mrv::win;

constexpr int kSearchField = 110, kFromField = 200, kToField = 201;
constexpr int kLongestSearch = 32;
constexpr int kLongestDate = 9;

struct FindCall {
  Shell& shell;
  std::string& answer;
};

// Usable only once WM_INITDIALOG has stored the parameter.
FindCall& call_of(HWND dlg) { return *ParamPtr<FindCall>(static_cast<DWORD>(GetWindowLong(dlg, DWL_USER))); }

DosDate& date_of(Shell& shell, int field) { return field == kFromField ? shell.find_from : shell.find_to; }

void show_date(HWND dlg, Shell& shell, int field) {
  SetDlgItemText(dlg, field, FORMAT_DATE_TEXT(shell.session.intl, date_of(shell, field)).c_str());
}

void read_date(HWND dlg, Shell& shell, int field) {
  char text[kLongestDate + 1];
  GetDlgItemText(dlg, field, text, sizeof text);
  // Text that is no date leaves the shell's date alone, so showing it afterwards brings the old
  // one back.
  PARSE_DATE_TEXT(shell.session, text, date_of(shell, field));
}

void open(HWND dlg, Shell& shell) {
  SendDlgItemMessage(dlg, kSearchField, EM_LIMITTEXT, kLongestSearch, 0);
  for (int field : {kFromField, kToField}) {
    SendDlgItemMessage(dlg, field, EM_LIMITTEXT, kLongestDate, 0);
    show_date(dlg, shell, field);
  }
  for (int field : {kSearchField, kFromField, kToField}) ask_help_with_f1(GetDlgItem(dlg, field));
}

void close(HWND dlg, FindCall& c, bool ok) {
  char text[kLongestSearch + 1];
  GetDlgItemText(dlg, kSearchField, text, sizeof text);
  // Converting in place works because each character stays one byte.
  AnsiToOem(text, text);
  c.answer = text;
  // Enter closes the dialog without taking the focus from the field, so a date just typed may not
  // have been read yet.
  read_date(dlg, c.shell, kFromField);
  read_date(dlg, c.shell, kToField);
  // OK without a search text counts as Cancel.
  EndDialog(dlg, ok && !c.answer.empty() ? 1 : 0);
}

}  // namespace

BOOL GETFINDSTRDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLong(dlg, DWL_USER, lParam);
      open(dlg, call_of(dlg).shell);
      return TRUE;
    case WM_COMMAND: {
      // In 16-bit Windows the notification code is the high word of lParam.
      WORD code = HIWORD(static_cast<DWORD>(lParam));
      if ((wParam == kFromField || wParam == kToField) && code == EN_KILLFOCUS) {
        Shell& shell = call_of(dlg).shell;
        read_date(dlg, shell, wParam);
        show_date(dlg, shell, wParam);
      } else if (wParam == IDOK || wParam == IDCANCEL) {
        close(dlg, call_of(dlg), wParam == IDOK);
      } else if (wParam == kHelpCommand) {
        PostMessage(dlg, MSG_SHOW_HELP, 0, 0);
      }
      return TRUE;
    }
  }
  if (message == MSG_SHOW_HELP) {
    forward_help(call_of(dlg).shell);
    return TRUE;
  }
  return FALSE;
}

int GET_FIND_STRING(Shell& shell, std::string& answer) {
  FindCall call{shell, answer};
  ParamRef<FindCall> param(&call);
  DLGPROC proc = MakeProcInstance(DLGPROC(GETFINDSTRDLG), shell.instance);
  int result = DialogBoxParam(shell.instance, "GetFindStrDlg", GetActiveWindow(), proc, param);
  FreeProcInstance(proc);
  // A dialog that could not be created returns -1, which becomes 0 here.
  return result == 1 ? 1 : 0;
}

}  // namespace mrv::kit

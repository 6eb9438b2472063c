/*
 * Runs a modal dialog in which a name, directory or pattern is typed or picked until a form file
 * is found. RUN_FILE_OPEN_DLG keeps the call's state on its own stack and passes its address
 * through the dialog parameter; FILEOPENDLG stores it in DWL_USER, from where call_of fetches it
 * for later messages. OK and a double-clicked file both go to open_chosen, which either relists
 * and stays open or stores a path and ends the dialog.
 */
#include "win/shell/forms/file_dialog.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/win/services/dos_drive.h"
#include "platform/win/win16.h"
#include "win/shell/forms/form_text.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr int kNameField = 100, kDirectoryLine = 110, kFileList = 120;
constexpr std::size_t kPathRoom = 128;

struct FileDialogCall {
  // The caller's string itself; it is changed just before the dialog ends with 1, so Cancel leaves
  // it as it was.
  std::string& buffer;
  UINT attributes;
  std::string pattern;  // the current pattern, without its directory
};

FileDialogCall& call_of(HWND dlg) {
  return *ParamPtr<FileDialogCall>(static_cast<DWORD>(GetWindowLong(dlg, DWL_USER)));
}

std::string name_field(HWND dlg, std::size_t longest) {
  std::vector<char> text(longest + 1, '\0');
  GetDlgItemText(dlg, kNameField, text.data(), static_cast<int>(text.size()));
  return text.data();
}

// Lists the path; on success its pattern becomes the current one and is shown in the name field.
bool list(HWND dlg, FileDialogCall& c, const std::string& path) {
  char path_spec[kPathRoom] = {};
  // DlgDirList writes into its argument, so it gets a copy; a path beyond 127 characters is cut,
  // and the zeroed array keeps it terminated.
  std::strncpy(path_spec, path.c_str(), sizeof path_spec - 1);
  if (!DlgDirList(dlg, path_spec, kFileList, kDirectoryLine, c.attributes)) return false;
  // DlgDirList has cut off drive and directory: "C:\FORMS\*.OVL" leaves "*.OVL".
  c.pattern = path_spec;
  SetDlgItemText(dlg, kNameField, path_spec);
  return true;
}

// The file's path for the shared-file layer, when it exists in the current directory (or as given).
std::optional<std::string> existing_file(const std::string& name) {
  std::optional<DosPath> path = resolve_dos_path(name);
  if (!path || path->last.empty()) return std::nullopt;
  std::string last = path->last;
  for (char& ch : last) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const std::string full = dosfs_directory(path->directory) + "\\" + last;
  OFSTRUCT info;
  if (OpenFile(full.c_str(), &info, OF_EXIST) == HFILE_ERROR) return std::nullopt;
  return full;
}

void open_chosen(HWND dlg, FileDialogCall& c) {
  std::string name = name_field(dlg, 12);
  // With the pattern "*.OVL", "SUB\" becomes "SUB\*.OVL" and is then handled as a wildcard.
  if (!name.empty() && (name.back() == '\\' || name.back() == ':')) name += c.pattern;
  const bool wildcard = FIND_CHAR(name, '*') != std::string::npos || FIND_CHAR(name, '?') != std::string::npos;
  if (wildcard) {
    if (!list(dlg, c, name)) MessageBeep(0);
    return;
  }
  // Listing succeeds here when the name is a directory, so directories are tried before files.
  if (list(dlg, c, name + "\\" + c.pattern)) return;
  std::optional<std::string> file = existing_file(name);
  if (!file) file = existing_file(name + ".OVL");
  if (!file) {
    MessageBeep(0);
    return;
  }
  c.buffer = *file;
  EndDialog(dlg, 1);
}

void list_notice(HWND dlg, FileDialogCall& c, WORD code) {
  char selected[kPathRoom] = {};
  // DlgDirSelect strips the brackets and ends a directory with a backslash and a drive with a
  // colon, so the pattern can follow directly.
  const bool directory = DlgDirSelect(dlg, selected, kFileList) != 0;
  if (!selected[0]) return;
  if (code == LBN_SELCHANGE) {
    SetDlgItemText(dlg, kNameField, directory ? (std::string(selected) + c.pattern).c_str() : selected);
  } else if (code == LBN_DBLCLK) {
    if (directory) {
      list(dlg, c, std::string(selected) + c.pattern);
    } else {
      // open_chosen reads its name from the field, so the field must be filled first.
      SetDlgItemText(dlg, kNameField, selected);
      open_chosen(dlg, c);
    }
  }
}

}  // namespace

BOOL FILEOPENDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLong(dlg, DWL_USER, lParam);
      FileDialogCall& c = call_of(dlg);
      SendDlgItemMessage(dlg, kNameField, EM_LIMITTEXT, 80, 0);
      if (!list(dlg, c, c.buffer)) SetDlgItemText(dlg, kNameField, c.buffer.c_str());
      return TRUE;
    }
    case WM_COMMAND: {
      FileDialogCall& c = call_of(dlg);
      switch (wParam) {
        case kNameField:
          // One character is enough to tell whether the field is empty.
          if (HIWORD(lParam) == EN_CHANGE) EnableWindow(GetDlgItem(dlg, IDOK), !name_field(dlg, 1).empty());
          break;
        case kFileList:
          list_notice(dlg, c, HIWORD(lParam));
          break;
        case IDOK:
          open_chosen(dlg, c);
          break;
        case kClearForm:
          c.buffer.clear();
          EndDialog(dlg, 1);
          break;
        case IDCANCEL:
          EndDialog(dlg, 0);
          break;
      }
      return TRUE;
    }
  }
  return FALSE;
}

int RUN_FILE_OPEN_DLG(Shell& shell, std::string& buffer, UINT attributes) {
  FileDialogCall call{buffer, attributes, {}};
  ParamRef<FileDialogCall> param(&call);
  DLGPROC proc = MakeProcInstance(DLGPROC(FILEOPENDLG), shell.instance);
  const int result = DialogBoxParam(shell.instance, "FileOpenDlg", GetActiveWindow(), proc, param);
  FreeProcInstance(proc);
  // A dialog that could not be created gives -1, which counts as Cancel.
  return result == 1 ? 1 : 0;
}

}  // namespace mrv::shell

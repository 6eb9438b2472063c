/*
 * Turns form text into a dialog with a label and an edit per field, and turns the filled edits
 * back into text. BUILD_FORM_TEMPLATE must run first: it leaves the field count and widths in
 * shell.forms, which FORMDLG uses for input limits and write_fields_back for padding. Field k has
 * the label 100 + 100 k and the edit 101 + 100 k, and both directions rely on that numbering.
 * RUN_FORM_DIALOG lends the caller's text to the dialog through shell.forms.text while it is open.
 */
#include "win/shell/forms/form_dialog.h"

#include <vector>

#include "platform/win/win16.h"
#include "store/index/btree_raw_file.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/forms/form_template.h"
#include "win/shell/forms/form_text.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

// Bit 0x40 is clear, so NEW_DIALOG_TEMPLATE writes no point size or face.
constexpr DWORD kFormStyle = 0x90800080;
constexpr DWORD kLabelStyle = 0x50000000;
constexpr DWORD kEditStyle = 0x50830000;
constexpr DWORD kButtonStyle = 0x50030001;
// With "\r\n" a full line takes 76 characters, the line length on which kDescriptionSize is based.
constexpr std::size_t kLineRoom = 74;

// Converts in place, which works because the conversion maps byte to byte and keeps the length.
std::string to_ansi(std::string s) {
  OemToAnsi(s.c_str(), s.data());
  return s;
}

std::string to_oem(std::string s) {
  AnsiToOem(s.c_str(), s.data());
  return s;
}

std::string control_text(HWND dlg, int id, std::size_t longest) {
  std::vector<char> buffer(longest + 1, '\0');
  GetDlgItemText(dlg, id, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

// The fields written back in the layout of the text they came from.
void write_fields_back(HWND dlg, FormState& form, std::string& text) {
  text.clear();
  std::string line;
  int previous_top = 0;
  for (int k = 0; k < form.field_count; ++k) {
    HWND label = GetDlgItem(dlg, 100 + 100 * k);
    RECT r;
    GetWindowRect(label, &r);
    // Labels built from one text line share their top edge, so a new top means a new line. The
    // first field is excepted, or the text would begin with an empty line.
    if (k > 0 && r.top != previous_top) {
      if (line.size() > kLineRoom) line.resize(kLineRoom);
      if (!line.empty()) line.pop_back();
      text += line + "\r\n";
      line.clear();
    }
    previous_top = r.top;
    std::size_t room = kLineRoom;
    const std::string name = to_oem(control_text(dlg, 100 + 100 * k, 99));
    if (!name.empty()) {
      // The label and its colon use up part of the line: "Name" leaves 74 - 4 - 1 = 69 characters
      // for the value.
      room = room > name.size() + 1 ? room - name.size() - 1 : 0;
      line += name + ":";
    }
    const std::string value = to_oem(control_text(dlg, 101 + 100 * k, room));
    line += value;
    // Pads to the field's width plus one separating blank: "Smith" in a width of 10 gets 6 blanks.
    // The separator behind a line's last field is taken off again by pop_back.
    const int blanks = form.widths[static_cast<std::size_t>(k)] - static_cast<int>(value.size()) + 1;
    if (blanks > 0) line.append(static_cast<std::size_t>(blanks), ' ');
  }
  if (!line.empty()) line.pop_back();
  text += line;
  if (text.size() > kFormTextLimit) text.resize(kFormTextLimit);
}

}  // namespace

std::string LOAD_FORM_FILE(Shell& shell, const std::string& path) {
  FormState& form = shell.forms;
  // Cleared before the file is opened, so a failure leaves no earlier form behind.
  form.edit_description.clear();
  RawCall open = OPEN_FILE_RETRY(shell.session, path, dosfs::kRead | dosfs::kDenyNone);
  if (!open.ok()) return {};
  const auto file = static_cast<dosfs::Handle>(open.value);
  std::vector<std::uint8_t> bytes(kDescriptionSize);
  RawCall read = READ_BYTES(file, bytes);
  // Closed before the read result is checked, so a failed read does not leak the handle.
  CLOSE_INDEX_FILE(file);
  if (!read.ok()) return {};
  form.edit_description.assign(bytes.begin(), bytes.begin() + read.value);
  if (auto zero = form.edit_description.find('\0'); zero != std::string::npos) form.edit_description.resize(zero);
  ItemRecord& item = shell.session.edit.item.record;
  const bool star = !form.edit_description.empty() && form.edit_description[0] == '*';
  item.flags2 = item.flags2 | kFormMark | (star ? kFormStarMark : 0);
  // The stored description keeps the star; the returned text goes without it.
  return star ? form.edit_description.substr(1) : form.edit_description;
}

HGLOBAL BUILD_FORM_TEMPLATE(Shell& shell, const std::string& caption, const std::string& text, bool with_values) {
  FormState& form = shell.forms;
  form.field_count = 0;
  HGLOBAL tmpl = NEW_DIALOG_TEMPLATE(kFormStyle, 3, 81, 314, 140, "", "BorDlg", caption, 0, "");
  if (!tmpl) return tmpl;
  bool ok = true;
  int lines = 0;
  std::string line;
  for (bool first = true; ok && form.field_count < kFormFields && READ_FORM_LINE(form, text, line, first) > 0;
       first = false) {
    // Lines lie 13 units apart, at 1, 14, 27 and so on, which leaves one unit between edits 12
    // high.
    const int top = 1 + 13 * lines++;
    int x = 1;
    std::optional<std::string> rest = line;
    while (ok && rest && form.field_count < kFormFields) {
      std::string label, value;
      std::size_t area = 0;
      const std::string current = *rest;
      rest = SPLIT_FORM_FIELD(current, label, value, &area);
      const int k = form.field_count;
      // A horizontal dialog unit is a quarter of the average character width, so four units hold
      // one character.
      const int label_width = 4 * static_cast<int>(label.size());
      ok = ADD_DIALOG_ITEM(tmpl, x, top + 1, label_width, 8, 100 + 100 * k, kLabelStyle, "STATIC", to_ansi(label));
      if (!ok) break;
      // When another field follows, one column of the area is the blank between them;
      // write_fields_back adds it again. An area of 11 thus gives a width of 10.
      int width = static_cast<int>(area) - (rest ? 1 : 0);
      // At least 1, since EM_LIMITTEXT with 0 would set the largest limit instead of none.
      if (width < 1) width = 1;
      form.widths[static_cast<std::size_t>(k)] = width;
      ++form.field_count;
      const int edit_x = x + label_width + 1;
      ok = ADD_DIALOG_ITEM(tmpl, edit_x, top, 4 * width, 12, 101 + 100 * k, kEditStyle, "EDIT",
                           with_values ? to_ansi(value) : std::string());
      // A label of four characters at x = 1 is 16 wide, its edit starts at 18, and with a width of
      // 10 the next field starts at 18 + 40 + 1 = 59.
      x = edit_x + 4 * width + 1;
    }
  }
  // Short forms get the height of six rows: three lines put the button at 72 and make the dialog
  // 91 high.
  const int rows = std::max(lines + 1, 6);
  if (ok) ok = ADD_DIALOG_ITEM(tmpl, 139, 12 * rows, 36, 12, IDOK, kButtonStyle, "BUTTON", LOAD_TEXT(shell, 255));
  // A failed ADD_DIALOG_ITEM leaves the old block valid, so it is still ours to free.
  if (!ok || form.field_count == 0) {
    GlobalFree(tmpl);
    return HGLOBAL{};
  }
  // The height is known only now, and it must be set before the size word is dropped, because the
  // header offsets count from that word.
  SET_TEMPLATE_RECT(tmpl, std::nullopt, std::nullopt, std::nullopt, 13 * (rows + 1));
  DROP_TEMPLATE_SIZE(tmpl);
  return tmpl;
}

BOOL FORMDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLong(dlg, DWL_USER, lParam);
      Shell& shell = *ParamPtr<Shell>(static_cast<DWORD>(lParam));
      FormState& form = shell.forms;
      form.changed = false;
      // A fixed-pitch font gives each character the same width, so the columns line up as in the
      // text.
      const WPARAM fixed = static_cast<WPARAM>(static_cast<WORD>(GetStockObject(SYSTEM_FIXED_FONT)));
      SendMessage(dlg, WM_SETFONT, fixed, 0);
      for (int k = 0; k < form.field_count; ++k) {
        SendDlgItemMessage(dlg, 100 + 100 * k, WM_SETFONT, fixed, 0);
        SendDlgItemMessage(dlg, 101 + 100 * k, WM_SETFONT, fixed, 0);
        SendDlgItemMessage(dlg, 101 + 100 * k, EM_LIMITTEXT,
                           static_cast<WPARAM>(form.widths[static_cast<std::size_t>(k)]), 0);
      }
      SetFocus(GetDlgItem(dlg, 101));
      // FALSE keeps the focus just set; TRUE would let the dialog manager choose the control.
      return FALSE;
    }
    case WM_COMMAND: {
      Shell& shell = *ParamPtr<Shell>(static_cast<DWORD>(GetWindowLong(dlg, DWL_USER)));
      if (HIWORD(lParam) == EN_CHANGE && wParam >= 100) shell.forms.changed = true;
      // Cancel also writes the fields back and reports changes; it does not undo them.
      if (wParam == IDOK || wParam == IDCANCEL) {
        // SendMessage returns once the fields are written, so the controls are read before the
        // dialog ends.
        SendMessage(dlg, MSG_WRITE_FORM_FIELDS, 0, GetWindowLong(dlg, DWL_USER));
        EndDialog(dlg, shell.forms.changed ? 1 : 0);
      }
      return TRUE;
    }
    case MSG_WRITE_FORM_FIELDS: {
      Shell& shell = *ParamPtr<Shell>(static_cast<DWORD>(lParam));
      if (shell.forms.text) write_fields_back(dlg, shell.forms, *shell.forms.text);
      return TRUE;
    }
  }
  return FALSE;
}

int RUN_FORM_DIALOG(Shell& shell, HWND owner, const std::string& caption, std::string& text) {
  HGLOBAL tmpl = BUILD_FORM_TEMPLATE(shell, caption, text, true);
  if (!tmpl) return 0;
  shell.forms.text = &text;
  ParamRef<Shell> param(&shell);
  DLGPROC proc = MakeProcInstance(DLGPROC(FORMDLG), shell.instance);
  const int result = DialogBoxIndirectParam(shell.instance, tmpl, owner, proc, param);
  FreeProcInstance(proc);
  GlobalFree(tmpl);
  // The pointer must not outlive the caller's string; while it is null, MSG_WRITE_FORM_FIELDS
  // writes nothing.
  shell.forms.text = nullptr;
  return result == 1 ? 1 : 0;
}

}  // namespace mrv::shell

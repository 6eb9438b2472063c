// Entry forms: a form file loaded into the item's description (marking the item as a form), and the dialog
// built at run time from the description, one label and one edit per field laid out as in the text, whose
// fields are written back into the description in the same layout. Form files and descriptions are OEM text;
// the dialog shows them in the Windows set, so a round trip gives the same bytes.
#pragma once

#include <string>

#include "platform/win/core/global_memory.h"
#include "platform/win/core/types.h"
#include "win/shell/shell.h"

namespace mrv::shell {

inline constexpr std::uint16_t kFormStarMark = 0x0800;  // ItemFlags2: the form file began with "*"
inline constexpr std::uint16_t kFormMark = 0x1000;      // ItemFlags2: a form was loaded
inline constexpr win::UINT MSG_WRITE_FORM_FIELDS = 1071;

// Reads at most 684 bytes of the file into EditDescription and marks the edited item; the text to show (behind
// a leading "*"). A file that cannot be opened or read leaves the description empty and marks nothing.
std::string LOAD_FORM_FILE(Shell& shell, const std::string& path);
// The template block (edits filled with the values when `with_values`), or 0 when memory ran out or the text
// gave no field. At most 20 fields are taken.
win::HGLOBAL BUILD_FORM_TEMPLATE(Shell& shell, const std::string& caption, const std::string& text, bool with_values);
// Runs the form modally; 1 when a field was changed. The text is rewritten from the fields either way.
int RUN_FORM_DIALOG(Shell& shell, win::HWND owner, const std::string& caption, std::string& text);
win::BOOL FORMDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::shell

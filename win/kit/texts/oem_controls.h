// Record texts are OEM; a dialog's controls show the Windows set. The text converted on its way into a
// control, and a control's text (at most `longest` characters) converted on its way out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win16.h"

namespace mrv::kit {

inline void set_oem_dlg_text(win::HWND dlg, int id, std::string_view oem) {
  std::string ansi(oem);
  win::OemToAnsi(ansi.c_str(), ansi.data());
  win::SetDlgItemText(dlg, id, ansi.c_str());
}

inline std::string oem_dlg_text(win::HWND dlg, int id, int longest) {
  std::vector<char> buffer(static_cast<std::size_t>(longest) + 1, 0);
  win::GetDlgItemText(dlg, id, buffer.data(), longest + 1);
  win::AnsiToOem(buffer.data(), buffer.data());
  return std::string(buffer.data());
}

}  // namespace mrv::kit

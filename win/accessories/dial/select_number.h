// "Select Number to Dial": the numbers of a card (voice, fax, home, other, the assistant's) each on a button
// under the card file's label, and a number typed by hand; the one chosen is dialled.
#pragma once

#include <functional>
#include <string>

#include "platform/win/core/types.h"
#include "store/directory/dir_format.h"
#include "win/kit/shell.h"

namespace mrv::accessories {

inline constexpr int kSelectFirstButton = 101;  // 101-105 the card's numbers, 106 Manual
inline constexpr int kSelectManualButton = 106;
inline constexpr int kSelectFirstNumber = 111;  // 111-115 the numbers shown
inline constexpr int kSelectManualNumber = 116;

struct SelectNumberHost {
  kit::Shell* shell = nullptr;
  std::function<void(win::HWND owner, const std::string& number)> dial;  // DIAL_NUMBER when empty
};

// The dialog for the card, modal.
void NAMBOX_SELECT_NUMBER(SelectNumberHost& host, win::HWND owner, const DirEntry& card);
win::BOOL NAMBOXSELECTNUMBERDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::accessories

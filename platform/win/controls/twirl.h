// The up-down control "VTXTwirl" of the built-in library "TWIRL.DLL": two arrow buttons, up above down, that
// step a position through a range and wrap at both ends (up from the highest gives the lowest, down from the
// lowest the highest). Holding a button repeats the step, after 400 ms and then every 100 ms.
//
// Messages: WM_USER sets the range (lowest in the low word of lParam, highest in the high word) and puts the
// position into it; WM_USER + 1 answers the range in the same form; WM_USER + 2 sets the position (wParam, kept
// inside the range) without a notification; WM_USER + 3 answers it.
// Each step is told to the parent as WM_COMMAND with the control's id in wParam and MAKELONG(control, new
// position) in lParam: the notification word is the new position.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr char kTwirlClass[] = "VTXTwirl";
inline constexpr UINT TWM_SETRANGE = 0x0400;  // WM_USER
inline constexpr UINT TWM_GETRANGE = 0x0401;
inline constexpr UINT TWM_SETPOS = 0x0402;  // WM_USER + 2
inline constexpr UINT TWM_GETPOS = 0x0403;

void register_twirl_class(HINSTANCE library);
void unregister_twirl_class(HINSTANCE library);

}  // namespace mrv::win

// The pictures that change with the client's state: the new-activity button (an animation of four frames
// while it runs, else lit when there is news) and the time scale of the day grid by the clock in use.
#pragma once

#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/types.h"
#include "win/shell/shell.h"

namespace mrv::shell {

// One animation step per call while it runs: New1BMP, New2BMP, New3BMP, New2BMP; else New1BMP with news,
// NewBMP without. The pictures are those READ_DISPLAY_SETTINGS loaded.
win::HBITMAP GET_NEW_ACTIVITY_BITMAP(Shell& shell);
// Kind 2 "DLTIME24", others "DLTIME12"; kind 0 takes 2 with the 24-hour clock, else 1.
win::HBITMAP LOAD_TIME_SCALE_BITMAP(Shell& shell, int kind);

}  // namespace mrv::shell

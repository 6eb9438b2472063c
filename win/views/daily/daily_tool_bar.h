// The daily view's tool bar: the buttons 2801-2809 show the client's tool pictures (weekly and monthly view,
// card file, phone messages, chat, in or out by the user's state, other user, print, new activity), drawn
// pressed while held, all but the new-activity one light grey while the review runs; the accessories the installation switched off are hidden. The trash 2810 shows the
// current frame of its animation: each paint while a run goes on shows the next, so the view's timer plays it.
#pragma once

#include <cstdint>

#include "platform/win/controls/control_styles.h"
#include "platform/win/core/types.h"

namespace mrv::views {

struct DailyViewState;

// Whether tool button 2801 + index is shown under the system options.
bool daily_tool_shown(int index, std::uint16_t system_options);

// WM_DRAWITEM of 2801-2810; false for another control.
bool draw_daily_tool(DailyViewState& s, const win::DRAWITEMSTRUCT& di);

}  // namespace mrv::views

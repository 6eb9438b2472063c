// What a drag in a time view shows: the dragged box and its band in the time column inverted (a change of either
// inverts only what changed, so each move costs two small inversions), the status line's three texts (the
// originator, the new date, the new times), the question's From/To line for a group appointment, and the three
// drag cursors: one item, a group appointment, no drop here.
#pragma once

#include <functional>
#include <string>

#include "platform/win/core/types.h"
#include "store/dates/dos_date.h"

namespace mrv::views {

// The drawn inversion made `wanted`: the difference of the two is inverted and `drawn` becomes `wanted`.
void INVERT_FEEDBACK_CHANGE(win::HDC dc, win::RECT& drawn, const win::RECT& wanted);

struct DragTexts {
  std::function<std::string(int)> text;                  // the numbered texts
  std::function<std::string(const DosDate&)> date_text;  // FORMAT_DATE_TEXT
  std::function<std::string(HourMinute)> time_text;      // FORMAT_TIME_HM
};

// 611: "Originator:" and the owner's name (as stored, OEM); 613: "<start> - <end>".
std::string drag_owner_text(const DragTexts& t, std::string owner);
std::string drag_times_text(const DragTexts& t, HourMinute start, HourMinute end);
// The second line of "Move/Copy Group Appointment": "From: <date>   <start> - <end>\rTo: ...".
std::string move_question_line(const DragTexts& t, const DosDate& from, HourMinute from_start, HourMinute from_end,
                               const DosDate& to, HourMinute to_start, HourMinute to_end);

struct DragCursors {
  win::HCURSOR single{}, group{}, none{};
};
// "DragSingle", "DragGroup" and "DragNot" of the module.
DragCursors LOAD_DRAG_CURSORS(win::HINSTANCE instance);

}  // namespace mrv::views

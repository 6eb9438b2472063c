/*
 * Builds the screen feedback of a drag: the status texts, the question's From/To line, the cursors
 * and the inverted rectangle. Only the rectangle keeps state, in the caller's `drawn`, which has
 * to match what is on the screen.
 */
#include "win/views/item_actions/drag_feedback.h"

#include "platform/win/win16.h"

namespace mrv::views {
namespace {

constexpr int kOriginatorText = 174;

// Spaces are trimmed from both ends, so a padded time such as " 9:00" joins evenly around the
// dash.
std::string time_of(const DragTexts& t, HourMinute time) {
  std::string text = t.time_text ? t.time_text(time) : std::string();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string date_of(const DragTexts& t, const DosDate& date) { return t.date_text ? t.date_text(date) : std::string(); }

}  // namespace

// Inverting twice restores the pixels, so the XOR region touches only what differs. With `drawn`
// covering rows 10 to 50 and `wanted` rows 20 to 60, rows 10 to 20 and 50 to 60 are inverted and
// the overlap stays as it is.
void INVERT_FEEDBACK_CHANGE(win::HDC dc, win::RECT& drawn, const win::RECT& wanted) {
  if (win::EqualRect(&drawn, &wanted)) return;
  win::HRGN before = win::CreateRectRgnIndirect(&drawn);
  win::HRGN after = win::CreateRectRgnIndirect(&wanted);
  win::HRGN change = win::CreateRectRgn(0, 0, 0, 0);
  win::CombineRgn(change, before, after, win::RGN_XOR);
  win::InvertRgn(dc, change);
  for (win::HRGN r : {before, after, change}) win::DeleteObject(r);
  drawn = wanted;
}

std::string drag_owner_text(const DragTexts& t, std::string owner) {
  win::OemToAnsiBuff(owner.data(), owner.data(), static_cast<win::UINT>(owner.size()));
  return (t.text ? t.text(kOriginatorText) : std::string("Originator")) + ":" + owner;
}

std::string drag_times_text(const DragTexts& t, HourMinute start, HourMinute end) {
  return time_of(t, start) + " - " + time_of(t, end);
}

std::string move_question_line(const DragTexts& t, const DosDate& from, HourMinute from_start, HourMinute from_end,
                               const DosDate& to, HourMinute to_start, HourMinute to_end) {
  return "From: " + date_of(t, from) + "   " + drag_times_text(t, from_start, from_end) + "\rTo: " + date_of(t, to) +
         "   " + drag_times_text(t, to_start, to_end);
}

DragCursors LOAD_DRAG_CURSORS(win::HINSTANCE instance) {
  return {win::LoadCursor(instance, "DragSingle"), win::LoadCursor(instance, "DragGroup"),
          win::LoadCursor(instance, "DragNot")};
}

}  // namespace mrv::views

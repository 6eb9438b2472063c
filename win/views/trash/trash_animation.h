// The trash button's animation and the non-work pattern. A view loads the frame list "TRDAT<nn>" of the
// DeleteMovieNumber setting and its pictures "TRB<nn><ii>" when it opens and frees them when it closes; a delete
// starts the run with the companion library's sound, and every paint of the button while it runs shows the next
// frame, the run ending on the resting picture. A missing frame list leaves the button without a picture, a list
// of more than 16 pictures loads none, and an index outside the pictures ends the run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/win/core/global_memory.h"
#include "platform/win/core/types.h"

namespace mrv::views {

inline constexpr int kTrashPictures = 16;

struct TrashAnimation {
  std::array<win::HBITMAP, kTrashPictures> bitmaps{};
  std::vector<std::uint16_t> frames;  // the frame list after N, with its ending 0
  int count = 0;                      // N
  std::size_t current = 0;            // the next entry of the frame list
  bool running = false;
  win::HGLOBAL resource;
};

void LOAD_TRASH_ANIMATION(TrashAnimation& trash, win::HINSTANCE instance, int movie_number);
void FREE_TRASH_ANIMATION(TrashAnimation& trash);
// The companion library's "PlaySound" with "MrvDelete" and 3, when it has one; then the run starts.
void START_TRASH_ANIMATION(TrashAnimation& trash, win::HINSTANCE companion);
win::HBITMAP NEXT_TRASH_FRAME(TrashAnimation& trash);
// The trash button of a view (WM_DRAWITEM): light grey with the next frame centred.
void DRAW_TRASH_BUTTON(TrashAnimation& trash, win::HDC dc, const win::RECT& r);
// A pattern outside 1..8 is set to 1.
win::HBITMAP LOAD_NONWORK_BRUSH(win::HINSTANCE instance, int& pattern);

}  // namespace mrv::views

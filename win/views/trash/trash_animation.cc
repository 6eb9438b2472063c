/*
 * Loads a numbered set of pictures and a frame list from resources and plays them on a button.
 * Starting rewinds the list; each DRAW_TRASH_BUTTON call then takes one frame further, so the
 * button must be redrawn for the pictures to move, and at the end it rests on picture 0.
 * FREE_TRASH_ANIMATION deletes the bitmaps; loading overwrites the struct without doing so.
 */
#include "win/views/trash/trash_animation.h"

#include <cstdio>
#include <string>

#include "platform/win/services/builtin_libraries.h"
#include "platform/win/win16.h"

namespace mrv::views {

void LOAD_TRASH_ANIMATION(TrashAnimation& trash, win::HINSTANCE instance, int movie_number) {
  trash = TrashAnimation{};
  char name[16];
  std::snprintf(name, sizeof name, "TRDAT%02d", movie_number);
  win::HRSRC found = win::FindResource(instance, name, win::RT_RCDATA);
  if (!found) return;
  trash.resource = win::LoadResource(instance, found);
  const auto* words = static_cast<const std::uint8_t*>(win::LockResource(trash.resource));
  win::DWORD size = win::SizeofResource(instance, found);
  if (!words || size < 2) return;
  auto word = [&](win::DWORD i) { return static_cast<std::uint16_t>(words[2 * i] | words[2 * i + 1] << 8); };
  int count = word(0);
  if (count <= 0 || count > kTrashPictures) return;  // more than the table holds: no pictures
  trash.count = count;
  // Stops after the 0 that ends the list; an odd last byte is ignored, so 7 bytes hold the count
  // and two frames.
  for (win::DWORD i = 1; 2 * i + 1 < size; ++i) {
    trash.frames.push_back(word(i));
    if (word(i) == 0) break;
  }
  if (trash.frames.empty() || trash.frames.back() != 0) trash.frames.push_back(0);
  for (int i = 0; i < count; ++i) {
    char picture[16];
    std::snprintf(picture, sizeof picture, "TRB%02d%02d", movie_number, i);
    trash.bitmaps[static_cast<std::size_t>(i)] = win::LoadBitmap(instance, picture);
  }
}

void FREE_TRASH_ANIMATION(TrashAnimation& trash) {
  for (win::HBITMAP& b : trash.bitmaps)
    if (b) win::DeleteObject(b), b = win::HBITMAP{};
  if (trash.resource) {
    win::GlobalUnlock(trash.resource);
    win::FreeResource(trash.resource);
  }
  trash = TrashAnimation{};
}

void START_TRASH_ANIMATION(TrashAnimation& trash, win::HINSTANCE companion) {
  // In 16-bit Windows an instance below 32 is a load error code; the sound is then skipped and the
  // pictures still run.
  if (static_cast<win::WORD>(companion) >= 32)
    if (win::FARPROC play = win::GetProcAddress(companion, "PlaySound"))
      play.as<win::PlaySoundProc>()("MrvDelete", 3);
  trash.current = 0;
  trash.running = true;
}

win::HBITMAP NEXT_TRASH_FRAME(TrashAnimation& trash) {
  if (!trash.running) return trash.bitmaps[0];
  std::uint16_t index = trash.current < trash.frames.size() ? trash.frames[trash.current] : 0;
  // With an empty frame list the index is 0, so the run ends at the first draw.
  if (index == 0 || index >= trash.count) {
    trash.running = false;
    return trash.bitmaps[0];
  }
  ++trash.current;
  return trash.bitmaps[index];
}

win::HBITMAP LOAD_NONWORK_BRUSH(win::HINSTANCE instance, int& pattern) {
  // Corrects the caller's variable too: 0 or 9 becomes 1.
  if (pattern < 1 || pattern > 8) pattern = 1;
  std::string name = "NonWork" + std::to_string(pattern) + "Brush";
  return win::LoadBitmap(instance, name.c_str());
}

void DRAW_TRASH_BUTTON(TrashAnimation& trash, win::HDC dc, const win::RECT& r) {
  win::FillRect(dc, &r, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)));
  win::HBITMAP frame = NEXT_TRASH_FRAME(trash);
  win::BITMAP info;
  if (!frame || !win::GetObject(frame, sizeof info, &info)) return;
  win::HDC memory = win::CreateCompatibleDC(dc);
  win::HGDIOBJ old = win::SelectObject(memory, frame);
  // Centred: a 32-pixel picture in a 40-pixel button starts 4 pixels in.
  const int x = r.left + (r.right - r.left - info.bmWidth) / 2, y = r.top + (r.bottom - r.top - info.bmHeight) / 2;
  win::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, win::SRCCOPY);
  // The bitmap is taken out of the device context before that is deleted, so it can be selected
  // again and later freed.
  win::SelectObject(memory, old);
  win::DeleteDC(memory);
}

}  // namespace mrv::views

/*
 * Picks bitmaps by the shell's state: the activity button from those already loaded in the shell,
 * the time scale from the program's resources on each call.
 */
#include "win/shell/helpers/pictures.h"

#include "platform/win/win16.h"

namespace mrv::shell {
namespace {

win::HBITMAP loaded(Shell& shell, const char* name) {
  auto it = shell.objects.bitmaps.find(name);
  return it == shell.objects.bitmaps.end() ? win::HBITMAP{} : it->second;
}

}  // namespace

win::HBITMAP GET_NEW_ACTIVITY_BITMAP(Shell& shell) {
  if (shell.new_activity_animating) {
    static const char* const kFrames[] = {"New1BMP", "New2BMP", "New3BMP", "New2BMP"};
    // The mask keeps the index inside the four names and wraps the stored step: after frame 3, (3
    // + 1) & 3 gives 0.
    const int frame = shell.new_activity_frame & 3;
    shell.new_activity_frame = (frame + 1) & 3;
    return loaded(shell, kFrames[frame]);
  }
  return loaded(shell, shell.new_activity ? "New1BMP" : "NewBMP");
}

win::HBITMAP LOAD_TIME_SCALE_BITMAP(Shell& shell, int kind) {
  if (kind == 0) kind = (shell.session.intl.intl_flags & kIntlClock24) ? 2 : 1;
  return win::LoadBitmap(shell.instance, kind == 2 ? "DLTIME24" : "DLTIME12");
}

}  // namespace mrv::shell

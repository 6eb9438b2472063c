// A resident test program of the run-time library: Ctrl+Shift+N pops a box up over whatever program holds
// the screen, which stays held until Esc closes the box and gives the area back as it was.
#include <vector>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/screen/markup.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/runtime/startup/startup.h"

namespace {

using namespace mrv::rt;

constexpr std::uint16_t kPopupStack = 0x400;
constexpr int kLeft = 24, kTop = 8, kWidth = 32, kHeight = 5;
constexpr AttributePalette kPalette{0x1F, 0x1E};

void pop_up(Runtime& rt, std::uint16_t) {
  READ_VIDEO_STATE(rt);
  SAVE_HARDWARE_CURSOR(rt);
  HIDE_CURSOR(rt);
  std::vector<std::uint16_t> under(kWidth * kHeight);
  rt.screen.column = kLeft;
  rt.screen.row = kTop;
  SAVE_SCREEN_BLOCK(rt, kWidth, kHeight, under);
  rt.screen.attribute = 0x1F;
  FILL_SCREEN_BLOCK(rt, kWidth, kHeight, ' ');
  DRAW_SCREEN_BOX(rt, kWidth, kHeight, 0x0101, nullptr);
  rt.screen.column = kLeft + 3;
  rt.screen.row = kTop + 2;
  WRITE_MARKUP_TEXT(rt, "`1Pop-up: `0Esc`1 closes it", &kPalette);
  while ((READ_KEY(rt) & 0xFF) != 0x1B) {
  }
  rt.screen.column = kLeft;
  rt.screen.row = kTop;
  RESTORE_SCREEN_BLOCK(rt, kWidth, kHeight, under);
  RESTORE_HARDWARE_CURSOR(rt);
}

int run(Runtime& rt) {
  const std::uint16_t keys[] = {hot_key(0x31, 6), 0};
  INSTALL_HOT_KEYS(rt, keys, pop_up, 0x200, kStatePopUp);
  set_popup_stack(rt, kProgramDataOffset, kProgramDataOffset + kPopupStack);
  rt.kernel.write_console("RTPOPUP is resident\r\n");
  rt.control.resident_flag = 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_library_program(argc, argv, ProgramImage{kPopupStack, 0x800, run}); }

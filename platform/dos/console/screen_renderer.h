// Video memory to terminal output: code page 437 glyphs as UTF-8, the 16 colours as SGR codes (bit 7 as blink
// or as a bright background), the cursor with its shape (a blinking underline or block, DECSCUSR). Only cells
// that changed since the last frame are sent. A terminal smaller than the PC's screen shows a one-line notice
// in place of a clipped screen; once it is large enough again, the screen is drawn whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos/console/video_snapshot.h"

namespace mrv::vpc {

// The SGR parameters ("0;97;44;5") that show a text attribute.
std::string sgr_parameters(std::uint8_t attr, bool blink_mode, bool mono);

class ScreenRenderer {
 public:
  // The terminal's size; cells beyond it are not drawn. A change redraws everything.
  void set_terminal_size(int columns, int rows);
  // Terminal bytes that turn what was last rendered into `next`; empty when nothing changed.
  std::string render(const ScreenSnapshot& next);
  // The next render draws the whole screen (the terminal was cleared or resized).
  void invalidate() { shown_.reset(); }

 private:
  std::string notice(const ScreenSnapshot& next);

  std::optional<ScreenSnapshot> shown_;
  bool notice_shown_ = false;
  int terminal_columns_ = 80;
  int terminal_rows_ = 25;
};

}  // namespace mrv::vpc

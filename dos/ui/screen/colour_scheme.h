// The colour sets of the client: every colour role from the set chosen by /C (or, popped up, by the notifier),
// monochrome values whenever the display is monochrome (video mode 7, /B, the notifier's black-and-white flag)
// whatever the set, and the video started: border, a cleared screen, the 80 x 25 frame. Every colour that
// blinks gets the set's blink bit.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr std::uint16_t kNotifierBlackAndWhite = 0x0004;
inline constexpr std::uint16_t kNotifierSnowCheck = 0x0003;
inline constexpr std::uint16_t kNotifierPlainHighlights = 0x0008;

// The roles of a set without starting the video.
void FILL_COLOUR_ROLES(Client& client);
void SET_COLOUR_SCHEME(Client& client);
// The palette found at start, when the colour set replaced it.
void RESTORE_COLOUR_PALETTE(Client& client);
// A screen's own 18 palette bytes loaded (the palette found at start kept for the exit); false on a display
// without an EGA or VGA palette.
bool load_screen_palette(Client& client, const std::uint8_t* bytes);
// The colour set's palette back after a screen that loaded its own: the set's, or the one found at start when
// the set keeps the machine's.
void reload_set_palette(Client& client);
// The 18 palette bytes a set loads: its 16 registers, the overscan register and the plane enable value.
const std::uint8_t* colour_set_palette(std::uint8_t colour_set);

}  // namespace mrv::dos::ui

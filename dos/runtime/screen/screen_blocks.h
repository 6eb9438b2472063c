// Rectangular blocks at the output position: frames, saved and restored areas (near buffers in the program,
// far buffers in machine memory, the whole screen when a program pops up over another), a block shifted one
// row up, windows scrolled by the video BIOS, highlight bars. Everything is cut to the screen; a buffer holds
// the block's cells row by row as character/attribute words, width words a row, and cells of the block that
// lie off the screen are neither read into it nor written from it. The position stays.
#pragma once

#include <cstdint>
#include <span>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// Frames of eight characters: top-left, top-right, bottom-right, bottom-left, top, bottom, left, right edge.
inline constexpr std::uint8_t kBoxStyles[6][8] = {
    {0xDA, 0xBF, 0xD9, 0xC0, 0xC4, 0xC4, 0xB3, 0xB3}, {0xC9, 0xBB, 0xBC, 0xC8, 0xCD, 0xCD, 0xBA, 0xBA},
    {0xDC, 0xDC, 0xDF, 0xDF, 0xDC, 0xDF, 0xDB, 0xDB}, {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC},
    {0xDC, 0xDC, 0xDB, 0xDB, 0xDC, 0xDC, 0xDB, 0xDB}, {0xDB, 0xDB, 0xDF, 0xDF, 0xDF, 0xDF, 0xDB, 0xDB},
};

// Style word: high byte 0 = its low byte for all eight parts, 1 = the BoxStyle of the low byte, 2 = the
// caller's eight characters. Width and height are the outer size; below 2 nothing is drawn.
void DRAW_SCREEN_BOX(Runtime& rt, int width, int height, std::uint16_t style, const std::uint8_t* characters);

void SAVE_SCREEN_BLOCK(Runtime& rt, int width, int height, std::span<std::uint16_t> buffer);
void RESTORE_SCREEN_BLOCK(Runtime& rt, int width, int height, std::span<const std::uint16_t> buffer);
void SAVE_SCREEN_BLOCK_FAR(Runtime& rt, int width, int height, FarPtr buffer);
void RESTORE_SCREEN_BLOCK_FAR(Runtime& rt, int width, int height, FarPtr buffer);

// Every row of the block to the row above it; the block's last row stays as it was.
void SHIFT_SCREEN_BLOCK_UP(Runtime& rt, int width, int height);
// Up n lines for n > 0, down -n for n < 0, blank for 0; new lines in the current attribute.
void SCROLL_SCREEN_WINDOW(Runtime& rt, int width, int height, int n);
// Exclusive-ors the attribute byte of every cell with the mask (the far entry's word loses its high byte).
void XOR_SCREEN_BLOCK(Runtime& rt, int width, int height, std::uint8_t mask);

}  // namespace mrv::rt

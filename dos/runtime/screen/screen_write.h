// Writing to the text screen at the output position in the current attribute: texts, characters, repeated
// characters right and down, attributes painted over characters, filled and cleared blocks, single cells.
// Runs to the right go on into the next row as screen memory does; everything is cut to the page.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// Without mark-up; the column advances by the text's length. Returns the address after the terminator.
const char* WRITE_TEXT(Runtime& rt, const char* text);
// Exactly n bytes, zero bytes included (character 0); the column advances by n.
void WRITE_CHARS(Runtime& rt, const std::uint8_t* buffer, int n);
void WRITE_CHAR(Runtime& rt, std::uint8_t ch);
void REPEAT_CHAR_RIGHT(Runtime& rt, std::uint8_t ch, int n);  // the column advances by n
void REPEAT_CHAR_DOWN(Runtime& rt, std::uint8_t ch, int n);   // the row advances by n
// The current attribute for n cells, their characters kept; the position stays.
void PAINT_ATTRIBUTE_RIGHT(Runtime& rt, int n);
void PAINT_ATTRIBUTE_DOWN(Runtime& rt, int n);
// The block at the output position; the position stays. A width or height of 0 or less does nothing.
void FILL_SCREEN_BLOCK(Runtime& rt, int width, int height, std::uint8_t ch);
// Blanks the window, bounds inclusive; the position stays.
void CLEAR_SCREEN_WINDOW(Runtime& rt, int left, int top, int right, int bottom);
void CLEAR_SCREEN(Runtime& rt);
void CLEAR_SCREEN_WITH(Runtime& rt, std::uint8_t ch);
// One character/attribute word at a byte offset of the page; a cell off the page reads as 0 and is not written.
std::uint16_t READ_SCREEN_CELL(Runtime& rt, std::uint32_t offset);
void WRITE_SCREEN_CELL(Runtime& rt, std::uint32_t offset, std::uint16_t cell);

}  // namespace mrv::rt

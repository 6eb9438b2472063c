// The video BIOS (int 10h) of an 80x25 colour or monochrome text adapter, on the machine's video memory, BIOS
// data area and CRT controller registers: mode, pages, cursor position and shape, scrolling, character
// output and teletype, the blink bit. Programs may also write video memory and the CRT registers directly.
#pragma once

#include <cstdint>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

// 3 colour or 7 monochrome text, or a graphics mode the adapter has (its memory cleared; the terminal shows a
// placeholder); any other mode becomes 3. Bit 7 keeps memory.
void set_video_mode(Machine& machine, std::uint8_t mode);
bool is_graphics_mode(std::uint8_t mode);  // 4-6 and 0Dh-13h
void set_cursor_shape(Machine& machine, std::uint16_t shape);  // start line high byte; 0x20 in it hides
void set_cursor_position(Machine& machine, std::uint8_t page, std::uint8_t row, std::uint8_t column);
void select_page(Machine& machine, std::uint8_t page);
// AH 06h (up) and 07h (down): `lines` 0 blanks the window; new lines take `attr`.
void scroll_window(Machine& machine, bool up, std::uint8_t lines, std::uint8_t attr, std::uint8_t top,
                   std::uint8_t left, std::uint8_t bottom, std::uint8_t right);
std::uint16_t read_cell(Machine& machine, std::uint8_t page);  // at the page's cursor: attribute high byte
void write_cells(Machine& machine, std::uint8_t page, std::uint8_t ch, std::uint8_t attr, std::uint16_t count,
                 bool keep_attr);
// AH 0Eh: CR, LF, BS and BEL act; the screen scrolls at the bottom.
void teletype(Machine& machine, std::uint8_t ch);
// AX 1003h: bit 7 of attributes blinks (true) or brightens the background.
void set_blink(Machine& machine, bool blink);
// Int 10h with registers, for the functions above, the border colour (0Bh, BH = 0), the mode query (0Fh), and
// the palette, font-select and adapter queries of the machine's adapter (video_adapter.h).
void video_bios(Machine& machine, Registers& registers);
// The segment of the active adapter's video memory.
std::uint16_t video_segment(const Machine& machine);

}  // namespace mrv::vpc

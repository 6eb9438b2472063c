// The three-dimensional bitmap buttons of the panels and tool bars: a bevel of light top and left edges and dark
// right and bottom ones (the other way round while pressed), the picture centred in what is left and moved by
// the bevel's width while pressed; a disabled button is a flat grey face with its picture.
#pragma once

#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/types.h"

namespace mrv::kit {

void DRAW_BITMAP_BUTTON(win::HDC hdc, const win::RECT& rect, int bevel, bool pressed, win::HBITMAP bitmap,
                        bool disabled);
void PAINT_TOOL_BUTTON(win::HDC hdc, const win::RECT& rect, int bevel, bool pressed, win::HBITMAP bitmap);

}  // namespace mrv::kit

// The LaserJet commands the report layouts build their pages from (PCL positions in decipoints, 1/720 inch):
// fonts, moves, black rules, shaded areas, frames (line-drawing characters on a DeskJet), landscape pages,
// the second side of a sheet, the reset, and help text blocks sent as they stand. The escapes never count
// as printed columns where a layout pads text after them.
#pragma once

#include "dos/mrv/print/printer_output.h"

namespace mrv::dos::print {

inline constexpr int kFrameRule = 5;

void SELECT_PCL_FONT_10(Client& client, bool bold);
void SELECT_PCL_FONT_12(Client& client, bool bold);
void SELECT_PCL_FONT_14(Client& client, bool bold);
void SELECT_PCL_FONT_FIXED(Client& client);
void SELECT_PCL_FONT_CONDENSED(Client& client);
void SELECT_PCL_FONT_20_PITCH(Client& client);
void PRINT_PCL_POSITION(Client& client, int x, int y);
void PRINT_PCL_COLUMN(Client& client, int x);
void PRINT_RULE(Client& client, int x, int y, int w, int h);
void PRINT_RULE_HERE(Client& client, int w, int h);
void PRINT_SHADED_AREA(Client& client, int w, int h, int percent);
void PRINT_FRAME(Client& client, int left, int top, int right, int bottom);
void PRINT_SHADED_BOX(Client& client, int left, int top, int band_bottom, int right, int bottom);
void PRINT_BUSY_CELL(Client& client);
void SET_LANDSCAPE_PAGE(Client& client, bool short_edge);
void START_SIDE_TWO(Client& client);
void RESET_PRINTER(Client& client);
void PRINT_HELP_TEXT_BLOCK(Client& client, int n);

}  // namespace mrv::dos::print

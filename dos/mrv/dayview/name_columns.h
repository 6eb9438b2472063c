// The three columns of nine name cells as one list of 27 that scrolls by one entry: forward, every column moves
// up a row and the top cell of the next column comes to its foot; back, the other way round. The highlight of
// a cell changes only the background on a colour screen, so the cells' own colours (groups, in and out) show
// through it.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

void SCROLL_NAME_COLUMNS_FORWARD(Client& client);
void SCROLL_NAME_COLUMNS_BACK(Client& client);
// PAINT_CELL_BACKGROUND: the n cells from the output position take the colour's background and keep their
// foreground (the plain list foreground becomes the colour's).
void PAINT_CELL_BACKGROUND(Client& client, std::uint8_t colour, int n);
// HIGHLIGHT_NAME_CELL: the 26 columns of the cell in the colour (on a colour screen its background only).
void HIGHLIGHT_NAME_CELL(Client& client, int cell, std::uint8_t colour);
// MOVE_NAME_HIGHLIGHT: the old cell back in the list colour, the new one in the highlight colour.
void MOVE_NAME_HIGHLIGHT(Client& client, int from, int to);

}  // namespace mrv::dos::ui

/*
 * Sends PCL escape sequences for fonts, cursor moves, rules, frames, shading and page set-up,
 * choosing them by the flags in client.printer. Sequences that print no text mostly go through
 * uncounted(), which puts PrintColumn back, so layout by column still works after them. Rules and
 * shading start at the cursor, so a position is sent first. In a combined sequence a lower-case
 * letter continues it and the capital ends it.
 */
#include "dos/mrv/print/pcl_commands.h"

#include <algorithm>
#include <array>
#include <string>

#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/help/help_file.h"

namespace mrv::dos::print {
namespace {

// An escape sequence that moves the print head without printing: the column counter stays.
template <typename F>
void uncounted(Client& client, F&& send) {
  const int column = client.printer.PrintColumn;
  send();
  client.printer.PrintColumn = column;
}

void select_proportional(Client& client, int points, bool bold) {
  uncounted(client, [&] {
    print_escape(client, "(0U");
    print_escape(client, "(s1p" + std::to_string(points) + "v0s5T");
    if (bold) print_escape(client, "(s3b5T");
  });
}

// "(10U" selects the PC-8 symbol set, where codes such as 176, 179 and 196 are shades and line
// pieces; the proportional fonts use "(0U", plain ASCII, which lacks them.
void select_fixed(Client& client, std::string_view font) {
  if (!client.printer.laser()) return;
  uncounted(client, [&] {
    print_escape(client, "(10U");
    print_escape(client, font);
  });
}

void frame_row(Client& client, int x, int y, std::uint8_t left, std::uint8_t fill, std::uint8_t right, int n) {
  PRINT_PCL_POSITION(client, x, y);
  PRINT_BYTE(client, left);
  PRINT_REPEATED_CHAR(client, fill, n);
  PRINT_BYTE(client, right);
}

}  // namespace

void SELECT_PCL_FONT_10(Client& client, bool bold) { select_proportional(client, 10, bold); }
void SELECT_PCL_FONT_12(Client& client, bool bold) { select_proportional(client, 12, bold); }
void SELECT_PCL_FONT_14(Client& client, bool bold) { select_proportional(client, 14, bold); }
void SELECT_PCL_FONT_FIXED(Client& client) { select_fixed(client, "(s0p10h0s0b3T"); }
void SELECT_PCL_FONT_CONDENSED(Client& client) { select_fixed(client, "(s0p16.66h0s0b0T"); }
void SELECT_PCL_FONT_20_PITCH(Client& client) { select_fixed(client, "(s0p0t20h0s0b3T"); }

// Coordinates are decipoints, 720 to the inch: x 300, y 720 gives "&a300h720V". They must not be
// negative, since PCL takes a signed number as a move relative to the cursor.
void PRINT_PCL_POSITION(Client& client, int x, int y) {
  uncounted(client, [&] { print_escape(client, "&a" + std::to_string(x) + "h" + std::to_string(y) + "V"); });
}

void PRINT_PCL_COLUMN(Client& client, int x) {
  uncounted(client, [&] { print_escape(client, "&a" + std::to_string(x) + "H"); });
}

void PRINT_RULE(Client& client, int x, int y, int w, int h) {
  PRINT_PCL_POSITION(client, x, y);
  PRINT_RULE_HERE(client, w, h);
}

void PRINT_RULE_HERE(Client& client, int w, int h) {
  uncounted(client, [&] { print_escape(client, "*c" + std::to_string(w) + "h" + std::to_string(h) + "vg0P"); });
}

void PRINT_SHADED_AREA(Client& client, int w, int h, int percent) {
  uncounted(client, [&] {
    print_escape(client, "*c" + std::to_string(w) + "h" + std::to_string(h) + "v" + std::to_string(percent) + "g2P");
  });
}

void PRINT_FRAME(Client& client, int left, int top, int right, int bottom) {
  if (!client.printer.deskjet()) {
    PRINT_RULE(client, left, top, kFrameRule, bottom - top);
    PRINT_RULE(client, left, top, right - left, kFrameRule);
    // The right and bottom rules run kFrameRule further, which fills the corner where they meet.
    PRINT_RULE(client, right, top, kFrameRule, bottom - top + kFrameRule);
    PRINT_RULE(client, left, bottom, right - left + kFrameRule, kFrameRule);
    return;
  }
  // Drawn with characters instead of rules; the condensed font stays selected afterwards, so the
  // caller must choose its own again.
  SELECT_PCL_FONT_CONDENSED(client);
  // At 16.66 pitch a character is about 43 decipoints wide: a width of 430 gives 9 fill characters
  // between the two corners. Narrow frames stop at 0.
  const int n = std::max(0, (right - left) / 43 - 1);
  const int rows = (bottom - top) / 120;
  frame_row(client, left, top + 60, 218, 196, 191, n);
  int i = 1;
  for (; i < rows; ++i) frame_row(client, left, top + 120 * i + 60, 179, ' ', 179, n);
  // i is now the row after the last side row: a height of 480 gives sides at 180, 300 and 420 and
  // the bottom at 540. Below 240 there are no sides.
  frame_row(client, left, top + 120 * i + 60, 192, 196, 217, n);
}

void PRINT_SHADED_BOX(Client& client, int left, int top, int band_bottom, int right, int bottom) {
  PRINT_FRAME(client, left, top, right, bottom);
  PRINT_FRAME(client, left, top, right, band_bottom);
  // The frames leave the cursor elsewhere, and the shading fills from where it stands.
  PRINT_PCL_POSITION(client, left, top);
  PRINT_SHADED_AREA(client, right - left, band_bottom - top, 10);
}

void PRINT_BUSY_CELL(Client& client) {
  if (client.printer.deskjet()) return PRINT_BYTE(client, 176);
  uncounted(client, [&] {
    // The signed moves are relative: up 80, shade an area 43 wide and 100 high, then back to the
    // baseline. The space that follows is counted and moves on one cell.
    print_escape(client, "&a-80V");
    print_escape(client, "*c100v43h15g2P");
    print_escape(client, "&a+80V");
  });
  PRINT_BYTE(client, ' ');
}

void SET_LANDSCAPE_PAGE(Client& client, bool short_edge) {
  uncounted(client, [&] {
    if (client.printer.deskjet()) {
      print_escape(client, "9");
      print_escape(client, "&l1O");
    } else if (client.printer.duplex()) {
      print_escape(client, short_edge ? "&l2s1o1E" : "&l1s1o1E");
    } else {
      print_escape(client, "&l1o1E");
    }
  });
}

void START_SIDE_TWO(Client& client) {
  if (client.printer.duplex()) {
    uncounted(client, [&] {
      print_escape(client, "&a2G");
      print_escape(client, "&l0O");
    });
  } else if (client.printer.deskjet()) {
    // The reset ejects the page before the port is closed for the wait; side two is set up only if
    // the printer opens again.
    print_escape(client, "E");
    CLOSE_PRINTER(client);
    const std::uint16_t former = client.input.wait_count;
    client.input.wait_count = 65535;
    ui::SHOW_MESSAGE(client, "Waiting to Print Side Two.", nullptr, client.colours.message);
    client.input.wait_count = former;
    if (OPEN_PRINTER(client)) print_escape(client, "&l2a0O");
  } else {
    // "2h" feeds from the manual slot, so the sheet can be put in turned over.
    uncounted(client, [&] { print_escape(client, "&l2h2a0O"); });
  }
}

void RESET_PRINTER(Client& client) { print_escape(client, "E"); }

void PRINT_HELP_TEXT_BLOCK(Client& client, int n) {
  if (!client.printer.laser()) return;
  PRINT_PCL_COLUMN(client, 0);
  // Without a zero, find returns the end and the whole block is sent.
  const std::array<std::uint8_t, ui::kTextBlockBytes> block = ui::READ_HELP_TEXT_BLOCK(client, n);
  // The block is sent as it stands, up to the zeros that fill it.
  const auto end = std::find(block.begin(), block.end(), 0);
  uncounted(client, [&] { PRINT_BYTES(client, std::span<const std::uint8_t>(block.begin(), end)); });
}

}  // namespace mrv::dos::print

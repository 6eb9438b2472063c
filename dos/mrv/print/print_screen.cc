/*
 * Prints the text screen as one page of 25 lines. The cells are copied first, then a print job is
 * opened and each character is made harmless for the printer before it is sent.
 */
#include "dos/mrv/print/print_screen.h"

#include <vector>

#include "dos/mrv/print/pcl_commands.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/ui/input/client_keys.h"

namespace mrv::dos::print {
namespace {

constexpr int kColumns = 80, kRows = 25;

// The controls a LaserJet acts on: backspace, tab, line feed, form feed, return, shift out and in, escape.
bool printer_control(std::uint8_t ch) {
  return ch == 0 || (ch >= 8 && ch <= 10) || (ch >= 12 && ch <= 15) || ch == 27;
}

std::vector<std::uint16_t> screen_cells(Client& client) {
  std::vector<std::uint16_t> cells(kColumns * kRows);
  // The block is read from the cursor's position, so the cursor is set to the top left for the
  // copy and put back afterwards.
  const int column = client.rt.screen.column, row = client.rt.screen.row;
  client.rt.screen.column = 0;
  client.rt.screen.row = 0;
  rt::SAVE_SCREEN_BLOCK(client.rt, kColumns, kRows, cells);
  client.rt.screen.column = column;
  client.rt.screen.row = row;
  return cells;
}

}  // namespace

std::uint8_t screen_byte(bool laser, std::uint8_t ch) {
  if (laser) return printer_control(ch) ? ' ' : ch;
  return ch < 32 || ch > 127 ? '+' : ch;
}

void PRINT_SCREEN(Client& client) {
  // Opening a second job would empty the buffer of the one in progress.
  if (client.printer.job_open) {
    ui::SOUND_TWO_TONE(client);
    return;
  }
  // Copied before the job opens, since a failed open puts a key line on the screen.
  const std::vector<std::uint16_t> cells = screen_cells(client);
  PrintJob job(client);
  if (!job.open()) return;
  const bool laser = client.printer.laser();
  if (laser) {
    print_escape(client, "(10U");
    print_escape(client, "(s0p0t0b10H");
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The cast keeps the cell's low byte, the character, and drops its attribute.
    PRINT_BYTE(client, screen_byte(laser, static_cast<std::uint8_t>(cells[i])));
    if ((i + 1) % kColumns == 0) PRINT_NEW_LINE(client);
  }
  PRINT_FORM_FEED(client);
  if (laser) RESET_PRINTER(client);
  job.close();
}

}  // namespace mrv::dos::print

/*
 * Draws, saves, restores, shifts, scrolls and highlights rectangles whose top-left corner is the
 * current output position. Each operation has clip_block cut its rectangle to the visible page,
 * then works through the screen accesses held in ScreenState, except scrolling, which hands the
 * clipped window to the video BIOS. The four save and restore entries differ only in how they find
 * the buffer and its capacity; transfer does the copying for all of them.
 */
#include "dos/runtime/screen/screen_blocks.h"

#include <algorithm>
#include <cstdlib>

#include "dos/runtime/screen/screen_clip.h"

namespace mrv::rt {
namespace {

enum BoxPart { kTopLeft, kTopRight, kBottomRight, kBottomLeft, kTop, kBottom, kLeft, kRight };

// Clips a block of one cell, so a box that hangs over an edge loses just the cells that lie
// outside.
void put(Runtime& rt, int column, int row, std::uint8_t ch) {
  ScreenState& s = rt.screen;
  ClippedBlock b = clip_block(s, column, row, 1, 1);
  if (b.width) s.access->store_word(screen_memory(rt), cell_offset(s, column, row), cell_word(ch, s.attribute));
}

// The column advances for cells off the screen too, so the caller can carry on from it whatever
// was clipped.
void right(Runtime& rt, int& column, int row, std::uint8_t ch, int n) {
  for (int i = 0; i < n; ++i) put(rt, column++, row, ch);
}

void down(Runtime& rt, int column, int& row, std::uint8_t ch, int n) {
  for (int i = 0; i < n; ++i) put(rt, column, row++, ch);
}

// Copies the visible cells of the block between the screen and a buffer of `capacity` cells.
void transfer(Runtime& rt, int width, int height, std::uint8_t* buffer, std::size_t capacity, bool save) {
  ScreenState& s = rt.screen;
  // This must come before the division by width below.
  if (width <= 0) return;
  // The height is cut to the whole rows the buffer can hold: 18 cells at width 6 allow 3 rows,
  // even if 10 are asked for. A negative height becomes 0.
  height = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(height, 0)), capacity / width));
  ClippedBlock b = clip_block(s, s.column, s.row, width, height);
  ScreenMemory m = screen_memory(rt);
  for (int r = 0; r < b.height; ++r) {
    // Buffer positions count from the unclipped block. With width 6 and column -2, skip_columns is
    // 2, so the second visible row of a block starting on screen row 0 begins at cell 1 * 6 + 2 =
    // 8, byte 16.
    std::size_t cell = static_cast<std::size_t>(b.skip_rows + r) * width + b.skip_columns;
    std::uint32_t offset = cell_offset(s, b.left, b.top + r);
    if (save)
      s.access->copy_to_buffer(m, offset, buffer + 2 * cell, static_cast<std::uint32_t>(b.width));
    else
      s.access->copy_from_buffer(m, offset, buffer + 2 * cell, static_cast<std::uint32_t>(b.width));
  }
}

// Counts the cells from the pointer to the end of the address space. A start beyond it gives 0,
// which makes transfer copy no rows.
std::size_t far_capacity(FarPtr p) {
  std::uint32_t start = vpc::linear_address(p.segment, p.offset);
  return start < vpc::kAddressSpaceBytes ? (vpc::kAddressSpaceBytes - start) / 2 : 0;
}

}  // namespace

void DRAW_SCREEN_BOX(Runtime& rt, int width, int height, std::uint16_t style, const std::uint8_t* characters) {
  if (width < 2 || height < 2) return;
  std::uint8_t parts[8];
  auto kind = static_cast<std::uint8_t>(style >> 8), low = static_cast<std::uint8_t>(style);
  if (kind == 0) {
    std::fill(std::begin(parts), std::end(parts), low);
  } else if (kind == 1 && low < 6) {
    std::copy(std::begin(kBoxStyles[low]), std::end(kBoxStyles[low]), parts);
  } else if (kind == 2 && characters) {
    std::copy(characters, characters + 8, parts);
  } else {
    // Reached for an unknown kind, a box style of 6 or more, or kind 2 without characters.
    return;
  }
  const ScreenState& s = rt.screen;
  int top = s.row, left = s.column, column = left, row = top + 1;
  right(rt, column, top, parts[kTopLeft], 1);
  right(rt, column, top, parts[kTop], width - 2);
  right(rt, column, top, parts[kTopRight], 1);
  // The edges share the running column and row. For a 5 x 3 box at (1, 1) the top edge leaves
  // column at 6, so it goes back to 1; the left edge then moves row from 2 to 3, where the bottom
  // edge is drawn.
  column = left;
  down(rt, left, row, parts[kLeft], height - 2);
  right(rt, column, row, parts[kBottomLeft], 1);
  right(rt, column, row, parts[kBottom], width - 2);
  row = top + 1;
  down(rt, left + width - 1, row, parts[kRight], height - 2);
  put(rt, left + width - 1, row, parts[kBottomRight]);
}

void SAVE_SCREEN_BLOCK(Runtime& rt, int width, int height, std::span<std::uint16_t> buffer) {
  transfer(rt, width, height, reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size(), true);
}

void RESTORE_SCREEN_BLOCK(Runtime& rt, int width, int height, std::span<const std::uint16_t> buffer) {
  // The cast only serves the shared signature; with save false, transfer just reads from the
  // buffer.
  auto* bytes = const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(buffer.data()));
  transfer(rt, width, height, bytes, buffer.size(), false);
}

void SAVE_SCREEN_BLOCK_FAR(Runtime& rt, int width, int height, FarPtr buffer) {
  transfer(rt, width, height, rt.machine.at(buffer.segment, buffer.offset), far_capacity(buffer), true);
}

void RESTORE_SCREEN_BLOCK_FAR(Runtime& rt, int width, int height, FarPtr buffer) {
  transfer(rt, width, height, rt.machine.at(buffer.segment, buffer.offset), far_capacity(buffer), false);
}

void SHIFT_SCREEN_BLOCK_UP(Runtime& rt, int width, int height) {
  ScreenState& s = rt.screen;
  ClippedBlock b = clip_block(s, s.column, s.row, width, height);
  ScreenMemory m = screen_memory(rt);
  // Rows go from top to bottom, so each one is copied up before the next overwrites it.
  for (int r = b.top; r < b.top + b.height; ++r) {
    if (r == 0) continue;  // its row above lies off the screen
    s.access->copy_screen(m, cell_offset(s, b.left, r), cell_offset(s, b.left, r - 1),
                          static_cast<std::uint32_t>(b.width));
  }
}

void SCROLL_SCREEN_WINDOW(Runtime& rt, int width, int height, int n) {
  ScreenState& s = rt.screen;
  ClippedBlock b = clip_block(s, s.column, s.row, width, height);
  // An empty block would give a lower right corner of -1 in the registers below.
  if (b.width == 0) return;
  int lines = std::min(std::abs(n), b.height);
  vpc::Registers r{};
  // AH is 06h for up and 07h for down. A line count of 0 tells the BIOS to blank the window, which
  // serves both n = 0 and a scroll by the full height or more.
  r.ax = static_cast<std::uint16_t>(((n < 0 ? 0x07 : 0x06) << 8) | (lines == b.height ? 0 : lines));
  r.bx = static_cast<std::uint16_t>(s.attribute << 8);
  r.cx = static_cast<std::uint16_t>((b.top << 8) | b.left);
  // The lower right corner is inclusive, hence the - 1. A 3 x 3 window at column 2, row 1 gives CX
  // = 0102h and DX = 0304h.
  r.dx = static_cast<std::uint16_t>(((b.top + b.height - 1) << 8) | (b.left + b.width - 1));
  CALL_VIDEO_BIOS(rt, r);
}

void XOR_SCREEN_BLOCK(Runtime& rt, int width, int height, std::uint8_t mask) {
  ScreenState& s = rt.screen;
  ClippedBlock b = clip_block(s, s.column, s.row, width, height);
  ScreenMemory m = screen_memory(rt);
  for (int r = 0; r < b.height; ++r)
    s.access->xor_attributes(m, cell_offset(s, b.left, b.top + r), mask, static_cast<std::uint32_t>(b.width));
}

}  // namespace mrv::rt

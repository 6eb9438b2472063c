/*
 * Copies a rectangle of screen cells on construction and writes it back on destruction, so nested
 * blocks must end in reverse order to uncover correctly.
 */
#include "dos/ui/boxes/saved_block.h"

#include "dos/runtime/screen/screen_blocks.h"

namespace mrv::dos::ui {

SavedBlock::SavedBlock(Client& client, int left, int top, int width, int height)
    : client_(client), left_(left), top_(top), width_(width), height_(height),
      cells_(static_cast<std::size_t>(width > 0 && height > 0 ? width * height : 0)) {
  // The save routine works from the output position, which is moved to the block's corner and then
  // put back for the caller.
  rt::ScreenState& s = client.rt.screen;
  const int column = s.column, row = s.row;
  s.column = left;
  s.row = top;
  rt::SAVE_SCREEN_BLOCK(client.rt, width, height, cells_);
  s.column = column;
  s.row = row;
}

SavedBlock::~SavedBlock() {
  rt::ScreenState& s = client_.rt.screen;
  const int column = s.column, row = s.row;
  s.column = left_;
  s.row = top_;
  rt::RESTORE_SCREEN_BLOCK(client_.rt, width_, height_, cells_);
  s.column = column;
  s.row = row;
}

}  // namespace mrv::dos::ui

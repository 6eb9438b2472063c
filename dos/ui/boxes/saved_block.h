// A block of screen cells kept while a box, a prompt or a help page covers it and put back when the owner goes,
// however its call ends. Each owner keeps its own cells, so boxes nest without sharing a buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

class SavedBlock {
 public:
  SavedBlock(Client& client, int left, int top, int width, int height);
  ~SavedBlock();
  SavedBlock(const SavedBlock&) = delete;
  SavedBlock& operator=(const SavedBlock&) = delete;

 private:
  Client& client_;
  int left_, top_, width_, height_;
  std::vector<std::uint16_t> cells_;
};

}  // namespace mrv::dos::ui

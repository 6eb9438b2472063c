// The line editor: edits a field of a fixed width in place at the output position, with insert and overwrite,
// Home and End, tab stops every 8 cells, word jumps and the keys that leave the field (Left in the first cell,
// Right in the last, control keys, the mouse's pseudo-keys). Nothing typed is lost or stored outside the field:
// a character that finds an insert-mode field full is put back for the next read and the edit ends with
// kLineFull; one typed after the field's last cell ends the edit with Right.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr std::uint16_t kLineFull = 0xFFFA;
inline constexpr std::uint16_t kInsertCursor = 0x000C, kOverwriteCursor = 0x0B0C;

// Called with the cursor word; returns a key word.
using KeyReader = std::function<std::uint16_t(int& cursor)>;

// `buffer` holds the text and room for its terminator (at least width + 1 bytes). The cursor word gives the
// start cell (above the width: the end of the text; negative: the first non-blank) and holds the final cell.
// Returns the key that ended the edit; trailing blanks are cut off.
std::uint16_t EDIT_LINE(Client& client, std::span<char> buffer, int width, int& cursor, const KeyReader& read_key);

// Tab and Shift-Tab leave the field instead of moving inside it, for the scope's lifetime.
class TabLeavesScope {
 public:
  explicit TabLeavesScope(Client& client) : client_(client), former_(client.editor.tab_leaves) {
    client.editor.tab_leaves = true;
  }
  ~TabLeavesScope() { client_.editor.tab_leaves = former_; }
  TabLeavesScope(const TabLeavesScope&) = delete;
  TabLeavesScope& operator=(const TabLeavesScope&) = delete;

 private:
  Client& client_;
  bool former_;
};

}  // namespace mrv::dos::ui

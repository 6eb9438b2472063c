// The help file MRV.HLP in the program folder: a 1000-byte page per help topic at topic x 1000 (a title, then up
// to nine mark-up lines, each ended by a zero byte, an empty line ending them early) and 512-byte text blocks at
// 0x20000 + n x 512. A missing file is no fault of the user's: the reads report it and leave zeros.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dos/runtime/screen/markup.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr std::uint32_t kHelpPageBytes = 1000;
inline constexpr std::uint32_t kTextBlocksOffset = 0x20000;
inline constexpr std::uint32_t kTextBlockBytes = 512;
inline constexpr int kHelpPageLines = 9;

// The page of the current topic into client.help_page, zeroed first; false when the file is missing.
bool READ_HELP_PAGE(Client& client);
// Block n, zeros where the file has nothing.
std::array<std::uint8_t, kTextBlockBytes> READ_HELP_TEXT_BLOCK(Client& client, int n);
// Block n written as marked-up text from the place down, a line a row, each line starting in the colour
// `base`; the block's position marks fill `positions` in order. The number of positions filled.
int write_help_text_block(Client& client, int n, int column, int row, const rt::AttributePalette& palette,
                          std::uint8_t base, std::span<rt::ScreenPosition> positions = {});
int HELP_TOPIC_OF_KIND(int item_kind);

struct HelpPageText {
  std::string title;
  std::vector<std::string> lines;  // at most nine, up to the first empty one
};
// The page's texts, read only within its 1000 bytes.
HelpPageText split_help_page(const std::array<std::uint8_t, kHelpPageBytes>& page);

}  // namespace mrv::dos::ui

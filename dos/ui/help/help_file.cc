/*
 * Fetches help pages and text blocks from fixed places in the help file and turns them into
 * strings or screen rows. Every fetch goes through read_help_bytes, which opens and closes the
 * file each time, so no handle is held between calls. READ_HELP_PAGE takes the topic from the
 * client's stacks and leaves the raw page in client.help_page, from where a caller passes it to
 * split_help_page. write_help_text_block fetches its own block and writes through the client's
 * shared screen position and colour.
 */
#include "dos/ui/help/help_file.h"

#include <algorithm>

#include "dos/store/files/missing_files.h"
#include "store/files/data_file_type.h"

namespace mrv::dos::ui {
namespace {

// Reads `size` bytes at `offset` into `out` (zeroed first); false when the file is missing.
bool read_help_bytes(Client& client, std::uint32_t offset, std::span<std::uint8_t> out) {
  std::fill(out.begin(), out.end(), 0);
  SharedFile file = OPEN_UNLESS_MISSING(client.files, kHelpFile, 0, dosfs::kRead | dosfs::kDenyNone);
  if (!file) return false;
  {
    // The tolerance covers only the seek and the read and ends before the file is closed. A file
    // cut short therefore still counts as success, with zeros for the part it lacks.
    ToleratingScope short_reads_are_zeros(client.files);
    std::uint32_t at = 0;
    if (SEEK_HANDLE(client.files, file.handle(), &at, static_cast<std::int32_t>(offset), dosfs::kFromStart))
      READ_HANDLE(client.files, file.handle(), out);
  }
  CLOSE_HANDLE(client.files, file);
  return true;
}

// Moves `at` past the closing zero, ready for the next text: in "Title", zero, "one", zero it goes
// from 0 to 6 and then to 10. Without a closing zero the text ends with the page.
std::string text_at(const std::array<std::uint8_t, kHelpPageBytes>& page, std::size_t& at) {
  std::string text;
  while (at < page.size() && page[at] != 0) text += static_cast<char>(page[at++]);
  if (at < page.size()) ++at;
  return text;
}

}  // namespace

bool READ_HELP_PAGE(Client& client) {
  // Topic 8 is read from byte 8000.
  return read_help_bytes(client, static_cast<std::uint32_t>(client.stacks.topic) * kHelpPageBytes, client.help_page);
}

std::array<std::uint8_t, kTextBlockBytes> READ_HELP_TEXT_BLOCK(Client& client, int n) {
  std::array<std::uint8_t, kTextBlockBytes> block{};
  // The result is not needed here, since a missing file leaves the block all zeros, which reads as
  // empty text.
  read_help_bytes(client, kTextBlocksOffset + static_cast<std::uint32_t>(n) * kTextBlockBytes, block);
  return block;
}

int write_help_text_block(Client& client, int n, int column, int row, const rt::AttributePalette& palette,
                          std::uint8_t base, std::span<rt::ScreenPosition> positions) {
  const std::array<std::uint8_t, kTextBlockBytes> block = READ_HELP_TEXT_BLOCK(client, n);
  // A slot the text leaves alone keeps this, so that the marks of a line can be counted.
  constexpr rt::ScreenPosition kUnset{0xFFFF, 0xFFFF};
  std::fill(positions.begin(), positions.end(), kUnset);
  std::size_t filled = 0;
  const auto write_line = [&](const std::string& line) {
    client.rt.screen.column = column;
    client.rt.screen.row = row++;
    client.rt.screen.attribute = base;
    // Each line gets only the slots that earlier lines left free. Two marks in the first line and
    // one in the second make `filled` 2 and then 3.
    rt::WRITE_MARKUP_TEXT(client.rt, line.c_str(), &palette, positions.subspan(filled));
    while (filled < positions.size() && !(positions[filled] == kUnset)) ++filled;
  };
  std::string line;
  // A zero byte or the block's 512th byte ends the text. Carriage returns are dropped and each
  // line feed ends a row, so an empty line still takes up a row.
  for (std::size_t i = 0; i < block.size() && block[i] != 0; ++i) {
    if (block[i] == '\r') continue;
    if (block[i] != '\n') {
      line += static_cast<char>(block[i]);
      continue;
    }
    write_line(line);
    line.clear();
  }
  // Writes a last line that has no line feed; text that ends in one gets no extra row.
  if (!line.empty()) write_line(line);
  return static_cast<int>(filled);
}

int HELP_TOPIC_OF_KIND(int item_kind) {
  switch (item_kind) {
    case 4: return 5;
    case 5: return 6;
    case 0x81: return 7;
    case 0x84: return 8;
    case 0x85: return 9;
    default: return 3;
  }
}

HelpPageText split_help_page(const std::array<std::uint8_t, kHelpPageBytes>& page) {
  HelpPageText out;
  std::size_t at = 0;
  out.title = text_at(page, at);
  while (static_cast<int>(out.lines.size()) < kHelpPageLines && at < page.size()) {
    std::string line = text_at(page, at);
    // The zeros after a page's last line read as an empty line, so a short page stops here.
    if (line.empty()) break;
    out.lines.push_back(std::move(line));
  }
  return out;
}

}  // namespace mrv::dos::ui

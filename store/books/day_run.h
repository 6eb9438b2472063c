// A day's run of blocks read whole, as it lies in the book, for the tools and the checker that look at every
// byte of a day. The header's block count and the file's size are checked before the run is read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

struct DayRun {
  std::uint16_t first_block = 0;
  DayHeader header{};
  std::vector<std::uint8_t> bytes;  // block_count blocks, the header at the start

  // The slot at a byte offset from the run's start; the offset must lie inside the run.
  ItemSlot slot_at(std::uint32_t offset) const;
  // The offsets of the slots that the header's bytes used cover (256, 512, ...), cut to the run.
  std::vector<std::uint32_t> slot_offsets() const;
};

// The first block of a day's run: the header and the first three slots, read in one go.
struct DayStart {
  std::uint16_t first_block = 0;
  DayHeader header{};
  std::array<std::uint8_t, kBlockSize> bytes{};  // the header at the start
};

// The number of whole blocks behind the day index of a book of that size.
std::uint32_t blocks_in_book(std::uint32_t file_size);

// Reads the first block of the run that starts there; nothing when it does not lie inside the file.
std::optional<DayStart> read_day_start(Session& session, dosfs::Handle book, std::uint16_t first_block,
                                       std::uint32_t file_size);

// Reads the run that starts at the block (a block count of 0 read as 1): its first block, then the others;
// nothing when the header cannot be read, its block count is above 12, or the run does not lie inside the file.
std::optional<DayRun> read_day_run(Session& session, dosfs::Handle book, std::uint16_t first_block,
                                   std::uint32_t file_size);

}  // namespace mrv

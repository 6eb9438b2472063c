/*
 * Turns a block number from a book into bytes in memory, checking every position against the file
 * size first. The whole-run read builds on the first-block read, since only the header there tells
 * how many blocks follow.
 */
#include "store/books/day_run.h"

#include <algorithm>
#include <cstring>

#include "store/files/file_layer.h"

namespace mrv {

ItemSlot DayRun::slot_at(std::uint32_t offset) const {
  ItemSlot slot;
  std::memcpy(&slot, bytes.data() + offset, sizeof slot);
  return slot;
}

std::vector<std::uint32_t> DayRun::slot_offsets() const {
  std::vector<std::uint32_t> offsets;
  // Cut to the bytes held, so a header claiming more cannot lead slot_at past the end. With 768
  // bytes used the offsets are 256 and 512.
  const std::uint32_t end = std::min<std::uint32_t>(header.bytes_used, static_cast<std::uint32_t>(bytes.size()));
  for (std::uint32_t at = kSlotSize; at + kSlotSize <= end; at += kSlotSize) offsets.push_back(at);
  return offsets;
}

// A file no longer than the index gives 0 instead of wrapping below zero; a partial last block is
// not counted.
std::uint32_t blocks_in_book(std::uint32_t file_size) {
  return file_size > kDayIndexSize ? (file_size - kDayIndexSize) / kBlockSize : 0;
}

std::optional<DayStart> read_day_start(Session& session, dosfs::Handle book, std::uint16_t first_block,
                                       std::uint32_t file_size) {
  if (first_block >= blocks_in_book(file_size)) return std::nullopt;
  DayStart start;
  start.first_block = first_block;
  if (!read_at(session, book, block_offset(first_block), start.bytes)) return std::nullopt;
  std::memcpy(&start.header, start.bytes.data(), sizeof start.header);
  return start;
}

std::optional<DayRun> read_day_run(Session& session, dosfs::Handle book, std::uint16_t first_block,
                                   std::uint32_t file_size) {
  auto start = read_day_start(session, book, first_block, file_size);
  if (!start) return std::nullopt;
  DayRun run;
  run.first_block = first_block;
  run.header = start->header;
  // Widened to 32 bits so the sum below cannot wrap. In a book of 10 blocks, a run of 3 from block
  // 8 is refused, as 11 is above 10.
  const std::uint32_t count = run.header.block_count == 0 ? 1u : std::uint32_t{run.header.block_count};
  if (count > kMaxDayBlocks || first_block + count > blocks_in_book(file_size)) return std::nullopt;
  run.bytes.resize(count * kBlockSize);
  std::copy(start->bytes.begin(), start->bytes.end(), run.bytes.begin());
  if (count > 1 && !read_at(session, book, block_offset(first_block + 1u),
                            std::span<std::uint8_t>(run.bytes).subspan(kBlockSize)))
    return std::nullopt;
  return run;
}

}  // namespace mrv

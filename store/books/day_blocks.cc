/*
 * Hands out and takes back the blocks in which a book keeps its days. A day's run is a row of
 * consecutive blocks, so it grows either at the end of the file or by moving there whole. Blocks
 * given back are linked through their headers into one free chain, whose head is kept in the day
 * index. A move ends in RELEASE_DAY_BLOCKS, which points the day at the copy and then chains the
 * old blocks.
 */
#include "store/books/day_blocks.h"

#include <cstring>
#include <vector>

#include "store/books/day_index.h"
#include "store/books/text_heap.h"

namespace mrv {

namespace {

// The blocks behind the index, a cut last block counted whole: where the next block goes.
std::uint16_t end_block(const BookFile& book, std::string_view error) {
  const std::uint32_t size = book.size(error);
  // Without this test the unsigned subtraction below would wrap round for a file shorter than its
  // index.
  if (size < kDayIndexSize) book.fail_reading();
  // Rounded up: one whole block and a single byte more count as two, so the next block never lands
  // on the cut one.
  return static_cast<std::uint16_t>((size - kDayIndexSize + kBlockSize - 1) / kBlockSize);
}

bool names_a_day(const DayIndex& index, std::uint16_t block) {
  for (int day = 0; day <= kLastDayEntry; ++day)
    if (index.entries[day] == block) return true;
  return false;
}

int run_length(const DayHeader& header) { return header.block_count == 0 ? 1 : int{header.block_count}; }

void free_day_texts(const BookFile& book, const DayRun& run) {
  Session& session = book.session();
  for (std::uint32_t at : run.slot_offsets()) {
    const ItemRecord r = run.slot_at(at).record;
    if (r.is_deleted() || r.owner == 0) continue;
    if (r.owner == book.user()) FREE_TEXT(session, book.user(), r);
    else FREE_TEXT(session, book.user(), r, RecordText::kPersonalNote);
  }
}

}  // namespace

std::uint16_t append_zero_block(const BookFile& book) {
  const std::uint32_t size = book.size("EC001");
  if (size < kDayIndexSize) book.fail_reading();
  const std::uint16_t block = end_block(book, "EC001");
  const std::uint32_t end = block_offset(block) + kBlockSize;
  // The write starts at the old end of the file, not at the new block, so the padding of a cut
  // block and the new block go out together. With 100 bytes in the last block that is kBlockSize -
  // 100 zeros and then kBlockSize more.
  std::vector<std::uint8_t> zeros(end - size, 0);
  book.write(size, zeros);
  return block;
}

std::optional<std::uint16_t> TAKE_FREE_DAY_BLOCK(const BookFile& book, int day, int item_count, DayHeader& header) {
  DayIndex& index = book.index();
  const std::uint16_t head = index.free_head();
  if (head == kNoBlock) return std::nullopt;
  const std::uint32_t blocks = blocks_in_book(book.size());
  le16 next_link;
  // The head is checked against the file and the index before its link is read, so a link is never
  // taken from a day's block.
  const bool usable = head < blocks && !names_a_day(index, head) &&
                      read_at(book.session(), book.handle(), block_offset(head), record_bytes(next_link)) &&
                      next_link != head;
  if (!usable) {
    index.set_free_head(kNoBlock);
    book.write_index();
    return std::nullopt;
  }
  std::uint16_t next = next_link;
  // A next link beyond the file also ends the chain; the head itself is still good and is used.
  if (next != kNoBlock && (next >= blocks || names_a_day(index, next))) next = kNoBlock;
  // The block leaves the free chain before it is made a day, and is a day's only once it is one: a stop between
  // the writes leaves a block that belongs to nothing, never a chain through a day.
  index.set_free_head(next);
  book.write_index();
  std::vector<std::uint8_t> block(kBlockSize, 0);
  header = DayHeader{};
  header.bytes_used = static_cast<std::uint16_t>(kSlotSize);
  header.item_count = static_cast<std::uint16_t>(item_count);
  header.block_count = 1;
  std::memcpy(block.data(), &header, sizeof header);
  book.write(block_offset(head), block);
  book.set_day_block(day, head);
  return head;
}

std::optional<std::uint16_t> EXTEND_DAY_CHAIN(const BookFile& book, int day, std::uint16_t first_block,
                                              DayHeader& header) {
  const int count = run_length(header);
  if (count >= kMaxDayBlocks) return std::nullopt;
  const std::uint16_t end = end_block(book, "EC002");
  // A run can grow in place only with nothing behind it: three blocks from block 5 need the file
  // to end at block 8. The zero block is added before the header counts it, so the header never
  // claims a block that is not there.
  if (first_block + count == end) {
    append_zero_block(book);
    header.block_count = static_cast<std::uint16_t>(count + 1);
    book.write_header(first_block, header);
    return first_block;
  }
  auto run = book.read_run(first_block);
  if (!run) book.fail_reading();
  const std::uint16_t moved_to = end;
  header.block_count = static_cast<std::uint16_t>(count + 1);
  // The caller's header, with the raised count, replaces the one read from the file; the blocks'
  // other bytes are copied as they were.
  std::memcpy(run->bytes.data(), &header, sizeof header);
  run->bytes.resize(static_cast<std::size_t>(count + 1) * kBlockSize, 0);
  book.write(block_offset(moved_to), run->bytes);
  // The texts are kept, because the moved records still refer to them.
  RELEASE_DAY_BLOCKS(book, day, moved_to, first_block, false);
  return moved_to;
}

void RELEASE_DAY_BLOCKS(const BookFile& book, int day, std::uint16_t new_value, std::uint16_t first_block,
                        bool free_texts) {
  // Read before anything is written: the links below overwrite the header with the block count,
  // and the texts are later freed from this copy in memory.
  auto run = book.read_run(first_block);
  // The day leaves the index first and its texts go last: a stop on the way leaves blocks and texts that
  // nothing names, never a day whose texts are free.
  book.set_day_block(day, new_value);
  DayIndex& index = book.index();
  // When the run cannot be read its length is unknown, so only the day's entry changes and no
  // block joins the chain.
  if (run) {
    const int count = run_length(run->header);
    for (int i = 0; i < count; ++i) {
      DayHeader link{};
      // Three blocks from block 5 in front of an old head 9 are linked 5, 6, 7, 9. The links are
      // written before the index names block 5 as the head.
      link.next_free = i + 1 < count ? static_cast<std::uint16_t>(first_block + i + 1) : index.free_head();
      book.write_header(static_cast<std::uint16_t>(first_block + i), link);
    }
    index.set_free_head(first_block);
  }
  book.write_index();
  if (run && free_texts) free_day_texts(book, *run);
}

void FREE_DAY(Session& session, int user, const DosDate& date) {
  auto day = book_day_of(session.range, date);
  if (!day) return;
  BookFile book(session, user, session.client.item_kind);
  if (!book) return;
  const std::uint16_t first = book.day_block(*day);
  if (first != kNoBlock) RELEASE_DAY_BLOCKS(book, *day, kNoBlock, first, false);
}

}  // namespace mrv

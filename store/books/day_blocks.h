// The blocks of a book's days: a new block at the end of the file, a block taken from the free chain, a day's
// run grown in place or moved behind the end of the file, and a run given back to the free chain.
//
// The writes keep a crash harmless: a block is zero-filled before anything names it, a moved run is copied
// whole before the index names the copy, and a run given back is unlinked from its day before its blocks join
// the free chain. A free chain that does not agree with the index is dropped, never followed.
#pragma once

#include <cstdint>
#include <optional>

#include "store/books/book_file.h"
#include "store/books/book_format.h"

namespace mrv {

// A zero-filled block placed at the end of the file; a last block that is cut short is padded first. A file
// shorter than its day index is damaged (fatal, like a failed read).
std::uint16_t append_zero_block(const BookFile& book);

// TAKE_FREE_DAY_BLOCK: the head of the free chain, made a one-block day of the item count (bytes used 256) for
// the day, its header in `header`; the chain goes on at its next link and the whole index is written. Nothing,
// and the chain dropped, when the chain is empty or its head is beyond the file, names a day's block or links
// to itself; a next link that names a day's block ends the chain there.
std::optional<std::uint16_t> TAKE_FREE_DAY_BLOCK(const BookFile& book, int day, int item_count, DayHeader& header);

// EXTEND_DAY_CHAIN: one more block for the day whose run starts at first_block, its header in `header` (block
// count raised there): in place when the run ends at the end of the file, else the run is copied behind the
// end with a zero block after it and the old run given back. The run's first block now; nothing when the run
// already has 12 blocks.
std::optional<std::uint16_t> EXTEND_DAY_CHAIN(const BookFile& book, int day, std::uint16_t first_block,
                                              DayHeader& header);

// RELEASE_DAY_BLOCKS: the day's index entry takes new_value, then the run's blocks (a block count of 0 read as
// 1; none when the header claims more than 12 or the run passes the end of the file) are chained in order in
// front of the free chain, each block's first 256 bytes cleared but its link. With free_texts, first the texts
// of the day's live items are freed: the owner's descriptions, the personal notes of copies of others' items.
void RELEASE_DAY_BLOCKS(const BookFile& book, int day, std::uint16_t new_value, std::uint16_t first_block,
                        bool free_texts);

// FREE_DAY: gives back the run of the date in the user's book of the current kind, its texts kept.
void FREE_DAY(Session& session, int user, const DosDate& date);

}  // namespace mrv

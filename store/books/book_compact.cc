/*
 * Rewrites an item book without its unused blocks. COMPACT_BOOK reads the whole book into memory,
 * compacted() lays the days out anew from that copy, and the result goes to disk beside the book
 * before it takes the book's name. Until that last rename the book's own file is only read, so a
 * failure at an earlier step needs no undoing beyond removing the temporary file.
 */
#include "store/books/book_compact.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "store/books/book_file.h"
#include "store/files/file_layer.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

// A block count of 13 or more made again from the add counter: the blocks that many adds need, at most 12.
int repaired_block_count(const DayHeader& header) {
  // The first block holds three items beside the header and each later block four. So 3 adds need
  // 1 block, 4 need 2, 7 still 2 and 8 need 3; 47 adds need exactly 12.
  const int count = header.block_count;
  if (count == 0) return 1;
  if (count <= kMaxDayBlocks) return count;
  const int adds = header.add_counter;
  if (adds <= 3) return 1;
  return std::min(kMaxDayBlocks, (adds - 3) / 4 + 1 + ((adds - 3) % 4 != 0 ? 1 : 0));
}

// Needs at least a whole day index in the bytes, which read_whole ensures; with fewer, the copy
// would read past the end and the block count would wrap.
std::vector<std::uint8_t> compacted(const std::vector<std::uint8_t>& book) {
  DayIndex index;
  std::memcpy(&index, book.data(), sizeof index);
  index.set_free_head(kNoBlock);
  std::vector<std::uint8_t> out(kDayIndexSize, 0);
  const std::uint32_t blocks = static_cast<std::uint32_t>((book.size() - kDayIndexSize) / kBlockSize);
  std::uint16_t next = 0;
  for (int day = 0; day <= kLastDayEntry; ++day) {
    const std::uint16_t first = index.entries[day];
    if (first == kNoBlock) continue;
    // The entry is cleared before the checks below, so a day that starts beyond the file or holds
    // no items ends up without a block. It is set again once the day has been copied.
    index.entries[day] = kNoBlock;
    if (first >= blocks) continue;
    DayHeader header;
    std::memcpy(&header, book.data() + block_offset(first), sizeof header);
    if (header.item_count == 0) continue;
    const int count = repaired_block_count(header);
    header.block_count = static_cast<std::uint16_t>(count);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(count) * kBlockSize, 0);
    // A run may claim more blocks than the file has left. With 12 claimed from block 5 of 8, three
    // are copied and the other nine stay zero from the resize.
    const std::uint32_t present = std::min<std::uint32_t>(static_cast<std::uint32_t>(count), blocks - first);
    std::memcpy(out.data() + at, book.data() + block_offset(first), present * kBlockSize);
    // The blocks just copied brought the old header along, so the one with the repaired count has
    // to be written after them.
    std::memcpy(out.data() + at, &header, sizeof header);
    index.entries[day] = next;
    // Stays equal to the number of blocks already in the output: after a first day of two blocks,
    // the next day starts at block 2.
    next = static_cast<std::uint16_t>(next + count);
  }
  std::memcpy(out.data(), &index, sizeof index);
  return out;
}

std::optional<std::vector<std::uint8_t>> read_whole(Session& session, dosfs::Handle h) {
  auto size = dosfs::file_size(h);
  if (!size.ok() || size.value < kDayIndexSize) return std::nullopt;
  std::vector<std::uint8_t> bytes(size.value);
  if (!read_at(session, h, 0, bytes)) return std::nullopt;
  return bytes;
}

bool write_committed(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  auto h = dosfs::create(path);
  if (!h.ok()) return false;
  const bool written = dosfs::write(h.value, bytes).ok() && dosfs::commit(h.value).ok();
  // The close stands first so that it runs even after a failed write; a failed close counts as a
  // failure too.
  return dosfs::close(h.value).ok() && written;
}

bool fail(Session& session, const std::string& path, const std::string& temporary) {
  dosfs::remove(temporary);
  session.ui.beep();
  session.ui.show_message(std::string(text_by_number(325)) + path, text_by_number(322), MessageKind::kError);
  return false;
}

}  // namespace

bool COMPACT_BOOK(Session& session, int user, int item_kind) {
  // The book stays open, exclusively, from the read to the replacing rename, so no client writes in between,
  // and the compacted book takes its name in one step: the book is never missing, even to a kill.
  BookFile book(session, user, item_kind);
  if (!book) return false;
  const std::string path = book.path();
  const std::string temporary = book_sibling_path(path, 'N');
  auto original = read_whole(session, book.handle());
  if (!original) return fail(session, path, {});
  if (!write_committed(temporary, compacted(*original))) return fail(session, path, temporary);
  if (!write_committed(book_sibling_path(path, 'B'), *original)) return fail(session, path, temporary);
  // The cached index names blocks of the old layout. It is dropped before the rename, so it cannot
  // be used with the new file; if the rename fails, the index is merely read again.
  session.day_index.loaded = false;
  if (!dosfs::replace(temporary, path, book.handle()).ok()) return fail(session, path, temporary);
  book.close();  // the old book's handle, never handed over
  return true;
}

// A book that returns false does not keep the later ones from being compacted.
void COMPACT_USER_BOOKS(Session& session, int user) {
  for (int kind : {kAppointments, kTasks, kENotes}) COMPACT_BOOK(session, user, kind);
}

}  // namespace mrv

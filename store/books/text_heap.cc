/*
 * Keeps texts as blocks in a user's file: a small header names the first free block, and blocks of
 * a 16-byte header plus scrambled data follow. Storing and freeing take the lock on byte 0, read
 * the heap header, and walk the free list, which runs from the largest block to the smallest, to
 * take a block out or link one in. Readers and in-place writers skip the lock and check the
 * block's header against the file size before they touch its data. The chain routines at the end
 * build on these, keeping the link to the next block inside the scrambled data.
 */
#include "store/books/text_heap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "store/files/data_file_type.h"
#include "store/books/heap_format.h"
#include "store/files/opener.h"
#include "store/books/text_scramble.h"

namespace mrv {

namespace {

// Deny-none lets several clients have the file open at once, so nothing but the lock on byte 0
// keeps their changes to the free list apart.
constexpr std::uint8_t kHeapMode = dosfs::kReadWrite | dosfs::kDenyNone;
// A budget for walk_cost rather than a count of blocks: 99 tagged blocks pass and the 100th stops
// the walk, while of untagged ones 16 pass (96) and the 17th (102) stops it.
constexpr int kWalkLimit = 100;
constexpr std::uint32_t kBlockHeaderSize = sizeof(TextBlockHeader);
constexpr std::uint32_t kNoText = 0xFFFFFFFF;

// The next block of a text chain, kept inside each block's text.
struct ChainLinks {
  le32 next_offset;
  le16 next_length;
};
// The struct is copied as raw bytes to and from positions 24 to 29 of a block, so padding would
// spill over the bytes behind them.
static_assert(sizeof(ChainLinks) == 6);
constexpr std::size_t kChainLinksAt = 24;
constexpr std::size_t kChainLinksEnd = kChainLinksAt + sizeof(ChainLinks);

// The user's heap for one routine: the kept handle, or the file opened for the routine and closed after it.
class HeapFile {
 public:
  HeapFile(Session& session, int user) {
    // The user must match too: while one user's heap is kept, a routine working on another user's
    // heap still opens that file itself.
    if (session.kept_heap.handle > 0 && session.kept_heap.user == user) {
      handle_ = session.kept_heap.handle;
    } else {
      owned_ = OPEN_DATA_FILE(session, kTextHeap, user, kHeapMode);
      handle_ = owned_.handle();
    }
  }
  dosfs::Handle handle() const { return handle_; }

 private:
  // Stays empty when the kept handle is used, so the end of a routine does not close a file that
  // belongs to the KeepTextHeapOpen.
  SharedFile owned_;
  dosfs::Handle handle_ = 0;
};

// Holds byte 0 for its lifetime, when it could be had.
class HeapLock {
 public:
  // Declare it after the HeapFile it locks: locals are destroyed in reverse order, so the unlock
  // still finds the handle open.
  HeapLock(Session& session, dosfs::Handle heap)
      : session_(session), heap_(heap), locked_(LOCK_TEXT_HEAP(session, heap, false)) {}
  ~HeapLock() {
    if (locked_) LOCK_TEXT_HEAP(session_, heap_, true);
  }
  HeapLock(const HeapLock&) = delete;
  HeapLock& operator=(const HeapLock&) = delete;
  bool locked() const { return locked_; }

 private:
  Session& session_;
  dosfs::Handle heap_;
  bool locked_;
};

std::optional<std::uint32_t> heap_size(dosfs::Handle heap) {
  auto size = dosfs::file_size(heap);
  if (!size.ok()) return std::nullopt;
  return size.value;
}

// The header of a block that lies after the heap header with its 16 bytes inside the file.
std::optional<TextBlockHeader> read_block_header(Session& session, dosfs::Handle heap, std::uint32_t offset,
                                                 std::uint32_t file_size) {
  // The order matters: offset is known to be below file_size before the subtraction, which
  // therefore cannot wrap. In a file of 30 bytes, offset 20 leaves 10, too few for a header.
  if (offset < kHeapHeaderSize || offset >= file_size || file_size - offset < kBlockHeaderSize)
    return std::nullopt;
  TextBlockHeader header;
  if (!read_at(session, heap, offset, record_bytes(header))) return std::nullopt;
  return header;
}

// Sound for use: the header's rule, a size that holds the header, and the whole block inside the file.
bool usable(const TextBlockHeader& header, std::uint32_t offset, std::uint32_t file_size) {
  // Needs an offset that read_block_header has accepted, or the subtraction could wrap. A block of
  // 22 bytes at 4 just fits a file of 26.
  return header.is_sound() && header.size >= kBlockHeaderSize && header.size <= file_size - offset;
}

bool write_header(Session& session, dosfs::Handle heap, std::uint32_t offset, const TextBlockHeader& header) {
  return write_at(session, heap, offset, record_bytes(header));
}

bool write_free_head(Session& session, dosfs::Handle heap, std::uint32_t head) {
  HeapHeader h;
  h.free_head = head;
  return write_at(session, heap, 0, record_bytes(h));
}

// How much a block read on a free-list walk counts towards the limit of 100.
int walk_cost(const std::optional<TextBlockHeader>& header, std::uint32_t offset, std::uint32_t file_size) {
  // An unreadable or unsound block costs the whole budget at once. Both walks rely on this: they
  // test the limit before they dereference the header, which may be empty here.
  if (!header || !usable(*header, offset, file_size)) return kWalkLimit;
  return header->has_tags() ? 1 : 6;
}

struct FreeBlock {
  std::uint32_t offset;
  std::uint32_t size;
};

// Walks the free list for the smallest block of at least `need` bytes and takes it out of the list. A list that
// costs 100 steps is dropped; a block that links to itself is cut there.
std::optional<FreeBlock> take_fitting_block(Session& session, dosfs::Handle heap, std::uint32_t head,
                                            std::uint32_t file_size, std::uint32_t need) {
  int steps = 0;
  std::uint32_t at = head, previous = 0;
  TextBlockHeader previous_header{};
  std::optional<FreeBlock> chosen;
  std::uint32_t chosen_next = 0, chosen_previous = 0;
  TextBlockHeader chosen_previous_header{};
  // An offset at or past the end of the file ends this walk like a 0 does, and a block chosen by
  // then is still used.
  while (at != 0 && at < file_size) {
    auto header = read_block_header(session, heap, at, file_size);
    steps += walk_cost(header, at, file_size);
    // This gives up even when a fitting block was already chosen: behind a damaged link the store
    // appends instead of trusting the rest of the list.
    if (steps >= kWalkLimit) {
      write_free_head(session, heap, 0);
      return std::nullopt;
    }
    // Mended in memory as well as on disk, so that the walk ends here instead of circling until
    // the budget is gone.
    if (header->next == at) {
      header->next = 0;
      write_header(session, heap, at, *header);
    }
    // Sizes only fall along the list, so the last block that passed is the smallest that fits.
    // With 300, 200 and 100 listed and 150 needed, 300 and then 200 are chosen and 100 ends the
    // walk.
    if (header->size < need) break;
    chosen = FreeBlock{at, header->size};
    chosen_next = header->next;
    chosen_previous = previous;
    chosen_previous_header = previous_header;
    previous = at;
    previous_header = *header;
    at = header->next;
  }
  if (!chosen) return std::nullopt;
  // No block starts at offset 0, so 0 can stand for "no predecessor": the chosen block was the
  // head. The chosen block's own link stays on disk until STORE_TEXT writes its new header.
  if (chosen_previous == 0) {
    if (!write_free_head(session, heap, chosen_next)) return std::nullopt;
  } else {
    chosen_previous_header.next = chosen_next;
    if (!write_header(session, heap, chosen_previous, chosen_previous_header)) return std::nullopt;
  }
  return chosen;
}

// Reads a block's data for a reader: at least `want` bytes when the block holds them, and always the bytes of
// the plain-text window. Nothing for a damaged block.
struct BlockData {
  std::vector<std::uint8_t> bytes;
  std::uint32_t stored = 0;  // the stored length, cut to what was read
};
std::optional<BlockData> read_block_data(Session& session, dosfs::Handle heap, std::uint32_t offset,
                                         std::size_t want) {
  auto file_size = heap_size(heap);
  if (!file_size) return std::nullopt;
  auto header = read_block_header(session, heap, offset, *file_size);
  if (!header || !usable(*header, offset, *file_size)) return std::nullopt;
  const std::uint32_t data_size = header->size - kBlockHeaderSize;
  // A stored length larger than the block is cut to the block's data, so a wrong length cannot
  // lead a reader into the neighbour.
  const std::uint32_t stored = std::min(header->stored_length.get(), data_size);
  const std::size_t window = std::min(stored, kPlainTextWindow);
  // The window is read even for a shorter request, since the plain-or-scrambled decision has to
  // come out the same for any buffer size. Asking for 10 bytes of a text with 90 stored loads all
  // 90.
  const std::size_t n = std::min<std::size_t>(data_size, std::max(want, window));
  BlockData data;
  data.bytes.resize(n);
  if (n && !read_at(session, heap, offset + kBlockHeaderSize, data.bytes)) return std::nullopt;
  data.stored = std::min<std::uint32_t>(stored, static_cast<std::uint32_t>(n));
  return data;
}

bool read_text(Session& session, int user, std::uint32_t offset, std::span<std::uint8_t> buffer,
               bool always_unscramble) {
  // Done before any check, so a failed read leaves zeros, and so does the part of the buffer
  // beyond a short block.
  std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
  if (offset == 0 || offset == kNoText || buffer.empty()) return false;
  HeapFile heap(session, user);
  auto data = read_block_data(session, heap.handle(), offset, buffer.size());
  if (!data) return false;
  const bool unscramble =
      always_unscramble || reads_as_scrambled(std::span<const std::uint8_t>(data->bytes).first(data->stored));
  const std::size_t n = std::min(buffer.size(), data->bytes.size());
  std::copy_n(data->bytes.begin(), n, buffer.begin());
  // Scrambling twice gives the plain bytes back, so one routine serves both ways. It must stop at
  // n: the zeros behind the data would turn into other bytes.
  if (unscramble) SCRAMBLE_TEXT(buffer.first(n));
  return true;
}

// Writes already scrambled bytes over a block's data, when the block is sound and holds them.
bool write_stored(Session& session, int user, std::uint32_t offset, std::span<const std::uint8_t> stored) {
  HeapFile heap(session, user);
  auto file_size = heap_size(heap.handle());
  if (!file_size) return false;
  auto header = read_block_header(session, heap.handle(), offset, *file_size);
  if (!header || !usable(*header, offset, *file_size)) return false;
  // The limit is the block's room, not its present stored length. The header is left as it is, so
  // after a shorter rewrite the old stored length and the old tail remain.
  if (stored.size() > header->size - kBlockHeaderSize) return false;
  return write_at(session, heap.handle(), offset + kBlockHeaderSize, stored);
}

}  // namespace

bool LOCK_TEXT_HEAP(Session& session, dosfs::Handle heap, bool unlock) {
  // The last argument of LOCK_REGION chooses between releasing (1) and taking (0); a result of 0
  // means success for both.
  if (unlock) return LOCK_REGION(heap, 0, 1) == 0;
  for (int attempt = 0; attempt < kHeapLockAttempts; ++attempt) {
    // No pause before the first attempt, so a free lock is had without delay.
    if (attempt > 0) pause_between_attempts(session);
    if (LOCK_REGION(heap, 0, 0) == 0) return true;
  }
  return false;
}

// The session is changed only after the open has succeeded; if that throws, the earlier kept heap
// is still in place.
KeepTextHeapOpen::KeepTextHeapOpen(Session& session, int user)
    : session_(session), previous_(session.kept_heap),
      file_(OPEN_DATA_FILE(session, kTextHeap, user, kHeapMode)) {
  session_.kept_heap = {user, file_.handle()};
}

// Runs before file_ is destroyed, so the session never names a closed handle. Putting back the
// previous value lets these objects nest, provided the inner one ends first.
KeepTextHeapOpen::~KeepTextHeapOpen() { session_.kept_heap = previous_; }

std::optional<std::uint32_t> STORE_TEXT(Session& session, int user, std::span<const std::uint8_t> text) {
  // Counted in 64 bits so that neither addition can wrap before the limit is tested. "Lunch" needs
  // 5 + 1 + 16 = 22 bytes.
  const std::uint64_t stored = std::uint64_t{text.size()} + 1;
  const std::uint64_t need = stored + kBlockHeaderSize;
  if (need > kMaxFilePosition) return std::nullopt;

  HeapFile heap(session, user);
  const dosfs::Handle h = heap.handle();
  HeapLock lock(session, h);
  if (!lock.locked()) return std::nullopt;
  auto file_size = heap_size(h);
  if (!file_size) return std::nullopt;
  HeapHeader head;
  if (*file_size < kHeapHeaderSize) {
    // A heap cut short before its header: blocks must never start at offset 0, which reads as "no text".
    if (!write_free_head(session, h, 0)) return std::nullopt;
    *file_size = kHeapHeaderSize;
  } else if (!read_at(session, h, 0, record_bytes(head))) {
    return std::nullopt;
  }

  auto chosen = head.free_head != 0
                    ? take_fitting_block(session, h, head.free_head, *file_size, static_cast<std::uint32_t>(need))
                    : std::nullopt;
  const std::uint32_t at = chosen ? chosen->offset : *file_size;
  // Only an appended block can pass the limit; a reused one already lies inside the file.
  if (!chosen && std::uint64_t{at} + need > kMaxFilePosition) return std::nullopt;

  TextBlockHeader header;
  header.next = 0;
  // A reused block keeps its full size, since blocks are not split: a text needing 150 bytes in a
  // block of 200 leaves the size at 200, and the spare bytes come back when it is freed.
  header.size = chosen ? chosen->size : static_cast<std::uint32_t>(need);
  header.stored_length = static_cast<std::uint32_t>(stored);
  header.tag1 = kBlockTag1;
  header.tag2 = kBlockTag2;
  // The zero fill supplies the byte behind the text, which is scrambled along with it. A scrambled
  // text thus holds a zero only where a character equals the scramble key.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(need), 0);
  std::memcpy(block.data(), &header, sizeof header);
  std::copy(text.begin(), text.end(), block.begin() + kBlockHeaderSize);
  SCRAMBLE_TEXT(std::span<std::uint8_t>(block).subspan(kBlockHeaderSize));
  // A reused block has left the free list by now, so a failure here costs its space but cannot
  // give the block to two texts.
  if (!write_at(session, h, at, block)) return std::nullopt;
  return at;
}

std::optional<std::uint32_t> STORE_DIR_COPY(Session& session, int user, std::span<const std::uint8_t> buffer) {
  if (buffer.size() < 2) return std::nullopt;
  // Low byte first, and the length counts these two bytes themselves, hence the minimum of 2
  // below.
  const std::size_t length = buffer[0] | buffer[1] << 8;
  if (length < 2 || length > buffer.size()) return std::nullopt;
  return STORE_TEXT(session, user, buffer.first(length));
}

bool READ_ITEM_TEXT(Session& session, int user, std::uint32_t offset, std::span<std::uint8_t> buffer,
                    int item_kind) {
  // The new-items bit is masked out so that new e-notes are treated like the others.
  return read_text(session, user, offset, buffer, (item_kind & ~kNewItemsBit) == kENotes);
}

bool READ_ITEM_TEXT_SCRAMBLED(Session& session, int user, std::uint32_t offset, std::span<std::uint8_t> buffer) {
  return read_text(session, user, offset, buffer, true);
}

bool WRITE_ITEM_TEXT(Session& session, int user, std::uint32_t offset, std::span<const std::uint8_t> text) {
  std::vector<std::uint8_t> stored(text.begin(), text.end());
  SCRAMBLE_TEXT(stored);
  return write_stored(session, user, offset, stored);
}

bool WRITE_TEXT_SCRAMBLED(Session& session, int user, std::uint32_t offset, std::span<std::uint8_t> text) {
  SCRAMBLE_TEXT(text);
  return write_stored(session, user, offset, text);
}

bool FREE_TEXT(Session& session, int user, const ItemRecord& record, RecordText which) {
  return FREE_TEXT_AT(session, user,
                      which == RecordText::kDescription ? record.description_offset : record.answers_or_note_offset);
}

bool FREE_TEXT_AT(Session& session, int user, std::uint32_t offset) {
  if (offset == 0) return false;
  HeapFile heap(session, user);
  const dosfs::Handle h = heap.handle();
  HeapLock lock(session, h);
  if (!lock.locked()) return false;
  auto file_size = heap_size(h);
  if (!file_size) return false;
  auto freed = read_block_header(session, h, offset, *file_size);
  // Only a block plainly in use: both tags, inside the file, not linked. Anything else may be live text.
  if (!freed || !freed->has_tags() || !usable(*freed, offset, *file_size) || freed->next != 0) return false;
  HeapHeader head;
  if (!read_at(session, h, 0, record_bytes(head))) return false;

  // Walk the whole list: the place is before the first block not larger, and the freed block must not be in it.
  int steps = 0;
  bool walk_failed = false, placed = false;
  std::uint32_t at = head.free_head, previous = 0;
  TextBlockHeader previous_header{};
  std::uint32_t place_next = 0, place_previous = 0;
  TextBlockHeader place_previous_header{};
  while (at != 0) {
    // The last free block has link 0 and so looks like one in use; only meeting it here shows that
    // it is free. Linking it again could hand it to two texts, which is why the walk goes on after
    // the place is found.
    if (at == offset) return false;
    auto header = read_block_header(session, h, at, *file_size);
    steps += walk_cost(header, at, *file_size);
    if (steps >= kWalkLimit) {
      walk_failed = true;
      break;
    }
    if (header->next == at) {
      header->next = 0;
      write_header(session, h, at, *header);
    }
    // Less or equal puts the freed block ahead of others of its size. Freeing 200 into 300, 100
    // notes the place before 100, with 300 as predecessor.
    if (!placed && header->size <= freed->size) {
      placed = true;
      place_next = at;
      place_previous = previous;
      place_previous_header = previous_header;
    }
    previous = at;
    previous_header = *header;
    at = header->next;
  }

  // The freed block becomes the whole list. After a failed walk the old list's blocks are no
  // longer reachable and stay idle.
  if (walk_failed || head.free_head == 0) {
    freed->next = 0;
    return write_header(session, h, offset, *freed) && write_free_head(session, h, offset);
  }
  if (!placed) {
    // Every block is larger: behind the last one.
    previous_header.next = offset;
    // The freed block's link is already 0 on disk, as checked above, so only the former last block
    // needs writing.
    return write_header(session, h, previous, previous_header);
  }
  freed->next = place_next;
  // The block's own link goes to disk before anything points at it; if the second write fails, the
  // old list is still whole.
  if (!write_header(session, h, offset, *freed)) return false;
  if (place_previous == 0) return write_free_head(session, h, offset);
  place_previous_header.next = offset;
  return write_header(session, h, place_previous, place_previous_header);
}

bool TAKE_CHAIN_BLOCK(Session& session, int user, std::uint32_t& offset, std::uint16_t& length,
                      std::span<std::uint8_t> buffer) {
  if (offset == 0) return false;
  auto block = buffer.first(std::min<std::size_t>(buffer.size(), length));
  std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
  // The result can be ignored: a failed read leaves zeros, so the links copied below are 0 and the
  // chain ends. The links are already in the buffer when the block is freed.
  READ_ITEM_TEXT_SCRAMBLED(session, user, offset, block);
  FREE_TEXT_AT(session, user, offset);
  ChainLinks links;
  if (block.size() >= kChainLinksEnd) std::memcpy(&links, block.data() + kChainLinksAt, sizeof links);
  offset = links.next_offset;
  length = links.next_length;
  return true;
}

std::optional<std::uint32_t> ADD_REMOTE_GUEST_BLOCK(Session& session, ItemRecord& record,
                                                    std::span<std::uint8_t> block, bool rewrite_header) {
  if (block.size() < kChainLinksEnd || block.size() > 0xFFFF) return std::nullopt;
  // Tested before the store, so that the exception does not leave behind a block no record points
  // to.
  if (rewrite_header && !session.item_headers)
    throw std::logic_error("ADD_REMOTE_GUEST_BLOCK: no book writer to rewrite the record");
  ChainLinks links;
  links.next_offset = record.remote_list_offset;
  links.next_length = record.remote_list_length;
  // Changes the caller's block, even when the store then fails. The first block of a chain takes
  // the record's empty list as its link; each later one takes the block before it.
  std::memcpy(block.data() + kChainLinksAt, &links, sizeof links);
  auto stored = STORE_TEXT(session, record.owner, block);
  if (!stored) return std::nullopt;
  record.remote_list_offset = *stored;
  record.remote_list_length = static_cast<std::uint16_t>(block.size());
  if (rewrite_header) session.item_headers->REWRITE_ITEM_HEADER(session, record);
  return stored;
}

bool TEXT_STARTS_WITH_STAR(Session& session, const ItemRecord& record, int item_kind) {
  std::uint8_t first[1];
  // A missing description fails the read, so the byte is compared only after a successful one.
  return READ_ITEM_TEXT(session, record.owner, record.description_offset, first, item_kind) && first[0] == '*';
}

}  // namespace mrv

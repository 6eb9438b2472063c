/*
 * Builds a fresh text heap by walking the rebuilt books day by day, appending the readable texts
 * that items still point to and writing the new offsets straight back into the items. One copier
 * serves the whole run: it holds the growing output and a map from old to new offsets, so the
 * order of the walk decides the layout and a shared text is found again by its old offset. Chains
 * of remote guests are unscrambled, relinked and scrambled again on the way. An item's old offsets
 * are saved before it changes, because the relink lists handed back are keyed by them.
 */
#include "dos/store/maintenance/heap_compaction.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "store/books/heap_format.h"
#include "store/books/text_scramble.h"
#include "store/exchange/remote_guest_format.h"
#include "store/items/guest_copies.h"

namespace mrv::dos {
namespace {

constexpr std::size_t kTextLimit = 684;    // a description or a note
constexpr std::size_t kAnswerLimit = 665;  // a remote guest's answer
constexpr std::size_t kBinaryLimit = kGuestBlockReadLimit;
constexpr std::uint32_t kBlockHeaderSize = sizeof(TextBlockHeader);
// The first two positions count from the start of a guest's entry, the last two from the start of
// the chain block.
constexpr std::size_t kRemoteTextAt = 32, kRemoteLengthAt = 36, kNextOffsetAt = 24, kNextLengthAt = 28;

// Little-endian whatever the host: bytes 34 12 read as 0x1234. None of these four helpers checks
// bounds, so the caller must have made sure of the bytes.
std::uint16_t word_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t long_at(std::span<const std::uint8_t> b, std::size_t at) {
  return word_at(b, at) | static_cast<std::uint32_t>(word_at(b, at + 2)) << 16;
}
void put_word(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put_long(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  put_word(b, at, static_cast<std::uint16_t>(v));
  put_word(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// A text placed in the new heap: its offset and the length its record keeps.
struct Placed {
  std::uint32_t offset = 0;
  std::uint16_t length = 0;
};

class HeapCopier {
 public:
  // The output starts with kHeapHeaderSize zero bytes, so no block can land at offset 0, which the
  // records use for "no text".
  explicit HeapCopier(std::span<const std::uint8_t> old) : old_(old), out_(kHeapHeaderSize, 0) {}

  // The stored bytes of the old block at the offset, at most `limit` of them; nothing for a block that does
  // not lie whole inside the old heap or is not sound.
  std::optional<std::vector<std::uint8_t>> read(std::uint32_t offset, std::size_t limit) const {
    // The offset is compared with the size before the subtraction, which would otherwise wrap
    // round for an offset past the end.
    if (offset < kHeapHeaderSize || offset >= old_.size() || old_.size() - offset < kBlockHeaderSize)
      return std::nullopt;
    TextBlockHeader h;
    std::memcpy(&h, old_.data() + offset, sizeof h);
    if (!h.is_sound() || h.size < kBlockHeaderSize || h.size > old_.size() - offset) return std::nullopt;
    // The smallest of three lengths wins, so a stored length larger than its own block cannot pull
    // in bytes of the next one.
    const std::size_t stored = std::min<std::size_t>({h.stored_length, h.size - kBlockHeaderSize, limit});
    const auto begin = old_.begin() + offset + kBlockHeaderSize;
    return std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(stored));
  }

  // A new block holding the stored bytes as they are.
  std::uint32_t append(std::span<const std::uint8_t> stored) {
    const std::uint32_t at = static_cast<std::uint32_t>(out_.size());
    TextBlockHeader h{};
    h.size = static_cast<std::uint32_t>(kBlockHeaderSize + stored.size());
    h.stored_length = static_cast<std::uint32_t>(stored.size());
    h.tag1 = kBlockTag1;
    h.tag2 = kBlockTag2;
    const auto* p = reinterpret_cast<const std::uint8_t*>(&h);
    out_.insert(out_.end(), p, p + sizeof h);
    out_.insert(out_.end(), stored.begin(), stored.end());
    return at;
  }

  // A text of at most `limit` characters copied once (a second record that names the same block shares the
  // copy). A text longer than its field is cut there, its terminator kept in the form the text is stored in.
  std::optional<Placed> copy_text(std::uint32_t offset, std::uint16_t length, std::size_t limit) {
    if (offset == 0) return std::nullopt;
    // The length comes from the calling record, not from the block, so two records sharing one
    // copy may keep different lengths; 700 against a limit of 684 becomes 684.
    const std::uint16_t kept = static_cast<std::uint16_t>(std::min<std::size_t>(length, limit));
    if (auto it = moved_.find(offset); it != moved_.end()) return Placed{it->second, kept};
    // One byte beyond the limit is read to leave room for the terminator. A block storing 700
    // bytes under a limit of 684 yields 685, and the last of them is then replaced by the
    // terminator.
    auto stored = read(offset, limit + 1);
    if (!stored || stored->empty()) return std::nullopt;
    if (stored->size() > limit) {
      // The form is judged on the bytes as stored, before the cut and the new terminator change
      // them.
      const bool scrambled = reads_as_scrambled(*stored);
      stored->resize(limit);
      stored->push_back(scrambled ? kScrambleKey : 0);
    }
    const std::uint32_t at = append(*stored);
    moved_[offset] = at;
    return Placed{at, kept};
  }

  std::optional<std::uint32_t> moved_to(std::uint32_t old_offset) const {
    auto it = moved_.find(old_offset);
    if (it == moved_.end()) return std::nullopt;
    return it->second;
  }
  void remember(std::uint32_t old_offset, std::uint32_t new_offset) { moved_[old_offset] = new_offset; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(out_.size()); }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  std::span<const std::uint8_t> old_;
  std::vector<std::uint8_t> out_;
  // Old offset to new offset, for texts and for the first block of a chain. Failed reads are not
  // entered.
  std::map<std::uint32_t, std::uint32_t> moved_;
};

// A description, note or stored copy: moved, or dropped when it cannot be read.
template <typename Offset, typename Length>
void move_text(HeapCopier& copier, Offset& offset, Length& length, std::size_t limit) {
  if (offset == 0) return;
  const auto placed = copier.copy_text(offset, static_cast<std::uint16_t>(length), limit);
  offset = placed ? placed->offset : 0;
  length = static_cast<std::uint16_t>(placed ? placed->length : 0);
}

// One block of a remote-guest chain, plain, with its entries' answers moved.
struct ChainBlock {
  std::uint32_t old_offset = 0;
  std::vector<std::uint8_t> bytes;
};

// Works on an unscrambled block and changes only offsets and lengths inside it, never its size,
// which move_chain relies on when it works out places.
void move_answers(HeapCopier& copier, ChainBlock& block) {
  std::span<std::uint8_t> b(block.bytes);
  const std::size_t size = word_at(b, 2);
  // An entry must reach past its answer length, the word at 36, so anything under 38 bytes holds
  // no answer fields to move.
  if (size < kRemoteLengthAt + 2) return;
  const int entries = std::min<int>(word_at(b, 4), kGuestsPerBlock);
  for (int i = 0; i < entries; ++i) {
    const std::size_t at = kGuestListHeadSize + static_cast<std::size_t>(i) * size;
    if (at + size > b.size()) break;
    const std::uint32_t offset = long_at(b, at + kRemoteTextAt);
    const std::uint16_t length = word_at(b, at + kRemoteLengthAt);
    if (offset == 0) continue;
    std::optional<Placed> placed;
    // Unlike a description, whose recorded length is cut to the limit, an answer recorded with
    // length 0 or more than 665 is dropped, and both its fields become 0.
    if (length >= 1 && length <= kAnswerLimit) placed = copier.copy_text(offset, length, kAnswerLimit);
    put_long(b, at + kRemoteTextAt, placed ? placed->offset : 0);
    put_word(b, at + kRemoteLengthAt, placed ? placed->length : 0);
  }
}

// The chain's blocks, read from the first until a block that is no guest-list block, one met before, or the
// hundredth.
std::vector<ChainBlock> read_chain(const HeapCopier& copier, std::uint32_t offset) {
  std::vector<ChainBlock> chain;
  std::set<std::uint32_t> seen;
  // The insert comes last in the condition and fails for an offset already met, which ends a chain
  // that loops back on itself.
  while (offset != 0 && chain.size() < static_cast<std::size_t>(kMaxChainBlocks) && seen.insert(offset).second) {
    auto stored = copier.read(offset, kBinaryLimit);
    if (!stored) break;
    SCRAMBLE_BUFFER(*stored);
    if (stored->size() < kGuestListHeadSize || word_at(*stored, 0) != kGuestListHeadSize) break;
    // Taken before the block's bytes are moved into the chain, after which they can no longer be
    // read here.
    const std::uint32_t next = long_at(*stored, kNextOffsetAt);
    chain.push_back({offset, std::move(*stored)});
    offset = next;
  }
  return chain;
}

// The chain copied: the answers first, then its blocks one behind the other, each linked to the next.
std::optional<Placed> move_chain(HeapCopier& copier, std::uint32_t offset) {
  if (offset == 0) return std::nullopt;
  // Length 0 here means "already copied, length not known"; compact_item then keeps the length the
  // record had.
  if (auto again = copier.moved_to(offset)) return Placed{*again, 0};
  std::vector<ChainBlock> chain = read_chain(copier, offset);
  if (chain.empty()) return std::nullopt;
  // The answers must go first, since each one appended makes the heap grow. The places below start
  // at the size reached afterwards and hold only if the blocks follow with nothing between. With
  // the heap at 1000 and blocks of 200 and 300 bytes, the places are 1000 and 1200 plus
  // kBlockHeaderSize.
  for (ChainBlock& block : chain) move_answers(copier, block);
  std::uint32_t at = copier.size();
  std::vector<std::uint32_t> places;
  for (const ChainBlock& block : chain) {
    places.push_back(at);
    at += kBlockHeaderSize + static_cast<std::uint32_t>(block.bytes.size());
  }
  for (std::size_t i = 0; i < chain.size(); ++i) {
    std::span<std::uint8_t> b(chain[i].bytes);
    const bool last = i + 1 == chain.size();
    // The last block read gets a zero link even if its old one pointed further, so a chain cut
    // short by read_chain ends cleanly.
    put_long(b, kNextOffsetAt, last ? 0 : places[i + 1]);
    put_word(b, kNextLengthAt, last ? 0 : static_cast<std::uint16_t>(chain[i + 1].bytes.size()));
    SCRAMBLE_BUFFER(b);
    copier.append(b);
  }
  copier.remember(offset, places.front());
  return Placed{places.front(), static_cast<std::uint16_t>(chain.front().bytes.size())};
}

void compact_item(Session& session, int user, int kind, HeapCopier& copier, ItemSlot& slot, CompactedHeap& out) {
  ItemRecord& r = slot.record;
  if (r.owner > kLastUserNumber) return;
  // A copy, not a reference: the moves below overwrite the offsets that the relink entries need as
  // keys.
  const ItemRecord before = r;
  // In another owner's item only the user's own note is moved; the remaining offsets stay as they
  // are.
  if (r.owner != user) {
    move_text(copier, r.answers_or_note_offset, r.accepted_or_note_length, kTextLimit);
    return;
  }
  move_text(copier, r.description_offset, r.description_length, kTextLimit);
  move_text(copier, r.originator_offset, r.originator_length, kBinaryLimit);
  if (r.remote_list_offset != 0) {
    const auto chain = move_chain(copier, r.remote_list_offset);
    r.remote_list_offset = chain ? chain->offset : 0;
    r.remote_list_length = chain ? (chain->length ? chain->length : before.remote_list_length.get()) : 0;
  }
  // Guests' copies are found by the old description offset, so an item that had none gives nothing
  // to search for. An entry is made even when the description stayed in place, as the originator
  // copy may have moved.
  if (before.description_offset != 0 && (r.flags & kItemHasGuests)) {
    for (int guest : local_users_of(session, user, slot.guests)) {
      if (guest == user || guest >= kLastUserNumber) continue;
      CopyRelink c;
      c.guest = guest;
      c.item_kind = kind;
      c.date = r.date;
      c.owner = r.owner;
      c.old_description = before.description_offset;
      c.new_description = r.description_offset;
      c.new_description_length = r.description_length;
      c.old_originator = before.originator_offset;
      c.new_originator = r.originator_offset;
      c.new_originator_length = r.originator_length;
      out.copies.push_back(c);
    }
  }
  // A text that already lay first in the old heap can land at the same offset again, and then no
  // item is listed. A dropped description counts as moved, with new offset 0.
  if (before.description_offset != 0 && before.description_offset != r.description_offset)
    out.moved.push_back({kind, r, slot.guests, before.description_offset});
}

}  // namespace

CompactedHeap COMPACT_TEXT_HEAP(Session& session, int user, std::span<const std::uint8_t> old_heap,
                                std::array<RebuiltBook*, 3> books) {
  CompactedHeap out;
  // Shared by all three books, so a text named from two of them is still copied once. The book
  // pointers are used unchecked and must not be null.
  HeapCopier copier(old_heap);
  for (int day = 0; day <= kLastDayEntry; ++day) {
    for (RebuiltBook* book : books) {
      auto it = book->days().find(day);
      if (it == book->days().end()) continue;
      for (ItemSlot& slot : it->second.slots) compact_item(session, user, book->item_kind(), copier, slot, out);
    }
  }
  out.heap = copier.take();
  return out;
}

}  // namespace mrv::dos

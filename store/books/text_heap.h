// A user's text heap d.eee: the descriptions of his items, his notes on others' items, notice texts, stored
// copies of remote originators and the blocks of remote-guest lists. Records keep a text's block offset and
// length. Storing and freeing hold the one-byte lock at offset 0 for their whole work, so clients of several
// machines can share a heap; reading and rewriting in place need no lock.
//
// Every offset and length read from the file is checked against the file and the caller's buffer before use:
// a text at an offset that holds no sound block reads as empty, and a block that is not plainly in use is never
// freed (a leak, never a corruption).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/dosfs/dosfs.h"
#include "store/books/book_format.h"
#include "store/files/file_layer.h"
#include "store/base/session.h"

namespace mrv {

inline constexpr int kHeapLockAttempts = 36'864;

// Locks (unlock false) or unlocks the heap's byte 0; a lock is tried up to 36,864 times with the session's retry
// pause. True when done.
bool LOCK_TEXT_HEAP(Session& session, dosfs::Handle heap, bool unlock);

// Keeps a user's heap open for an operation that writes many texts: while it lives, the routines here use its
// handle for that user's heap instead of opening and closing the file.
class KeepTextHeapOpen {
 public:
  KeepTextHeapOpen(Session& session, int user);
  ~KeepTextHeapOpen();
  KeepTextHeapOpen(const KeepTextHeapOpen&) = delete;
  KeepTextHeapOpen& operator=(const KeepTextHeapOpen&) = delete;

 private:
  Session& session_;
  KeptTextHeap previous_;
  SharedFile file_;
};

// Stores the text and a zero behind it (its stored length is the text's length plus one), scrambled, in the
// smallest free block that fits or in a new block at the end. The block's offset; nothing when the heap could not
// be locked or written, so no caller can take a failed store for a text.
[[nodiscard]] std::optional<std::uint32_t> STORE_TEXT(Session& session, int user, std::span<const std::uint8_t> text);

// Stores a buffer whose first word is its own length (a copy of a directory entry); nothing when that length does
// not fit the buffer.
[[nodiscard]] std::optional<std::uint32_t> STORE_DIR_COPY(Session& session, int user,
                                                          std::span<const std::uint8_t> buffer);

// Reads buffer.size() bytes of the text at the offset, plain, into the buffer (cleared first). E-notes are always
// unscrambled; other texts only when their first 90 stored bytes hold no zero (texts of earlier versions were
// stored plain). False, the buffer empty, for offset 0 or 0xFFFFFFFF, an empty buffer or a damaged block.
bool READ_ITEM_TEXT(Session& session, int user, std::uint32_t offset, std::span<std::uint8_t> buffer, int item_kind);
// The same, always unscrambled: for binary blocks (entry forms, stored copies, remote-guest blocks).
bool READ_ITEM_TEXT_SCRAMBLED(Session& session, int user, std::uint32_t offset, std::span<std::uint8_t> buffer);
// Used by the remote-guest list walks inside a KeepTextHeapOpen; every reader here leaves a kept heap as it is.
inline bool READ_TEXT_KEEP_OPEN(Session& session, int user, std::uint32_t offset, std::span<std::uint8_t> buffer) {
  return READ_ITEM_TEXT_SCRAMBLED(session, user, offset, buffer);
}

// Rewrites a text in place, scrambled on disk; false when the block is damaged or too small for it.
bool WRITE_ITEM_TEXT(Session& session, int user, std::uint32_t offset, std::span<const std::uint8_t> text);
// The same, scrambling the caller's buffer in place and leaving it scrambled.
bool WRITE_TEXT_SCRAMBLED(Session& session, int user, std::uint32_t offset, std::span<std::uint8_t> text);

// Which text of a record FREE_TEXT gives back: its description, or (the personal-note switch) the note at 30.
enum class RecordText { kDescription, kPersonalNote };

// Gives the text's block back to the free list, which stays sorted by size. A zero offset is ignored; a block
// without both tags, outside the file or already free is left alone. True when the block was freed.
bool FREE_TEXT(Session& session, int user, const ItemRecord& record, RecordText which = RecordText::kDescription);
bool FREE_TEXT_AT(Session& session, int user, std::uint32_t offset);

// Reads one block of a text chain (unscrambled, at most the buffer), frees it, and moves offset and length on
// to the next block, whose offset and length the block keeps at its bytes 24 and 28 (0 when it is too short to
// hold them). False, with nothing freed, when offset is 0.
bool TAKE_CHAIN_BLOCK(Session& session, int user, std::uint32_t& offset, std::uint16_t& length,
                      std::span<std::uint8_t> buffer);

// Stores a block of an item's remote-guest list in the owner's heap as the new head of the item's chain: the
// block's bytes 24 to 29 take the record's list offset and length, the record then points at the new block,
// and its header is rewritten through the session's book writer unless rewrite_header is false. The new
// offset; nothing (the record unchanged) when the block is shorter than its links or the store failed.
std::optional<std::uint32_t> ADD_REMOTE_GUEST_BLOCK(Session& session, ItemRecord& record,
                                                    std::span<std::uint8_t> block, bool rewrite_header = true);

// True when the record's description, in its owner's heap, begins with "*".
bool TEXT_STARTS_WITH_STAR(Session& session, const ItemRecord& record, int item_kind);

}  // namespace mrv

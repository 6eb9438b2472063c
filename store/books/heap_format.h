// The text heap d.eee: a 4-byte free-list head, then blocks one after the other, each a 16-byte header and its
// data area. A text's offset (as item records hold it) is its block's header; the text starts 16 bytes on.
// The free list is sorted by block size, largest first; blocks are never split or merged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/le.h"

namespace mrv {

inline constexpr std::uint32_t kHeapHeaderSize = 4;  // a new heap is these four zero bytes
inline constexpr std::uint16_t kBlockTag1 = 0x3344;
inline constexpr std::uint16_t kBlockTag2 = 0x1122;

struct HeapHeader {
  le32 free_head;  // 0 = the free list is empty
};
static_assert(sizeof(HeapHeader) == kHeapHeaderSize);

struct TextBlockHeader {
  le32 next;           // next block of the free list; 0 at its end and while the block is in use
  le32 size;           // 16 + the data area
  le32 stored_length;  // data bytes written: a text's length plus one
  le16 tag1;           // kBlockTag1
  le16 tag2;           // kBlockTag2

  bool has_tags() const { return tag1 == kBlockTag1 && tag2 == kBlockTag2; }
  // Sound: tagged, or, as blocks of earlier versions, at least as large as its stored text and header.
  bool is_sound() const { return has_tags() || size >= stored_length + std::uint64_t{sizeof(TextBlockHeader)}; }
};
static_assert(sizeof(TextBlockHeader) == 16);
static_assert(offsetof(TextBlockHeader, size) == 4 && offsetof(TextBlockHeader, stored_length) == 8);
static_assert(offsetof(TextBlockHeader, tag1) == 12 && offsetof(TextBlockHeader, tag2) == 14);

}  // namespace mrv

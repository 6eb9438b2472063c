/*
 * Reads a user's text heap without changing it and returns what is wrong as text. check_text_heap
 * opens the file and reads its head, walk_blocks follows the sizes from block to block into a map
 * keyed by offset, and check_free_list then follows the links against that map. When the walk has
 * to stop early, later blocks are absent from the map, so a free-list fault after a walk fault may
 * be its consequence.
 */
#include "store/books/heap_check.h"

#include <cstdint>
#include <map>
#include <set>

#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/books/heap_format.h"
#include "store/files/opener.h"

namespace mrv {

namespace {

std::string at_text(std::uint32_t offset) { return "block at " + std::to_string(offset); }

// The blocks in file order, as far as their headers can be followed; faults for those that are not sound.
std::map<std::uint32_t, TextBlockHeader> walk_blocks(Session& session, dosfs::Handle heap, std::uint32_t file_size,
                                                     std::vector<std::string>& faults) {
  std::map<std::uint32_t, TextBlockHeader> blocks;
  for (std::uint32_t at = kHeapHeaderSize; at < file_size;) {
    TextBlockHeader header;
    if (file_size - at < sizeof header) {
      faults.push_back(at_text(at) + ": header cut off by the end of the file");
      break;
    }
    if (!read_at(session, heap, at, record_bytes(header))) {
      faults.push_back(at_text(at) + ": header cannot be read");
      break;
    }
    if (!header.has_tags()) faults.push_back(at_text(at) + ": tags missing");
    // A size below 16 cannot lead to the next block, and a size of 0 would keep the walk at the
    // same offset for ever.
    if (header.size < sizeof header) {
      faults.push_back(at_text(at) + ": size " + std::to_string(header.size) + " smaller than its header");
      break;
    }
    // Compared with what is left of the file, as at + size could wrap around in 32 bits.
    if (header.size > file_size - at) {
      faults.push_back(at_text(at) + ": size " + std::to_string(header.size) + " runs past the end of the file");
      break;
    }
    // The walk goes on after this fault and after missing tags, because the size still leads to
    // the next block.
    if (header.stored_length > header.size - sizeof header)
      faults.push_back(at_text(at) + ": stored length " + std::to_string(header.stored_length) +
                       " larger than its data area");
    blocks[at] = header;
    at += header.size;
  }
  return blocks;
}

void check_free_list(std::uint32_t head, const std::map<std::uint32_t, TextBlockHeader>& blocks,
                     std::vector<std::string>& faults) {
  std::set<std::uint32_t> listed;
  // The largest value lets the first block have any size; blocks of equal size are in order too.
  std::uint32_t previous_size = UINT32_MAX;
  for (std::uint32_t at = head; at != 0;) {
    auto block = blocks.find(at);
    // A link must hit a block's header exactly. Both early returns also skip the check of unlisted
    // blocks at the end, which needs the complete list.
    if (block == blocks.end()) return faults.push_back("free list: " + std::to_string(at) + " is no block");
    // Without this stop a ring of links would never end.
    if (!listed.insert(at).second) return faults.push_back("free list: comes round again at " + std::to_string(at));
    if (block->second.size > previous_size)
      faults.push_back("free list: " + at_text(at) + " larger than the block before it");
    previous_size = block->second.size;
    at = block->second.next;
  }
  // A block that a take or a free stopped between its two writes links into the list without being in it;
  // no reader follows that link and no free takes such a block, so only other links are faults.
  for (const auto& [at, header] : blocks)
    if (!listed.count(at) && header.next != 0 && !listed.count(header.next))
      faults.push_back(at_text(at) + ": in use but linked to " + std::to_string(header.next));
}

}  // namespace

std::vector<std::string> check_text_heap(Session& session, int user) {
  OpenOptions options;
  options.may_be_missing = true;
  SharedFile heap = OPEN_DATA_FILE(session, kTextHeap, user, dosfs::kRead | dosfs::kDenyNone, options);
  const std::string path = session.opener.data_path;
  if (!heap) return {path + ": cannot be opened (DOS error " + std::to_string(session.opener.last_open_error) + ")"};
  auto size = dosfs::file_size(heap.handle());
  if (!size.ok()) return {path + ": its size cannot be read"};
  HeapHeader head;
  if (size.value < kHeapHeaderSize || !read_at(session, heap.handle(), 0, record_bytes(head)))
    return {path + ": shorter than its free-list head"};
  std::vector<std::string> faults;
  auto blocks = walk_blocks(session, heap.handle(), size.value, faults);
  check_free_list(head.free_head, blocks, faults);
  for (auto& f : faults) f = path + ": " + f;
  return faults;
}

}  // namespace mrv

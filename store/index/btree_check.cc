/*
 * Checks the bytes of an index file without opening it through the engine, and lists its keys. A
 * file given by path is first read whole into memory; the walk then descends from the root in the
 * header, parses each node and compares each key with the one before it. A check goes on to follow
 * the free list, using the marks the descent left on the nodes it reached, so the tree must come
 * first. The first problem ends the work and is returned as text.
 */
#include "store/index/btree_check.h"

#include <cstring>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/index/btree_format.h"

namespace mrv {

namespace {

std::string at(std::uint32_t position) { return "node at " + std::to_string(position) + ": "; }

class ImageWalk {
 public:
  // The size is narrowed to 32 bits here, but tree() refuses an oversized span before size_ is
  // used.
  ImageWalk(std::span<const std::uint8_t> file, bool strict, const std::function<void(const IndexFileKey&)>* visit)
      : file_(file), size_(static_cast<std::uint32_t>(file.size())), strict_(strict), visit_(visit) {}

  std::optional<std::string> tree() {
    if (file_.size() < kHeaderSize)
      return "the file has " + std::to_string(file_.size()) + " bytes, less than its header";
    if (file_.size() > 0x7FFFFFFF) return "the file is over 2 GiB";
    std::memcpy(&header_, file_.data(), sizeof header_);
    height_ = header_.height;
    if (height_ < 1 || height_ > kMaxLevels) return "height " + std::to_string(height_) + " is not 1 to 8";
    reached_.assign(size_ / kNodeSize + 1, false);
    return subtree(0, 0);
  }

  std::optional<std::string> free_list() {
    std::uint32_t position = header_.free_head;
    while (position != kNoNode) {
      if (!is_node_position(position, size_)) return "free list: " + std::to_string(position) + " is no node";
      // Tree nodes and free nodes share the marks, which also ends a loop: with two nodes linking
      // to each other, the third step finds the first one marked.
      if (reached_[slot(position)]) return "free list: " + at(position) + "in the tree or on the list twice";
      reached_[slot(position)] = true;
      BTreeNodeRecord record;
      std::memcpy(&record, file_.data() + position, sizeof record);
      if (record.leftmost_child != kFreeMark) return "free list: " + at(position) + "not marked free";
      // In a free node this field holds the next free position, not the node's own.
      position = record.position;
    }
    return {};
  }

 private:
  // Nodes lie kNodeSize apart after the header, so each gets its own index: 518 gives 1, 1030
  // gives 2.
  static std::size_t slot(std::uint32_t position) { return position / kNodeSize; }

  // Position 0 means the root, which is held in the header; any other position must already be
  // known to lie in the file, as it is not checked again before the copy.
  std::optional<std::string> subtree(std::uint32_t position, int level) {
    BTreeNodeRecord record;
    if (position == 0) {
      record = header_.root;
    } else {
      if (reached_[slot(position)]) return at(position) + "reached twice";
      reached_[slot(position)] = true;
      std::memcpy(&record, file_.data() + position, sizeof record);
    }
    ParsedNode parsed = parse_node(record, position, size_);
    if (!parsed.node) return parsed.problem;
    const BTreeNode& node = *parsed.node;
    // With height 3 the leaves must be at level 2. An inner node there is refused before its
    // children are visited, which bounds the recursion by the height.
    if (node.is_leaf() != (level == height_ - 1))
      return at(position) + (node.is_leaf() ? "a leaf above" : "no leaf at") + " the height's depth";
    // There is one child more than entries, hence the <=: two entries give child 0, key 0, child
    // 1, key 1, child 2.
    for (std::size_t i = 0; i <= node.entries.size(); ++i) {
      if (!node.is_leaf())
        if (auto problem = subtree(node.child(i), level + 1)) return problem;
      if (i == node.entries.size()) break;
      if (auto problem = key(position, node.entries[i])) return problem;
    }
    return {};
  }

  std::optional<std::string> key(std::uint32_t position, const BTreeEntry& e) {
    if (have_previous_) {
      int order = compare_key_texts(previous_, e.text);
      if (order > 0 || (strict_ && order == 0))
        return at(position) + "key \"" + e.text + "\" " + (order > 0 ? "comes after" : "repeats") + " \"" +
               previous_ + "\"";
    }
    // Kept across nodes, so a leaf's last key is also compared with the separator above it.
    previous_ = e.text;
    have_previous_ = true;
    if (visit_) {
      IndexFileKey k;
      k.text = e.text;
      k.record = e.record;
      std::memcpy(k.key_fields.data(), e.key_fields, k.key_fields.size());
      (*visit_)(k);
    }
    return {};
  }

  std::span<const std::uint8_t> file_;
  std::uint32_t size_;
  bool strict_;
  const std::function<void(const IndexFileKey&)>* visit_;
  BTreeHeaderRecord header_;
  int height_ = 0;
  std::vector<bool> reached_;
  std::string previous_;
  // Tells "no key yet" from a previous key whose text is empty.
  bool have_previous_ = false;
};

struct FileBytes {
  std::vector<std::uint8_t> bytes;
  std::optional<std::string> problem;
};

FileBytes read_whole_file(const std::string& path) {
  auto opened = dosfs::open(path, dosfs::kRead | dosfs::kDenyNone);
  if (!opened.ok()) return {{}, "cannot open " + path + ": DOS error " + std::to_string(opened.error)};
  FileBytes out;
  auto size = dosfs::file_size(opened.value);
  if (size.ok()) {
    out.bytes.resize(size.value);
    auto read = dosfs::read(opened.value, out.bytes);
    // A short read counts as a failure, and the handle is still closed below.
    if (!read.ok() || read.value != size.value) out.problem = "cannot read " + path;
  } else {
    out.problem = "cannot read " + path;
  }
  dosfs::close(opened.value);
  return out;
}

}  // namespace

std::optional<std::string> check_index_image(std::span<const std::uint8_t> file, bool duplicates_allowed) {
  ImageWalk walk(file, !duplicates_allowed, nullptr);
  if (auto problem = walk.tree()) return problem;
  return walk.free_list();
}

std::optional<std::string> check_index_file(const std::string& path, bool duplicates_allowed) {
  FileBytes file = read_whole_file(path);
  if (file.problem) return file.problem;
  return check_index_image(file.bytes, duplicates_allowed);
}

std::optional<std::string> walk_index_image(std::span<const std::uint8_t> file,
                                            const std::function<void(const IndexFileKey&)>& visit) {
  // The free list is not followed, so damage there does not stop a listing; keys before a bad node
  // have already been visited.
  return ImageWalk(file, false, &visit).tree();
}

std::optional<std::string> walk_index_file(const std::string& path,
                                           const std::function<void(const IndexFileKey&)>& visit) {
  FileBytes file = read_whole_file(path);
  if (file.problem) return file.problem;
  return walk_index_image(file.bytes, visit);
}

}  // namespace mrv

// Helpers for tests of B-tree index files: keys, a fixture with a session in a scratch directory, the raw
// bytes of the file, and hand-built trees of a given shape.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/index/btree.h"
#include "store/index/btree_check.h"
#include "store/base/errors.h"
#include "tests/temp_dir.h"

namespace mrv::testing {

inline IndexKey make_key(std::string_view text, std::uint32_t record, std::uint8_t field = 0) {
  IndexKey key{};
  key.record = record;
  std::memset(key.key_fields, field, sizeof key.key_fields);
  key.set_text(text);
  return key;
}

// A text of `length` bytes (6 or more) that sorts by `n`: six digits, then dashes.
inline std::string ordered_text(unsigned n, std::size_t length) {
  std::string text = std::to_string(n);
  text.insert(0, 6 - std::min<std::size_t>(6, text.size()), '0');
  text.resize(std::max<std::size_t>(length, 6), '-');
  return text;
}

inline std::vector<std::uint8_t> read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_host_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The shape of a hand-built tree: a node's texts and, for an interior node, one child more than texts.
struct TreeShape {
  std::vector<std::string> texts;
  std::vector<TreeShape> children;
};

// The file of that tree: the root in the header, the other nodes in pre-order from 518 on, record pointers
// counting the keys in order from 1, key fields zero.
class ImageBuilder {
 public:
  std::vector<std::uint8_t> build(const TreeShape& root) {
    bytes_.assign(kHeaderSize, 0);
    int height = depth(root);
    BTreeHeaderRecord header{};
    header.free_head = kNoNode;
    header.height = static_cast<std::uint16_t>(height);
    std::memcpy(bytes_.data(), &header, sizeof header);
    place(root, 0);
    return bytes_;
  }

 private:
  static int depth(const TreeShape& s) {
    if (s.children.empty()) return 1;
    int d = depth(s.children[0]);
    for (const auto& c : s.children)
      if (depth(c) != d) throw std::logic_error("leaves at different depths");
    return d + 1;
  }

  std::uint32_t place(const TreeShape& s, std::uint32_t position) {
    if (!s.children.empty() && s.children.size() != s.texts.size() + 1) throw std::logic_error("bad shape");
    BTreeNode node;
    node.position = position;
    std::vector<std::uint32_t> children;
    for (std::size_t i = 0; i <= s.texts.size(); ++i) {
      if (!s.children.empty()) {
        bytes_.resize(bytes_.size() + kNodeSize);
        children.push_back(place(s.children[i], static_cast<std::uint32_t>(bytes_.size() - kNodeSize)));
      }
      if (i == s.texts.size()) break;
      BTreeEntry e;
      e.text = s.texts[i];
      e.record = ++records_;
      node.entries.push_back(e);
    }
    if (!children.empty()) {
      node.leftmost_child = children[0];
      for (std::size_t i = 0; i < node.entries.size(); ++i) node.entries[i].right_child = children[i + 1];
    }
    if (node.bytes_used() > kEntryArea) throw std::logic_error("node over its bytes");
    BTreeNodeRecord record;
    encode_node(node, record);
    std::memcpy(bytes_.data() + position, &record, sizeof record);
    return position;
  }

  std::vector<std::uint8_t> bytes_;
  std::uint32_t records_ = 0;
};

// A session in a scratch directory and the path of one index file there.
class IndexTest : public ::testing::Test {
 public:
  IndexTest() { session.retry.pause = std::chrono::microseconds(0); }
  // For a tree that must outgrow the node cache without a test of a hundred thousand keys.
  explicit IndexTest(std::size_t cache_nodes) : index(cache_nodes) {
    session.retry.pause = std::chrono::microseconds(0);
  }

  std::string host_path() const { return dir.path() + "/TEST.IDX"; }
  std::vector<std::uint8_t> file_bytes() const { return read_host_file(host_path()); }

  void create() { ASSERT_EQ(CREATE_INDEX(session, path, index, duplicates), 1); }
  // Puts a hand-built file in place and opens it.
  void install(const std::vector<std::uint8_t>& bytes) {
    if (index.is_open()) CLOSE_INDEX(index);
    write_host_file(host_path(), bytes);
    ASSERT_EQ(OPEN_INDEX(session, path, index, duplicates), 1);
  }
  void reopen() {
    ASSERT_EQ(CLOSE_INDEX(index), 1);
    ASSERT_EQ(OPEN_INDEX(session, path, index, duplicates), 1);
  }
  void insert_all(const std::vector<std::string>& texts, std::uint32_t first_record = 1) {
    std::uint32_t record = first_record;
    for (const auto& t : texts) ASSERT_EQ(INSERT_KEY(make_key(t, record++), index), 1) << t;
  }
  // Every key in order, walked forwards.
  std::vector<std::string> texts_forward() {
    std::vector<std::string> out;
    IndexKey key{};
    REWIND_INDEX(index);
    while (GET_NEXT_KEY(key, index) == 1) out.emplace_back(key.key_text());
    return out;
  }
  // The file as a crash would leave it, read past the open index: a sound tree.
  void expect_sound_on_disk() const {
    EXPECT_EQ(check_index_image(file_bytes(), duplicates), std::nullopt);
  }
  void expect_sound() {
    ASSERT_EQ(CLOSE_INDEX(index), 1);
    EXPECT_EQ(check_index_file(host_path(), duplicates), std::nullopt);
    ASSERT_EQ(OPEN_INDEX(session, path, index, duplicates), 1);
  }

  TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({dir.path(), ui, clock});
  std::string path = dir.path() + "\\TEST.IDX";
  bool duplicates = true;
  BTreeIndex index;
};

}  // namespace mrv::testing

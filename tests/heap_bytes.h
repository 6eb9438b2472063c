// Direct access to the bytes of a text heap for tests that look at or damage it by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "store/books/heap_format.h"

namespace mrv::testing {

// Reads and rewrites a heap file by byte offset through the host's file streams, past the store's
// own heap code. Nothing is cached: each read loads the whole file again, so it sees what the code
// under test has written, and each write closes its stream before it returns. The header and free
// list helpers rest on bytes() and patch(), and expect offsets with room for a whole header behind
// them.
class HeapBytes {
 public:
  explicit HeapBytes(std::string host_path) : path_(std::move(host_path)) {}

  std::vector<std::uint8_t> bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void patch(std::uint32_t offset, std::span<const std::uint8_t> data) const {
    // Both in and out, since out alone would empty the file before the patch.
    std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  void append(std::span<const std::uint8_t> data) const {
    std::ofstream f(path_, std::ios::binary | std::ios::app);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  TextBlockHeader header_at(std::uint32_t offset) const {
    TextBlockHeader h;
    auto all = bytes();
    std::memcpy(&h, all.data() + offset, sizeof h);
    return h;
  }
  void set_header(std::uint32_t offset, const TextBlockHeader& h) const { patch(offset, record_bytes(h)); }
  std::uint32_t free_head() const {
    HeapHeader h;
    std::memcpy(&h, bytes().data(), sizeof h);
    return h.free_head;
  }
  void set_free_head(std::uint32_t offset) const {
    HeapHeader h;
    h.free_head = offset;
    patch(0, record_bytes(h));
  }
  // The free list as offsets and sizes, head first (at most 20).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> free_list() const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> list;
    // Offset 0 is the heap header's own place, so it can mark the end; the cap ends the walk on a
    // list damaged into a loop.
    for (std::uint32_t at = free_head(); at != 0 && list.size() < 20; at = header_at(at).next)
      list.emplace_back(at, header_at(at).size);
    return list;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace mrv::testing

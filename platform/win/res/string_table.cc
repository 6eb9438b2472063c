/*
 * Packs numbered strings into blocks of sixteen and fetches one string from a block. A string's
 * number modulo 16 is its place, and every place is written as a length byte and the characters,
 * even when empty. There is no index, so a lookup walks past the earlier places.
 */
#include "platform/win/res/string_table.h"

#include "platform/win/res/byte_writer.h"

namespace mrv::win {

std::map<WORD, std::vector<BYTE>> encode_string_blocks(const std::map<WORD, std::string>& strings) {
  std::map<WORD, std::map<int, const std::string*>> by_block;
  for (const auto& [number, text] : strings) {
    if (text.size() > kMaxStringLength) throw BadResource("string " + std::to_string(number) + " is longer than 255");
    // Points into the caller's map, which outlives this function's work, so no text is copied.
    by_block[string_block_of(number)][number % 16] = &text;
  }
  std::map<WORD, std::vector<BYTE>> blocks;
  for (const auto& [block, texts] : by_block) {
    ByteWriter out;
    for (int place = 0; place < 16; ++place) {
      auto it = texts.find(place);
      const std::string empty;
      const std::string& s = it == texts.end() ? empty : *it->second;
      // A missing string becomes a zero length, which keeps the later places in step.
      out.byte(static_cast<BYTE>(s.size()));
      out.raw(s.data(), s.size());
    }
    blocks.emplace(block, std::move(out.bytes()));
  }
  return blocks;
}

std::string string_in_block(const BYTE* block, std::size_t size, WORD number) {
  ByteReader in(block, size);
  // For 241 one place is skipped: its length byte is read, then that many characters. A block that
  // ends early throws BadResource.
  for (int place = 0; place < number % 16; ++place) in.take(in.byte());
  BYTE n = in.byte();
  const BYTE* text = in.take(n);
  return std::string(reinterpret_cast<const char*>(text), n);
}

}  // namespace mrv::win

/*
 * Converts accelerator tables to and from their packed bytes; no count is stored, so the mark on
 * the last entry alone tells the decoder where to stop.
 */
#include "platform/win/res/accelerator_table.h"

#include "platform/win/res/byte_writer.h"

namespace mrv::win {
namespace {

constexpr BYTE kLast = 0x80;

}  // namespace

std::vector<BYTE> encode_accelerators(const std::vector<Accelerator>& table) {
  // With no entry to carry the end mark, an empty table can't be expressed.
  if (table.empty()) throw BadResource("an accelerator table without entries");
  ByteWriter out;
  for (std::size_t i = 0; i < table.size(); ++i) {
    out.byte(static_cast<BYTE>((table[i].flags & ~kLast) | (i + 1 == table.size() ? kLast : 0)));
    out.word(table[i].key);
    out.word(table[i].command);
  }
  return std::move(out.bytes());
}

std::vector<Accelerator> decode_accelerators(const BYTE* data, std::size_t size) {
  ByteReader in(data, size);
  std::vector<Accelerator> table;
  while (true) {
    BYTE flags = in.byte();
    // Takes the end mark off, so decoded flags equal those encoded.
    Accelerator a{static_cast<BYTE>(flags & ~kLast), in.word(), 0};
    a.command = in.word();
    table.push_back(a);
    if (flags & kLast) return table;
  }
}

}  // namespace mrv::win

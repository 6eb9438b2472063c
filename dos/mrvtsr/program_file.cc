/*
 * Builds the program file in memory and reads parts back from it, keeping no state between calls.
 * The builder lays down the parts in turn and gathers their entries aside, because an entry's
 * place is counted from the end of the file, known only at the last. Reading goes in layers:
 * relocated_image rests on find_part, and that on find_part_entry, each relying on the bounds the
 * one below has checked. A change to the entry layout or the padding must be made on both sides.
 */
#include "dos/mrvtsr/program_file.h"

#include <cstring>

namespace mrv::mrvtsr {

namespace {

// Rounds up to whole units with zeros: 700 bytes in units of 512 become 1024, while 1024 or 0 stay
// as they are.
void pad_to(std::vector<std::uint8_t>& bytes, std::size_t unit) {
  bytes.resize((bytes.size() + unit - 1) / unit * unit, 0);
}

// Low byte first. No bounds are checked here, so the caller must know that at + 1 lies inside the
// span.
std::uint16_t word_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

std::vector<std::uint8_t> build_program_file(std::span<const std::uint8_t> loader, std::span<const PartImage> parts) {
  std::vector<std::uint8_t> file(loader.begin(), loader.end());
  std::vector<PartEntry> entries;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const PartImage& p = parts[i];
    pad_to(file, kFileBlock);
    std::vector<std::uint8_t> image = p.image;
    pad_to(image, 16);
    PartEntry e{};
    e.signature[0] = 'r';
    e.signature[1] = 't';
    e.part = static_cast<std::uint16_t>(i + 1);
    e.offset = static_cast<std::uint32_t>(file.size());
    // Counts the padded image and 4 bytes a pair, but no padding behind the pairs: 0x400 + 2 * 4 =
    // 0x408. find_part_entry demands exactly this sum.
    e.size = static_cast<std::uint32_t>(image.size() + p.relocations.size() * 4);
    e.image_paragraphs = static_cast<std::uint16_t>(image.size() / 16);
    e.min_extra = p.min_extra;
    e.max_extra = 0xFFFF;
    e.relocations = static_cast<std::uint16_t>(p.relocations.size());
    // The stack lies in the extra paragraphs, right above the image.
    e.initial_ss = e.image_paragraphs;
    // find_part wants the stack top within the image plus min_extra, so the default 0x80 bytes
    // need a min_extra of at least 8 paragraphs.
    e.initial_sp = p.stack_bytes;
    e.initial_cs = 0;
    e.initial_ip = p.entry_ip;
    file.insert(file.end(), image.begin(), image.end());
    for (const Relocation& r : p.relocations) {
      const std::uint8_t pair[4] = {static_cast<std::uint8_t>(r.offset), static_cast<std::uint8_t>(r.offset >> 8),
                                    static_cast<std::uint8_t>(r.segment), static_cast<std::uint8_t>(r.segment >> 8)};
      file.insert(file.end(), pair, pair + 4);
    }
    entries.push_back(e);
  }
  pad_to(file, kFileBlock);
  // A whole block is added even when the parts end on a boundary, so up to 16 entries of 32 bytes
  // lie clear of the parts.
  file.resize(file.size() + kFileBlock, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::memcpy(file.data() + file.size() - 32 * (i + 1), &entries[i], sizeof(PartEntry));
  }
  return file;
}

bool find_part_entry(std::span<const std::uint8_t> file, std::uint16_t n, PartEntry& entry) {
  const std::size_t size = file.size();
  if (n == 0 || size < kFileBlock || size % kFileBlock != 0 || 32u * n > kFileBlock) return false;
  // The caller's entry is overwritten before the remaining checks, so after a false return its
  // values must not be used.
  std::memcpy(&entry, file.data() + size - 32 * n, sizeof entry);
  if (entry.signature[0] != 'r' || entry.signature[1] != 't') return false;
  if (entry.part != n && entry.part != static_cast<std::uint16_t>(~n)) return false;
  // The part lies wholly before the directory block: image, then its relocations.
  const std::uint64_t image_bytes = entry.image_paragraphs * 16ull;
  const std::uint64_t part_bytes = image_bytes + entry.relocations * 4ull;
  if (image_bytes == 0 || entry.size != part_bytes) return false;
  // The sum is taken in 64 bits, so a huge offset cannot wrap round and pass.
  return entry.offset >= kFileBlock && entry.offset + part_bytes <= size - kFileBlock;
}

bool find_part(std::span<const std::uint8_t> file, std::uint16_t n, PartEntry& entry) {
  if (!find_part_entry(file, n, entry)) return false;
  const std::uint64_t image_bytes = entry.image_paragraphs * 16ull;
  const std::size_t table = entry.offset + static_cast<std::size_t>(image_bytes);
  for (std::size_t i = 0; i < entry.relocations; ++i) {
    // Each pair holds the offset first, then the segment: 0x003F:0x0002 is byte 0x3F2. Both bytes
    // of the word must lie in the image.
    const std::uint64_t target = word_at(file, table + 4 * i + 2) * 16ull + word_at(file, table + 4 * i);
    if (target + 2 > image_bytes) return false;
  }
  const std::uint64_t code = entry.initial_cs * 16ull + entry.initial_ip;
  const std::uint64_t stack = entry.initial_ss * 16ull + entry.initial_sp;
  const std::uint64_t memory = (entry.image_paragraphs + entry.min_extra) * 16ull;
  // The stack top may equal the end of the memory, since a push lowers SP before it writes.
  return code < image_bytes && stack <= memory && stack > 0;
}

std::vector<std::uint8_t> relocated_image(std::span<const std::uint8_t> file, std::uint16_t n, std::uint16_t load_segment) {
  PartEntry e;
  // An empty result can only mean a refused part, as find_part_entry turns down images of zero
  // length.
  if (!find_part(file, n, e)) return {};
  const std::size_t image_bytes = e.image_paragraphs * 16u;
  std::vector<std::uint8_t> image(file.begin() + e.offset, file.begin() + e.offset + image_bytes);
  const std::size_t table = e.offset + image_bytes;
  for (std::size_t i = 0; i < e.relocations; ++i) {
    const std::size_t target = word_at(file, table + 4 * i + 2) * 16u + word_at(file, table + 4 * i);
    // The sum is cut to 16 bits, and a pair listed twice would add the load segment twice.
    const auto value = static_cast<std::uint16_t>(word_at(image, target) + load_segment);
    image[target] = static_cast<std::uint8_t>(value);
    image[target + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  return image;
}

}  // namespace mrv::mrvtsr

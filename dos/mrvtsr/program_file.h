// The notifier's program file: the loader, then each resident part (its image and its relocation table,
// pairs of offset and segment) on a 512-byte boundary, then a last 512-byte block whose end holds the part
// directory (entry n at file size - 32 x n). The file is built by appending the parts to the loader; the
// loader checks an entry whole before it reads a byte of the part: the file's size, the entry's signature
// and number (or its complement), the part inside the file, the relocations and the start addresses inside
// the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/common/le.h"

namespace mrv::mrvtsr {

struct PartEntry {
  std::uint8_t signature[2];  // "rt"
  le16 part;                  // n, or its complement
  le32 offset;                // of the image in the file
  le32 size;                  // image and relocations
  le16 image_paragraphs;
  le16 min_extra;
  le16 max_extra;  // 0xFFFF
  le16 relocations;
  le16 initial_ss;  // relative to the load segment
  le16 initial_sp;
  le16 initial_cs;
  le16 initial_ip;
  le16 psp;  // 0 in the file
  le16 reserved;
};
static_assert(sizeof(PartEntry) == 32);
static_assert(offsetof(PartEntry, part) == 0x02 && offsetof(PartEntry, offset) == 0x04);
static_assert(offsetof(PartEntry, size) == 0x08 && offsetof(PartEntry, image_paragraphs) == 0x0C);
static_assert(offsetof(PartEntry, min_extra) == 0x0E && offsetof(PartEntry, max_extra) == 0x10);
static_assert(offsetof(PartEntry, relocations) == 0x12 && offsetof(PartEntry, initial_ss) == 0x14);
static_assert(offsetof(PartEntry, initial_sp) == 0x16 && offsetof(PartEntry, initial_cs) == 0x18);
static_assert(offsetof(PartEntry, initial_ip) == 0x1A && offsetof(PartEntry, psp) == 0x1C);
static_assert(offsetof(PartEntry, reserved) == 0x1E);

inline constexpr std::size_t kFileBlock = 512;

struct Relocation {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;
};

// One part as the build step takes it.
struct PartImage {
  std::vector<std::uint8_t> image;  // padded to whole paragraphs by the build
  std::vector<Relocation> relocations;
  std::uint16_t min_extra = 0;
  std::uint16_t stack_bytes = 0x80;
  std::uint16_t entry_ip = 0;
};

// The loader's bytes, then the parts (numbered from 1), then the directory block.
std::vector<std::uint8_t> build_program_file(std::span<const std::uint8_t> loader, std::span<const PartImage> parts);

// Entry n of the file with its part inside the file (the part's bytes themselves unread).
bool find_part_entry(std::span<const std::uint8_t> file, std::uint16_t n, PartEntry& entry);
// Entry n of the file, checked whole; false for a damaged or missing one.
bool find_part(std::span<const std::uint8_t> file, std::uint16_t n, PartEntry& entry);
// The checked part's image with its relocations applied for the load segment; empty when the entry is bad.
std::vector<std::uint8_t> relocated_image(std::span<const std::uint8_t> file, std::uint16_t n, std::uint16_t load_segment);

}  // namespace mrv::mrvtsr

/*
 * Builds the loader's part images and tells whether one was relocated. Both sides rest on one
 * paragraph constant: the image holds it in two segment words, relocation adds the load segment to
 * each, and part_image_in_place works out the same sum to compare.
 */
#include "dos/mrvtsr/notifier_parts.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "dos/runtime/base/program_image.h"

namespace mrv::mrvtsr {
namespace {

// The data group follows the header's paragraph, which lies at the load segment.
constexpr std::uint16_t kDataParagraph = (rt::kCodeBytes + 15) / 16;

}  // namespace

PartImage notifier_part_image(int n) {
  rt::RtHeader h{};
  h.mark[0] = 'R';
  h.mark[1] = 'T';
  h.signature[4] = 0x64;
  h.signature_block = rt::kLibraryWordsOffset;
  h.data_segment = kDataParagraph;
  h.hot_key_segment = kDataParagraph;
  h.control_words = rt::kLibraryWordsOffset + offsetof(rt::LibraryWords, control);
  h.state = rt::kStateRunning;
  PartImage p;
  p.image.resize(sizeof h);
  std::memcpy(p.image.data(), &h, sizeof h);
  const std::string name = "MRVTSR part " + std::to_string(n);
  p.image.insert(p.image.end(), name.begin(), name.end() + 1);
  // Without these entries the two words would keep the bare paragraph and the check would fail at
  // a nonzero load segment.
  p.relocations = {{offsetof(rt::RtHeader, data_segment), 0}, {offsetof(rt::RtHeader, hot_key_segment), 0}};
  p.min_extra = n == 1 ? 0x1F : 0x1E;
  p.stack_bytes = 0x80;
  p.entry_ip = 0;
  return p;
}

std::vector<PartImage> notifier_parts() {
  std::vector<PartImage> parts;
  for (int n = 1; n <= kPartCount; ++n) parts.push_back(notifier_part_image(n));
  return parts;
}

bool part_image_in_place(std::span<const std::uint8_t> loaded, std::uint16_t load_segment) {
  if (loaded.size() < sizeof(rt::RtHeader)) return false;
  rt::RtHeader h;
  std::memcpy(&h, loaded.data(), sizeof h);
  // The cast keeps the sum to 16 bits, the width of the segment words.
  const auto data = static_cast<std::uint16_t>(load_segment + kDataParagraph);
  return h.mark[0] == 'R' && h.mark[1] == 'T' && h.data_segment == data && h.hot_key_segment == data;
}

}  // namespace mrv::mrvtsr

// The two resident parts the build appends to the loader: each image is a library program's header as the
// program file holds it ("RT", the signature's last word 0x0064, the segment words relative to the load
// segment with a relocation for each), the part's name behind it; 0x1F or 0x1E extra paragraphs and a stack
// of 0x80 bytes. Once the loader has put a part over itself, its header's data segment names the paragraph
// right behind the header: that is how the part knows it was loaded whole.
#pragma once

#include <cstdint>
#include <vector>

#include "dos/mrvtsr/program_file.h"

namespace mrv::mrvtsr {

inline constexpr int kPartCount = 2;

PartImage notifier_part_image(int n);
std::vector<PartImage> notifier_parts();
// Whether the part's image lies relocated at the load segment.
bool part_image_in_place(std::span<const std::uint8_t> loaded, std::uint16_t load_segment);

}  // namespace mrv::mrvtsr

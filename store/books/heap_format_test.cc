#include "store/books/heap_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace mrv {
namespace {

// Written by hand from the block header's table: a free block of 42 bytes linked to the block at 0x104.
const std::uint8_t kBlockHeaderBytes[16] = {
    0x04, 0x01, 0x00, 0x00,  // 0 next 0x104
    0x2A, 0x00, 0x00, 0x00,  // 4 size 42
    0x1A, 0x00, 0x00, 0x00,  // 8 stored length 26
    0x44, 0x33,              // 12 tag 0x3344
    0x22, 0x11,              // 14 tag 0x1122
};

TEST(TextBlockHeaderBytes, EncodeAndDecodeAgreeWithTheGoldenBytes) {
  TextBlockHeader h;
  h.next = 0x104;
  h.size = 42;
  h.stored_length = 26;
  h.tag1 = kBlockTag1;
  h.tag2 = kBlockTag2;
  auto bytes = record_bytes(h);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
            std::vector<std::uint8_t>(std::begin(kBlockHeaderBytes), std::end(kBlockHeaderBytes)));

  TextBlockHeader d;
  std::memcpy(&d, kBlockHeaderBytes, sizeof d);
  EXPECT_EQ(d.next, 0x104u);
  EXPECT_EQ(d.size, 42u);
  EXPECT_EQ(d.stored_length, 26u);
  EXPECT_TRUE(d.has_tags());
}

TEST(TextBlockHeader, SoundWithTagsOrWithoutThemWhenItHoldsItsText) {
  TextBlockHeader h{};
  h.size = 42;
  h.stored_length = 26;
  EXPECT_TRUE(h.is_sound());
  h.stored_length = 27;
  EXPECT_FALSE(h.is_sound());
  h.tag1 = kBlockTag1;
  h.tag2 = kBlockTag2;
  EXPECT_TRUE(h.is_sound());
  h.stored_length = 0xFFFFFFFF;
  h.tag2 = 0;
  EXPECT_FALSE(h.is_sound());
}

}  // namespace
}  // namespace mrv

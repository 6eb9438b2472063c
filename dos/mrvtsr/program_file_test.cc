/*
 * Checks the builder and the readers against each other on a file of two small parts. Each test
 * builds a fresh file through notifier_file and, where it needs damage, patches the bytes or
 * directory entries in place before calling find_part or relocated_image. The expected numbers all
 * follow from the image that part lays out, so a change there must be carried into the tests.
 */
#include "dos/mrvtsr/program_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace mrv::mrvtsr {
namespace {

PartImage part(std::uint8_t fill, std::uint16_t min_extra) {
  PartImage p;
  p.image.assign(0x400, fill);
  p.image[0x10] = 0x34;  // a segment word: 0x1234 relative to the image
  p.image[0x11] = 0x12;
  p.image[0x3F2] = 0x01;  // named by segment and offset: 0x003F:0x0002
  p.image[0x3F3] = 0x00;
  // Offset, then segment: the first pair names byte 0x10, the second 0x3F * 16 + 2 = 0x3F2, where
  // the words above were put.
  p.relocations = {{0x10, 0}, {0x0002, 0x003F}};
  p.min_extra = min_extra;
  p.entry_ip = 0x20;
  return p;
}

std::vector<std::uint8_t> notifier_file() {
  // 700 is no multiple of 512, so the first part begins at 1024 only if the loader is padded.
  const std::vector<std::uint8_t> loader(700, 0x4D);
  const PartImage parts[] = {part(0xA1, 0x1F), part(0xB2, 0x1E)};
  return build_program_file(loader, parts);
}

// The reference points into the vector's own bytes and is counted from its end, so it must be
// taken anew after the file grows.
PartEntry& entry(std::vector<std::uint8_t>& file, int n) {
  return *reinterpret_cast<PartEntry*>(file.data() + file.size() - 32 * n);
}

TEST(ProgramFileTest, TheBuiltFileHasTwoValidEntriesAndWholeBlocks) {
  std::vector<std::uint8_t> file = notifier_file();
  EXPECT_EQ(file.size() % 512, 0u);
  for (std::uint16_t n : {1, 2}) {
    PartEntry e;
    ASSERT_TRUE(find_part(file, n, e)) << n;
    EXPECT_EQ(e.offset % 512, 0u);
    EXPECT_EQ(e.image_paragraphs, 0x40);
    EXPECT_EQ(e.relocations, 2);
    EXPECT_EQ(e.max_extra, 0xFFFF);
    EXPECT_EQ(e.min_extra, n == 1 ? 0x1F : 0x1E);
    EXPECT_EQ(e.initial_sp, 0x80);
    EXPECT_EQ(file[e.offset + 1], n == 1 ? 0xA1 : 0xB2);
  }
  PartEntry e;
  // Slot 3 of the directory block is still zeros, so the signature check refuses it.
  EXPECT_FALSE(find_part(file, 3, e));
  const std::vector<std::uint8_t> image = relocated_image(file, 1, 0x2000);
  ASSERT_EQ(image.size(), 0x400u);
  // 0x1234 + 0x2000; the next word, 0x0001, becomes 0x2001 the same way.
  EXPECT_EQ(image[0x10] | image[0x11] << 8, 0x3234);
  EXPECT_EQ(image[0x3F2] | image[0x3F3] << 8, 0x2001);
}

TEST(ProgramFileTest, AComplementedPartNumberLoads) {
  std::vector<std::uint8_t> file = notifier_file();
  entry(file, 2).part = static_cast<std::uint16_t>(~2);
  PartEntry e;
  EXPECT_TRUE(find_part(file, 2, e));
  // The number of another part is refused, although entry 1 carries it rightly.
  entry(file, 2).part = 1;
  EXPECT_FALSE(find_part(file, 2, e));
}

TEST(ProgramFileTest, DamagedFilesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  } cases[] = {
      {"size not whole blocks", [](std::vector<std::uint8_t>& f) { f.push_back(0); }},
      {"entry missing", [](std::vector<std::uint8_t>& f) { entry(f, 1) = PartEntry{}; }},
      {"signature", [](std::vector<std::uint8_t>& f) { entry(f, 1).signature[0] = 'R'; }},
      {"offset beyond the file", [](std::vector<std::uint8_t>& f) { entry(f, 1).offset = 0x10000; }},
      {"part running into the directory", [](std::vector<std::uint8_t>& f) {
         // Leaves 0x200 bytes before the directory for a part of 0x408, so only its tail runs
         // over.
         entry(f, 1).offset = static_cast<std::uint32_t>(f.size() - 512 - 0x200);
       }},
      {"size not image and relocations", [](std::vector<std::uint8_t>& f) { entry(f, 1).size = 0x400; }},
      {"relocation outside the image", [](std::vector<std::uint8_t>& f) {
         PartEntry& e = entry(f, 1);
         f[e.offset + 0x400 + 6] = 0x40;  // the second pair's segment: 0x0040:0x0002, past the image
       }},
      {"relocation on the last byte", [](std::vector<std::uint8_t>& f) {
         PartEntry& e = entry(f, 1);
         f[e.offset + 0x400] = 0xFF;  // 0x03FF: its word runs past the image
         f[e.offset + 0x401] = 0x03;
       }},
      {"entry point outside", [](std::vector<std::uint8_t>& f) { entry(f, 1).initial_cs = 0x40; }},
      {"stack outside", [](std::vector<std::uint8_t>& f) { entry(f, 1).initial_ss = 0x60; }},
      {"empty image", [](std::vector<std::uint8_t>& f) {
         entry(f, 1).image_paragraphs = 0;
         // 8 is the size of the two pairs alone, so the size check would agree and the refusal
         // comes from the empty image.
         entry(f, 1).size = 8;
       }},
  };
  for (const Case& c : cases) {
    // Rebuilt for every case, so one kind of damage cannot hide another.
    std::vector<std::uint8_t> file = notifier_file();
    c.spoil(file);
    PartEntry e;
    EXPECT_FALSE(find_part(file, 1, e)) << c.name;
    EXPECT_TRUE(relocated_image(file, 1, 0x2000).empty()) << c.name;
  }
}

}  // namespace
}  // namespace mrv::mrvtsr

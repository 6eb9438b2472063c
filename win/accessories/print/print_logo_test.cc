/*
 * Builds bitmap files in memory, places them in a temporary data directory and checks which ones
 * the logo loader accepts. bitmap_file makes a well-formed file, and single fields are then spoilt
 * to hit one rule at a time. Most of the work goes through place and loaded, without a print job;
 * the last test runs a real job to see the resource used when no file is there.
 */
#include "win/accessories/print/print_logo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/win16.h"
#include "tests/temp_dir.h"
#include "win/accessories/print/print_resources.h"
#include "win/kit/shell_test_fixture.h"

namespace mrv::accessories {
namespace {

using namespace mrv::win;

// A base class of its own, listed first, so that the directory exists before the ShellTestOn
// constructor is given its path.
struct DataDirectory {
  mrv::testing::TempDir data;
};

void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
}
void put16(std::vector<std::uint8_t>& v, std::size_t at, std::uint16_t x) {
  v[at] = static_cast<std::uint8_t>(x);
  v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}

// A bitmap file of a width and height in 24 bits, or in 8 with a table of the given colours.
std::vector<std::uint8_t> bitmap_file(int width, int height, int bits, std::uint32_t colours_used = 0) {
  // A count of 0 means the full table. For 20 x 10 in 8 bits with 16 colours the table is 64 bytes
  // and a row 20, so the file has 14 + 40 + 64 + 200 = 318 bytes.
  std::size_t table = bits == 24 ? 0 : (colours_used ? colours_used : 1u << bits) * 4;
  std::size_t row = static_cast<std::size_t>((bits * width + 31) / 32 * 4);
  // The filler is not zero, so fields that must be 0, such as the compression, are written
  // explicitly below.
  std::vector<std::uint8_t> f(14 + 40 + table + row * height, 0x55);
  f[0] = 'B';
  f[1] = 'M';
  put32(f, 2, static_cast<std::uint32_t>(f.size()));
  put32(f, 10, static_cast<std::uint32_t>(14 + 40 + table));
  put32(f, 14, 40);
  put32(f, 18, static_cast<std::uint32_t>(width));
  put32(f, 22, static_cast<std::uint32_t>(height));
  put16(f, 26, 1);
  put16(f, 28, static_cast<std::uint16_t>(bits));
  put32(f, 30, 0);
  put32(f, 34, 0);
  put32(f, 46, colours_used);
  return f;
}

class PrintLogoTest : public DataDirectory, public kit::ShellTestOn<kit::Shell, kit::kit_resources, print_resources> {
 protected:
  PrintLogoTest() : ShellTestOn(data.path()) {
    WriteProfileString("PDF File,FILE:", "directory", windows_dir_.path().c_str());
    WritePrivateProfileString("Marovane", "device", "PDF File,PDFPRINT,FILE:", "Marovane.ini");
  }
  void place(const std::vector<std::uint8_t>& bytes) {
    // The stream truncates the previous file and closes at the end of the statement, so loaded()
    // sees just these bytes.
    std::ofstream(data.path() + "/LOGO.BMP", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                     static_cast<std::streamsize>(bytes.size()));
  }
  // The logo's size as the job takes it, 0 x 0 when the file is passed over.
  SIZE loaded() {
    // No job is begun here, so the context that LOAD_PRINT_LOGO needs is made by hand, and what a
    // job would release is released below.
    job_.memory_dc = CreateCompatibleDC(HDC{});
    HBITMAP logo = LOAD_PRINT_LOGO(shell_, job_);
    SIZE size{};
    if (logo) {
      BITMAP bm{};
      GetObject(logo, sizeof bm, &bm);
      size = {bm.bmWidth, bm.bmHeight};
      DeleteObject(logo);
    }
    if (job_.logo_block) GlobalFree(job_.logo_block);
    // Cleared so that a later case whose file is refused does not free the same block again.
    job_.logo_block = {};
    DeleteDC(job_.memory_dc);
    return size;
  }
  PrintJob job_;
};

TEST_F(PrintLogoTest, SoundFilesAreTakenAndOthersPassedOver) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    SIZE size;
  };
  std::vector<std::uint8_t> not_bm = bitmap_file(10, 10, 24);
  not_bm[0] = 'X';
  std::vector<std::uint8_t> cut = bitmap_file(10, 10, 24);
  // Five bytes short of its 320 bytes of rows, with a header that is still valid, so only the
  // check of the image against the file length can refuse it.
  cut.resize(cut.size() - 5);
  std::vector<std::uint8_t> compressed = bitmap_file(10, 10, 8);
  put32(compressed, 30, 1);
  std::vector<std::uint8_t> huge_side = bitmap_file(10, 10, 24);
  put32(huge_side, 18, 100000);
  // The 5000-colour file really holds its 20000-byte table, so the count is what fails, not the
  // length. The 700 x 700 picture needs 1470000 bytes of rows, above the limit of 1048576.
  const std::vector<Case> cases = {
      {"100 KB in 24 bits", bitmap_file(190, 180, 24), {190, 180}},
      {"8 bits with 16 colours used", bitmap_file(20, 10, 8, 16), {20, 10}},
      {"not a bitmap file", not_bm, {0, 0}},
      {"its bits cut short", cut, {0, 0}},
      {"more colours than its bits", bitmap_file(10, 10, 4, 5000), {0, 0}},
      {"compressed", compressed, {0, 0}},
      {"a side beyond bounds", huge_side, {0, 0}},
      {"beyond a megabyte", bitmap_file(700, 700, 24), {0, 0}},
      {"an empty file", {}, {0, 0}},
  };
  for (const Case& c : cases) {
    place(c.file);
    SIZE s = loaded();
    EXPECT_EQ(s.cx, c.size.cx) << c.what;
    EXPECT_EQ(s.cy, c.size.cy) << c.what;
  }
}

TEST_F(PrintLogoTest, WithoutAFileTheJobTakesTheResource) {
  // The fixture is new for each test, so no LOGO.BMP from the cases above is in the data
  // directory.
  PrintRun run(shell_, job_, shell_.main_window);
  BEGIN_PRINT_JOB(shell_, job_, 2);
  ASSERT_NE(job_.state, kNoJob);
  ASSERT_TRUE(job_.logo);
  BITMAP bm{};
  GetObject(job_.logo, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 104);
  EXPECT_EQ(bm.bmHeight, 50);
  END_PRINT_JOB(shell_, job_);
  // END_PRINT_JOB must clear the handle as well, so that the job does not keep a logo from a
  // finished run.
  EXPECT_FALSE(job_.logo);
}

}  // namespace
}  // namespace mrv::accessories

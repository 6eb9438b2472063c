/*
 * Runs update_local_copy on real files in a temporary directory and checks the lists it returns
 * and the bytes and stamps on disk. SetUp puts two of the listed files into the program directory
 * and leaves the local one empty, so the other listed names are passed over. Tests that need an
 * old local copy write one first, with its own stamp.
 */
#include <gtest/gtest.h>

#include "monitor/localcopy/local_copy.h"
#include "platform/dosfs/dosfs.h"
#include "tests/installation.h"
#include "tests/temp_dir.h"

namespace mrv::monitor {
namespace {

using mrv::testing::file_bytes;

class LocalCopy : public ::testing::Test {
 protected:
  mrv::testing::TempDir temp;
  std::string programs = temp.path() + "/PROGRAMS";
  std::string local = temp.path() + "/LOCAL";

  void SetUp() override {
    ASSERT_TRUE(dosfs::make_directory(programs).ok());
    ASSERT_TRUE(dosfs::make_directory(local).ok());
    // 70000 bytes need more than one piece: two full ones of 32768 and a last one of 4464.
    write(programs + "\\MRVW3.EXE", std::vector<std::uint8_t>(70000, 0x4D), 0x5A6B1000);
    write(programs + "\\Mrv.pif", std::vector<std::uint8_t>(545, 0x20), 0x5A6B1000);
  }

  static void write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::uint32_t stamp) {
    auto h = dosfs::create(path);
    ASSERT_TRUE(h.ok());
    ASSERT_TRUE(dosfs::write(h.value, bytes).ok());
    ASSERT_TRUE(dosfs::set_file_time(h.value, stamp).ok());
    ASSERT_TRUE(dosfs::close(h.value).ok());
  }
  static std::uint32_t stamp(const std::string& path) {
    auto h = dosfs::open(path, 0x40);
    EXPECT_TRUE(h.ok());
    auto t = dosfs::get_file_time(h.value);
    dosfs::close(h.value);
    return t.value;
  }
};

TEST_F(LocalCopy, ChangedFilesAreCopiedWithTheirStampsAndTheSecondStartCopiesNothing) {
  std::vector<std::string> shown;
  auto result = update_local_copy(programs, local, [&](std::string_view name) { shown.emplace_back(name); });
  EXPECT_EQ(result.copied, (std::vector<std::string>{"MRVW3.EXE", "Mrv.pif"}));
  EXPECT_EQ(shown, result.copied);
  EXPECT_EQ(file_bytes(local + "/MRVW3.EXE"), file_bytes(programs + "/MRVW3.EXE"));
  EXPECT_EQ(stamp(local + "\\MRVW3.EXE"), stamp(programs + "\\MRVW3.EXE"));
  EXPECT_EQ(stamp(local + "\\Mrv.pif"), 0x5A6B1000u);

  auto pif = file_bytes(local + "\\Mrv.pif");
  ASSERT_EQ(pif.size(), 545u);
  // The string ends at the first zero byte, so this also shows that a zero follows the directory
  // in the field.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&pif[kPifStartDirectory])), local);

  EXPECT_TRUE(update_local_copy(programs, local).copied.empty());
}

TEST_F(LocalCopy, ANewerLocalFileIsStillReplaced) {
  // This stamp is above the source's 0x5A6B1000; the copy is due because the two differ, not
  // because of which is later.
  write(local + "\\MRVW3.EXE", {1, 2, 3}, 0x5B210000);
  auto result = update_local_copy(programs, local);
  EXPECT_EQ(result.copied.front(), "MRVW3.EXE");
  EXPECT_EQ(file_bytes(local + "/MRVW3.EXE").size(), 70000u);
}

TEST_F(LocalCopy, AFailedCopyKeepsTheOldOne) {
  write(local + "\\MRVW3.EXE", {1, 2, 3}, 0x5B210000);
  // MRVW3.$$$ is the name temporary_name derives from MRVW3.EXE; with a directory there, create
  // fails before the old file is touched.
  ASSERT_TRUE(dosfs::make_directory(local + "\\MRVW3.$$$").ok());  // the temporary copy cannot be made
  auto result = update_local_copy(programs, local);
  EXPECT_EQ(result.failed, (std::vector<std::string>{"MRVW3.EXE"}));
  EXPECT_EQ(file_bytes(local + "/MRVW3.EXE"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(LocalCopy, ADirectoryTooLongForThePifIsRefused) {
  // The 64 added characters alone pass the limit of 63, whatever the length of the temporary path.
  auto result = update_local_copy(programs, local + "/" + std::string(64, 'x'));
  EXPECT_TRUE(result.refused);
  EXPECT_TRUE(result.copied.empty());
}

}  // namespace
}  // namespace mrv::monitor

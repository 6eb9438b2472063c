/*
 * Runs copy_program on real files in a temporary directory that serves as drive D, with NET as the
 * source side and LOCAL as the target side. The outcomes copied, up to date, kept and failed are
 * each provoked, and the target's content is read back where one should exist. A write fault set
 * in the file layer stands for a full disk. Files are made and read through the same kernel calls
 * that the copy uses.
 */
#include "dos/mrvtsr/program_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/dos_paths.h"
#include "platform/dosfs/dosfs.h"
#include "tests/temp_dir.h"

namespace mrv::mrvtsr {
namespace {

// The two stamps differ by 1 in the upper half, the date; the time of day is equal.
constexpr std::uint32_t kMonday = 0x1B2A5C00;  // a packed date and time
constexpr std::uint32_t kTuesday = 0x1B2B5C00;

class ProgramCopyTest : public rt::testing::RuntimeTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vpc::map_drive(machine(), 'D', dir_.path()));
    runtime();
    ASSERT_TRUE(kernel().make_directory("D:\\NET").ok());
    ASSERT_TRUE(kernel().make_directory("D:\\LOCAL").ok());
  }
  // The faults are set outside the fixture, so they are cleared here even when a test stops early.
  void TearDown() override { dosfs::clear_faults(); }
  // The stamp is set after the write and before the close, because it needs the open handle and
  // the write could change it.
  void put(const std::string& path, const std::string& text, std::uint32_t stamp) {
    vpc::DosResult h = kernel().create_file(path, 0);
    ASSERT_TRUE(h.ok());
    const auto handle = static_cast<std::uint16_t>(h.value);
    kernel().write_file(handle, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    kernel().set_file_time(handle, stamp);
    kernel().close_file(handle);
  }
  // One read is enough, as the buffer is larger than the 40000 bytes of the biggest test file. A
  // file that cannot be opened gives a text no test file contains.
  std::string get(const std::string& path, std::uint32_t* stamp = nullptr) {
    vpc::DosResult h = kernel().open_file(path, 0);
    if (!h.ok()) return "<missing>";
    const auto handle = static_cast<std::uint16_t>(h.value);
    std::vector<std::uint8_t> buffer(100000);
    vpc::DosResult got = kernel().read_file(handle, buffer);
    if (stamp) *stamp = kernel().get_file_time(handle).value;
    kernel().close_file(handle);
    return std::string(buffer.begin(), buffer.begin() + got.value);
  }
  // Looks through all directories and accepts either case, since the host may show the DOS names
  // in small letters.
  int temporaries() {
    int n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path())) {
      n += e.path().extension() == ".TMP" || e.path().extension() == ".tmp";
    }
    return n;
  }
  mrv::testing::TempDir dir_;
};

TEST_F(ProgramCopyTest, AChangedProgramIsCopiedWithItsTimeAnIdenticalOneIsNot) {
  put("D:\\NET\\MRV.EXE", "version 1", kMonday);
  CopyOutcome first = copy_program(*rt_, "D:\\NET\\MRV.EXE", "D:\\LOCAL\\MRV.EXE");
  EXPECT_EQ(first.result, CopyResult::kCopied) << first.message;
  std::uint32_t stamp = 0;
  EXPECT_EQ(get("D:\\LOCAL\\MRV.EXE", &stamp), "version 1");
  EXPECT_EQ(stamp, kMonday);
  EXPECT_EQ(copy_program(*rt_, "D:\\NET\\MRV.EXE", "D:\\LOCAL\\MRV.EXE").result, CopyResult::kUpToDate);

  // Both texts have 9 characters, so only the stamp can tell the copy that something changed.
  put("D:\\NET\\MRV.EXE", "version 2", kTuesday);  // the same size, another time
  EXPECT_EQ(copy_program(*rt_, "D:\\NET\\MRV.EXE", "D:\\LOCAL\\MRV.EXE").result, CopyResult::kCopied);
  EXPECT_EQ(get("D:\\LOCAL\\MRV.EXE", &stamp), "version 2");
  EXPECT_EQ(stamp, kTuesday);
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(ProgramCopyTest, AMissingSourceKeepsTheTargetOrFails) {
  put("D:\\LOCAL\\MRV.EXE", "old", kMonday);
  EXPECT_EQ(copy_program(*rt_, "D:\\NET\\MRV.EXE", "D:\\LOCAL\\MRV.EXE").result, CopyResult::kKept);
  EXPECT_EQ(get("D:\\LOCAL\\MRV.EXE"), "old");
  // Neither source nor target exists here, so there is nothing to keep.
  CopyOutcome none = copy_program(*rt_, "D:\\NET\\NAMBOX.EXE", "D:\\LOCAL\\NAMBOX.EXE");
  EXPECT_EQ(none.result, CopyResult::kFailed);
  EXPECT_EQ(none.message, "\nCannot find file: D:\\NET\\NAMBOX.EXE");
}

TEST_F(ProgramCopyTest, ACopyFailingMidwayLeavesTheOldOneWorking) {
  put("D:\\LOCAL\\MRV.EXE", "old", kMonday);
  // 40000 bytes are written as 16384, 16384 and 7232, so the copy has more than one write in which
  // to fail.
  put("D:\\NET\\MRV.EXE", std::string(40000, 'n'), kTuesday);
  dosfs::Faults faults;
  faults.short_write_at = 2;
  // Set only after both files are made, so that their own writes are not hit.
  dosfs::set_faults(faults);
  CopyOutcome out = copy_program(*rt_, "D:\\NET\\MRV.EXE", "D:\\LOCAL\\MRV.EXE");
  // Cleared before the checks below use the file layer again.
  dosfs::clear_faults();
  EXPECT_EQ(out.result, CopyResult::kFailed);
  EXPECT_EQ(out.message, "\nNot enough room for file: D:\\LOCAL\\MRV.EXE");
  EXPECT_EQ(get("D:\\LOCAL\\MRV.EXE"), "old");
  EXPECT_EQ(temporaries(), 0);
}

// The source is good but the target's directory does not exist, so no temporary file can be made.
// The message names the target and not the temporary name.
TEST_F(ProgramCopyTest, AnUncreatableTargetFails) {
  put("D:\\NET\\MRV.EXE", "new", kMonday);
  CopyOutcome out = copy_program(*rt_, "D:\\NET\\MRV.EXE", "D:\\NOWHERE\\MRV.EXE");
  EXPECT_EQ(out.result, CopyResult::kFailed);
  EXPECT_EQ(out.message, "\nCannot create file: D:\\NOWHERE\\MRV.EXE");
}

}  // namespace
}  // namespace mrv::mrvtsr

/*
 * Runs the file, directory and search calls and the register gates against a temporary host
 * directory mapped as drive D of a private virtual PC. The fixture starts a runtime, allocates one
 * block in the program's memory and makes D current. Each test puts its names into slots of that
 * block, calls the library with far addresses, then checks LastDosError, the bytes in memory or
 * the files on the host side.
 */
#include "dos/runtime/files/dos_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/services/interrupt_calls.h"
#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/dos_paths.h"
#include "tests/temp_dir.h"

namespace mrv::rt {
namespace {

// The block is 64 paragraphs, 1024 bytes, which makes eight slots of 128 bytes, 0 to 7. The find
// record at 0x300 lies at the start of slot 6, so a test that searches must keep its texts out of
// that slot.
class DosFilesTest : public testing::RuntimeTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vpc::map_drive(machine(), 'D', dir.path()));
    ProgramImage image;
    // Room for the file name that the gate test writes at kProgramDataOffset.
    image.static_data_bytes = 64;
    Runtime& r = runtime(std::move(image));
    const std::uint32_t at = ALLOCATE_PARAGRAPHS(r, 64);
    // A nonzero high word means the allocation failed; otherwise the low word is the segment.
    ASSERT_EQ(at >> 16, 0u);
    segment = static_cast<std::uint16_t>(at);
    // The tests use bare file names, so they reach the temporary directory only while D is the
    // current drive.
    SET_CURRENT_DRIVE(r, 'D');
    ASSERT_EQ(GET_CURRENT_DRIVE(r), 'D');
  }
  Runtime& rt() { return *rt_; }
  // Texts and buffers in the program's memory, each in its own 128 bytes.
  FarPtr slot(int n) {
    FarPtr p{};
    p.segment = segment;
    p.offset = static_cast<std::uint16_t>(n * 128);
    return p;
  }
  // Overwrites whatever the slot held. A text can have at most 127 characters, or its terminator
  // runs into the next slot.
  FarPtr text(int n, const std::string& s) {
    const FarPtr p = slot(n);
    std::memcpy(machine().at(p.segment, p.offset), s.c_str(), s.size() + 1);
    return p;
  }
  std::string text_at(FarPtr p) { return reinterpret_cast<const char*>(machine().at(p.segment, p.offset)); }
  FindData& find_data() { return machine().record_at<FindData>(segment, 0x300); }
  FarPtr find_area() { return FarPtr{0x300, segment}; }
  // Asks DOS directly, so the check does not lean on the library's own helper and leaves
  // LastDosError alone. Segment and offset are packed into one number to make comparing easy.
  std::uint32_t transfer_area() {
    vpc::Registers r{};
    r.ax = 0x2F00;
    RAISE_INTERRUPT(rt(), 0x21, r);
    return (static_cast<std::uint32_t>(r.es) << 16) | r.bx;
  }

  mrv::testing::TempDir dir;
  std::uint16_t segment = 0;
};

TEST_F(DosFilesTest, AFileIsCreatedWrittenReadAndTimed) {
  const FarPtr name = text(0, "NOTES.DAT");
  const std::uint16_t handle = CREATE_DOS_FILE(rt(), name, 0);
  ASSERT_EQ(rt().control.LastDosError, 0);
  EXPECT_EQ(WRITE_DOS_FILE(rt(), handle, text(1, "hello"), 5), 5);
  CLOSE_DOS_FILE(rt(), handle);
  EXPECT_EQ(rt().control.LastDosError, 0);

  const std::uint16_t again = OPEN_DOS_FILE(rt(), name);
  ASSERT_EQ(rt().control.LastDosError, 0);
  // Asks for 100 bytes of a 5-byte file: the short count is a success. Slot 2 starts at 2 * 128 =
  // 256, the offset read back below.
  EXPECT_EQ(READ_DOS_FILE(rt(), again, slot(2), 100), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(machine().at(segment, 256)), 5), "hello");
  const std::uint32_t stamp = GET_DOS_FILE_TIME(rt(), again);
  EXPECT_EQ(rt().control.LastDosError, 0);
  // The year since 1980 fills the top 7 bits of the date word, which are bits 25 to 31 of the
  // stamp. The check therefore needs a clock set to 1981 or later.
  EXPECT_GE(stamp >> 25, 1u) << "a year after 1980 in the date's top bits";
  CLOSE_DOS_FILE(rt(), again);
  EXPECT_EQ(GET_FILE_ATTRIBUTES(rt(), name) & 0x10, 0) << "not a directory";
}

TEST_F(DosFilesTest, AFailureSetsTheErrorAndTheNextSuccessClearsIt) {
  EXPECT_EQ(OPEN_DOS_FILE(rt(), text(0, "MISSING.DAT")), 2);
  EXPECT_EQ(rt().control.LastDosError, 2);
  // No file was opened under handle 99. Closing returns nothing, so LastDosError is the only sign
  // of the failure.
  CLOSE_DOS_FILE(rt(), 99);
  EXPECT_EQ(rt().control.LastDosError, 6) << "invalid handle";
  CLOSE_DOS_FILE(rt(), CREATE_DOS_FILE(rt(), text(0, "NEW.DAT"), 0));
  EXPECT_EQ(rt().control.LastDosError, 0);
  GET_DOS_FILE_TIME(rt(), 99);
  EXPECT_EQ(rt().control.LastDosError, 6);
  // A call that cannot fail still has to clear the error left by the one before.
  GET_CURRENT_DRIVE(rt());
  EXPECT_EQ(rt().control.LastDosError, 0);
}

TEST_F(DosFilesTest, FilesAreRenamedDeletedAndMadeUnique) {
  CLOSE_DOS_FILE(rt(), CREATE_DOS_FILE(rt(), text(0, "OLD.DAT"), 0));
  // Both names must be in memory at once, hence two slots.
  RENAME_DOS_FILE(rt(), text(0, "OLD.DAT"), text(1, "NEW.DAT"));
  EXPECT_EQ(rt().control.LastDosError, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/NEW.DAT"));
  DELETE_DOS_FILE(rt(), text(1, "NEW.DAT"));
  EXPECT_EQ(rt().control.LastDosError, 0);
  // The second deletion finds no file, which also shows that the first one removed it.
  DELETE_DOS_FILE(rt(), text(1, "NEW.DAT"));
  EXPECT_EQ(rt().control.LastDosError, 2);

  const FarPtr directory = text(2, "D:\\");
  CLOSE_DOS_FILE(rt(), CREATE_UNIQUE_DOS_FILE(rt(), directory, 0));
  EXPECT_EQ(rt().control.LastDosError, 0);
  const std::string chosen = text_at(directory);
  ASSERT_GT(chosen.size(), 3u) << "DOS appends its name";
  // The first three characters are the "D:\" passed in; what follows is the name DOS chose, looked
  // up in the host directory.
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + chosen.substr(3)));
}

TEST_F(DosFilesTest, TheCurrentDirectoryLiesBetweenBackslashes) {
  struct Case {
    const char* change_to;
    const char* expected;
  };
  MAKE_DIRECTORY(rt(), text(0, "SUB"));
  ASSERT_EQ(rt().control.LastDosError, 0);
  MAKE_DIRECTORY(rt(), text(0, "SUB\\INNER"));
  // The order of the cases matters: INNER is a relative path and resolves only because the case
  // before it left SUB current. For that last case the text is 11 characters long, so the returned
  // offset is buffer + 11.
  for (const Case& c : {Case{"\\", "\\"}, Case{"\\SUB", "\\SUB\\"}, Case{"INNER", "\\SUB\\INNER\\"}}) {
    CHANGE_DIRECTORY(rt(), text(0, c.change_to));
    ASSERT_EQ(rt().control.LastDosError, 0) << c.change_to;
    const FarPtr buffer = slot(1);
    const FarPtr end = GET_CURRENT_DIRECTORY(rt(), 0, buffer);
    EXPECT_EQ(text_at(buffer), c.expected);
    EXPECT_EQ(end.offset - buffer.offset, std::strlen(c.expected)) << "the terminator's address";
  }
  CHANGE_DIRECTORY(rt(), text(0, "\\NOWHERE"));
  EXPECT_EQ(rt().control.LastDosError, 3);
}

TEST_F(DosFilesTest, AnUnknownDriveLeavesTheAddressAfterTheBackslash) {
  const FarPtr buffer = slot(1);
  // Counting from 1 = A, 20 is drive T, which the fixture does not map.
  const FarPtr end = GET_CURRENT_DIRECTORY(rt(), 20, buffer);
  EXPECT_NE(rt().control.LastDosError, 0);
  EXPECT_EQ(end.offset, buffer.offset + 1);
}

TEST_F(DosFilesTest, AFindUsesItsRecordAndRestoresTheTransferArea) {
  for (const char* name : {"A.DAT", "B.DAT"}) std::ofstream(dir.path() + "/" + name) << name;
  const std::uint32_t before = transfer_area();
  std::string found;
  std::uint16_t status = FIND_FIRST_DOS_FILE(rt(), text(0, "*.DAT"), 0, find_area());
  while (status == 0) {
    found += reinterpret_cast<const char*>(find_data().name);
    found += ' ';
    // Checked between the calls, so the search has to go on from its own record and not from the
    // program's transfer area.
    EXPECT_EQ(transfer_area(), before);
    status = FIND_NEXT_DOS_FILE(rt(), find_area());
  }
  EXPECT_EQ(status, 18) << "no more files";
  EXPECT_EQ(rt().control.LastDosError, 18);
  EXPECT_EQ(found, "A.DAT B.DAT ");

  status = FIND_FIRST_DOS_FILE(rt(), text(0, "*.TXT"), 0, find_area());
  // Either code is accepted for a first search without a match, as long as LastDosError agrees
  // with the result.
  EXPECT_TRUE(status == 2 || status == 18) << status;
  EXPECT_EQ(rt().control.LastDosError, status);
  EXPECT_EQ(transfer_area(), before);
}

TEST_F(DosFilesTest, TheGatesReturnTheRegistersAndTheFlagsInTheHighByte) {
  struct Case {
    std::uint8_t number;
    std::uint16_t ax;
    bool carry;
  };
  std::strcpy(&rt().data<char>(kProgramDataOffset), "MISSING.DAT");
  // Function 19h ignores DX and succeeds; function 3Dh opens the missing name at DS:DX and fails
  // with carry. One input record layout thus covers both flag results.
  for (const Case& c : {Case{0x21, 0x1900, false}, Case{0x21, 0x3D02, true}}) {
    RegisterRecord in, out;
    in.ax = c.ax;
    in.dx = kProgramDataOffset;  // DS is the data group
    in.si = 0x1234;
    const std::uint16_t flags = CALL_INTERRUPT(rt(), in, out, c.number);
    EXPECT_EQ((flags & 0x100) != 0, c.carry) << std::hex << c.ax;
    EXPECT_EQ(flags & 0xFF, 0) << "the low flag byte moves up";
    EXPECT_EQ(out.si, 0x1234);
  }
  RegisterRecord in, out;
  in.ax = 0x1900;
  EXPECT_EQ(CALL_DOS(rt(), in, out) & 0x100, 0);
  // Only AL holds the drive number, 3 for D.
  EXPECT_EQ(out.ax & 0xFF, 'D' - 'A');
}

}  // namespace
}  // namespace mrv::rt

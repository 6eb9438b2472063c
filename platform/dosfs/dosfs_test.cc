// The DOS file services of one client: names, the create family, reads, writes, seeks, faults, file
// times, directories, handles. Sharing between clients is in share_test.cc, searches in find_test.cc.
#include "platform/dosfs/dosfs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>

#include "platform/dosfs/host_calls.h"
#include "platform/dosfs/test_support.h"

namespace mrv::dosfs {
namespace {

using testing::bytes_of;
using testing::read_all;
using testing::ScratchDirectory;

// Every test gets its own scratch directory and sees it from two sides: dir.dos() paths go through
// the services under test, dir.host() paths go straight to the host. A test sets up on one side
// and checks on the other.
class Dosfs : public ::testing::Test {
 protected:
  // Faults are set through free functions and so outlive the fixture. A test that ends early at a
  // failed ASSERT would otherwise pass its faults on to the next one.
  void TearDown() override { clear_faults(); }

  // A file made by the host, as another program or a person would.
  void host_file(const std::string& name, const std::string& contents = "") {
    // The stream is a temporary, closed at the end of this statement, so the contents are in the
    // file before the next call looks at it.
    std::ofstream(dir.host() + "/" + name) << contents;
  }
  // Returns the handle still open, so the caller has to close it; until then its share mode can
  // refuse other opens of the file. After writing contents the position stands at their end, not
  // at the start.
  Handle created(const std::string& name, const std::string& contents = "") {
    auto h = create(dir.dos(name));
    // EXPECT and not ASSERT, because ASSERT can only return from a void function.
    EXPECT_TRUE(h.ok()) << name;
    // Empty contents must not reach write(): a write of zero bytes is a call of its own, which
    // cuts the file and counts towards the faults set.
    if (!contents.empty()) {
      EXPECT_TRUE(write(h.value, bytes_of(contents)).ok());
    }
    return h.value;
  }
  mode_t host_mode(const std::string& name) {
    struct stat st;
    EXPECT_EQ(::stat((dir.host() + "/" + name).c_str(), &st), 0) << name;
    return st.st_mode;
  }

  ScratchDirectory dir;
};

// Names.

TEST_F(Dosfs, LookupIgnoresTheCaseOfHostNames) {
  // The host tells upper and lower case apart, so a lower-case name is found only if the lookup
  // compares directory entries without regard to case.
  host_file("lower.dat", "made by the host");
  std::filesystem::create_directory(dir.host() + "/sub");
  host_file("sub/Mixed.Txt", "below");
  for (const char* name : {"LOWER.DAT", "lower.dat", "Lower.Dat"}) {
    auto h = open(dir.dos(name), 0x40);
    ASSERT_TRUE(h.ok()) << name;
    EXPECT_EQ(read_all(h.value), "made by the host");
    close(h.value);
  }
  auto h = open(dir.dos("SUB\\MIXED.TXT"), 0x40);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(read_all(h.value), "below");
  close(h.value);
  // The answer carries the spelling stored on the host, for the directory as well as the file, and
  // not the one that was asked for.
  EXPECT_EQ(host_path(dir.dos("SUB\\mixed.txt")).value, dir.host() + "/sub/Mixed.Txt");
}

TEST_F(Dosfs, CreatedNamesAreUpperCaseAndCutTo8Dot3) {
  struct Case {
    const char* given;
    const char* stored;
  } cases[] = {
      {"newfile.txt", "NEWFILE.TXT"}, {"LONGFILENAME.TEXT", "LONGFILE.TEX"}, {"a.b.c", "A.B"},
      {"name.", "NAME"},              {"noext", "NOEXT"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(close(created(c.given)).ok());
    EXPECT_TRUE(std::filesystem::exists(dir.host() + "/" + c.stored)) << c.given;
  }
  // As many entries as cases: no name was stored a second time in the spelling given.
  EXPECT_EQ(dir.entries().size(), std::size(cases));
  // The long name reaches the same file, as DOS cuts it the same way.
  EXPECT_EQ(host_path(dir.dos("LONGFILEXYZ.TEXXX")).value, dir.host() + "/LONGFILE.TEX");
}

TEST_F(Dosfs, HostEntriesWithoutAn8Dot3NameDoNotExistForDos) {
  host_file("longfilename.txt");
  host_file(".hidden");
  // The name asked for is cut to LONGFILE.TXT before the lookup. The host's name is not cut to
  // match it, so the twelve-letter entry stays out of reach by its full name and by its short one.
  EXPECT_EQ(open(dir.dos("LONGFILENAME.TXT"), 0x40).error, kFileNotFound);
  EXPECT_EQ(open(dir.dos("longfile.txt"), 0x40).error, kFileNotFound);
}

TEST_F(Dosfs, ComponentsThatCouldLeaveTheDirectoryOrMatchSeveralAreRefused) {
  std::filesystem::create_directory(dir.host() + "/SUB");
  host_file("A.DAT");
  // Dot components, wildcards, forward slashes, empty components and a leading dot are all refused
  // as a bad path. The answer is 3 and not 2 even where the file exists, as A.DAT does here.
  for (const char* rest : {"..\\A.DAT", "SUB\\..\\A.DAT", ".\\A.DAT", "SUB\\.", "..", "A*", "A?.DAT", "*.*",
                           "SUB/A.DAT", "..\\..\\etc\\passwd", "\\A.DAT", "SUB\\\\A.DAT", ".HIDDEN"}) {
    std::string path = dir.dos(rest);
    EXPECT_EQ(open(path, 0x40).error, kPathNotFound) << rest;
    EXPECT_EQ(create(path).error, kPathNotFound) << rest;
    EXPECT_EQ(create_whole(path, bytes_of("x")).error, kPathNotFound) << rest;
    EXPECT_EQ(make_directory(path).error, kPathNotFound) << rest;
    EXPECT_EQ(remove(path).error, kPathNotFound) << rest;
  }
  EXPECT_EQ(open(std::string("\\A.DAT"), 0x40).error, kPathNotFound) << "a path needs its host directory";
  // The explicit length keeps the zero byte inside the string. Built from a plain literal the name
  // would end at A, which is merely missing and would give error 2.
  EXPECT_EQ(open(dir.dos(std::string("A\0B", 3)), 0x40).error, kPathNotFound);
  // None of the creating calls above made anything, and remove took nothing away.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"A.DAT", "SUB"}));
}

// Error 2 means that the directory was found and only the last component is missing; anything
// missing before that is error 3. Callers can tell from this whether creating the file could work.
TEST_F(Dosfs, AMissingDirectoryIsError3AndAMissingFileError2) {
  EXPECT_EQ(open(dir.dos("NODIR\\X.DAT"), 0x40).error, kPathNotFound);
  EXPECT_EQ(create(dir.dos("NODIR\\X.DAT")).error, kPathNotFound);
  EXPECT_EQ(open(dir.dos("X.DAT"), 0x40).error, kFileNotFound);
  // The host part in front of the first backslash has to exist too, and counts as a missing
  // directory when it does not.
  EXPECT_EQ(open(dir.host() + "/nowhere\\X.DAT", 0x40).error, kPathNotFound);
  EXPECT_EQ(host_path(dir.dos("X.DAT")).error, kFileNotFound);
  EXPECT_EQ(host_path(dir.dos("NODIR\\X.DAT")).error, kPathNotFound);
  host_file("FILE.DAT");
  EXPECT_EQ(open(dir.dos("FILE.DAT\\X.DAT"), 0x40).error, kPathNotFound) << "a file is no directory";
}

TEST_F(Dosfs, ATrailingBackslashEndsOnlyADirectoryPath) {
  EXPECT_TRUE(make_directory(dir.dos("NEW\\")).ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir.host() + "/NEW"));
  EXPECT_TRUE(close(created("NEW\\F.DAT")).ok());
  // With the backslash at its end the path asks for a directory, so even an existing file is
  // refused with 3.
  EXPECT_EQ(open(dir.dos("NEW\\F.DAT\\"), 0x40).error, kPathNotFound);
  EXPECT_EQ(create(dir.dos("G.DAT\\")).error, kPathNotFound);
  // The same directory gives 3 with the backslash and 5 without it: the first is no file path at
  // all, the second is one that names a directory.
  EXPECT_EQ(open(dir.dos("NEW\\"), 0x40).error, kPathNotFound);
  EXPECT_EQ(open(dir.dos("NEW"), 0x40).error, kAccessDenied) << "a directory is no file";
}

// Without a backslash no DOS rule is applied: forward slashes are accepted, the name is neither
// cut nor folded, and the host finds it exactly as spelled.
TEST_F(Dosfs, APathWithoutBackslashIsAHostPath) {
  std::string second_tree = dir.host() + "/DAT1";
  EXPECT_TRUE(make_directory(second_tree).ok());
  EXPECT_EQ(make_directory(second_tree).error, kAccessDenied);
  EXPECT_EQ(make_directory(dir.host() + "/no/DAT1").error, kPathNotFound);
  host_file("lower.dat", "as it stands");
  auto h = open(dir.host() + "/lower.dat", 0x40);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(read_all(h.value), "as it stands");
  close(h.value);
  EXPECT_EQ(open(dir.host() + "/LOWER.DAT", 0x40).error, kFileNotFound) << "no case folding in a host path";
}

// The create family.

TEST_F(Dosfs, CreateEmptiesAnExistingFileAndOpensItReadWrite) {
  ASSERT_TRUE(close(created("A.DAT", "old contents")).ok());
  // The lower-case spelling has to reach the A.DAT made above and empty it; a second file would
  // show up in the entries checked at the end.
  Handle h = created("a.dat");
  EXPECT_EQ(read_all(h), "");
  EXPECT_TRUE(write(h, bytes_of("new")).ok());
  EXPECT_EQ(read_all(h), "new");
  close(h);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"A.DAT"});
}

TEST_F(Dosfs, CreateNewRefusesAnyExistingNameWhateverItsCase) {
  // The host's lower-case name must block the upper-case one, or DOS would see two files under one
  // name.
  host_file("taken.dat", "keep");
  EXPECT_EQ(create_new(dir.dos("TAKEN.DAT")).error, kFileExists);
  auto h = create_new(dir.dos("FRESH.DAT"));
  ASSERT_TRUE(h.ok());
  // The handle from create_new is still open here, and its share mode turns away even an open that
  // itself denies nothing.
  EXPECT_EQ(open(dir.dos("FRESH.DAT"), 0x40).error, kAccessDenied) << "opened like create";
  close(h.value);
  EXPECT_EQ(create_new(dir.dos("FRESH.DAT")).error, kFileExists);
}

TEST_F(Dosfs, CreateWholeWritesEverythingOrLeavesTheWinnersFileAlone) {
  EXPECT_TRUE(create_whole(dir.dos("whole.dat"), bytes_of("all of it")).ok());
  // The loser gets an error and its bytes go nowhere; the read below shows the first contents
  // unchanged.
  EXPECT_EQ(create_whole(dir.dos("WHOLE.DAT"), bytes_of("other")).error, kFileExists);
  auto h = open(dir.dos("WHOLE.DAT"), 0x40);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(read_all(h.value), "all of it");
  close(h.value);
  EXPECT_EQ(create_whole(dir.dos("NODIR\\X.DAT"), bytes_of("x")).error, kPathNotFound);
  // A single entry also shows that neither the refused call nor the one with a missing directory
  // left a partial or scratch file behind.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"WHOLE.DAT"});
}

TEST_F(Dosfs, CreateWholeThatFailsToWriteLeavesNoFile) {
  // The first write fails outright here, and in the second half it gets through only in part. In
  // both cases create_whole has to take back what it had begun.
  set_faults({.fail_write_at = 1});
  EXPECT_EQ(create_whole(dir.dos("WHOLE.DAT"), bytes_of("all of it")).error, kWriteFault);
  // Setting faults starts the count again, so 1 means the next write and not the one already
  // counted.
  set_faults({.short_write_at = 1});
  EXPECT_EQ(create_whole(dir.dos("WHOLE.DAT"), bytes_of("all of it")).error, kWriteFault);
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(Dosfs, CreateUniqueAppendsTheNewNameToTheDirectoryText) {
  std::filesystem::create_directory(dir.host() + "/TMP");
  // The directory is given once bare and once with its backslash, in another case, since callers
  // may hold either form.
  for (std::string given : {dir.dos("TMP"), dir.dos("tmp\\")}) {
    // create_unique changes its argument, so it works on a copy and the given text stays available
    // for comparison.
    std::string path = given;
    auto h = create_unique(path);
    ASSERT_TRUE(h.ok()) << given;
    std::string prefix = given.back() == '\\' ? given : given + "\\";
    ASSERT_EQ(path.rfind(prefix, 0), 0u) << path;
    EXPECT_EQ(path.size(), prefix.size() + 8);
    // The generated name must already be in its stored form, so that the text handed back names
    // the host file letter for letter.
    EXPECT_EQ(host_path(path).value, dir.host() + "/TMP/" + path.substr(prefix.size()));
    close(h.value);
  }
  std::string missing = dir.dos("NODIR");
  EXPECT_EQ(create_unique(missing).error, kPathNotFound);
  // On failure the caller's text stays as it was, with no half-built name appended.
  EXPECT_EQ(missing, dir.dos("NODIR"));
}

TEST_F(Dosfs, FilesAre0660AndDirectories2770WhateverTheUmask) {
  // This mask would strip all group rights if the mode were only passed to the creating call: 0660
  // would end up as 0600. The modes expected below therefore have to be set regardless of it.
  mode_t saved = ::umask(077);
  close(created("CREATED.DAT"));
  auto fresh = create_new(dir.dos("NEW.DAT"));
  std::string unique = dir.host();
  auto uniquely = create_unique(unique);
  Status whole = create_whole(dir.dos("WHOLE.DAT"), bytes_of("x"));
  Status made = make_directory(dir.dos("SUBDIR"));
  ::umask(saved);
  // The mask belongs to the whole process, so it is put back before the first ASSERT that could
  // leave the test.
  ASSERT_TRUE(fresh.ok() && uniquely.ok() && whole.ok() && made.ok());
  close(fresh.value);
  close(uniquely.value);
  for (const char* name : {"CREATED.DAT", "NEW.DAT", "WHOLE.DAT"}) EXPECT_EQ(host_mode(name) & 07777, 0660u) << name;
  // The offset skips the host directory and the one backslash that create_unique put after it,
  // which leaves the bare file name.
  EXPECT_EQ(host_mode(unique.substr(dir.host().size() + 1)) & 07777, 0660u);
  // The leading 2 is the set-group-ID bit, which makes new entries take the directory's group
  // instead of their creator's.
  EXPECT_EQ(host_mode("SUBDIR") & 07777, 02770u);
}

TEST_F(Dosfs, EveryDescriptorIsCloseOnExec) {
  close(created("A.DAT"));
  auto h = open(dir.dos("A.DAT"), 0x40);
  ASSERT_TRUE(h.ok());
  int seen = 0;
  // Linux lists the process's open descriptors here as links to their files, so the flag can be
  // checked without knowing which descriptor belongs to the handle.
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    // The error code overload keeps an entry that cannot be read from throwing; it just fails to
    // match.
    std::error_code ec;
    if (std::filesystem::read_symlink(e.path(), ec) != dir.host() + "/A.DAT") continue;
    ++seen;
    int flags = ::fcntl(std::stoi(e.path().filename()), F_GETFD);
    EXPECT_TRUE(flags & FD_CLOEXEC);
  }
  // Exactly one: zero would mean that the loop checked nothing, two that the closed handle from
  // created() still held its descriptor.
  EXPECT_EQ(seen, 1);
  close(h.value);
}

TEST_F(Dosfs, UnknownOpenModesAreError12) {
  close(created("A.DAT"));
  // The low three bits of a mode are the access and the next three the share mode. 0x03 and 0x07
  // have an access above 2, while 0x50, 0x62 and 0x70 have share modes 5, 6 and 7, above the last
  // valid one, 4.
  for (std::uint8_t mode : {0x03, 0x07, 0x50, 0x62, 0x70}) {
    EXPECT_EQ(open(dir.dos("A.DAT"), mode).error, kInvalidAccess) << int{mode};
  }
  // 0xC2 is 0x42 with the top bit set, which is accepted and must not be taken for part of the
  // share mode.
  auto h = open(dir.dos("A.DAT"), 0xC2);  // not inherited: close-on-exec anyway
  EXPECT_TRUE(h.ok());
  close(h.value);
}

// Reads, writes, seeks.

TEST_F(Dosfs, AReadAtTheEndOfTheFileSucceedsWithCountZero) {
  Handle h = created("A.DAT", "12345");
  std::uint8_t buffer[10];
  // Writing the contents left the position at 5, so without this seek the first read would already
  // be at the end.
  ASSERT_TRUE(seek(h, 0, kFromStart).ok());
  auto n = read(h, buffer);
  EXPECT_TRUE(n.ok());
  // A short count is how the end shows itself first: ten bytes asked for, five given, no error.
  EXPECT_EQ(n.value, 5u);
  n = read(h, buffer);
  EXPECT_TRUE(n.ok());
  EXPECT_EQ(n.value, 0u);
  close(h);
}

TEST_F(Dosfs, HandlesReadAndWriteOnlyAsTheirAccessAllows) {
  close(created("A.DAT", "data"));
  auto reader = open(dir.dos("A.DAT"), 0x40);
  auto writer = open(dir.dos("A.DAT"), 0x41);
  ASSERT_TRUE(reader.ok() && writer.ok());
  std::uint8_t buffer[4];
  EXPECT_EQ(write(reader.value, bytes_of("x")).error, kAccessDenied);
  EXPECT_EQ(read(writer.value, buffer).error, kAccessDenied);
  // Each handle keeps its own position. The writer's is still 0, so its one byte replaces the
  // first letter and leaves the rest.
  EXPECT_TRUE(write(writer.value, bytes_of("D")).ok());
  EXPECT_EQ(read_all(reader.value), "Data");
  close(reader.value);
  close(writer.value);
}

TEST_F(Dosfs, SeekCountsFromEachOriginAndRefusesPositionsBeforeTheStart) {
  Handle h = created("A.DAT", std::string(100, 'x'));
  // The rows run in order on one handle, each starting where the last one left off: 10, then 10 +
  // 5 = 15, then 15 - 15 = 0. From 99, the seek to 100 - 101 = -1 is refused and the position
  // stays at 99.
  struct Case {
    std::int32_t offset;
    int origin;
    std::uint16_t error;
    std::uint32_t position;
  } cases[] = {
      {10, kFromStart, kNoError, 10},
      {5, kFromCurrent, kNoError, 15},
      {-15, kFromCurrent, kNoError, 0},
      {-1, kFromCurrent, kInvalidFunction, 0},
      {0, kFromEnd, kNoError, 100},
      {-1, kFromEnd, kNoError, 99},
      {-101, kFromEnd, kInvalidFunction, 99},
      {-1, kFromStart, kInvalidFunction, 99},
      {200, kFromStart, kNoError, 200},  // beyond the end is allowed
      {0, 3, kInvalidFunction, 200},
  };
  for (const Case& c : cases) {
    auto moved = seek(h, c.offset, c.origin);
    EXPECT_EQ(moved.error, c.error) << c.offset << " from " << c.origin;
    // A refused seek leaves the position where it was.
    EXPECT_EQ(seek(h, 0, kFromCurrent).value, c.position) << c.offset << " from " << c.origin;
  }
  close(h);
}

TEST_F(Dosfs, FileSizeLeavesThePositionAlone) {
  Handle h = created("A.DAT", "0123456789");
  ASSERT_TRUE(seek(h, 3, kFromStart).ok());
  EXPECT_EQ(file_size(h).value, 10u);
  EXPECT_EQ(seek(h, 0, kFromCurrent).value, 3u);
  close(h);
}

// The DOS way to truncate: with the position at 4, a write of nothing shortens ten bytes to four.
// The count of 0 is a success here, so callers must look at the error and not at the count.
TEST_F(Dosfs, AWriteOfZeroBytesCutsTheFileAtThePosition) {
  Handle h = created("A.DAT", "0123456789");
  ASSERT_TRUE(seek(h, 4, kFromStart).ok());
  auto n = write(h, {});
  EXPECT_TRUE(n.ok());
  EXPECT_EQ(n.value, 0u);
  EXPECT_EQ(file_size(h).value, 4u);
  EXPECT_EQ(read_all(h), "0123");
  close(h);
}

TEST_F(Dosfs, AFailedWriteIsAnErrorAndTheNextOneWorksAgain) {
  Handle h = created("A.DAT");
  // Counting starts when the faults are set, so 2 is the second write below.
  set_faults({.fail_write_at = 2});
  EXPECT_TRUE(write(h, bytes_of("one ")).ok());
  auto failed = write(h, bytes_of("two "));
  EXPECT_EQ(failed.error, kWriteFault);
  EXPECT_EQ(failed.value, 0u);
  EXPECT_TRUE(write(h, bytes_of("three")).ok());
  // The failed write neither left bytes nor moved the position: it is still 4, and the third write
  // follows directly on the first.
  EXPECT_EQ(read_all(h), "one three");
  close(h);
}

TEST_F(Dosfs, AStopLetsTheWritesBeforeItThroughAndNoneFromIt) {
  Handle h = created("A.DAT");
  // Unlike fail_write_at, which hits one call, a stop holds from the given call onwards until the
  // faults are cleared. It stands for a process that died at that point.
  set_faults({.stop_at = 2});
  EXPECT_TRUE(write(h, bytes_of("one ")).ok());
  EXPECT_EQ(write(h, bytes_of("two ")).error, kWriteFault);
  EXPECT_EQ(write(h, bytes_of("three")).error, kWriteFault);
  // Refused writes are counted as well: one went through and two were held back.
  EXPECT_EQ(writes_counted(), 3);
  clear_faults();
  EXPECT_EQ(read_all(h), "one ");
  close(h);
}

TEST_F(Dosfs, AShortWriteIsAnErrorNeverAShortSuccess) {
  Handle h = created("A.DAT");
  set_faults({.short_write_at = 1});
  auto cut = write(h, bytes_of("12345678"));
  EXPECT_FALSE(cut.ok());
  EXPECT_EQ(cut.error, kWriteFault);
  // Half of the eight bytes got through. The count is filled in although the call failed, so a
  // caller has to test the error before using it.
  EXPECT_EQ(cut.value, 4u) << "the count says how much did reach the file";
  EXPECT_EQ(read_all(h), "1234");
  set_faults({.short_write_at = 1});
  EXPECT_EQ(write(h, {}).error, kWriteFault) << "a failed write of nothing cuts nothing";
  EXPECT_EQ(file_size(h).value, 4u);
  close(h);
}

// While writing is denied to everyone else, bytes once read stay valid and can be kept in memory.
// That holds only if the handle's own writes and cuts update or drop the kept bytes, which the
// second half checks.
TEST_F(Dosfs, AHandleThatDeniesWritingReadsAgainWithoutTheHostAndSeesItsOwnWrites) {
  close(created("A.DAT", "0123456789"));
  auto h = open(dir.dos("A.DAT"), kReadWrite | kDenyWrite);
  ASSERT_TRUE(h.ok());
  auto read_at = [&](std::int32_t offset, std::size_t length) {
    std::string out(length, '\0');
    EXPECT_TRUE(seek(h.value, offset, kFromStart).ok());
    auto n = read(h.value, std::span(reinterpret_cast<std::uint8_t*>(out.data()), length));
    // Shrinks the result to what was really read, so that a read past the end shows up as a
    // shorter string and not as trailing zeros.
    out.resize(n.value);
    return out;
  };
  // This read fetches bytes 0 to 5 from the host. It has to come before the recording starts,
  // since the next one is expected to be served from it.
  EXPECT_EQ(read_at(0, 6), "012345");
  start_host_call_recording();
  EXPECT_EQ(read_at(2, 4), "2345");
  // The position has to move to 2 + 4 = 6 even when the host was not asked, or later reads and
  // writes would land in the wrong place.
  EXPECT_EQ(seek(h.value, 0, kFromCurrent).value, 6u);
  EXPECT_EQ(host_calls()[HostCall::kRead], 0) << "nobody else can have changed those bytes";
  ASSERT_TRUE(seek(h.value, 3, kFromStart).ok());
  ASSERT_TRUE(write(h.value, bytes_of("X")).ok());
  // Kept bytes that missed the write would still give 2345 here.
  EXPECT_EQ(read_at(2, 4), "2X45");
  ASSERT_TRUE(seek(h.value, 4, kFromStart).ok());
  ASSERT_TRUE(write(h.value, {}).ok());
  // The file was cut at 4, so a read of six gets four bytes. Kept bytes from before the cut would
  // wrongly bring back 45.
  EXPECT_EQ(read_at(0, 6), "012X");
  stop_host_call_recording();
  close(h.value);
}

TEST_F(Dosfs, AHandleThatLetsOthersWriteReadsTheFileEveryTime) {
  close(created("A.DAT", "0123"));
  // Both handles deny nothing, so the file can change between two reads and kept bytes could be
  // out of date. The second read below must show the other handle's AB.
  auto reader = open(dir.dos("A.DAT"), kRead | kDenyNone);
  auto writer = open(dir.dos("A.DAT"), kWrite | kDenyNone);
  ASSERT_TRUE(reader.ok() && writer.ok());
  EXPECT_EQ(read_all(reader.value), "0123");
  ASSERT_TRUE(write(writer.value, bytes_of("AB")).ok());
  EXPECT_EQ(read_all(reader.value), "AB23");
  close(reader.value);
  close(writer.value);
}

TEST_F(Dosfs, CallsOnAHandleThatIsNotOpenAnswer6) {
  Handle closed_one = created("A.DAT");
  ASSERT_TRUE(close(closed_one).ok());
  std::uint8_t buffer[1];
  // Numbers below the first one handed out, a negative one, one that was valid until it was closed
  // and one far too high: none may reach a table entry or a host descriptor.
  for (Handle h : {Handle{0}, Handle{-1}, Handle{4}, closed_one, Handle{5000}}) {
    EXPECT_EQ(read(h, buffer).error, kInvalidHandle) << h;
    EXPECT_EQ(write(h, bytes_of("x")).error, kInvalidHandle) << h;
    EXPECT_EQ(seek(h, 0, kFromStart).error, kInvalidHandle) << h;
    EXPECT_EQ(lock(h, 0).error, kInvalidHandle) << h;
    EXPECT_EQ(unlock(h, 0).error, kInvalidHandle) << h;
    EXPECT_EQ(get_file_time(h).error, kInvalidHandle) << h;
    // This is 1 January 1980, 0:00, a valid packed time, so the handle is the only thing wrong
    // with the call.
    EXPECT_EQ(set_file_time(h, 0x00210000).error, kInvalidHandle) << h;
    EXPECT_EQ(file_size(h).error, kInvalidHandle) << h;
    EXPECT_EQ(commit(h).error, kInvalidHandle) << h;
    // For closed_one this is the second close, which has to be refused and not close whatever took
    // its place.
    EXPECT_EQ(close(h).error, kInvalidHandle) << h;
  }
}

TEST_F(Dosfs, HandlesStartAt5AndTheLowestFreeOneComesNext) {
  close(created("A.DAT"));
  auto a = open(dir.dos("A.DAT"), 0x40), b = open(dir.dos("A.DAT"), 0x40);
  EXPECT_EQ(a.value, 5);
  EXPECT_EQ(b.value, 6);
  close(a.value);
  auto c = open(dir.dos("A.DAT"), 0x40);
  // Handle 5 is free again while 6 is still open, so the gap is filled before the table grows.
  EXPECT_EQ(c.value, 5);
  close(b.value);
  close(c.value);
}

TEST_F(Dosfs, AFullHandleTableIsError4) {
  struct rlimit limit;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  // The host's own descriptor limit could otherwise be reached before the handle table is full,
  // and the test would measure the wrong one. The soft limit may be raised only as far as the hard
  // limit.
  if (limit.rlim_cur < 600) {
    limit.rlim_cur = std::min<rlim_t>(600, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (limit.rlim_cur < 600) GTEST_SKIP() << "too few descriptors allowed";
  close(created("A.DAT"));
  std::vector<Handle> handles;
  // Ends only when an open is refused, so the table's size is found by filling it and not written
  // down here.
  for (;;) {
    auto h = open(dir.dos("A.DAT"), 0x40);
    if (!h.ok()) {
      EXPECT_EQ(h.error, kTooManyOpenFiles);
      break;
    }
    handles.push_back(h.value);
  }
  EXPECT_GE(handles.size(), 500u);
  // A free handle has to be secured before the host file is made; the other order would leave an
  // empty B.DAT that nobody holds.
  EXPECT_EQ(create(dir.dos("B.DAT")).error, kTooManyOpenFiles);
  EXPECT_FALSE(std::filesystem::exists(dir.host() + "/B.DAT")) << "nothing is made without a handle for it";
  close(handles.back());
  auto again = open(dir.dos("A.DAT"), 0x40);
  // One close makes room for exactly the handle that was freed, so a full table recovers.
  EXPECT_EQ(again.value, handles.back());
  handles.back() = again.value;
  for (Handle h : handles) close(h);
}

// File times.

std::uint32_t packed(int year, int month, int day, int hour, int minute, int second) {
  // Years count from 1980 in the top seven bits, then month, day, hour, minute and seconds halved
  // to fit five bits. 29 February 2024, 13:45:58 gives 44, 2, 29, 13, 45 and 29, or 0x585D6DBD.
  // The casts come before the shifts because from 2044 on the year would overflow a signed int.
  return static_cast<std::uint32_t>(year - 1980) << 25 | static_cast<std::uint32_t>(month) << 21 |
         static_cast<std::uint32_t>(day) << 16 | static_cast<std::uint32_t>(hour) << 11 |
         static_cast<std::uint32_t>(minute) << 5 | static_cast<std::uint32_t>(second / 2);
}

TEST_F(Dosfs, FileTimesArePackedDosDatesAndTimesInLocalTime) {
  Handle h = created("A.DAT");
  // A leap day and an even second: an odd second would come back one lower, as only half of it is
  // stored.
  std::uint32_t when = packed(2024, 2, 29, 13, 45, 58);
  ASSERT_TRUE(set_file_time(h, when).ok());
  EXPECT_EQ(get_file_time(h).value, when);
  close(h);
  struct stat st;
  // Reads the time from the host after the close, so it shows that the file itself was stamped and
  // that closing did not stamp it anew.
  ASSERT_EQ(::stat((dir.host() + "/A.DAT").c_str(), &st), 0);
  std::tm local{};
  ::localtime_r(&st.st_mtime, &local);
  EXPECT_EQ(local.tm_year + 1900, 2024);
  EXPECT_EQ(local.tm_mon + 1, 2);
  EXPECT_EQ(local.tm_mday, 29);
  EXPECT_EQ(local.tm_hour, 13);
  EXPECT_EQ(local.tm_min, 45);
  EXPECT_EQ(local.tm_sec, 58);
}

TEST_F(Dosfs, TimesBefore1980ReadAsItsFirstMoment) {
  close(created("OLD.DAT"));
  // UTIME_OMIT leaves the access time alone; only the modification time in the second entry is
  // set.
  struct timespec times[2] = {{0, UTIME_OMIT}, {86400, 0}};  // 2 January 1970
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir.host() + "/OLD.DAT").c_str(), times, 0), 0);
  auto h = open(dir.dos("OLD.DAT"), 0x40);
  ASSERT_TRUE(h.ok());
  // The packed year cannot go below 1980, and a plain subtraction for 1970 would wrap round to a
  // date far in the future.
  EXPECT_EQ(get_file_time(h.value).value, packed(1980, 1, 1, 0, 0, 0));
  close(h.value);
}

// Directories, delete, rename.

TEST_F(Dosfs, MakeDirectoryKeepsErrors3And5ForAPathMaker) {
  // A caller that builds a path step by step relies on the difference: 3 says that a parent is
  // still missing, 5 that the name is already there and it can go on.
  EXPECT_EQ(make_directory(dir.dos("A\\B")).error, kPathNotFound);
  EXPECT_TRUE(make_directory(dir.dos("a")).ok());
  EXPECT_TRUE(make_directory(dir.dos("A\\B")).ok());
  EXPECT_EQ(make_directory(dir.dos("A\\b")).error, kAccessDenied);
  close(created("FILE.DAT"));
  // A file in the way gives the same 5 as an existing directory, so 5 alone does not prove that a
  // directory is there.
  EXPECT_EQ(make_directory(dir.dos("FILE.DAT")).error, kAccessDenied);
  EXPECT_TRUE(std::filesystem::is_directory(dir.host() + "/A/B"));
}

TEST_F(Dosfs, RemoveDirectoryRefusesAMissingOrNonEmptyOne) {
  ASSERT_TRUE(make_directory(dir.dos("A")).ok());
  close(created("A\\F.DAT"));
  EXPECT_EQ(remove_directory(dir.dos("A")).error, kAccessDenied);
  EXPECT_EQ(remove_directory(dir.dos("NONE")).error, kPathNotFound);
  // A file is not a directory to this call, so it answers 3 as for a missing one, while 5 is kept
  // for a directory that still has entries.
  EXPECT_EQ(remove_directory(dir.dos("A\\F.DAT")).error, kPathNotFound);
  EXPECT_TRUE(remove(dir.dos("A\\f.dat")).ok());
  EXPECT_TRUE(remove_directory(dir.dos("a")).ok());
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(Dosfs, RemoveTakesFilesOnly) {
  ASSERT_TRUE(make_directory(dir.dos("A")).ok());
  EXPECT_EQ(remove(dir.dos("A")).error, kAccessDenied);
  EXPECT_EQ(remove(dir.dos("MISSING.DAT")).error, kFileNotFound);
  EXPECT_EQ(remove(dir.dos("NODIR\\MISSING.DAT")).error, kPathNotFound);
}

TEST_F(Dosfs, RenameMovesAcrossDirectoriesButNeverOntoAnExistingName) {
  ASSERT_TRUE(make_directory(dir.dos("SUB")).ok());
  close(created("A.DAT", "a"));
  close(created("B.DAT", "b"));
  // The target is looked up without regard to case, so b.dat collides with B.DAT. The host's own
  // rename would not have noticed, and would have made a second file.
  EXPECT_EQ(rename(dir.dos("A.DAT"), dir.dos("b.dat")).error, kAccessDenied);
  EXPECT_EQ(rename(dir.dos("MISSING.DAT"), dir.dos("C.DAT")).error, kFileNotFound);
  EXPECT_EQ(rename(dir.dos("A.DAT"), dir.dos("NODIR\\C.DAT")).error, kPathNotFound);
  // The new name goes through the same rules as a created one: moved.data is stored as MOVED.DAT.
  EXPECT_TRUE(rename(dir.dos("a.dat"), dir.dos("sub\\moved.data")).ok());
  EXPECT_TRUE(rename(dir.dos("SUB"), dir.dos("SUB2")).ok());
  auto h = open(dir.dos("SUB2\\MOVED.DAT"), 0x40);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(read_all(h.value), "a");
  close(h.value);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"B.DAT", "SUB2"}));
}

TEST_F(Dosfs, ReplaceTakesTheNameInOneStepUnderBothFilesShareRules) {
  close(created("NEW.DAT", "new"));
  close(created("BOOK.DAT", "old"));
  {
    // Even a handle that only reads and denies nothing blocks the replacement, on the target here
    // and on the source below.
    auto other = open(dir.dos("BOOK.DAT"), 0x40);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(replace(dir.dos("NEW.DAT"), dir.dos("BOOK.DAT")).error, kAccessDenied) << "the target is held";
    close(other.value);
    auto source = open(dir.dos("NEW.DAT"), 0x40);
    EXPECT_EQ(replace(dir.dos("NEW.DAT"), dir.dos("BOOK.DAT")).error, kAccessDenied) << "the source is held";
    close(source.value);
  }
  // The caller's own handle may hold the target, when it holds it exclusively; it stays on the old file.
  auto shared = open(dir.dos("BOOK.DAT"), 0x42);
  // Naming the own handle is not enough: it denies nothing to others, so it gives no exclusive
  // hold on the target.
  EXPECT_EQ(replace(dir.dos("NEW.DAT"), dir.dos("BOOK.DAT"), shared.value).error, kAccessDenied);
  close(shared.value);
  // 0x12 is read-write with everything denied to others, the exclusive hold that replace accepts
  // from its caller.
  auto own = open(dir.dos("BOOK.DAT"), 0x12);
  ASSERT_TRUE(own.ok());
  EXPECT_TRUE(replace(dir.dos("new.dat"), dir.dos("book.dat"), own.value).ok());
  // The name now leads to the new file, but an open descriptor stays with the file it was opened
  // on. Whoever wants the new contents has to open the name again.
  EXPECT_EQ(read_all(own.value), "old");
  close(own.value);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"BOOK.DAT"});
  auto h = open(dir.dos("BOOK.DAT"), 0x40);
  EXPECT_EQ(read_all(h.value), "new");
  close(h.value);
  // Without a holder, onto a free name, and never onto a directory or from a missing file.
  close(created("NEWER.DAT", "newer"));
  EXPECT_TRUE(replace(dir.dos("NEWER.DAT"), dir.dos("BOOK.DAT")).ok());
  close(created("MORE.DAT", "more"));
  EXPECT_TRUE(replace(dir.dos("MORE.DAT"), dir.dos("FRESH.DAT")).ok());
  ASSERT_TRUE(make_directory(dir.dos("SUB")).ok());
  close(created("LAST.DAT"));
  EXPECT_EQ(replace(dir.dos("LAST.DAT"), dir.dos("SUB")).error, kAccessDenied);
  EXPECT_EQ(replace(dir.dos("MISSING.DAT"), dir.dos("BOOK.DAT")).error, kFileNotFound);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"BOOK.DAT", "FRESH.DAT", "LAST.DAT", "SUB"}));
}

// A process stopped at a call changes nothing from there on: no create, rename, replace, remove or directory
// gets through, nor any write.
TEST_F(Dosfs, AStopHoldsBackEveryChangingCallFromItOn) {
  close(created("A.DAT", "a"));
  close(created("B.DAT", "b"));
  ASSERT_TRUE(make_directory(dir.dos("SUB")).ok());
  const std::vector<std::string> before = dir.entries();
  using Call = std::function<std::uint16_t()>;
  // Each of these would succeed on the prepared files without a fault, so a failure can only come
  // from the stop.
  const std::pair<const char*, Call> calls[] = {
      {"create", [&] { return create(dir.dos("C.DAT")).error; }},
      {"create_new", [&] { return create_new(dir.dos("C.DAT")).error; }},
      {"create_unique", [&] { std::string d = dir.dos(""); return create_unique(d).error; }},
      {"create_whole", [&] { return create_whole(dir.dos("C.DAT"), bytes_of("c")).error; }},
      {"rename", [&] { return rename(dir.dos("A.DAT"), dir.dos("C.DAT")).error; }},
      {"replace", [&] { return replace(dir.dos("A.DAT"), dir.dos("B.DAT")).error; }},
      {"remove", [&] { return remove(dir.dos("A.DAT")).error; }},
      {"make_directory", [&] { return make_directory(dir.dos("NEWDIR")).error; }},
      {"remove_directory", [&] { return remove_directory(dir.dos("SUB")).error; }},
  };
  for (const auto& [name, call] : calls) {
    set_faults({.stop_at = 1});
    EXPECT_NE(call(), kNoError) << name;
    // One counted call means that the service gave up at the first refused change and did not try
    // a second.
    EXPECT_EQ(mutations_counted(), 1) << name;
    clear_faults();
    EXPECT_EQ(dir.entries(), before) << name;
  }
  // Opened before the faults are set, so that the create of C.DAT is change 1 and the write below
  // is change 2.
  auto h = open(dir.dos("A.DAT"), 0x42);
  set_faults({.stop_at = 2});
  EXPECT_TRUE(close(created("C.DAT")).ok()) << "the first call goes through";
  EXPECT_EQ(write(h.value, bytes_of("x")).error, kWriteFault);
  EXPECT_EQ(write(h.value, {}).error, kWriteFault) << "nor is the file cut";
  clear_faults();
  EXPECT_EQ(read_all(h.value), "a");
  close(h.value);
}

// A link anywhere below the host directory is refused with 5 by every call, and nothing is written through it;
// searches do not show it. The host directory itself may be reached through one.
TEST_F(Dosfs, SymbolicLinksBelowTheHostDirectoryAreNeverFollowed) {
  ScratchDirectory outside;
  std::ofstream(outside.host() + "/VICTIM.DAT") << "his own";
  std::filesystem::create_directory(dir.host() + "/F001");
  std::filesystem::create_symlink(outside.host() + "/VICTIM.DAT", dir.host() + "/F001/A.001");
  // The link has a lower-case name, so it is reached only through the lookup that ignores case;
  // that way in must refuse links as well.
  std::filesystem::create_symlink(outside.host() + "/VICTIM.DAT", dir.host() + "/F001/lower.001");
  std::filesystem::create_directory_symlink(outside.host(), dir.host() + "/T");
  // Two paths end in a link and the third passes through a linked directory, which has to be
  // noticed before the last component is looked at.
  for (const std::string& path : {dir.dos("F001\\A.001"), dir.dos("F001\\LOWER.001"), dir.dos("T\\VICTIM.DAT")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(open(path, 0x42).error, kAccessDenied);
    EXPECT_EQ(create(path).error, kAccessDenied);
    EXPECT_EQ(create_new(path).error, kAccessDenied);
    EXPECT_EQ(create_whole(path, bytes_of("x")).error, kAccessDenied);
    EXPECT_EQ(remove(path).error, kAccessDenied);
    EXPECT_EQ(rename(path, dir.dos("MOVED.DAT")).error, kAccessDenied);
    EXPECT_EQ(host_path(path).error, kAccessDenied);
  }
  close(created("NEW.DAT", "new"));
  EXPECT_EQ(replace(dir.dos("NEW.DAT"), dir.dos("F001\\A.001")).error, kAccessDenied);
  EXPECT_EQ(make_directory(dir.dos("T\\SUB")).error, kAccessDenied);
  FindData found;
  // A search leaves out links among the entries, so F001 looks empty and gives 2. Searching inside
  // the linked directory T is refused with 5 instead.
  EXPECT_EQ(find_first(dir.dos("F001\\*.*"), 0, found).error, kFileNotFound);
  EXPECT_EQ(find_first(dir.dos("T\\*.*"), 0, found).error, kAccessDenied);
  ASSERT_TRUE(find_first(dir.dos("*.*"), kAttrDirectory, found).ok());
  EXPECT_EQ(found.name, "F001");
  ASSERT_TRUE(find_next(found).ok());
  EXPECT_EQ(found.name, "NEW.DAT") << "the linked directory T is not shown";
  EXPECT_EQ(find_next(found).error, kNoMoreFiles);
  std::ifstream victim(outside.host() + "/VICTIM.DAT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "his own");
  EXPECT_EQ(std::filesystem::directory_iterator(outside.host())->path().filename(), "VICTIM.DAT");

  // Made only now, because the check above looks at what is in the outside directory.
  std::filesystem::create_directory_symlink(dir.host(), outside.host() + "/DATA");
  // Everything before the first backslash is the host directory and is left to the host to
  // resolve; the rule about links starts behind it.
  auto through = open(outside.host() + "/DATA\\NEW.DAT", 0x40);
  ASSERT_TRUE(through.ok()) << "the host directory itself may be a link";
  EXPECT_EQ(read_all(through.value), "new");
  close(through.value);
}

TEST_F(Dosfs, ValidateDataDirectoryWantsAnAbsoluteHostDirectory) {
  EXPECT_TRUE(validate_data_directory(dir.host()).ok());
  host_file("FILE.DAT");
  // Backslashes and wildcards are refused because they have a meaning of their own in the paths
  // built on this directory. A missing directory and a plain file give the same error 3.
  for (std::string bad : {std::string(), std::string("relative/dir"), dir.host() + "\\SUB", dir.host() + "/*",
                          dir.host() + "/A?", dir.host() + "/missing", dir.host() + "/FILE.DAT"}) {
    EXPECT_EQ(validate_data_directory(bad).error, kPathNotFound) << bad;
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"FILE.DAT"}) << "the lock probe is cleaned up";
}

// A process killed at its start leaves nothing in the data directory; what older ones left there long ago goes
// at the next start, what another process is using now stays.
TEST_F(Dosfs, ValidationLeavesNoScratchFileAndClearsOldOnes) {
  host_file(".mrvOLD12345");
  host_file(".mrvNEW12345");
  const std::time_t hour_ago = std::time(nullptr) - 3600;
  // Both files were just made, so only the one set back by an hour can count as left over. The
  // other looks as if a running process were using it.
  struct timespec times[2] = {{hour_ago, 0}, {hour_ago, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir.host() + "/.mrvOLD12345").c_str(), times, 0), 0);
  ASSERT_TRUE(validate_data_directory(dir.host()).ok());
  EXPECT_EQ(dir.entries(), std::vector<std::string>{".mrvNEW12345"});
}

TEST_F(Dosfs, AFileSystemThatCannotLockIsAHardErrorNeverNoLocksNeeded) {
  host_file("FILE.DAT");
  // Opened while locking still works, so that the lock call below fails for want of locks and not
  // for want of a handle.
  auto held = open(dir.dos("FILE.DAT"), 0x42);
  ASSERT_TRUE(held.ok());
  set_faults({.cannot_lock = true});
  EXPECT_THROW(validate_data_directory(dir.host()), LockingUnavailable);
  // An exception and not an error code: a caller could take a code for an ordinary refusal and
  // carry on without any protection between clients.
  EXPECT_THROW(open(dir.dos("FILE.DAT"), 0x40), LockingUnavailable);
  EXPECT_THROW(create(dir.dos("NEW.DAT")), LockingUnavailable);
  EXPECT_THROW(lock(held.value, 0), LockingUnavailable);
  clear_faults();
  // The same handle can lock again once the fault is gone, so the failure is not remembered.
  EXPECT_TRUE(lock(held.value, 0).ok());
  close(held.value);
}

}  // namespace
}  // namespace mrv::dosfs

namespace mrv::dosfs {
namespace {

TEST(DosDeviceNames, ThePrinterNamesInAnyDirectoryWithAnyExtension) {
  // Ports count from 0, so LPT3 is 2, and PRN is another name for port 0. Directory and extension
  // are ignored, but the rest has to match in full: LPT10 and LPT1X are ordinary names and give
  // -1.
  const std::pair<const char*, int> cases[] = {
      {"LPT1", 0}, {"lpt2", 1}, {"C:\\REPORTS\\LPT3.TXT", 2}, {"prn", 0}, {"X\\PRN.OUT", 0},
      {"LPT4", -1}, {"LPT", -1}, {"LPT10", -1}, {"PRINT", -1}, {"LPT1X.TXT", -1}, {"COM1", -1},
  };
  for (const auto& [path, port] : cases) EXPECT_EQ(printer_device_port(path), port) << path;
}

TEST(DosDeviceNames, OpenAndCreateReachTheMappedDeviceNeverADataFile) {
  testing::ScratchDirectory dir;
  const std::string out = dir.host() + "/printed.out";
  // An empty string means that the port has no device. The lambda refers to the local out, so the
  // mapping has to be removed before this test ends.
  set_printer_ports([&](int port) { return port == 0 ? out : std::string(); });
  auto h = open(dir.dos("LPT1"), kReadWrite);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(write(h.value, testing::bytes_of("one")).value, 3u);
  std::uint8_t byte;
  // A printer has nothing to read, so the count is 0 even though the handle was opened read-write.
  EXPECT_EQ(read(h.value, std::span(&byte, 1)).value, 0u);
  EXPECT_TRUE(close(h.value).ok());
  auto c = create(dir.dos("PRN.TXT"));
  ASSERT_TRUE(c.ok());
  write(c.value, testing::bytes_of("two"));
  close(c.value);
  std::ifstream in(out);
  // Create did not empty the output as it would a file: the second job follows the first.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "onetwo");
  EXPECT_FALSE(std::filesystem::exists(dir.host() + "/LPT1"));
  EXPECT_FALSE(std::filesystem::exists(dir.host() + "/PRN.TXT"));
  EXPECT_EQ(open(dir.dos("LPT2"), kReadWrite).error, kFileNotFound) << "nothing mapped";
  set_printer_ports(nullptr);
  EXPECT_EQ(open("LPT1", kReadWrite).error, kFileNotFound);
}

}  // namespace
}  // namespace mrv::dosfs

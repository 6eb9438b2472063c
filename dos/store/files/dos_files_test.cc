/*
 * Drives the DOS client's file rules against a test installation: calls go through a DosFiles
 * bound to the session, failures are planted in dosfs with set_faults, and the result is read from
 * return values, thrown errors, the message events and the fields of DosFiles. The session, its
 * opener and DosFiles share state, so a fatal end can show a path when the opener still knows the
 * handle and a bare number when it does not. Faults have to be planted after the setup calls that
 * must not meet them.
 */
#include "dos/store/files/dos_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "tests/installation.h"

namespace mrv::dos {
namespace {

using mrv::testing::Installation;

// Declares the installation before DosFiles, because DosFiles is built on its session and must be
// destroyed first.
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user = inst.add("ANNA");
    inst.session.client.current_user = user;
  }
  // The planted faults live in dosfs and not in the fixture, so a fault left unspent would reach
  // the next test.
  void TearDown() override { dosfs::clear_faults(); }

  // The user's text heap opened through the opener, as the engine's routines open their files.
  SharedFile open_heap() { return OPEN_DATA_FILE(inst.session, kTextHeap, user, dosfs::kReadWrite | dosfs::kDenyNone); }
  std::string heap_path() { return inst.path(kTextHeap, user); }
  int messages() const { return inst.ui.count("message"); }

  Installation inst;
  DosFiles files{inst.session};
  int user = 0;
};

// Uses a second installation because the fixture's session already has its DosFiles. The inner
// block ends the context, so the last two checks see what its destructor put back.
TEST_F(DosFilesTest, TheContextMakesTheSessionADosClientsForItsLifetime) {
  Installation other;
  {
    DosFiles dos(other.session);
    EXPECT_EQ(other.session.flavour, ClientFlavour::kDos);
    EXPECT_EQ(other.session.file_layer.rules, &dos);
  }
  EXPECT_EQ(other.session.flavour, ClientFlavour::kWindows);
  EXPECT_EQ(other.session.file_layer.rules, nullptr);
}

// Failing attempts before a success or for good, with failures tolerated or not, for reads and seeks.
TEST_F(DosFilesTest, SeeksAndReadsAreTriedElevenTimes) {
  struct Case {
    bool read;
    int failures;
    bool tolerated;
    bool fatal;
  };
  // Ten failures leave the eleventh attempt to succeed; eleven use up all attempts. What follows
  // then depends on tolerance: a plain failure result when tolerated, the fatal path when not.
  const Case cases[] = {{true, 10, false, false}, {true, 11, true, false}, {true, 11, false, true},
                        {false, 10, false, false}, {false, 11, true, false}, {false, 11, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.read ? "read " : "seek ") + std::to_string(c.failures) +
                 (c.tolerated ? " tolerated" : ""));
    // Events pile up over the cases, so without this the counts of 2 and 0 below would include the
    // boxes of earlier cases.
    inst.ui.events.clear();
    SharedFile heap = open_heap();
    ASSERT_TRUE(heap);
    const dosfs::Handle h = heap.handle();
    std::uint8_t bytes[16] = {};
    dosfs::Faults faults;
    (c.read ? faults.failing_reads : faults.failing_seeks) = c.failures;
    // Planted after the open, so the failures are still there for the attempts under test.
    dosfs::set_faults(faults);
    auto attempt = [&]() -> bool {
      if (c.read) return READ_HANDLE(files, h, bytes).ok;
      return SEEK_HANDLE(files, h, nullptr, 4, dosfs::kFromStart) == 1;
    };
    if (c.fatal) {
      EXPECT_THROW(attempt(), DiskFatalError);
      // A disk failure shows two boxes, one with the path or handle and one with the error code.
      EXPECT_EQ(messages(), 2);
      EXPECT_EQ(files.error.ErrorHandle, h);
      // The heap came through the opener and is still open, so its handle can be turned into a
      // path.
      EXPECT_EQ(files.error.ErrorIsNamed, 1);
    } else {
      // Held in an optional so that one block serves both cases; it ends with this block, before
      // ToleratingFailures is checked below.
      std::optional<ToleratingScope> tolerating;
      if (c.tolerated) tolerating.emplace(files);
      // With 10 failures 10 < 11 holds and the call succeeds; with 11 it does not, and the
      // tolerated call returns its failure without a message.
      EXPECT_EQ(attempt(), c.failures < kSeekReadAttempts);
      EXPECT_EQ(messages(), 0);
      // This seek goes straight to dosfs without retries. In the case of 11 failing seeks it
      // succeeds because the eleven attempts spent them all; one attempt fewer would leave a
      // failure for it to meet.
      EXPECT_TRUE(dosfs::seek(h, 0, dosfs::kFromCurrent).ok()) << "the handle stays open";
    }
    EXPECT_EQ(files.last_attempts, kSeekReadAttempts);
    EXPECT_EQ(files.ToleratingFailures, 0) << "the scope put it back";
  }
}

TEST_F(DosFilesTest, AReadReturnsItsDataAfterTenFailures) {
  {
    // The block closes this handle, so the next open starts at position 0. Reading on through the
    // same handle would begin behind the eight bytes written.
    SharedFile heap = open_heap();
    ASSERT_EQ(WRITE_HANDLE(files, heap.handle(), std::span<const std::uint8_t>(
                                                     reinterpret_cast<const std::uint8_t*>("MAROVANE"), 8)),
              1);
  }
  SharedFile heap = open_heap();
  // The first read uses up all ten failures, so the read at the end of the file below runs without
  // any.
  dosfs::set_faults({.failing_reads = 10});
  // One byte more than is read, zeroed, so that the text has its terminator for the comparison.
  char got[9] = {};
  const FileCall r = READ_HANDLE(files, heap.handle(), std::span(reinterpret_cast<std::uint8_t*>(got), 8));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.count, 8u);
  EXPECT_STREQ(got, "MAROVANE");
  std::uint8_t more[4];
  const FileCall end = READ_HANDLE(files, heap.handle(), more);
  EXPECT_TRUE(end.ok) << "a read at the end is no failure";
  EXPECT_EQ(end.count, 0u);
}

TEST_F(DosFilesTest, AFatalEndShowsThePathAndTheErrorCode) {
  SharedFile heap = open_heap();
  // The first write from here on stores fewer than the ten bytes asked for. A short count ends
  // fatally just as a DOS error does.
  dosfs::set_faults({.short_write_at = 1});
  const std::uint8_t record[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_THROW(WRITE_HANDLE(files, heap.handle(), record), DiskFatalError);
  ASSERT_EQ(inst.ui.events.size(), 2u);
  EXPECT_EQ(inst.ui.events[0].text, " FATAL ERROR: Cannot write to disk ");
  // Both boxes carry their value on the second line: the path here, the code in the next one.
  EXPECT_EQ(inst.ui.events[0].second_line, heap_path());
  EXPECT_EQ(inst.ui.events[1].text, "ERROR CODE:");
  EXPECT_EQ(inst.ui.events[1].second_line, "29");
}

TEST_F(DosFilesTest, AWriteOfNothingEndsFatallyAndAWriteOfNoBytesSucceeds) {
  // Handles of ten and above, so the message shows the number in decimal.
  std::vector<HandleResult> others;
  // Keeping the results in the vector keeps the files open, so the numbers climb; a file closed at
  // once would give its number back and the loop would not end.
  while (others.empty() || others.back().file.handle() < 11) {
    others.push_back(OPEN_HANDLE(files, heap_path(), dosfs::kRead | dosfs::kDenyNone));
    ASSERT_TRUE(others.back().ok);
  }
  const std::uint8_t record[6] = {1, 2, 3, 4, 5, 6};
  // Opened with OPEN_HANDLE and not through the opener, so no path is known for it and the fatal
  // message falls back on the number.
  SharedFile own = std::move(OPEN_HANDLE(files, heap_path(), dosfs::kReadWrite | dosfs::kDenyNone).file);
  // Zero bytes written of zero asked is a full write. The same count of zero is a failure below,
  // where six bytes were asked for.
  EXPECT_EQ(WRITE_HANDLE(files, own.handle(), std::span(record).first(0)), 1);
  EXPECT_EQ(messages(), 0);
  dosfs::set_faults({.empty_write_at = 1});
  EXPECT_THROW(WRITE_HANDLE(files, own.handle(), record), DiskFatalError);
  EXPECT_EQ(files.error.ErrorIsNamed, 0);
  ASSERT_EQ(inst.ui.events.size(), 2u);
  EXPECT_EQ(inst.ui.events[0].second_line, std::to_string(own.handle()));
  EXPECT_GE(own.handle(), 10);
  EXPECT_EQ(inst.ui.events[1].second_line, "0") << "the count DOS wrote";
}

// A stale handle in the opener would make a later failure on a reused number show the wrong file's
// path. The heap is closed, its number is taken by another file opened outside the opener, and
// that file's failure must show the number.
TEST_F(DosFilesTest, TheOpenersHandleIsForgottenWhenItsFileCloses) {
  dosfs::Handle number;
  {
    SharedFile heap = open_heap();
    number = heap.handle();
  }
  EXPECT_EQ(*inst.session.opener.opened_last, 0);
  HandleResult other = OPEN_HANDLE(files, inst.path(kNameFile, 0), dosfs::kRead | dosfs::kDenyNone);
  // The checks below prove nothing unless the number really is reused, so the test stops here if
  // it is not.
  ASSERT_EQ(other.file.handle(), number) << "DOS gives the number again";
  // Eleven failures exhaust the attempts; ten would let the read succeed and nothing would be
  // thrown.
  dosfs::set_faults({.failing_reads = 11});
  std::uint8_t bytes[4];
  EXPECT_THROW(READ_HANDLE(files, other.file.handle(), bytes), DiskFatalError);
  EXPECT_EQ(files.error.ErrorIsNamed, 0);
  EXPECT_EQ(inst.ui.events[0].second_line, std::to_string(number)) << "not the heap's path";
}

TEST_F(DosFilesTest, AHalfAddedUserIsRemovedByTheFatalPath) {
  const int added = inst.add("HUGO");
  inst.session.client.user_being_created = added;
  // The failing file belongs to the current user and not to the added one, so the removal goes by
  // user_being_created and not by the file that failed.
  SharedFile heap = open_heap();
  dosfs::set_faults({.fail_write_at = 1});
  const std::uint8_t byte[1] = {7};
  EXPECT_THROW(WRITE_HANDLE(files, heap.handle(), byte), DiskFatalError);
  EXPECT_EQ(inst.session.client.user_being_created, 0);
  dosfs::clear_faults();
  EXPECT_FALSE(inst.session.directory.is_number_in_use(added));
}

// An empty file gives 0 and is not an error. Closing a real one gives 1, empties the caller's
// SharedFile and clears the opener's last handle.
TEST_F(DosFilesTest, CloseOfNoHandleGivesZero) {
  SharedFile none;
  EXPECT_EQ(CLOSE_HANDLE(files, none), 0);
  SharedFile heap = open_heap();
  EXPECT_EQ(CLOSE_HANDLE(files, heap), 1);
  EXPECT_FALSE(heap);
  EXPECT_EQ(*inst.session.opener.opened_last, 0);
}

// Where a seek lands, with the large-file check on or off: passes, ends with the box, or is refused (-1).
TEST_F(DosFilesTest, ThePositionChecks) {
  enum Outcome { kPasses, kFatal, kRefused };
  struct Case {
    bool within_file;
    std::uint32_t target;
    bool check;
    Outcome outcome;
  };
  // The two limits differ at the edge: a plain seek to exactly kSeekLimit is already fatal, while
  // a seek within the file to exactly kBeyondEndLimit still passes and is refused from one byte
  // further. With the check off the same targets pass.
  const Case cases[] = {
      {false, kSeekLimit - 1, true, kPasses},   {false, kSeekLimit, true, kFatal},
      {false, kSeekLimit, false, kPasses},      {false, kSeekLimit + 4096, false, kPasses},
      {true, kBeyondEndLimit + 1, true, kRefused}, {true, kBeyondEndLimit + 1, false, kPasses},
      {true, kBeyondEndLimit, true, kPasses},   {true, kBeyondEndLimit, false, kPasses},
  };
  SharedFile heap = open_heap();
  const dosfs::Handle h = heap.handle();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.target) + (c.within_file ? " within file" : "") + (c.check ? "" : " unchecked"));
    inst.ui.events.clear();
    // A known position away from 0, so that a refused seek can be shown to have left the handle
    // where it was.
    ASSERT_TRUE(dosfs::seek(h, 10, dosfs::kFromStart).ok());
    // Made anew in each pass and gone at its end, also after a throw, which is why the check after
    // the loop finds the setting back at 1.
    LargeFileCheckScope scope(files, c.check);
    std::uint32_t reached = 0;
    const auto seek = [&] {
      const auto offset = static_cast<std::int32_t>(c.target);
      return c.within_file ? SEEK_WITHIN_FILE(files, h, &reached, offset, dosfs::kFromStart)
                           : SEEK_HANDLE(files, h, &reached, offset, dosfs::kFromStart);
    };
    switch (c.outcome) {
      case kPasses:
        EXPECT_EQ(seek(), 1);
        EXPECT_EQ(reached, c.target);
        EXPECT_EQ(files.LastSeek.position, c.target);
        EXPECT_EQ(messages(), 0);
        break;
      case kFatal:
        EXPECT_THROW(seek(), FatalStoreError);
        // The position check shows a single box, unlike a disk failure with its two.
        ASSERT_EQ(messages(), 1);
        EXPECT_EQ(inst.ui.events[0].text, "128 Meg Seek Check");
        EXPECT_EQ(inst.ui.events[0].second_line, " !!");
        break;
      case kRefused:
        // A refusal is a return value: no exception and no box, so the caller has to look at the
        // result.
        EXPECT_EQ(seek(), -1);
        EXPECT_EQ(dosfs::seek(h, 0, dosfs::kFromCurrent).value, 10u) << "not moved";
        EXPECT_EQ(messages(), 0);
        break;
    }
    if (c.outcome != kRefused) {
      EXPECT_EQ(files.LastSeek.handle, h);
    }
  }
  EXPECT_EQ(files.LargeFileCheck, 1) << "the scopes put it back";
}

// The engine's routines that a DOS client runs follow its rules: retries, the fatal path, the checks.
TEST_F(DosFilesTest, TheEnginesRoutinesFollowTheDosRules) {
  SharedFile heap = open_heap();
  const std::uint8_t record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(write_at(inst.session, heap.handle(), 0, record));
  std::uint8_t back[8] = {};
  // Ten failures of both kinds, as many as eleven attempts can absorb, so the data must come back
  // without a message.
  dosfs::set_faults({.failing_reads = 10, .failing_seeks = 10});
  EXPECT_TRUE(read_at(inst.session, heap.handle(), 0, back));
  EXPECT_EQ(std::memcmp(back, record, 8), 0);
  EXPECT_EQ(messages(), 0);
  dosfs::set_faults({.failing_reads = 11});
  EXPECT_THROW(read_at(inst.session, heap.handle(), 0, back), DiskFatalError);
  EXPECT_EQ(inst.ui.events[0].second_line, heap_path());
  // Drops the boxes of the failed read, so that event 0 below is the one from the seek check.
  inst.ui.events.clear();
  dosfs::clear_faults();
  EXPECT_THROW(SEEK_FILE(inst.session, heap.handle(), nullptr, static_cast<std::int32_t>(kSeekLimit), 0),
               FatalStoreError);
  EXPECT_EQ(inst.ui.events[0].text, "128 Meg Seek Check");
  EXPECT_EQ(SEEK_TEXT_POSITION(inst.session, heap.handle(), nullptr, kBeyondEndLimit + 1, 0), -1);
}

// The directory must still hold the user after the load, which shows that the retried reads
// brought real data and not just silence.
TEST_F(DosFilesTest, TheHeaderLoadRidesOverFailingReads) {
  dosfs::set_faults({.failing_reads = 10});
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_EQ(messages(), 0);
  EXPECT_TRUE(inst.session.directory.is_number_in_use(user));
}

}  // namespace
}  // namespace mrv::dos

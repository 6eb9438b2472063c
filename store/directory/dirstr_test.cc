/*
 * Checks the entry routines both by what they return and by the bytes they leave on disk. The
 * fixed numbers follow from the layout: the first entry starts at 11264 and each one takes 1536
 * bytes. Buffers are often filled with other values beforehand, so that zeros or kept fields can
 * only come from the routine under test.
 */
#include "store/directory/dirstr.h"

#include <gtest/gtest.h>

#include "store/dates/dos_clock.h"
#include "tests/directory_support.h"

namespace mrv {
namespace {

using testing::DirectoryTest;
using testing::file_bytes;
using testing::named_entry;

using DirstrFile = DirectoryTest;

TEST_F(DirstrFile, ANewFileIsAHeaderAndZeroBlocksWithTheLevelCode) {
  const auto bytes = file_bytes(dirstr_path());
  ASSERT_EQ(bytes.size(), kFirstDirEntryOffset);
  const std::uint16_t level = session.directory.header.level_code;
  // The level code is the first word, low byte first; a level of 0 is stored as kNoLevelCode. The
  // loop below therefore starts at byte 2.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, level ? level : kNoLevelCode);
  for (std::size_t i = 2; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(DirstrFile, TheFirstEntriesGetIdsOneAndTwoAtTheirOffsets) {
  EXPECT_EQ(add("ANNA"), 1u);
  EXPECT_EQ(header().last_appended, 11264u);
  EXPECT_EQ(add("BERT"), 2u);
  // Entry 2 lies at 11264 + 1536 = 12800, and the file then ends at 14336.
  EXPECT_EQ(header().last_appended, 12800u);
  EXPECT_EQ(file_bytes(dirstr_path()).size(), 12800u + kDirEntrySize);
  EXPECT_EQ(field_text(read(2).name), "BERT");
  expect_sound();
}

TEST_F(DirstrFile, AReadOfIdZeroYieldsZerosAndNoFlags) {
  add("ANNA", kDirPeerUser);
  // The name and flags are filled in first, so the zeros expected below must have been put there
  // by the read.
  DirEntry e = named_entry("GARBAGE", 0xFFFF);
  READ_DIR_ENTRY(session, 0, 0, e);
  EXPECT_EQ(field_text(e.name), "");
  EXPECT_EQ(e.flags, 0);
  EXPECT_EQ(GET_DIR_FLAGS(session, 0, 0), 0);
  // The add was given only kDirPeerUser; the chain flag came from joining the chain.
  EXPECT_EQ(GET_DIR_FLAGS(session, 0, 1), kDirPeerUser | kDirChained);
}

TEST_F(DirstrFile, AReadBeyondTheFileIsShortAndZero) {
  add("ANNA");
  DirEntry e = named_entry("GARBAGE");
  // Entry 2 would start at 12800, exactly where the file ends, so no byte is read and the whole
  // entry is zeroed.
  EXPECT_EQ(READ_DIR_ENTRY(session, 0, 2, e), 0u);
  EXPECT_EQ(field_text(e.name), "");
}

TEST_F(DirstrFile, TheCardKindLetterIsReadInUpperCase) {
  const std::uint32_t id = add("CARD", 0, {}, 'p');
  // The file keeps the small letter; only the copy handed to the reader is changed.
  EXPECT_EQ(testing::record_at<DirEntry>(dirstr_path(), GET_DIR_ENTRY_OFFSET(id)).kind, 'p');
  EXPECT_EQ(read(id).kind, 'P');
}

TEST_F(DirstrFile, ValidNamesStartAndContinueWithPrintableBytes) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    bool valid;
  };
  const Case cases[] = {
      {{'A', 'N', 'N', 'A'}, true},
      {{' ', 'X'}, true},
      {{}, false},                                 // empty
      {{'A', 0x1F, 'B'}, false},                   // a control byte before the end
      {{'A', 0, 0x01}, true},                      // what follows the zero does not count
      {std::vector<std::uint8_t>(18, 'Z'), true},  // a full field without a zero
      {{0x8E, 'R', 'N', 'E'}, true},               // code page 437 letters are above 32
  };
  for (const Case& c : cases) {
    // The zeros end the shorter names; the case of 18 bytes overwrites them all and leaves no
    // terminator.
    std::uint8_t name[18] = {};
    std::copy(c.bytes.begin(), c.bytes.end(), name);
    EXPECT_EQ(VALID_DIR_NAME(name), c.valid) << std::string(c.bytes.begin(), c.bytes.end());
  }
}

TEST_F(DirstrFile, AnUpdateKeepsTheCreationAndInstallationAndStampsTheChange) {
  const std::uint32_t id = add("ANNA");
  const DirEntry added = read(id);
  DirEntry changed = added;
  put_field_text(changed.in_out, "OUT TO LUNCH");
  // Both protected fields are spoiled on purpose; the stored values must win over the caller's.
  std::memset(changed.installation, 'X', sizeof changed.installation);
  changed.created = {};
  // The time runs from the smallest unit up, so this is 11:30, and minute 30 below proves the new
  // stamp.
  inst.main.clock.set({{0, 0, 30, 11}, {10, 3, 2025}});
  ASSERT_TRUE(UPDATE_DIR_ENTRY(session, 0, id, changed));
  const DirEntry stored = read(id);
  EXPECT_EQ(field_text(stored.in_out), "OUT TO LUNCH");
  EXPECT_EQ(COMPARE_DOS_STAMPS(stored.created, added.created), 0);
  EXPECT_EQ(std::memcmp(stored.installation, added.installation, sizeof stored.installation), 0);
  EXPECT_EQ(stored.changed.time.minute, 30);
  // The lock taken for the rewrite has been given back by the time the call returns.
  EXPECT_EQ(session.dirstore.lock_count, 0);
}

TEST_F(DirstrFile, AnUpdateOfIdZeroWritesNothingAndSaysSo) {
  add("ANNA");
  const auto before = file_bytes(dirstr_path());
  DirEntry e = named_entry("BERT");
  EXPECT_FALSE(UPDATE_DIR_ENTRY(session, 0, 0, e));
  EXPECT_EQ(ui.last("message")->text, "ERROR: NO DIR_ID IN UPDATE_DIR_ENTRY");
  // The refusal comes before the file is touched, so not even a change stamp differs.
  EXPECT_EQ(file_bytes(dirstr_path()), before);
}

TEST_F(DirstrFile, ALocalUsersUpdateWithoutNumberKeepsTheStoredOne) {
  DirEntry e = named_entry("ANNA", kDirLocalUser | kDirPeerUser);
  e.user = 7;
  DirHeader h{};
  const std::uint32_t id = ADD_DIR_ENTRY(session, 0, e, h);
  // This second copy carries the local user flag but no number, which makes the update fetch the
  // stored 7.
  DirEntry again = named_entry("ANNA", kDirLocalUser | kDirPeerUser);
  UPDATE_DIR_ENTRY(session, 0, id, again);
  EXPECT_EQ(read(id).user, 7);
}

TEST_F(DirstrFile, FieldsAreReadAndWrittenInPlace) {
  DirEntry e = named_entry("ANNA", 0, "ANNA+PARIS");
  e.user = 3;
  DirHeader h{};
  const std::uint32_t id = ADD_DIR_ENTRY(session, 0, e, h);
  // The closing zero is part of what is written, so the four bytes read back form a complete
  // string.
  const std::uint8_t phone[] = {'5', '5', '5', 0};
  EXPECT_TRUE(WRITE_DIR_FIELD(session, 0, id, offsetof(DirEntry, telephone), phone));
  std::uint8_t out[4] = {};
  EXPECT_EQ(READ_DIR_FIELD(session, 0, id, offsetof(DirEntry, telephone), out), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), "555");
  // 1534 + 4 = 1538 is more than the 1536 bytes of an entry.
  EXPECT_FALSE(WRITE_DIR_FIELD(session, 0, id, kDirEntrySize - 2, phone));  // would run into the next entry
}

TEST_F(DirstrFile, TheRemoteGuestTestIsALocalUserOrAnEntryWithAnAddress) {
  DirEntry local = named_entry("ANNA");
  local.user = 3;
  DirHeader h{};
  const std::uint32_t with_user = ADD_DIR_ENTRY(session, 0, local, h);
  const std::uint32_t with_address = add("BERT", 0, "BERT+ROME");
  const std::uint32_t bare = add("CARL");
  EXPECT_TRUE(TEST_DIR_ENTRY_FLAG(session, with_user, 1, offsetof(DirEntry, address)));
  // The same entry fails without mode bit 1: it has a user but no address, and then only the byte
  // at the offset counts.
  EXPECT_FALSE(TEST_DIR_ENTRY_FLAG(session, with_user, 0, offsetof(DirEntry, address)));
  EXPECT_TRUE(TEST_DIR_ENTRY_FLAG(session, with_address, 1, offsetof(DirEntry, address)));
  EXPECT_FALSE(TEST_DIR_ENTRY_FLAG(session, bare, 1, offsetof(DirEntry, address)));
  EXPECT_FALSE(TEST_DIR_ENTRY_FLAG(session, 0, 1, offsetof(DirEntry, address)));
}

TEST_F(DirstrFile, AnAppendCutShortIsOverwrittenByTheNextOne) {
  add("ANNA");
  const std::vector<std::uint8_t> half(700, 0x55);
  // The file now ends at 12800 + 700 = 13500 and still holds one whole entry, so the next add
  // takes id 2 and the same place.
  testing::patch_file(dirstr_path(), 12800, half);  // a crash in the middle of the second entry
  EXPECT_EQ(add("BERT"), 2u);
  EXPECT_EQ(file_bytes(dirstr_path()).size(), 12800u + kDirEntrySize);
  expect_sound();
}

}  // namespace
}  // namespace mrv

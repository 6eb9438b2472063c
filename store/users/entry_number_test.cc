/*
 * Checks both ends of the number ranges, a reference to a field inside an entry, and the
 * references that must give 0.
 */
#include "store/users/entry_number.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "tests/installation.h"

namespace mrv {
namespace {

TEST(EntryNumber, AReferenceIntoEitherTableGivesItsNumberAndField) {
  testing::Installation inst;
  const Session& s = inst.session;
  const auto& names = s.directory.names.entries;
  const auto& groups = s.directory.groups.entries;
  EXPECT_EQ(GET_ENTRY_NUMBER(s, &names[7]).number, 7);
  // A reference to a field must give the entry's number as well as the offset inside it.
  const EntryNumber second = GET_ENTRY_NUMBER(s, &names[1200].second);
  EXPECT_EQ(second.number, 1200);
  EXPECT_EQ(second.field_offset, offsetof(NameTableEntry, second));
  EXPECT_EQ(GET_ENTRY_NUMBER(s, &groups[0]).number, 1201);
  // Group numbers follow on from 1200, so the last of 160 entries is 1360.
  EXPECT_EQ(GET_ENTRY_NUMBER(s, &groups[groups.size() - 1]).number, 1200 + static_cast<int>(groups.size()));
}

TEST(EntryNumber, NoReferenceOrOneOutsideTheTablesGivesNone) {
  testing::Installation inst;
  const Session& s = inst.session;
  int elsewhere = 0;
  EXPECT_EQ(GET_ENTRY_NUMBER(s, nullptr).number, 0);
  EXPECT_EQ(GET_ENTRY_NUMBER(s, &elsewhere).number, 0);
  EXPECT_EQ(GET_ENTRY_NUMBER(s, &s.directory.names.entries[0]).number, 0);  // entry 0 stands for no user
}

}  // namespace
}  // namespace mrv

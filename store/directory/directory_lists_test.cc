/*
 * Runs a table of names and flag words through IS_DIRECTORY_LIST by way of one group slot, after
 * two server names have been added.
 */
#include "store/directory/directory_lists.h"

#include <gtest/gtest.h>

#include "store/users/group_file.h"
#include "tests/directory_support.h"

namespace mrv {
namespace {

using testing::DirectoryTest;

TEST_F(DirectoryTest, DirectoryListsByNameOrAsPublishedServerNames) {
  // The switch is on only for the two adds, so the calls below start with it off and must reach
  // the server names by themselves.
  session.opener.use_sname_index = true;
  add("FARSRV", kDirMailAddress);
  add("DIRECTORYX", kDirMailAddress);
  session.opener.use_sname_index = false;
  const struct {
    const char* name;
    std::uint16_t flags;
    bool whole_directory;
  } cases[] = {
      {"$[DIRECTORY]", 0x8028, true},  {"$[RESOURCE]", 0x8008, true},
      {"$[FARSRV]", 0x8008, true},     {"$[DIRECTORYS]", 0x8008, false},  // begins with DIRECTORY but is no server name
      {"$[DIRECTORYX]", 0x8008, true},                                    // ... unless the whole name is one
      {"$[DIRECTORY]", 0x0008, false},                                    // a group, not a list
      {"$[DIRECTORY]", 0x8000, false},                                    // not defined
      {"$[]", 0x8008, false},          {"$[HR]", 0x8008, false},
  };
  GroupEntry& entry = session.directory.groups.entries[1270 - kFirstGroupNumber];
  for (const auto& c : cases) {
    // Each case starts from an empty entry, so nothing of the one before carries over.
    entry = GroupEntry{};
    put_field_text(entry.name, c.name);
    entry.flags = c.flags;
    EXPECT_EQ(IS_DIRECTORY_LIST(session, 1270), c.whole_directory) << c.name << ' ' << c.flags;
  }
  // The search of the server names must leave the switch as it was.
  EXPECT_FALSE(session.opener.use_sname_index);
  EXPECT_FALSE(IS_DIRECTORY_LIST(session, 12));
}

}  // namespace
}  // namespace mrv

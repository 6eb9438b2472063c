/*
 * Checks path resolution, the way back from host paths to DOS paths, and the rules for mapping a
 * drive. Each test sets up its own private machine, so drives mapped in one do not reach another.
 */
#include "platform/dos/vpc/dos_paths.h"

#include <gtest/gtest.h>

#include <utility>

namespace mrv::vpc {
namespace {

TEST(DosPathsTest, PathsResolveThroughDriveAndCurrentDirectory) {
  Machine m = Machine::create_private();
  power_on(m, 0, 0);
  ASSERT_TRUE(map_drive(m, 'C', "/srv/mrv"));
  // The lower-case letter and the trailing slash are deliberate: the cases below expect drive D
  // and "/srv/tree2" without the slash.
  ASSERT_TRUE(map_drive(m, 'd', "/srv/tree2/"));
  // Index 2 is drive C. With this directory "C:..\T\x" starts from F001, drops it and ends at
  // \T\X, while "\..\etc" starts at the root and fails.
  put_field_text(m.dos().current_directory[2], "\\F001");
  struct Case {
    const char* path;
    const char* dos;
    const char* dosfs;
    std::uint16_t error;
  };
  const Case cases[] = {
      {"a.001", "C:\\F001\\A.001", "/srv/mrv\\F001\\A.001", 0},
      {"\\namestr.dat", "C:\\NAMESTR.DAT", "/srv/mrv\\NAMESTR.DAT", 0},
      {"C:..\\T\\x", "C:\\T\\X", "/srv/mrv\\T\\X", 0},
      {"c:/groups/./g.idx", "C:\\GROUPS\\G.IDX", "/srv/mrv\\GROUPS\\G.IDX", 0},
      {"D:\\F505\\*.*", "D:\\F505\\*.*", "/srv/tree2\\F505\\*.*", 0},
      {"D:", "D:\\", "/srv/tree2", 0},
      {"C:\\", "C:\\", "/srv/mrv", 0},
      {"\\..\\etc", "", "", 3},
      {"Q:\\X", "", "", 3},
  };
  for (const Case& c : cases) {
    ResolvedPath r = resolve_dos_path(m, c.path);
    EXPECT_EQ(r.error, c.error) << c.path;
    // A failed resolution is checked by its error code alone.
    if (c.error) continue;
    EXPECT_EQ(r.dos, c.dos) << c.path;
    EXPECT_EQ(r.dosfs, c.dosfs) << c.path;
  }
}

TEST(DosPathsTest, HostPathsInATextAreWrittenAsTheUserKnowsThem) {
  Machine m = Machine::create_private();
  power_on(m, 0, 0);
  ASSERT_TRUE(map_drive(m, 'C', "/srv/mrv"));
  // T lies inside C's tree, so a path below it matches both drives and has to come out under T.
  ASSERT_TRUE(map_drive(m, 'T', "/srv/mrv/programs"));
  const std::pair<const char*, const char*> cases[] = {
      {"/srv/mrv\\DEMO\\F001\\a.001", "C:\\DEMO\\F001\\A.001"},
      {"/srv/mrv/programs\\mrv.hlp", "T:\\MRV.HLP"},  // the drive mapped deeper names it
      {"/srv/mrv", "C:\\"},
      {"file /srv/mrv/demo/x.dat is busy", "file C:\\DEMO\\X.DAT is busy"},
      {"/srv/mrv2\\A.001", "/srv/mrv2\\A.001"},  // another directory whose name begins the same
      {"/elsewhere\\A.001", "/elsewhere\\A.001"},
      {" ERROR: Cannot access file ", " ERROR: Cannot access file "},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(with_dos_paths(m, text), shown) << text;
}

TEST(DosPathsTest, DriveMustBeAnAbsoluteHostDirectoryWithoutBackslashes) {
  Machine m = Machine::create_private();
  EXPECT_FALSE(map_drive(m, 'C', "relative/dir"));
  EXPECT_FALSE(map_drive(m, 'C', "/with\\backslash"));
  // '1' is 16 places before 'A', so it is not a drive.
  EXPECT_FALSE(map_drive(m, '1', "/tmp"));
  EXPECT_FALSE(map_drive(m, 'C', ""));
  // After the refused calls drive C, index 2, is still unmapped.
  EXPECT_EQ(drive_directory(m, 2), "");
}

}  // namespace
}  // namespace mrv::vpc

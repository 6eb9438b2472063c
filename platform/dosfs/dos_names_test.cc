// The name rules on their own: the 8.3 form of a component and the DOS names of host entries.
#include "platform/dosfs/dos_names.h"

#include <gtest/gtest.h>

namespace mrv::dosfs {
namespace {

// Runs each row through dos_name: the base is cut to eight characters and the extension to three,
// so "LONGFILENAME.TEXT" must give "LONGFILE.TEX".
TEST(DosName, ComponentsAreUpperCasedAndCutTo8Dot3) {
  struct Case {
    const char* given;
    const char* name;  // nullptr: refused
  } cases[] = {
      {"a.dat", "A.DAT"},
      {"namestr.dat", "NAMESTR.DAT"},
      {"LONGFILENAME.TEXT", "LONGFILE.TEX"},
      {"a.b.c", "A.B"},
      {"name.", "NAME"},
      {"x", "X"},
      {"\x82t\xe9.dat", "\x82T\xe9.DAT"},  // bytes beyond ASCII stay as they are
      {"", nullptr},
      {".", nullptr},
      {"..", nullptr},
      {"...", nullptr},
      {".profile", nullptr},
      {"a*", nullptr},
      {"a?.dat", nullptr},
      {"a/b", nullptr},
      {"a\\b", nullptr},
  };
  for (const Case& c : cases) {
    auto name = dos_name(c.given);
    if (c.name) {
      // Comparing whole optionals makes an unexpected refusal a plain mismatch, with no empty
      // optional dereferenced.
      EXPECT_EQ(name, std::optional<std::string>(c.name)) << c.given;
    } else {
      EXPECT_EQ(name, std::nullopt) << c.given;
    }
  }
  // The explicit length keeps the zero byte in the view; from the bare literal it would be just
  // "a", which is accepted.
  EXPECT_EQ(dos_name(std::string_view("a\0b", 3)), std::nullopt);
}

// Host names are never cut to fit: "A.DATA" gives nothing here, though dos_name would shorten it.
// The ".mrvTEMP" row keeps dosfs's temporary files invisible to DOS.
TEST(DosName, OnlyHostNamesThatAreAlready8Dot3HaveADosName) {
  struct Case {
    const char* host;
    const char* name;
  } cases[] = {
      {"A.DAT", "A.DAT"},         {"lower.dat", "LOWER.DAT"}, {"NOEXT", "NOEXT"}, {"a b.c", "A B.C"},
      {"longfilename.txt", nullptr}, {"A.DATA", nullptr},     {"A.B.C", nullptr}, {"NAME.", nullptr},
      {".mrvTEMP", nullptr},      {".", nullptr},             {"..", nullptr},
  };
  for (const Case& c : cases) {
    auto name = stored_dos_name(c.host);
    if (c.name) {
      EXPECT_EQ(name, std::optional<std::string>(c.name)) << c.host;
    } else {
      EXPECT_EQ(name, std::nullopt) << c.host;
    }
  }
}

}  // namespace
}  // namespace mrv::dosfs

// Mail paths and the names that may become outboxes.
#include "store/mail/mail_paths.h"

#include <gtest/gtest.h>

#include "store/base/errors.h"
#include "tests/installation.h"

namespace mrv {
namespace {

TEST(MailPaths, EachKindNamesItsDirectory) {
  testing::Installation inst;
  Session& s = inst.session;
  const std::string d = inst.data;
  struct Case {
    int kind;
    bool sub;
    std::string name;
    std::string path;
  } cases[] = {
      {kMailGatewayDrive, false, "", d + "\\"},
      {kMailIn, false, "", d + "\\in"},
      {128 | kMailPathEndSlash, false, "", d + "\\in\\"},
      {kMailCourier, false, "", d + "\\in\\courin.dat"},
      {kMailOut, false, "", d + "\\out"},
      {kMailOutItems, true, "", d + "\\out\\EMAIL"},
      {kMailOutbox, true, "SERVERB", d + "\\out\\SERVERB"},
      {kMailOutbox | kMailPathEndCr, true, "SERVERB", d + "\\out\\SERVERB\r"},
  };
  // A refused path is nullopt and compares unequal to the expected string, so it fails here too;
  // the kind in the output tells which row it was.
  for (const Case& c : cases) EXPECT_EQ(BUILD_MAIL_PATH(s, c.kind, c.sub, c.name), c.path) << c.kind;
}

TEST(MailPaths, ANameThatCouldLeaveTheOutboxIsNoOutbox) {
  testing::Installation inst;
  // Most of these fail on a character outside the form; "NINECHARS" fails on length alone, nine
  // against the limit of eight.
  for (const char* name : {"..", "..\\T", "A/B", "A.B", "NINECHARS", "A B", "*", "C:"}) {
    EXPECT_FALSE(is_gateway_name(name)) << name;
    EXPECT_EQ(BUILD_MAIL_PATH(inst.session, kMailOutbox, true, name), std::nullopt) << name;
    EXPECT_EQ(MAKE_OUTBOX_DIR(inst.session, name), std::nullopt) << name;
  }
  // "a_$-9" uses the three permitted punctuation characters in one name.
  for (const char* name : {"SERVERB", "a_$-9", "EMAIL"}) EXPECT_TRUE(is_gateway_name(name)) << name;
}

TEST(MailPaths, AnUnknownKindIsFatal) {
  testing::Installation inst;
  // 16 matches no case of the switch, so the default branch shows its message and leaves by
  // exception before any path is returned.
  EXPECT_THROW(BUILD_MAIL_PATH(inst.session, 16), AbandonOperation);
  ASSERT_NE(inst.ui.last("message"), nullptr);
  EXPECT_EQ(inst.ui.last("message")->text, " ERROR: Cannot access file ");
}

}  // namespace
}  // namespace mrv

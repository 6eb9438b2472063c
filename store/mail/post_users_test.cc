// postuser.dat's records: each key within its own record, the next record after the comment's value, and the
// ends a reader must tell apart (nothing more, a damaged record, no file).
#include "store/mail/post_users.h"

#include <gtest/gtest.h>

#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "tests/installation.h"

namespace mrv {
namespace {

struct Case {
  const char* text;
  PostUserStatus status;
  const char* name;
  const char* address;
  const char* server;
};

TEST(PostUsersTest, ARecordsKeysAreTakenWithinItsOwnRecord) {
  const Case cases[] = {
      {"NAME: Jan Holm\r\nADDR: jan@south.example\r\nCMTS: MRV: south\r\n", PostUserStatus::kRecord, "JAN HOLM",
       "JAN@SOUTH.EXAMPLE", "SOUTH"},
      {"name:    jan holm\nADDR:jan\ncmts:\n", PostUserStatus::kRecord, "JAN HOLM", "JAN", ""},
      {"NAME: A\r\nADDR: a\r\nCMTS: desk 4 MRV: GATEWAYLONG room\r\n", PostUserStatus::kRecord, "A", "A",
       "GATEWAYL"},
      // Without its own comment the record is damaged: it never takes the next record's MRV:.
      {"NAME: A\r\nADDR: a\r\nNAME: B\r\nADDR: b\r\nCMTS: MRV: FAR\r\n", PostUserStatus::kDamaged, "", "", ""},
      {"NAME: A\r\nCMTS: x\r\nNAME: B\r\nADDR: b\r\nCMTS: x\r\n", PostUserStatus::kDamaged, "", "", ""},
      {"NAME: A\r\nADDR: a\r\n", PostUserStatus::kDamaged, "", "", ""},
      {"\r\n\r\n  \x1a", PostUserStatus::kEnd, "", "", ""},
      {"", PostUserStatus::kEnd, "", "", ""},
  };
  for (const Case& c : cases) {
    const PostUserRead r = parse_post_user(c.text);
    EXPECT_EQ(r.status, c.status) << c.text;
    if (c.status != PostUserStatus::kRecord) continue;
    EXPECT_EQ(r.user.name, c.name) << c.text;
    EXPECT_EQ(r.user.address, c.address) << c.text;
    EXPECT_EQ(r.user.server, c.server) << c.text;
  }
}

TEST(PostUsersTest, LongValuesAreCutToTheirFields) {
  const std::string name(50, 'N'), address(70, 'a');
  const PostUserRead r = parse_post_user("NAME: " + name + "\nADDR: " + address + "\nCMTS: MRV: X\n");
  ASSERT_EQ(r.status, PostUserStatus::kRecord);
  EXPECT_EQ(r.user.name, std::string(40, 'N'));
  EXPECT_EQ(r.user.address, std::string(64, 'A'));
}

TEST(PostUsersTest, TheFileIsReadRecordByRecordFromWhereTheCommentEnded) {
  testing::Installation inst;
  const std::string path = BUILD_DATA_PATH(inst.session, kPostUsers, 0);
  EXPECT_EQ(READ_POST_USER(inst.session, 0).status, PostUserStatus::kMissing);
  std::string text = "NAME: A\r\nADDR: a\r\nCMTS: MRV: ONE\r\n";
  // A second record that begins more than a window after the file's start.
  text += std::string(1000, ' ') + "NAME: B\r\nADDR: b\r\nCMTS: none\r\n";
  ASSERT_TRUE(dosfs::create_whole(path, std::vector<std::uint8_t>(text.begin(), text.end())).ok());
  PostUserRead r = READ_POST_USER(inst.session, 0);
  ASSERT_EQ(r.status, PostUserStatus::kRecord);
  EXPECT_EQ(r.user.server, "ONE");
  EXPECT_EQ(r.next, text.find("\r\n", text.find("CMTS:")));
  r = READ_POST_USER(inst.session, r.next);
  ASSERT_EQ(r.status, PostUserStatus::kRecord);
  EXPECT_EQ(r.user.name, "B");
  EXPECT_EQ(r.user.server, "");
  EXPECT_EQ(READ_POST_USER(inst.session, r.next).status, PostUserStatus::kEnd);
}

}  // namespace
}  // namespace mrv

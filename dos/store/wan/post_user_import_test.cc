// The import of postuser.dat: what each kind of record becomes, a second import finding the same entries, the
// modes that only add or only remove, and the files that must prune nothing (missing, damaged, cut).
#include "dos/store/wan/post_user_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/directory/dir_check.h"
#include "store/directory/dir_format.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/mail/wan_config.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/namestr_check.h"
#include "tests/installation.h"

namespace mrv::dos {
namespace {

// The post office has one user, Anna Berg, and NORTH as both server and gateway name, so a record
// marked NORTH is local and one marked SOUTH is a peer's.
class PostUserImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    anna = inst.add("ANNA BERG");
    WanConfig c;
    c.server = "NORTH";
    c.gateway = "NORTH";
    STORE_WAN_CONFIG(inst.session, c);
    // The import is called without the session start that would set this flag, so the fixture sets
    // it.
    inst.session.directory.settings.wan_exchange = true;
  }
  void write_users(const std::string& text) {
    const std::string path = inst.path(kPostUsers, 0);
    // The old file goes first because a test may write several files in turn.
    dosfs::remove(path);
    ASSERT_TRUE(dosfs::create_whole(path, std::vector<std::uint8_t>(text.begin(), text.end())).ok());
  }
  // Both structure checks follow the import here, so a test that goes through this helper also
  // proves that the directory and name files are still sound.
  PostUserCounts run(int mode = kImportPostUsers, bool prune_yes = true) {
    PostUserImport options;
    options.batch_mode = mode;
    options.prune_yes = prune_yes;
    PostUserCounts counts;
    EXPECT_EQ(IMPORT_POST_USERS(files, options, &counts), 1);
    EXPECT_EQ(check_directory_file(inst.data), Faults{});
    EXPECT_EQ(check_namestr_file(inst.data), Faults{});
    return counts;
  }
  // The entry in use of that name, with no id when there is none.
  std::optional<DirEntry> entry(const std::string& name) {
    // Ids start at 1. The scan stops at a short read or at a blank entry with no name and no
    // flags; free entries are passed over, so a deleted name is not found.
    for (std::uint32_t id = 1;; ++id) {
      DirEntry e{};
      if (READ_DIR_ENTRY(inst.session, 0, id, e) < kDirEntrySize || (e.name[0] == 0 && e.flags == 0)) return {};
      if (!(e.flags & kDirFree) && field_text(e.name) == name) return e;
    }
  }

  // The installation stands before the files object, which is built from its session and must not
  // outlive it.
  mrv::testing::Installation inst;
  DosFiles files{inst.session};
  int anna = 0;
};

// Four records: a user who exists, with the server in small letters; a new local user, with a word
// before the MRV: mark; a peer's user; and an e-mail user without the mark.
constexpr const char* kThree =
    "NAME: Anna Berg\r\nADDR: anna\r\nCMTS: MRV: north\r\n"
    "NAME: Ines Moor\r\nADDR: ines\r\nCMTS: desk MRV: NORTH\r\n"
    "NAME: Jan Holm\r\nADDR: jan\r\nCMTS: MRV: SOUTH\r\n"
    "NAME: Pat Post\r\nADDR: pat@example.org\r\nCMTS: contractor\r\n";

TEST_F(PostUserImportTest, EachKindOfRecordBecomesItsEntry) {
  write_users(kThree);
  const PostUserCounts counts = run();
  EXPECT_EQ(counts.records, 4);
  // Two records are local, but Anna is there already, so only Ines is made.
  EXPECT_EQ(counts.users_made, 1);
  EXPECT_TRUE(counts.pruned);
  const int ines = FIND_USER_BY_NAME(inst.session, "INES MOOR");
  ASSERT_GT(ines, 0);
  EXPECT_TRUE(FILE_EXISTS(inst.path(kAppointmentBook, ines)));
  const auto local = entry("INES MOOR");
  ASSERT_TRUE(local);
  EXPECT_EQ(local->user, ines);
  // The mask drops the top four bits, the WAN mark and the chain bit, so the remaining flags must
  // match exactly, with no post-user bit among them.
  EXPECT_EQ(local->flags & 0x0FFF & ~kDirWanMark & ~kDirChained, kDirLocalUser | kDirPeerUser);
  EXPECT_EQ(field_text(local->address), "INES");
  const auto peer = entry("JAN HOLM");
  ASSERT_TRUE(peer);
  // User number 0 shows that a peer's person got an entry but no user.
  EXPECT_EQ(peer->user, 0);
  EXPECT_EQ(peer->flags & (kDirPostUser | kDirPeerUser | kDirLocalUser), kDirPostUser | kDirPeerUser);
  EXPECT_EQ(field_text(peer->gateway), "SOUTH");
  // Only the peer's address carries the server, joined with a plus sign; the local one above is
  // the bare name. Small letters in the file come out as capitals.
  EXPECT_EQ(field_text(peer->address), "JAN+SOUTH");
  const auto mail = entry("PAT POST");
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->flags & (kDirPostUser | kDirPeerUser), kDirPostUser);
  EXPECT_EQ(field_text(mail->address), "PAT@EXAMPLE.ORG");
  EXPECT_EQ(field_text(mail->gateway), "");
  // Anna is listed, so the prune must leave her active.
  EXPECT_FALSE(IS_INACTIVE_USER(inst.session, anna));

  // Imported again, every record finds its entry and nothing is added.
  const PostUserCounts again = run();
  EXPECT_EQ(again.users_made + again.entries_made, 0);
  // Two of the four are found through their users, the other two through the directory lookup.
  EXPECT_EQ(again.updated, 4);
}

TEST_F(PostUserImportTest, ALocalUserNamedInAnotherCaseIsTheSameUser) {
  // The name is stored in mixed case while the record has capitals. A comparison that minded case
  // would make a second user and let the prune take the first for unlisted.
  const int carl = inst.add("Carl Dahl");
  write_users("NAME: CARL DAHL\r\nADDR: carl\r\nCMTS: MRV: NORTH\r\n"
              "NAME: Anna Berg\r\nADDR: a\r\nCMTS: MRV: NORTH\r\n");
  const PostUserCounts counts = run();
  EXPECT_EQ(counts.users_made + counts.entries_made, 0);
  EXPECT_FALSE(IS_INACTIVE_USER(inst.session, carl));
  EXPECT_EQ(find_logon_user(inst.session, "CARL DAHL"), carl);
}

TEST_F(PostUserImportTest, WithoutAGatewayNameEveryMrvRecordIsAPeersUser) {
  // With the name cleared and the question left unanswered, entry_of has nothing to match NORTH
  // against. Ines, a local user in the other tests, becomes a peer's user here.
  inst.session.directory.settings.gateway_name.clear();
  inst.ui.prompt_answers = {std::nullopt};  // the gateway name is not given
  write_users("NAME: Ines Moor\r\nADDR: ines\r\nCMTS: MRV: NORTH\r\n");
  run();
  EXPECT_EQ(FIND_USER_BY_NAME(inst.session, "INES MOOR"), 0);
  const auto peer = entry("INES MOOR");
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->flags & (kDirPostUser | kDirPeerUser), kDirPostUser | kDirPeerUser);
}

TEST_F(PostUserImportTest, AnUnlistedPersonIsOfferedForDeactivationOnlyAfterAWholeFile) {
  // Carl is in none of the files, so his state shows whether a prune took place.
  const int carl = inst.add("CARL DAHL");
  struct Case {
    const char* text;  // nullptr: no file
    bool pruned;
  };
  // The cases share one installation, so the one that prunes must be last: it leaves Carl
  // inactive. In the cut file the second record lacks its CMTS line; in the next one the first
  // record does, and reading stops there.
  const Case cases[] = {
      {nullptr, false},
      {"", false},
      {"NAME: Anna Berg\r\nADDR: anna\r\nCMTS: MRV: NORTH\r\nNAME: Jan Holm\r\nADDR: jan\r\n", false},  // cut
      {"NAME: Anna Berg\r\nADDR: anna\r\nNAME: Jan Holm\r\nADDR: jan\r\nCMTS: MRV: SOUTH\r\n", false},  // no CMTS
      {"NAME: Anna Berg\r\nADDR: anna\r\nCMTS: MRV: NORTH\r\n", true},
  };
  for (const Case& c : cases) {
    if (c.text == nullptr)
      dosfs::remove(inst.path(kPostUsers, 0));
    else
      write_users(c.text);
    EXPECT_EQ(run().pruned, c.pruned) << (c.text ? c.text : "(none)");
    // The helper answers yes to the prune's question by default, so a prune and Carl's
    // deactivation go together.
    EXPECT_EQ(IS_INACTIVE_USER(inst.session, carl), c.pruned) << (c.text ? c.text : "(none)");
    EXPECT_FALSE(IS_INACTIVE_USER(inst.session, anna));
  }
  // The damaged record's predecessor was imported; the one after it was never reached.
  EXPECT_FALSE(entry("JAN HOLM"));
}

TEST_F(PostUserImportTest, AServerNameThatIsNoGatewayNameIsRefusedAndLogged) {
  write_users("NAME: Eve Evil\r\nADDR: eve\r\nCMTS: MRV: ..\\T\r\nNAME: Anna Berg\r\nADDR: a\r\nCMTS: MRV: NORTH\r\n");
  const PostUserCounts counts = run();
  EXPECT_EQ(counts.refused, 1);
  EXPECT_FALSE(entry("EVE EVIL"));
  // The refusal can be looked for in the last journal line because this file is read to its end
  // with records in it, so no "nothing pruned" line follows.
  EXPECT_NE(inst.session.journal.lines().back().find("refused"), std::string::npos);
  EXPECT_TRUE(FILE_EXISTS(inst.path(kLogFile, 0)));
}

TEST_F(PostUserImportTest, TheAddOnlyAndRemoveModesPruneNothing) {
  const int carl = inst.add("CARL DAHL");
  write_users(kThree);
  // The prune's question is answered yes here too, so it is the mode alone that keeps Carl active.
  EXPECT_FALSE(run(kImportPostUsersOnly).pruned);
  EXPECT_FALSE(IS_INACTIVE_USER(inst.session, carl));
  // Jan must be there first, or his absence after the removal would prove nothing.
  ASSERT_TRUE(entry("JAN HOLM"));

  // One record for each outcome: Jan has an entry without a user and is deleted, Ines has a user
  // and is made inactive, and the third name is not found and changes no count but the records.
  write_users("NAME: Jan Holm\r\nADDR: jan\r\nCMTS: MRV: SOUTH\r\nNAME: Ines Moor\r\nADDR: ines\r\nCMTS: MRV: NORTH\r\n"
              "NAME: Nobody Here\r\nADDR: x\r\nCMTS: MRV: SOUTH\r\n");
  const PostUserCounts counts = run(kRemovePostUsers);
  EXPECT_FALSE(counts.pruned);
  EXPECT_EQ(counts.deleted, 1);
  EXPECT_EQ(counts.deactivated, 1);
  EXPECT_FALSE(entry("JAN HOLM"));
  EXPECT_FALSE(entry("NOBODY HERE"));
  // Either form passes: an inactive user under the name with a tilde, or no user left under the
  // plain name.
  EXPECT_TRUE(IS_INACTIVE_USER(inst.session, FIND_USER_BY_NAME(inst.session, "~INES MOOR")) ||
              FIND_USER_BY_NAME(inst.session, "INES MOOR") == 0);
  EXPECT_FALSE(IS_INACTIVE_USER(inst.session, carl));
}

TEST_F(PostUserImportTest, NothingIsImportedWithWanExchangeOff) {
  inst.session.directory.settings.wan_exchange = false;
  write_users(kThree);
  // Called directly because the helper expects a result of 1.
  EXPECT_EQ(IMPORT_POST_USERS(files, {}), 0);
  EXPECT_FALSE(entry("JAN HOLM"));
}

}  // namespace
}  // namespace mrv::dos

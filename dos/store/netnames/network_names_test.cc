// The import of netnames.dat as a table of small files and the answers given at the prompt line: who is a
// user afterwards, who is active, what his passwords and extension are, and whether the file is left.
#include "dos/store/netnames/network_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/users/accounts.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/passwords.h"
#include "store/users/user_records.h"
#include "store/users/system_header.h"
#include "tests/installation.h"

namespace mrv::dos {
namespace {

using Answers = std::vector<std::optional<std::string>>;

// Every test begins with the users ANNA and BERT and keeps BERT's number, because a removed user
// must be told apart by number. The prompts are answered from a queue in the installation's user
// interface, so one test can import several times and see what the earlier import left.
class NetworkNames : public ::testing::Test {
 protected:
  NetworkNames() {
    inst.add("ANNA");
    bert = inst.add("BERT");
  }
  // The old file is removed first, so a test may write twice; nobody checks that removal, since
  // the first write finds no file. A failed ASSERT here leaves only this helper, and the test goes
  // on.
  void write(const std::string& text) {
    const std::string path = inst.path(kNetNames, 0);
    dosfs::remove(path);
    ASSERT_TRUE(dosfs::create_whole(path, std::vector<std::uint8_t>(text.begin(), text.end())).ok());
  }
  // Replaces any answers left from an earlier import. They are used up in the order of the
  // questions, and std::nullopt stands for Esc.
  int import(const Answers& answers) {
    inst.ui.prompt_answers.assign(answers.begin(), answers.end());
    LOAD_SYSTEM_HEADER(inst.session);
    return IMPORT_NETWORK_NAMES(files, {}, &counts);
  }
  int user(const std::string& name) { return find_logon_user(inst.session, name); }
  bool active(int n) { return IS_NUMBER_IN_USE(inst.session, n) && !IS_INACTIVE_USER(inst.session, n); }
  UserRecord record(int n) {
    UserRecord r{};
    READ_USER_NAME(inst.session, n, &r, false);
    return r;
  }
  // The check needs the user number and the installation's value as well as the text, so n must be
  // the user whose record is read.
  bool password_is(int n, const char* text) {
    return PASSWORD_MATCHES(record(n).password, ClearPassword(std::string_view(text)), n, PasswordField::kUser,
                            inst.session.directory.header.installation);
  }
  bool file_left() { return dosfs::host_path(inst.path(kNetNames, 0)).ok(); }

  mrv::testing::Installation inst;
  DosFiles files{inst.session};
  NetworkNamesCounts counts;
  int bert = 0;
};

// No global passwords, no individual ones, the file's extensions, removal confirmed per name.
const Answers kPlain = {"N", "N", "N", "Y"};

TEST_F(NetworkNames, ANewNameBecomesAUserWithTheFilesExtension) {
  write("ANNA|NO_MPWD|NO_GPWD|\r\nBERT|||\r\nOlga Test|NO_MPWD|NO_GPWD|0123\r\n");
  EXPECT_EQ(import(kPlain), 1);
  const int olga = user("OLGA TEST");
  ASSERT_GT(olga, 0);
  // The number and the leading-zero flag share one word: 123 + 16384 = 16507.
  EXPECT_EQ(record(olga).extension, 123 | 0x4000);  // the leading zero shown again
  EXPECT_EQ(record(olga).password[0], 0);
  EXPECT_EQ(counts.added, 1);
  EXPECT_EQ(counts.listed, 3);
  EXPECT_TRUE(file_left()) << "no password came from it";
}

TEST_F(NetworkNames, AnUnlistedUserIsMadeInactiveWithoutAskingAfterN) {
  write("ANNA|||\r\n");
  // The fourth answer declines the question for each name, so BERT goes without a prompt of his
  // own and the count stays at four.
  EXPECT_EQ(import({"N", "N", "N", "N"}), 1);
  EXPECT_FALSE(active(bert));
  EXPECT_TRUE(active(1)) << "user 1 is never touched";
  EXPECT_EQ(inst.ui.count("prompt"), 4);
}

TEST_F(NetworkNames, EachRemovalIsAskedAndEscEndsTheQuestions) {
  const int carl = inst.add("CARL");
  write("ANNA|||\r\n");
  // The four opening questions come first, then one for each unlisted user: Y removes BERT and Esc
  // stops at CARL. The result is 0, yet BERT's removal, already done, stands.
  EXPECT_EQ(import({"N", "N", "N", "Y", "Y", std::nullopt}), 0);
  EXPECT_FALSE(active(bert));
  EXPECT_TRUE(active(carl));
  EXPECT_EQ(inst.ui.last("prompt")->text, "CARL Y/[N]");
}

TEST_F(NetworkNames, AnInactiveUserOfTheFileComesBack) {
  // BERT is inactive before the import. Finding the same number afterwards shows that his old
  // record was revived and no second one made.
  ASSERT_EQ(TOGGLE_USER_INACTIVE(inst.session, bert, false), 1);
  write("ANNA|||\r\nBERT|||\r\n");
  EXPECT_EQ(import(kPlain), 1);
  EXPECT_TRUE(active(bert));
  EXPECT_EQ(user("BERT"), bert);
}

TEST_F(NetworkNames, PasswordsFromTheFileAreStoredAndTheFileIsDeleted) {
  write("ANNA|||\r\nBERT|||\r\nOLGA|secret|guest|\r\n");
  EXPECT_EQ(import(kPlain), 1);
  const int olga = user("OLGA");
  ASSERT_GT(olga, 0);
  // The file has the password in lower case, and it is stored in upper case.
  EXPECT_TRUE(password_is(olga, "SECRET"));
  EXPECT_TRUE(counts.file_deleted);
  EXPECT_FALSE(file_left());
}

TEST_F(NetworkNames, GlobalPasswordsAreEveryNewUsersWhateverTheFileSays) {
  write("ANNA|||\r\nBERT|||\r\nOLGA|MINE|||\r\nPER|||\r\n");
  // A Y to the first question brings two more prompts, the master and the guest password, and
  // leaves out the one about individual passwords. The extension and removal answers therefore
  // stand fourth and fifth.
  EXPECT_EQ(import({"Y", "SAME", "GUESTS", "N", "Y"}), 1);
  for (const char* name : {"OLGA", "PER"}) EXPECT_TRUE(password_is(user(name), "SAME")) << name;
  EXPECT_TRUE(file_left()) << "the file's own passwords were not taken";
}

TEST_F(NetworkNames, ExtensionsAskedPerUserAndOnesThatDoNotFitDropped) {
  write("ANNA|||\r\nBERT|||\r\nOLGA|||99999\r\nPER|||\r\n");
  // The third answer asks for an extension per new user, so "0042" goes to OLGA in place of the
  // file's 99999, and "7" to PER. Only the first has a leading zero and gets the 0x4000 flag.
  EXPECT_EQ(import({"N", "N", "Y", "Y", "0042", "7"}), 1);
  EXPECT_EQ(record(user("OLGA")).extension, 42 | 0x4000);
  EXPECT_EQ(record(user("PER")).extension, 7);
  write("ANNA|||\r\nBERT|||\r\nOLGA|||\r\nPER|||\r\nUNO|||99999\r\n");
  EXPECT_EQ(import(kPlain), 1);
  EXPECT_EQ(record(user("UNO")).extension, 0);
}

TEST_F(NetworkNames, NamesNoUserMayHaveAddNobody) {
  write("ANNA|||\r\nBERT|||\r\n$X|||\r\nSYSMANAGER|||\r\n|||12\r\n");
  EXPECT_EQ(import(kPlain), 1);
  EXPECT_EQ(user("$X"), 0);
  EXPECT_EQ(user("SYSMANAGER"), 0);
  // The third refusal is the line with an empty name.
  EXPECT_EQ(counts.refused, 3);
  EXPECT_EQ(counts.added, 0);
}

// A line past the reader's 512 bytes is skipped, and a file not read whole makes nobody inactive.
TEST_F(NetworkNames, ALongLineOrAnEmptyFileMakesNobodyInactive) {
  write("ANNA|||\r\n" + std::string(600, 'X') + "|||\r\n");
  EXPECT_EQ(import({"N", "N", "N", "N"}), 1);
  EXPECT_EQ(counts.unreadable, 1);
  EXPECT_TRUE(counts.removal_skipped);
  EXPECT_TRUE(active(bert));
  write("");
  EXPECT_EQ(import({"N", "N", "N", "N"}), 1);
  EXPECT_TRUE(active(bert));
  // The count covers both imports, the long line's and the empty file's.
  EXPECT_EQ(inst.ui.count("message"), 2);
}

TEST_F(NetworkNames, EscAtAQuestionOrAMissingFileChangesNothing) {
  write("ANNA|||\r\nOLGA|||\r\n");
  // Esc at the second question ends the import before any user is added or removed. The missing
  // file gives 0 as well, so the message is what tells the two apart.
  EXPECT_EQ(import({"N", std::nullopt}), 0);
  EXPECT_EQ(user("OLGA"), 0);
  EXPECT_TRUE(active(bert));
  ASSERT_TRUE(dosfs::remove(inst.path(kNetNames, 0)).ok());
  EXPECT_EQ(import(kPlain), 0);
  EXPECT_EQ(inst.ui.last("message")->text, " Cannot find the file NETNAMES.DAT ");
}

}  // namespace
}  // namespace mrv::dos

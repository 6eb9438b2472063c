// The directory runs: every entry marked for the exchange, the unlisted users pruned (those the exchange did not
// mark), peers of this server made users, an entry adopted and given up, and typed mail addresses.
#include "store/maintenance/dir_maintenance.h"

#include <deque>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/base/texts.h"
#include "store/directory/dir_check.h"
#include "store/maintenance/dir_list_commands.h"
#include "store/directory/dir_names.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dirstr.h"
#include "store/directory/name_index.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"
#include "tests/book_fixture.h"
#include "tests/directory_support.h"

namespace mrv {
namespace {

// Works on a real directory file and name index in the fixture's installation, so the tests can
// check entry, key and user record separately after a run.
class DirMaintenance : public testing::BookFixture {
 public:
  // Adds an entry without making a user, and returns its id for the later reads.
  std::uint32_t entry(const std::string& name, std::uint16_t flags, const std::string& address = {}) {
    DirEntry e = testing::named_entry(name, flags, address);
    DirHeader header{};
    return ADD_DIR_ENTRY(session, 0, e, header);
  }
  DirEntry read(std::uint32_t id) {
    DirEntry e{};
    READ_DIR_ENTRY(session, 0, id, e);
    return e;
  }
  std::uint32_t dir_id_of(int n) {
    UserRecord r{};
    READ_USER_NAME(session, n, &r, false);
    return r.dir_id;
  }
  // Looks the key up by the entry's present name and its id. The lookup fills in the stored flags;
  // 0xFFFF stands for a missing index or key.
  std::uint16_t key_flags_of(std::uint32_t id) {
    BTreeIndex record;
    BTreeIndex* index = OPEN_NAME_INDEX(session, nullptr, record);
    IndexKey key = make_dir_key(dir_name(read(id)), id);
    return index && FIND_EXACT_KEY(key, *index) == 1 ? key_flags(key) : 0xFFFF;
  }
};

TEST_F(DirMaintenance, MarkingWithoutAModeGivesEveryEntryTheMarkFreeOnesIncluded) {
  const std::uint32_t a = entry("ALPHA", kDirMailAddress), b = entry("BETA", kDirMailAddress);
  DirHeader header{};
  // ALPHA is freed but its record stays in the file, so the walk still meets it.
  ASSERT_TRUE(DELETE_DIR_ENTRY(session, 0, a, read(a), header));
  // Ids run from 1 without gaps and BETA was added last, so its id is also the number of entries
  // handled, the free one included.
  EXPECT_EQ(MARK_DIR_ENTRIES_FOR_WAN(session, true), static_cast<int>(b));
  for (std::uint32_t id = 1; id <= b; ++id) EXPECT_TRUE(read(id).flags & kDirWanMark) << id;
  MARK_DIR_ENTRIES_FOR_WAN(session, false);
  for (std::uint32_t id = 1; id <= b; ++id) EXPECT_FALSE(read(id).flags & kDirWanMark) << id;
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
}

// Chaining the selected entries for the exchange leaves free entries out: one on both chains would be handed
// out again while the exchange still lists it.
TEST_F(DirMaintenance, MarkingWithAModeChainsLiveEntriesOnlyNeverFreeOnes) {
  const std::uint32_t a = entry("ALPHA", kDirMailAddress), b = entry("BETA", kDirMailAddress);
  DirHeader header{};
  ASSERT_TRUE(DELETE_DIR_ENTRY(session, 0, a, read(a), header));
  // Mode 1 is neither 0 nor 2051, so every entry in use is selected. The freed ALPHA is the one
  // left out, hence one less than BETA's id.
  EXPECT_EQ(MARK_DIR_ENTRIES_FOR_WAN(session, true, 1), static_cast<int>(b) - 1);
  EXPECT_TRUE(read(a).flags & kDirFree);
  EXPECT_TRUE(read(b).flags & kDirChained);
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
}

TEST_F(DirMaintenance, PruningDeactivatesOnlyTheUsersTheExchangeDidNotList) {
  for (int n : {1, 2, 3}) add_user(n);
  add_user(4, true);
  const std::uint32_t peer = entry("FAR AWAY", kDirPeerUser, "BRANCH");
  const std::uint32_t mail = entry("MAIL ONLY", kDirMailAddress, "a@b");
  // With all marks cleared every entry counts as unlisted, until the next line marks user 1's
  // again.
  MARK_DIR_ENTRIES_FOR_WAN(session, false);
  MARK_DIR_ENTRY_FOR_WAN(session, dir_id_of(1), true);  // the exchange listed user 1
  ui.prompt_answers = {"Y", "N"};                       // for users 2 and 3
  EXPECT_EQ(PRUNE_UNLISTED_USERS(session), 1);
  EXPECT_FALSE(IS_INACTIVE_USER(session, 1));
  EXPECT_TRUE(IS_INACTIVE_USER(session, 2));
  EXPECT_FALSE(IS_INACTIVE_USER(session, 3));
  EXPECT_FALSE(IS_INACTIVE_USER(session, 4));  // a resource is never asked about
  // Two questions for four users: user 1 has the mark and user 4 is a resource, so neither takes
  // one of the scripted answers.
  EXPECT_EQ(ui.count("prompt"), 2);
  // The question is the entry's name followed directly by text 506, which brings its own leading
  // blank.
  EXPECT_EQ(ui.events.front().text, "USER 2 Y/[N]");
  // An entry without a user is freed without a question; the mail entry below has none either, but
  // its flag protects it.
  EXPECT_TRUE(read(peer).flags & kDirFree);
  EXPECT_NE(key_flags_of(peer), 0xFFFF);  // it keeps its key
  EXPECT_FALSE(read(mail).flags & kDirFree);
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
  // User 2 is inactive by now and is passed over, so this single answer meets the question about
  // user 3.
  ui.prompt_answers = {std::nullopt};
  EXPECT_EQ(PRUNE_UNLISTED_USERS(session), 0);  // Cancel ends the run at user 3
  EXPECT_FALSE(IS_INACTIVE_USER(session, 3));
}

TEST_F(DirMaintenance, PeersOfThisServerBecomeUsersLinkedToTheirEntries) {
  add_user(1);
  session.directory.settings.gateway_name = "HQ";
  // Of the three peers only this one qualifies: "HQ+PAT" begins with the gateway. BRANCH PEER
  // names another server first, and USER 1 has the right address but a name already in use.
  const std::uint32_t pat = entry("PAT PEER", kDirPeerUser, "HQ+PAT");
  const std::uint32_t branch = entry("BRANCH PEER", kDirPeerUser, "BRANCH+X");
  const std::uint32_t taken = entry("USER 1", kDirPeerUser, "HQ");
  EXPECT_EQ(CREATE_USERS_FROM_DIRECTORY(session), 1);
  const int n = FIND_USER_BY_NAME(session, "PAT PEER");
  ASSERT_GT(n, 0);
  const DirEntry e = read(pat);
  // The link is checked from both sides: the entry's user number here, which link_entry writes,
  // and the user record's dir_id below, which comes from the id handed to ADD_USER.
  EXPECT_EQ(e.user, n);
  EXPECT_EQ(e.flags & (kDirLocalUser | kDirPeerUser), kDirLocalUser | kDirPeerUser);
  EXPECT_EQ(field_text(e.gateway), "HQ");
  EXPECT_EQ(dir_id_of(n), pat);
  EXPECT_TRUE(key_flags_of(pat) & kKeyLocalUser);
  EXPECT_EQ(read(branch).user, 0);
  EXPECT_EQ(read(taken).user, 0);
  // The run works inside a holiday mode scope, which has to be undone by the time it returns.
  EXPECT_FALSE(session.client.holiday_mode);
}

TEST_F(DirMaintenance, AnAdoptedEntryBecomesAUserAndGivenUpLosesHim) {
  add_user(1);
  const std::uint32_t id = entry("NEW FACE", kDirPeerUser, "HQ");
  // Adoption looks at neither the address nor the gateway setting, unlike the run over all peers,
  // so no gateway name is needed here.
  const int n = ADOPT_DIR_ENTRY(session, id, true);
  ASSERT_GT(n, 0);
  EXPECT_EQ(read(id).user, n);
  EXPECT_TRUE(key_flags_of(id) & kKeyLocalUser);
  // Giving up returns 0 because no user is made, so the result does not tell it from a failed
  // adoption; the entry does.
  EXPECT_EQ(ADOPT_DIR_ENTRY(session, id, false), 0);
  EXPECT_EQ(read(id).user, 0);
  EXPECT_FALSE(read(id).flags & kDirLocalUser);
  // This also shows that the key is still there, since a missing one would give 0xFFFF with the
  // bit set.
  EXPECT_FALSE(key_flags_of(id) & kKeyLocalUser);
}

TEST_F(DirMaintenance, ATypedMailAddressIsNamedByItsFirstPartAndFoundAgain) {
  // One answer for each of the four calls below: a new address, the same again, the same first
  // part with another second part, and Cancel.
  ui.prompt_answers = {"JANE DOE+MAIL.EXAMPLE", "JANE DOE+MAIL.EXAMPLE", "JANE DOE+OTHER.EXAMPLE", std::nullopt};
  const std::uint32_t id = ADD_MAIL_ADDRESS_ENTRY(session);
  ASSERT_NE(id, 0u);
  const DirEntry e = read(id);
  EXPECT_EQ(field_text(e.name), "JANE DOE");
  EXPECT_EQ(field_text(e.display_name), "JANE DOE");
  EXPECT_EQ(field_text(e.address), "JANE DOE+MAIL.EXAMPLE");
  EXPECT_EQ(e.flags & kDirMailAddress, kDirMailAddress);
  // An address already on file gives back its entry's id instead of a second entry.
  EXPECT_EQ(ADD_MAIL_ADDRESS_ENTRY(session), id);
  // The name would again be JANE DOE, but the address differs as a whole, so a separate entry is
  // made.
  const std::uint32_t other = ADD_MAIL_ADDRESS_ENTRY(session);
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, id);
  EXPECT_EQ(field_text(read(id).address), "JANE DOE+MAIL.EXAMPLE");  // the first address stays
  EXPECT_EQ(ADD_MAIL_ADDRESS_ENTRY(session), 0u);
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
}

// A scripted list screen: each key with the entry highlighted.
DirListKeySource script(std::deque<DirListKey>& keys) {
  // The queue is captured by reference: it must outlive the source, and a test can count the keys
  // left unread in it afterwards.
  return [&keys]() -> std::optional<DirListKey> {
    if (keys.empty()) return std::nullopt;
    DirListKey k = keys.front();
    keys.pop_front();
    return k;
  };
}

TEST_F(DirMaintenance, TheListCommandsDeleteRenameAndRefuseALocalUsersEntry) {
  add_user(1);
  const std::uint32_t own = dir_id_of(1);
  const std::uint32_t mail = entry("OLD MAIL", kDirMailAddress, "x@y"), other = entry("KEEP", kDirMailAddress, "k@y");
  // Renaming needs the exchange; without it the Enter keys below would not change KEEP.
  session.directory.settings.wan_exchange = true;
  // The answers go to the second, third and fourth keys. The first key, on user 1's own entry, is
  // refused without a question and uses none.
  ui.prompt_answers = {"Y", "new mail", "USER 1"};
  std::deque<DirListKey> keys = {{'S', own}, {'S', mail}, {kListEnter, other}, {kListEnter, other},
                                 {kListEnter, own}, {'S', other}};
  // The two changes are the deletion of OLD MAIL and the first rename. The second rename offers
  // USER 1, a name in use, and is not counted.
  EXPECT_EQ(DIRECTORY_LIST_COMMANDS(session, script(keys)), 2);
  EXPECT_TRUE(read(mail).flags & kDirFree);
  // The name was typed as "new mail" and is stored in capitals.
  EXPECT_EQ(field_text(read(other).name), "NEW MAIL");
  EXPECT_EQ(read(own).user, 1);
  EXPECT_EQ(ui.last("message")->text, text_by_number(507));
  EXPECT_EQ(keys.size(), 1u);  // the refusal ended the commands
  EXPECT_EQ(ui.count("prompt"), 3);
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
}

TEST_F(DirMaintenance, AdoptingAndConfirmingWithoutTheExchangeShowTheNotice) {
  const std::uint32_t id = entry("SOMEONE", kDirPeerUser, "HQ");
  // Once this one key is used up the source returns none, which ends the commands as Esc would.
  std::deque<DirListKey> keys = {{kListSpace, id}};
  EXPECT_EQ(DIRECTORY_LIST_COMMANDS(session, script(keys)), 0);
  EXPECT_EQ(ui.last("message")->text, text_by_number(461));
  // The Enter after Esc must never be read: it would show a second notice and break the count of
  // two messages, one from each command.
  keys = {{kListEnter, id}, {kListEscape, 0}, {kListEnter, id}};
  EXPECT_EQ(CONFIRM_DIR_ENTRIES(session, script(keys)), 0);
  EXPECT_EQ(ui.count("message"), 2);
  EXPECT_EQ(read(id).user, 0);
}

TEST_F(DirMaintenance, ANameTypedOrHandedInBecomesAnEntryWithoutUser) {
  session.directory.settings.gateway_name = "HQ";
  // Only the first two calls ask for a name. The reserved SYSMANAGER is refused with 0, VISITOR is
  // accepted; the later calls hand their name in.
  ui.prompt_answers = {"SYSMANAGER", "VISITOR"};
  EXPECT_EQ(ADD_DIRECTORY_NAME(session), 0);
  EXPECT_EQ(ADD_DIRECTORY_NAME(session), 1);
  // The call returns a count, not an id, so the new entry is found through added_last.
  const DirEntry visitor = read(session.dirstore.added_last);
  EXPECT_EQ(field_text(visitor.name), "VISITOR");
  EXPECT_EQ(visitor.user, 0);
  EXPECT_EQ(ADD_DIRECTORY_NAME(session, std::string("GUEST ROOM")), 1);
  const DirEntry room = read(session.dirstore.added_last);
  // A name handed in gets an address made of itself and the gateway name set above.
  EXPECT_EQ(field_text(room.address), "GUEST ROOM+HQ");
  EXPECT_EQ(room.flags & kDirMailAddress, kDirMailAddress);
  // The same name a second time adds nothing and shows text 150.
  EXPECT_EQ(ADD_DIRECTORY_NAME(session, std::string("GUEST ROOM")), 0);
  EXPECT_EQ(ui.last("message")->text, text_by_number(150));
}

}  // namespace
}  // namespace mrv

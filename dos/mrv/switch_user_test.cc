// SWITCH_USER as a table: the logged-on user himself after an owner's and a guest's log-on, a user who grants the
// guest log-on right, his password, his guest password, three wrong answers, a mail-only user opened by the
// system manager's password and by a prefix of it.
#include "dos/mrv/switch_user.h"

#include <gtest/gtest.h>

#include "dos/mrv/entry/entry_fixture.h"
#include "dos/mrv/menus/menu_engine.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/access_rights.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv::dos::mrv_client {
namespace {

using namespace ui::testing;

// Sets up four users for the table: anna is logged on, bo has a password and a guest password, cid
// grants anna 0x0001 and 0x0002, and mail is mail-only with a password of his own. The system
// manager's password is set as well, for the mail-only cases.
class SwitchUserTest : public EntryTest {
 protected:
  SwitchUserTest() {
    engine.emplace(*client);
    anna = client->session.client.current_user;
    client->session.client.logon_user = anna;
    bo = inst.add("BO LIND");
    cid = inst.add("CID MOSS");
    mail = inst.add("MAIL ONLY");
    // Each change is given the same password twice, and the list is filled again before the next
    // change.
    inst.ui.prompt_answers = {std::string("BOPW"), std::string("BOPW")};
    EXPECT_EQ(CHANGE_USER_PASSWORD(inst.session, bo, kPromptManagedPassword), 1);
    inst.ui.prompt_answers = {std::string("BOGUEST"), std::string("BOGUEST")};
    EXPECT_EQ(CHANGE_USER_PASSWORD(inst.session, bo, kPromptManagedGuestPassword), 1);
    inst.ui.prompt_answers = {std::string("MAILPW"), std::string("MAILPW")};
    EXPECT_EQ(CHANGE_USER_PASSWORD(inst.session, mail, kPromptManagedPassword), 1);
    inst.ui.prompt_answers = {std::string("BOSS"), std::string("BOSS")};
    EXPECT_EQ(CHANGE_MANAGER_PASSWORD(inst.session, ManagerPassword::kSystemManager), 1);
    EXPECT_EQ(SET_ACCESS_RIGHTS(inst.session, anna, cid, 0x0001 | 0x0002), 1);
    // The mail-only flag goes straight into the name file: the record is read, the bit or-ed in
    // and the record written back, so its other flags stay.
    SharedFile f = OPEN_DATA_FILE(inst.session, kNameFile, 0, 0x42);
    UserRecord r{};
    READ_USER_RECORD(inst.session, mail, r, f.handle());
    r.flags = static_cast<std::uint16_t>(r.flags | kUserMailOnly);
    WRITE_USER_RECORD(inst.session, mail, r, f.handle());
    CLOSE_SHARED_FILE(f);
    LOAD_SYSTEM_HEADER(inst.session);
  }
  // The keys typed before the switch (no feeder thread: each password's hash takes its time under load).
  bool with_typed(const std::vector<std::uint16_t>& keys, int to) {
    // Empties the ring first, since keys left over from before would answer this case's prompts.
    while (vpc::take_key(machine())) {
    }
    // The script has to fit the ring as a whole, because nothing reads it until SWITCH_USER runs.
    EXPECT_LT(keys.size(), static_cast<std::size_t>(vpc::kRingCapacity));
    for (std::uint16_t k : keys) EXPECT_TRUE(vpc::push_key(machine(), k));
    const bool switched = SWITCH_USER(*client, to);
    EXPECT_TRUE(vpc::ring_empty(machine())) << "keys of the script were left unread";
    return switched;
  }
  std::optional<menus::MenuEngine> engine;
  int anna = 0, bo = 0, cid = 0, mail = 0;
};

TEST_F(SwitchUserTest, WhoBecomesCurrentAndHow) {
  struct Case {
    const char* name;
    int from;             // the current user before
    bool logon_guest;     // the log-on was a guest's
    int to;
    std::vector<std::uint16_t> keys;
    bool switched;
    int current;
    bool guest;
  };
  // Numbers above 0 in to and current count from 1 in users, so 3 is cid; 0 means anna there, but
  // bo in from. The prefix row fails the manager prompt with "bos" and then answers the user's own
  // password check with "mailpw".
  const Case cases[] = {
      {"himself after an owner's log-on", 0, false, 0, {}, true, 0, false},
      {"himself after a guest's log-on", 0, true, 0, {}, true, 0, true},
      {"the guest log-on right", 0, false, 3, {}, true, 3, true},
      {"his password", 0, false, 2, keys_of("bopw\r"), true, 2, false},
      {"his guest password", 0, false, 2, keys_of("boguest\r"), true, 2, true},
      {"three wrong answers", 0, false, 2, keys_of("a\rb\rc\r"), false, 0, false},
      {"a mail-only user and the manager's password", 0, false, 4, keys_of("boss\r"), true, 4, false},
      {"a mail-only user and a prefix of it", 0, false, 4, keys_of("bos\rmailpw\r"), true, 4, false},
      {"a mail-only user and Esc", 0, false, 4, {kEsc}, false, 0, false},
  };
  const int users[] = {anna, bo, cid, mail};
  for (const Case& c : cases) {
    client->session.client.current_user = c.from == 0 ? bo : users[c.from - 1];
    client->run.logon_guest = c.logon_guest;
    // Cleared for each case, or flags raised by one case would satisfy the checks of the next.
    client->view.menu_flags = ui::MenuFlags{};
    const int to = c.to == 0 ? anna : users[c.to - 1];
    const bool switched = with_typed(c.keys, to);
    EXPECT_EQ(switched, c.switched) << c.name;
    // A refused switch has to leave bo current, whatever the row gives as current.
    const int expected = c.switched ? (c.current == 0 ? anna : users[c.current - 1]) : bo;
    EXPECT_EQ(client->session.client.current_user, expected) << c.name;
    // Compared only after a switch, since make_current, which sets the value, is not reached on a
    // refusal.
    if (c.switched) EXPECT_EQ(client->session.client.guest_access, c.guest) << c.name;
    EXPECT_EQ(client->view.menu_flags.return_to_main, c.switched) << c.name;
    EXPECT_TRUE(client->view.menu_flags.leave) << c.name;
  }
}

}  // namespace
}  // namespace mrv::dos::mrv_client

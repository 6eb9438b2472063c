// The address list editor over key scripts (a user's list, a reset, a user without an entry, an entry that
// asks its gateway, Enter for an e-mail user, a second address, Esc) and the address panel as a golden file.
#include "dos/mrv/wan/address_list_editor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dos/mrv/entry/entry_fixture.h"
#include "store/directory/dir_check.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dirstr.h"
#include "store/mail/wan_config.h"
#include "store/users/add_user.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui {
namespace {

using namespace testing;

// The fixture sets up a post office whose server and gateway are both named NORTH, which is why
// the default lists below end in NORTH. Tests change an entry, run the editor over scripted keys
// and then read the entry again, so they compare what was stored and not only the returned result.
class AddressListEditorTest : public EntryTest {
 protected:
  AddressListEditorTest() {
    WanConfig c;
    c.server = c.gateway = "NORTH";
    STORE_WAN_CONFIG(client->session, c);
    // Storing the configuration is not enough: with this switch off the editor returns key 0, as
    // the test further down shows.
    client->session.directory.settings.wan_exchange = true;
    anna = client->session.client.current_user;
  }
  // Reads from the directory on each call, so a copy taken before an edit does not show what the
  // editor wrote; call it again afterwards.
  DirEntry entry(std::uint32_t id) {
    DirEntry e{};
    READ_DIR_ENTRY(client->session, 0, id, e);
    return e;
  }
  // An id of 0 means that the user's record names no directory entry; the tests assert on it both
  // ways.
  std::uint32_t dir_id_of(int user) {
    UserRecord r{};
    READ_USER_NAME(client->session, user, &r, false);
    return r.dir_id.get();
  }
  // The entry starts zeroed, so it belongs to no local user and has neither gateway nor flags.
  // With an empty list this is the state in which the editor asks for a gateway.
  std::uint32_t remote_entry(const std::string& name, const std::string& list) {
    DirEntry e{};
    put_field_text(e.name, name.c_str());
    put_field_text(e.address, list.c_str());
    DirHeader header{};
    return ADD_DIR_ENTRY(client->session, 0, e, header);
  }
  // A file that cannot be opened gives an empty string, so the comparison with the panel's text
  // fails instead of passing unnoticed.
  std::string expected(const std::string& name) {
    std::ifstream file(std::string(WAN_TESTDATA) + "/" + name);
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
  }
  int anna = 0;
};

TEST_F(AddressListEditorTest, KeyScriptsGiveTheSavedList) {
  struct Script {
    const char* name;
    AddressListRequest request;
    const char* list_before;
    std::vector<std::uint16_t> keys;
    std::uint16_t key;
    std::uint16_t flags;
    const char* list;
    const char* server_mark;
    std::uint16_t entry_flags;  // of 0x0002 and 0x0010
  };
  // The rows run in order on the same entry. In both F10 rows the list becomes the server's name,
  // the gateway field is filled and both flag bits are set, 0x0002 + 0x0010 = 0x0012.
  const Script scripts[] = {
      {"a user's empty list is his server", {}, "", {kF10}, kF10, 0, "NORTH", "NORTH", 0x0012},
      {"a reset", {.reset = true}, "OLD+LIST", {kF10}, kF10, 0, "NORTH", "NORTH", 0x0012},
      {"Esc keeps the list", {}, "KEPT", {kEsc}, 0, 0, "KEPT", "", 0},
  };
  for (const Script& s : scripts) {
    AddressListRequest request = s.request;
    request.user = anna;
    const std::uint32_t id = dir_id_of(anna);
    ASSERT_NE(id, 0u);
    DirEntry e = entry(id);
    put_field_text(e.address, s.list_before);
    // The gateway is blanked before each row, so a name found there afterwards comes from this run
    // and not from the row before.
    put_field_text(e.gateway, "");
    ASSERT_TRUE(UPDATE_DIR_ENTRY(client->session, 0, id, e));
    const AddressListResult r = with_keys(s.keys, [&] { return EDIT_WAN_ADDRESS_LIST(*client, request); });
    EXPECT_EQ(r.key, s.key) << s.name;
    EXPECT_EQ(r.flags, s.flags) << s.name;
    const DirEntry after = entry(id);
    EXPECT_EQ(field_text(after.address), s.list) << s.name;
    EXPECT_EQ(field_text(after.gateway), s.server_mark) << s.name;
    // Flags and returned list are compared only after F10. The Esc row follows two saving rows on
    // the same entry and resets only its list and gateway, so its flags tell nothing about Esc.
    if (s.key == kF10) {
      EXPECT_EQ(after.flags & 0x0012, s.entry_flags) << s.name;
      EXPECT_EQ(r.list, s.list) << s.name;
    }
  }
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
}

TEST_F(AddressListEditorTest, TypedAddressesAreJoinedAndSeveralMarkTheResult) {
  const std::uint32_t id = dir_id_of(anna);
  DirEntry e = entry(id);
  // No blanks stand around the plus here, while the saved list has " + " between addresses: the
  // editor splits the list into lines and joins it anew.
  put_field_text(e.address, "ANNA+NORTH");
  ASSERT_TRUE(UPDATE_DIR_ENTRY(client->session, 0, id, e));
  AddressListRequest request;
  request.user = anna;
  // The lines show "ANNA" and "NORTH"; a third line gets an e-mail address.
  const AddressListResult typed = with_keys(keys_of("", {kDown, kDown, 'a', '@', 'b', kF10}),
                                            [&] { return EDIT_WAN_ADDRESS_LIST(*client, request); });
  EXPECT_EQ(typed.key, kF10);
  EXPECT_EQ(typed.flags, kSeveralAddresses);
  EXPECT_EQ(field_text(entry(id).address), "ANNA + NORTH + a@b");

  // The entry is read again because the editor has just saved it; writing back the older copy
  // would also bring back its other old fields.
  e = entry(id);
  put_field_text(e.address, "ONLY");
  ASSERT_TRUE(UPDATE_DIR_ENTRY(client->session, 0, id, e));
  const AddressListResult one = with_keys({kF10}, [&] { return EDIT_WAN_ADDRESS_LIST(*client, request); });
  // One address must leave the several-addresses flag clear, although the run before on the same
  // entry had set it.
  EXPECT_EQ(one.flags, 0);
}

TEST_F(AddressListEditorTest, AnEntryWithoutAListAsksItsGateway) {
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    const char* list;
    const char* server_mark;
    std::uint16_t peer;
  };
  // The answer separates Enter (an empty string) from Cancel (no value), yet both end as an e-mail
  // user whose list is the entry's own name. A typed "south" is stored in capitals as list and
  // gateway, and marks the entry as a peer.
  const Case cases[] = {
      {"a typed gateway", std::string("south"), "SOUTH", "SOUTH", kDirPeerUser},
      {"Enter: an e-mail user", std::string(""), "JAN HOLM", "", 0},
      {"Cancel: an e-mail user", std::nullopt, "JAN HOLM", "", 0},
      {"a name that is no gateway name", std::string("..\\T"), "JAN HOLM", "", 0},
  };
  for (const Case& c : cases) {
    // Each case adds an entry of its own under the same name, so a gateway saved by an earlier
    // case cannot answer the question for the next.
    const std::uint32_t id = remote_entry("JAN HOLM", "");
    inst.ui.prompt_answers = {c.answer};
    AddressListRequest request;
    request.dir_id = id;
    const AddressListResult r = with_keys({kF10}, [&] { return EDIT_WAN_ADDRESS_LIST(*client, request); });
    EXPECT_EQ(r.key, kF10) << c.name;
    const DirEntry e = entry(id);
    EXPECT_EQ(field_text(e.address), c.list) << c.name;
    EXPECT_EQ(field_text(e.gateway), c.server_mark) << c.name;
    EXPECT_EQ(e.flags & kDirPeerUser, c.peer) << c.name;
    EXPECT_EQ(e.user, 0) << c.name;
  }
}

TEST_F(AddressListEditorTest, AUserWithoutAnEntryGetsOneWithHisNameOnThisServer) {
  AddUserOptions add;
  add.name = "Bo Lind";
  add.quiet = true;
  // Without this option there is no state to test: the editor itself has to create the entry and
  // link it to the user, in both directions.
  add.want_dir_entry = false;
  const int bo = ADD_USER(client->session, add);
  ASSERT_EQ(dir_id_of(bo), 0u);
  AddressListRequest request;
  request.user = bo;
  const AddressListResult r = with_keys({kF10}, [&] { return EDIT_WAN_ADDRESS_LIST(*client, request); });
  // The new list holds two addresses, the user's name and the server, so the flag is set though
  // nothing was typed.
  EXPECT_EQ(r.flags, kSeveralAddresses);
  ASSERT_NE(dir_id_of(bo), 0u);
  const DirEntry e = entry(dir_id_of(bo));
  EXPECT_EQ(field_text(e.address), "Bo Lind + NORTH");
  EXPECT_EQ(e.user, bo);
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
}

TEST_F(AddressListEditorTest, NothingHappensWithWanExchangeOff) {
  client->session.directory.settings.wan_exchange = false;
  AddressListRequest request;
  request.user = anna;
  EXPECT_EQ(EDIT_WAN_ADDRESS_LIST(*client, request).key, 0);
}

TEST_F(AddressListEditorTest, ThePanelShowsThePrimaryAndTheSecondaryAddresses) {
  DirEntry e{};
  // The list has a leading blank, uneven blanks around its plus signs and a last address of great
  // length, so the golden file fixes how the panel trims, splits and cuts.
  put_field_text(e.address, " JAN@SOUTH.EXAMPLE + JAN+ HOLM AT THE SOUTH OFFICE OF THE COMPANY WITH A LONG NAME");
  SHOW_TEXT_PANEL(*client, e);
  std::string shown;
  for (int row = 13; row <= 19; ++row) {
    std::string text = row_text(row, 0, 80);
    shown += "|" + text + "|\n";
  }
  EXPECT_EQ(shown, expected("address_panel.txt"));
}

}  // namespace
}  // namespace mrv::dos::ui

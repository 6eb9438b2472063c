/*
 * Runs DosStoreUi against a test client with a keyboard queue and a readable screen. Keys are
 * queued before each call, because the call itself waits for them. What is visible only while a
 * prompt is open is caught by replacing the client's print_screen hook, which a queued Ctrl-P sets
 * off ahead of the closing key. The guest lists are stood in for by lambdas that change known
 * bits.
 */
#include "dos/ui/engine_ui/dos_store_ui.h"

#include <gtest/gtest.h>

#include "dos/ui/input/client_keys.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dos/vpc/machine_layout.h"

namespace mrv::dos::ui {
namespace {

using DosStoreUiTest = testing::ClientTest;

// 0x4400 has a zero low byte and still comes back as 13, so the box translates that key, whereas
// 0x011B comes back as its low byte, 0x1B or 27.
TEST_F(DosStoreUiTest, MessagesAreBoxesAndTheirKeysComeBack) {
  DosStoreUi ui(*client);
  type({0x4400});
  EXPECT_EQ(ui.show_message(" FATAL ERROR: Cannot write to disk ", "C:\\MRVDAT\\A.001", MessageKind::kError), 13);
  type({0x011B});
  EXPECT_EQ(ui.show_message(" Sorry ", "", MessageKind::kInformation), 27);
}

TEST_F(DosStoreUiTest, TheWaitIsKeyLine26AndABeepTheTwoTone) {
  DosStoreUi ui(*client);
  {
    WaitCursor wait(ui);
    EXPECT_EQ(client->stacks.key_line, 26);
    EXPECT_NE(row_text(24).find("Working -- Please Wait"), std::string::npos);
  }
  EXPECT_EQ(client->stacks.key_line, 0);
  // The counter is compared with its earlier value, so the test does not depend on how many
  // speaker changes a beep makes.
  const std::uint32_t tones = machine().control().speaker_count;
  ui.beep();
  EXPECT_GT(machine().control().speaker_count, tones);
}

TEST_F(DosStoreUiTest, ASecretPromptIsReadAsAPassword) {
  DosStoreUi ui(*client);
  std::vector<std::string> seen;
  client->parts.print_screen = [&] {
    for (int r = 0; r < 25; ++r) seen.push_back(row_text(r));
  };
  type_text("qz");
  // Ctrl-P stands between the letters and Enter, so the screen is taken with both letters typed
  // and the prompt still open.
  type({kCtrlP, 0x1C0D});
  const std::optional<std::string> answer = ui.prompt_string(35, "", 10, true);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "QZ");
  // Exactly 25 rows means one print. Without this check the loop below would also pass on an empty
  // list.
  ASSERT_EQ(seen.size(), 25u);
  for (const std::string& row : seen) EXPECT_EQ(row.find_first_of("qzQZ"), std::string::npos) << row;
}

TEST_F(DosStoreUiTest, PromptsTakeTheNameTheEngineGivesAndKeepThePresetOnEnter) {
  DosStoreUi ui(*client);
  // Enter alone accepts an empty line, which gives the preset "0"; the Esc further down gives no
  // value at all.
  type({0x1C0D});
  EXPECT_EQ(ui.prompt_string(17, "", 4, false, "0"), std::optional<std::string>("0"));
  type({0x011B});
  EXPECT_EQ(ui.prompt_string(48, "ANNA", 16, false), std::nullopt);
  // This test sets no picker and queues no key, so the call must return at once.
  EXPECT_EQ(ui.select_guests(UserSet{}, GuestList::kPeople), std::nullopt);
}

// The engine's delete question carries its own " Y/[N]", which the box of kind 27 writes once, after
// "Delete User " or, while the server selector is on, "Delete Server ".
TEST_F(DosStoreUiTest, TheDeleteQuestionNamesAUserOrAServer) {
  DosStoreUi ui(*client);
  for (const bool servers : {false, true}) {
    std::string seen;
    client->parts.print_screen = [&] {
      for (int r = 0; r < 25; ++r) seen += row_text(r) + "\n";
    };
    client->session.opener.use_sname_index = servers;
    // Y answers the question by itself, with no Enter queued after it.
    type({kCtrlP, 'Y'});
    EXPECT_EQ(ui.prompt_string(27, "SOUTH Y/[N]", 1, false), std::optional<std::string>("Y"));
    // The colon right after the ending shows that it is written once; a doubled one would read
    // "SOUTH Y/[N] Y/[N]: " and not be found.
    EXPECT_NE(seen.find(servers ? " Delete Server SOUTH Y/[N]: " : " Delete User SOUTH Y/[N]: "), std::string::npos)
        << seen;
  }
  client->session.opener.use_sname_index = false;
}

TEST_F(DosStoreUiTest, GuestsArePickedInThePeopleListWhenTheClientHasOne) {
  DosStoreUi ui(*client);
  UserSet given{};
  given.bits[0] = 0x06;
  // Starts as true, so the check for false passes only if the picker ran and was given false.
  bool view_only = true;
  client->day_view.pickers.select_item_guests = [&](Client&, const UserSet& guests, bool only) {
    view_only = only;
    // The bits given, 0x06, with 0x08 added make 0x0E, which shows that the set goes in and the
    // changed set comes out.
    UserSet more = guests;
    more.bits[0] |= 0x08;
    return std::optional<UserSet>(more);
  };
  const std::optional<UserSet> picked = ui.select_guests(given, GuestList::kPeople);
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(picked->bits[0], 0x0E);
  EXPECT_FALSE(view_only);
  client->day_view.pickers.select_item_guests = [](Client&, const UserSet&, bool) {
    return std::optional<UserSet>();
  };
  EXPECT_EQ(ui.select_guests(given, GuestList::kPeople), std::nullopt);
}

TEST_F(DosStoreUiTest, ResourcesArePickedInTheResourceList) {
  DosStoreUi ui(*client);
  // Both pickers are set and answer differently, so a mix-up of the two lists would fail one of
  // the checks.
  client->day_view.pickers.select_item_guests = [](Client&, const UserSet&, bool) {
    return std::optional<UserSet>();
  };
  client->day_view.pickers.select_group_members = [](Client&, const UserSet& guests, bool) {
    UserSet more = guests;
    more.bits[0] |= 0x10;
    return std::optional<UserSet>(more);
  };
  const std::optional<UserSet> picked = ui.select_guests(UserSet{}, GuestList::kResources);
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(picked->bits[0], 0x10);
  EXPECT_EQ(ui.select_guests(UserSet{}, GuestList::kPeople), std::nullopt);
}

}  // namespace
}  // namespace mrv::dos::ui

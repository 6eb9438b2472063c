// Quick Reminder's box and prompt on the client of the entry tests: who may set one, the proposed time, Del,
// Esc, a typed time, 24:00 refused, and what the user's options hold afterwards.
#include "dos/mrv/setup/quick_reminder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "dos/mrv/entry/entry_fixture.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/runtime/notifier/notifier_client.h"
#include "platform/dosfs/dosfs.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/users/activity_queue.h"
#include "store/users/user_options.h"

namespace mrv::dos::ui::testing {
namespace {

constexpr std::uint16_t kNone = 0xFFFF;
// The activity flag expected after the prompt has run to its end, whatever the answer was.
constexpr std::uint16_t kOptionsSaved = 0x0200;

// Holds a link marked as started by the notifier; each test points the client at it, or at null
// for a client that was not called up.
class QuickReminderTest : public EntryTest {
 protected:
  QuickReminderTest() { link_.started_by_notifier = true; }
  int anna() const { return client->session.client.current_user; }
  void store(std::uint16_t word) {
    UserOptions o{};
    LOAD_USER_OPTIONS(client->session, anna(), o);
    o.quick_alarm = word;
    SAVE_USER_OPTIONS(client->session, anna(), o);
    // The mask clears only the saved flag, so a flag found later was raised by the routine under
    // test and not by this preparation.
    UPDATE_ACTIVITY_FLAGS(client->session, anna(), static_cast<std::uint16_t>(~kOptionsSaved));
  }
  std::uint16_t stored() {
    UserOptions o{};
    LOAD_USER_OPTIONS(client->session, anna(), o);
    return o.quick_alarm;
  }
  bool saved_bit() { return GET_ACTIVITY_FLAGS(client->session, anna()) & kOptionsSaved; }
  rt::NotifierClientLink link_;
};

TEST_F(QuickReminderTest, WhoMaySetOneTheProposalAndTheAnswers) {
  // The two refusals return before anything is saved, so their flag stays down. Esc keeps the word
  // but still raises the flag. At 23:10 Enter on 24:00 sounds the tone and asks again, and Esc
  // then ends the prompt with nothing set.
  struct Case {
    const char* name;
    bool guest, link;
    std::uint16_t word;
    int hour, minute;
    std::vector<std::uint16_t> keys;
    std::uint16_t after;
    bool bit;
    bool tone;
  } cases[] = {
      {"a guest: the two-tone", true, true, kNone, 14, 37, {}, kNone, false, true},
      {"no notifier: the two-tone", false, false, kNone, 14, 37, {}, kNone, false, true},
      {"14:37 proposes 15:00", false, true, kNone, 14, 37, {kEnter}, make_hour_minute(15, 0), true, false},
      {"23:10 proposes 24:00, refused", false, true, kNone, 23, 10, {kEnter, kEsc}, kNone, true, true},
      {"Del clears", false, true, make_hour_minute(9, 0), 8, 0, {kDel}, kNone, true, false},
      {"Esc keeps", false, true, make_hour_minute(9, 0), 8, 0, {kEsc}, make_hour_minute(9, 0), true, false},
      {"the stored time is proposed", false, true, make_hour_minute(9, 0), 8, 0, {kEnter}, make_hour_minute(9, 0),
       true, false},
      {"a typed time", false, true, kNone, 8, 0, keys_of("1:30p"), make_hour_minute(13, 30), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(c.word);
    client->session.client.guest_access = c.guest;
    client->files.notifier_link = c.link ? &link_ : nullptr;
    // The clock matters only where no word is stored, since the proposal then comes from the
    // current hour.
    set_clock(2027, 3, 10, c.hour, c.minute);
    // The tones are compared with the count before the call, so those of earlier cases do not
    // matter.
    const std::uint32_t before = tones();
    with_keys(c.keys, [&] {
      menus::SET_QUICK_REMINDER(*client);
      return 0;
    });
    EXPECT_EQ(stored(), c.after);
    EXPECT_EQ(saved_bit(), c.bit);
    EXPECT_EQ(tones() != before, c.tone);
    EXPECT_TRUE(client->view.menu_flags.leave);
    // Lowered again so that the next case has to raise it itself.
    client->view.menu_flags.leave = false;
  }
}

TEST_F(QuickReminderTest, TheBoxSaysWhatIsSetOrWhyNone) {
  // The guest case has a link as well, so its text must come from the guest check; the case
  // without a link is no guest.
  struct Case {
    const char* name;
    bool guest, link;
    std::uint16_t word;
    const char* text;
  } cases[] = {
      {"set", false, true, make_hour_minute(15, 0), " ALARM TIME:     3:00 PM"},
      {"a guest", true, true, kNone, " Guests cannot set the Quick Alarm"},
      {"not called up", false, false, kNone, " Requires MRVTSR "},
      {"none", false, true, kNone, "    No Quick Alarm Set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(c.word);
    client->session.client.guest_access = c.guest;
    client->files.notifier_link = c.link ? &link_ : nullptr;
    menus::SHOW_QUICK_REMINDER(*client);
    EXPECT_EQ(row_text(18, 23, static_cast<int>(std::strlen(c.text))), c.text);
  }
}

// The prompt loads 9:00, the word is then cleared in the file, and Esc follows. Writing the loaded
// options back would bring 9:00 to life again.
TEST_F(QuickReminderTest, EscWritesNothingOverAReminderClearedMeanwhile) {
  client->files.notifier_link = &link_;
  store(make_hour_minute(9, 0));
  // The file's path on the host lets the second thread change it directly, past the client's
  // session.
  const auto host = dosfs::host_path(BUILD_DATA_PATH(client->session, kActivityFile, anna()));
  ASSERT_TRUE(host.ok());
  const std::string path = host.value;
  std::thread notifier([&] {
    // While the prompt waits, the notifier raises the reminder and clears it (another process: the file).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The twelfth character tells the prompt from the box: a blank in " ALARM TIME (", a colon in
    // " ALARM TIME:". The time limit lets the thread go on and push Esc even if the prompt never
    // shows.
    while (row_text(18, 23, 12) != " ALARM TIME " && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // The alarm word lies at offset 2 of the file, and 0xFFFF is the value for none.
    file.seekp(2);
    file.write("\xFF\xFF", 2);
    // Closing writes the bytes out before Esc is pushed, so the routine finds them when it saves.
    file.close();
    vpc::push_key(machine(), kEsc);
  });
  menus::SET_QUICK_REMINDER(*client);
  // Joined before the check, so the thread is done with the file and the screen.
  notifier.join();
  EXPECT_EQ(stored(), kNone);
}

}  // namespace
}  // namespace mrv::dos::ui::testing

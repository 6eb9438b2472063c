// The personal set-up on the client of the entry tests: the toggles' walks and what they store, the lead time,
// the reset, the named-day filter, the phone extension, and the panel's rows.
#include "dos/mrv/setup/personal_defaults.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dos/mrv/entry/entry_fixture.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/store/settings/personal_settings_access.h"
#include "store/users/personal_settings.h"
#include "store/users/system_activity.h"
#include "store/users/user_options.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui::testing {
namespace {

// Helpers that go to the store rather than to the client's copy, so that the tests see what a
// setter really saved.
class PersonalDefaultsTest : public EntryTest {
 protected:
  int anna() const { return client->session.client.current_user; }
  UserOptions stored() {
    UserOptions o{};
    LOAD_USER_OPTIONS(client->session, anna(), o);
    return o;
  }
  // Changes the stored word alone. The client's running separators and clock follow only when a
  // setter next takes the options.
  void store_bits(std::uint16_t bits) {
    UserOptions o = stored();
    o.option_bits = bits;
    SAVE_USER_OPTIONS(client->session, anna(), o);
  }
  // Reads the screen where the panel draws: first row 15, column 17, 46 cells wide. These must
  // match the panel's constants.
  std::string row(int r) { return row_text(15 + r, 17, 46); }
  // The panel pads its rows with blanks to wipe old text, so they are cut before comparing.
  static std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

// Six presses of Date Format walk through "/", "." and "-" with the day first, then with the month first, and
// end where they started; Time Format walks ":" and "." on both clocks. The client's own forms follow.
TEST_F(PersonalDefaultsTest, TheDateAndTimeFormatsWalkRoundAndTheClientFollows) {
  store_bits(0x0006);
  // What each press should show, starting from DD/MM/YY. The third press wraps the separator and
  // turns the order, and the sixth is back at the start.
  const char* dates[] = {"DD.MM.YY", "DD-MM-YY", "MM/DD/YY", "MM.DD.YY", "MM-DD-YY", "DD/MM/YY"};
  // From month first with "/": the first press gives ".", the third wraps to "/" and turns the order.
  store_bits(0x0006 | kUserOptionDayFirst);
  for (const char* want : dates) {
    menus::SET_DATE_FORMAT(*client);
    menus::SHOW_PERSONAL_DEFAULTS(*client);
    // The label with its leading blank is 31 characters long; the rest is the value.
    EXPECT_EQ(trimmed(row(0)).substr(31), want) << trimmed(row(0));
  }
  // Three separators by two orders make six states, so the sixth press must restore the word
  // exactly.
  EXPECT_EQ(stored().option_bits, 0x0006 | kUserOptionDayFirst);
  EXPECT_EQ(client->run.date_separator, '/');

  // Starts from the 12-hour clock with ":". The clock changes on the second and fourth press,
  // where "." goes back to ":".
  const char* times[] = {"HH.MM AM/PM", "HH:MM", "HH.MM", "HH:MM AM/PM"};
  for (const char* want : times) {
    menus::SET_TIME_FORMAT(*client);
    menus::SHOW_PERSONAL_DEFAULTS(*client);
    EXPECT_EQ(trimmed(row(1)).substr(31), want) << trimmed(row(1));
  }
  EXPECT_FALSE(client->run.hours24);
  // Two presses more reach 24-hour ":", which shows that the running clock flag follows and not
  // only the panel's text.
  menus::SET_TIME_FORMAT(*client);
  menus::SET_TIME_FORMAT(*client);
  EXPECT_TRUE(client->run.hours24);
  EXPECT_EQ(client->run.time_separator, ':');
  EXPECT_TRUE(client->view.menu_flags.leave);
}

TEST_F(PersonalDefaultsTest, ThePrinterStepsThroughTheTypesAndThenThePorts) {
  store_bits(0x0006);
  // The start is Any/LPT1. The fourth press leaves Desk Jet and so moves on to the next port.
  const char* shown[] = {"Laser/LPT1", "IID-IIID/LPT1", "Desk Jet/LPT1", "Any/LPT2", "Laser/LPT2"};
  for (const char* want : shown) {
    menus::SET_PRINTER(*client);
    menus::SHOW_PERSONAL_DEFAULTS(*client);
    EXPECT_EQ(trimmed(row(2)), std::string(" Current Printer Type/Port     ") + want);
  }
  store_bits(0x0006 | kUserOptionLaserJet | 0x40 | 0x0700);  // a DeskJet on PRN:
  menus::SET_PRINTER(*client);
  // Desk Jet is the last type, so the press also advances the port: 7 + 1 wraps to 0, and all the
  // printer bits end up clear.
  EXPECT_EQ(stored().option_bits, 0x0006) << "port 7 wraps to LPT1";
}

// Each case starts from a lead of 0:05, held as an hour byte of 0 and a minute byte of 5, and
// checks the stored bytes, the notify bit and the panel's text.
TEST_F(PersonalDefaultsTest, TheLeadTimeTakesATimeNoneOrKeepsItsValue) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;
    int hours, minutes;  // hours 0xFF: none
    bool notified;
    const char* shown;
  } cases[] = {
      {"1:30P is one hour thirty", keys_of("1:30p"), 1, 30, true, " 1:30  (HH:MM)"},
      {"9:15A", keys_of("9:15a"), 9, 15, true, " 9:15  (HH:MM)"},
      {"N is none", keys_of("N"), 0xFF, 0, true, " NONE"},
      {"Esc keeps", {kEsc}, 0, 5, false, " 0:05  (HH:MM)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserOptions o = stored();
    o.option_byte = 0;
    o.lead_minutes = 5;
    SAVE_USER_OPTIONS(client->session, anna(), o);
    // The bit has to be down before each case: the cases before Esc raise it, and Esc must be seen
    // to leave it alone.
    SET_USER_NOTIFY_BITS(client->session, anna(), 0x0400, true);
    with_keys(c.keys, [&] {
      menus::SET_ALARM_LEAD_TIME(*client);
      return 0;
    });
    const UserOptions after = stored();
    EXPECT_EQ(after.option_byte, c.hours);
    // With no lead set only the hour byte counts, so the minutes are not compared.
    if (c.hours != 0xFF) EXPECT_EQ(after.lead_minutes, c.minutes);
    EXPECT_EQ((GET_USER_NOTIFY_BITS(client->session, anna()) & 0x0400) != 0, c.notified);
    menus::SHOW_PERSONAL_DEFAULTS(*client);
    EXPECT_EQ(trimmed(row(6)).substr(31), c.shown);
  }
}

TEST_F(PersonalDefaultsTest, ResetGivesTheInstallationsWordOrSixAndFiveMinutes) {
  // 0 stands for an installation without a word of its own, where 0x0006 is expected; 0x0011 must
  // come through unchanged.
  for (std::uint16_t installed : {std::uint16_t{0}, std::uint16_t{0x0011}}) {
    SCOPED_TRACE(installed);
    client->session.directory.header.new_user_option_bits = installed;
    store_bits(0x4000 | 0x1000 | 0x0010 | 0x0001);
    UserOptions o = stored();
    // A lead of two hours or more, so that a reset which forgot the hour byte would be noticed.
    o.option_byte = 2;
    SAVE_USER_OPTIONS(client->session, anna(), o);
    menus::RESET_PERSONAL_DEFAULTS(*client);
    const UserOptions after = stored();
    EXPECT_EQ(after.option_bits, installed ? installed : 0x0006);
    EXPECT_EQ(after.option_byte, 0);
    EXPECT_EQ(after.lead_minutes, 5);
    EXPECT_EQ(client->run.date_separator, '/');
    EXPECT_EQ(client->run.time_separator, ':');
  }
}

TEST_F(PersonalDefaultsTest, TogglesThatPressedTwiceLeaveTheirValue) {
  store_bits(0x0006);
  PersonalSettings before{};
  READ_PERSONAL_SETTINGS(client->files, anna(), before);
  // The filter's first state is not assumed; the expected text is the opposite of whatever is
  // stored.
  const bool filter = before.option_bits & kFilterFyiNamedDays;
  menus::SET_HOLIDAY_FILTER(*client);
  menus::SHOW_PERSONAL_DEFAULTS(*client);
  EXPECT_EQ(trimmed(row(7)), std::string(" FYI Named Day Filter          ") + (filter ? "Off" : "On"));
  menus::SET_HOLIDAY_FILTER(*client);
  PersonalSettings after{};
  READ_PERSONAL_SETTINGS(client->files, anna(), after);
  EXPECT_EQ(after.option_bits, before.option_bits);

  // 0x0006 has look-ahead off and verify password on, so the first press of each shows On and NO,
  // and the second brings the word back.
  menus::SET_LOOK_AHEAD(*client);
  menus::SHOW_PERSONAL_DEFAULTS(*client);
  EXPECT_EQ(trimmed(row(5)), " Appointment Look-ahead        On");
  menus::SET_VERIFY_PASSWORD(*client);
  menus::SHOW_PERSONAL_DEFAULTS(*client);
  EXPECT_EQ(trimmed(row(4)), " Verify password on re-invoke  NO");
  menus::SET_LOOK_AHEAD(*client);
  menus::SET_VERIFY_PASSWORD(*client);
  EXPECT_EQ(stored().option_bits, 0x0006);
}

TEST_F(PersonalDefaultsTest, ThePhoneExtensionIsStoredPaddedAndEscKeepsIt) {
  // The carriage return ends the prompt. The number is saved with the padding flag, which is why
  // the panel shows four digits.
  with_keys(keys_of("42\r"), [&] {
    menus::SET_PHONE_EXTENSION(*client);
    return 0;
  });
  UserRecord record{};
  READ_USER_NAME(client->session, anna(), &record, false);
  EXPECT_EQ(record.extension, 0x4000 | 42);
  menus::SHOW_PERSONAL_DEFAULTS(*client);
  EXPECT_EQ(trimmed(row(3)), " Telephone Extension           0042");
  // Esc gives no answer, so the extension saved above must still be there.
  with_keys({kEsc}, [&] {
    menus::SET_PHONE_EXTENSION(*client);
    return 0;
  });
  READ_USER_NAME(client->session, anna(), &record, false);
  EXPECT_EQ(record.extension, 0x4000 | 42);
}

}  // namespace
}  // namespace mrv::dos::ui::testing

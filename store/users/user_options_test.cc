#include "store/users/user_options.h"

#include <gtest/gtest.h>

#include "tests/installation.h"

namespace mrv {
namespace {

using testing::Installation;
using testing::record_at;

TEST(UserOptions, ANewUserHasNoQuickAlarmAndSavingMarksTheHeader) {
  Installation inst;
  const int n = inst.add("ANNA");
  UserOptions options;
  LOAD_USER_OPTIONS(inst.session, n, options);
  EXPECT_EQ(options.quick_alarm, 0xFFFF);
  EXPECT_EQ(options.lead_minutes, 5);
  EXPECT_FALSE(inst.session.client.quick_alarm_set);
  options.quick_alarm = make_hour_minute(9, 30);
  SAVE_USER_OPTIONS(inst.session, n, options);
  const ActivityHeader h = record_at<ActivityHeader>(inst.path(kActivityFile, n), 0);
  EXPECT_TRUE(h.flags & kOptionsSaved);
  EXPECT_EQ(h.options.quick_alarm, make_hour_minute(9, 30));
  EXPECT_EQ(h.free_head, 32u);
  LOAD_USER_OPTIONS(inst.session, n, options);
  EXPECT_TRUE(inst.session.client.quick_alarm_set);
}

TEST(UserOptions, TheCurrentUsersSeparatorsFollowTheOptionBits) {
  Installation inst;
  const int n = inst.add("ANNA");
  int applied = 0;
  inst.session.hooks.apply_personal_defaults = [&](Session&) { ++applied; };
  const struct {
    std::uint16_t bits;
    char date;
    char time;
  } cases[] = {
      {0x0000, '/', ':'}, {0x4000 | 0x1000, '.', '.'}, {0x8000, '-', ':'},
      {0xC000 | 0x3000, '-', ':'},  // 0xC000 and 0x3000 keep what was there
  };
  for (const auto& c : cases) {
    UserOptions options{};
    options.quick_alarm = 0xFFFF;
    options.option_bits = c.bits;
    SAVE_USER_OPTIONS(inst.session, n, options);
    LOAD_USER_OPTIONS(inst.session, n, options);
    EXPECT_EQ(inst.session.intl.date_separator, c.date) << c.bits;
    EXPECT_EQ(inst.session.intl.time_separator, c.time) << c.bits;
  }
  EXPECT_EQ(applied, 4);
  // Another user's options leave the client's own alone.
  const int other = inst.add("BERT");
  UserOptions options{};
  options.option_bits = 0x4000;
  SAVE_USER_OPTIONS(inst.session, other, options);
  LOAD_USER_OPTIONS(inst.session, other, options);
  EXPECT_EQ(inst.session.intl.date_separator, '-');
}

// Both clients' writings of the default lead read as one number of minutes; what is written reads back.
TEST(UserOptions, TheDefaultLeadReadsTheSameFromEitherClientsWriting) {
  const struct {
    std::uint8_t minute_byte, hour_byte;
    int minutes;
  } cases[] = {
      {5, 0, 5},       // a new user's
      {30, 1, 90},     // the text-mode client's 1:30
      {90, 0, 90},     // a whole lead in the minute byte, as the windowed client wrote it
      {0, 0xFF, -1},   // the text-mode client's "none"
      {0xFF, 0, -1},   // the item records' "no alarm" in the minute byte
  };
  for (const auto& c : cases) {
    UserOptions o{};
    o.lead_minutes = c.minute_byte;
    o.option_byte = c.hour_byte;
    EXPECT_EQ(default_lead_minutes(o), c.minutes) << int(c.minute_byte) << "/" << int(c.hour_byte);
    UserOptions written{};
    set_default_lead_minutes(written, c.minutes);
    EXPECT_EQ(default_lead_minutes(written), c.minutes);
  }
  UserOptions o{};
  set_default_lead_minutes(o, 150);
  EXPECT_EQ(o.option_byte, 2);
  EXPECT_EQ(o.lead_minutes, 30);
}

}  // namespace
}  // namespace mrv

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

}  // namespace
}  // namespace mrv

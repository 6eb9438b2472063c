/*
 * Goes through tables of client states and compares each answer of the three access tests with the
 * expected one. Only fields of the session are set, as the tests read nothing else. Each row sets
 * all the fields its test depends on, so no row relies on the one before.
 */
#include "store/users/access_tests.h"

#include <gtest/gtest.h>

#include "tests/installation.h"

namespace mrv {
namespace {

// Holiday mode is looked at before guest access, so a guest may edit there. Each mode heeds its
// own option bit: 0x0010 stops personal changes but not holiday ones, and 0x0020 the reverse.
TEST(IsEditAllowed, GuestsOptionsAndHolidayMode) {
  testing::Installation inst;
  Session& s = inst.session;
  const struct {
    bool guest;
    bool holiday;
    std::uint16_t options;
    bool allowed;
  } cases[] = {
      {false, false, 0, true},      {true, false, 0, false},     {false, false, 0x0010, false},
      {false, false, 0x0020, true}, {false, true, 0x0010, true}, {false, true, 0x0020, false},
      {true, true, 0, true},        {true, true, 0x0020, false}, {true, false, 0x0020, false},
  };
  for (const auto& c : cases) {
    s.client.guest_access = c.guest;
    s.client.holiday_mode = c.holiday;
    s.directory.settings.options_a = c.options;
    EXPECT_EQ(IS_EDIT_ALLOWED(s), c.allowed) << c.guest << c.holiday << ' ' << c.options;
  }
}

// Kind 0x84 follows the task right: refused with 0x0002, granted with 0x0004. Kind 2 has no right
// of its own and is open even to a guest with no rights.
TEST(IsKindWritable, AGuestReadsOnlyTheKindsHisRightsShow) {
  testing::Installation inst;
  Session& s = inst.session;
  const struct {
    bool guest;
    std::uint16_t rights;
    int kind;
    bool readable;
  } cases[] = {
      {false, 0, kTasks, true},      {true, 0x0002, kAppointments, true}, {true, 0x0002, 0x81, true},
      {true, 0x0002, kTasks, false}, {true, 0x0002, 0x84, false},         {true, 0x0004, 0x84, true},
      {true, 0x0008, kENotes, true}, {true, 0x0006, 0x85, false},         {true, 0, 2, true},
  };
  for (const auto& c : cases) {
    s.client.guest_access = c.guest;
    s.client.guest_rights = c.rights;
    s.client.item_kind = c.kind;
    EXPECT_EQ(IS_KIND_WRITABLE(s), c.readable) << c.guest << ' ' << c.rights << ' ' << c.kind;
  }
}

// The built-in default 0x0226 lacks 0x0040, so a guest holding it may not create or modify.
TEST(GuestLacksRight, OnlyAGuestWithoutTheBitLacksIt) {
  testing::Installation inst;
  Session& s = inst.session;
  const struct {
    bool guest;
    std::uint16_t rights;
    std::uint16_t right;
    bool lacks;
  } cases[] = {
      {false, 0, kRightCreateModify, false},
      {true, kRightCreateModify | kRightDelete, kRightDelete, false},
      {true, kRightsBuiltInDefault, kRightCreateModify, true},
      {true, 0, kRightRsvp, true},
  };
  for (const auto& c : cases) {
    s.client.guest_access = c.guest;
    s.client.guest_rights = c.rights;
    EXPECT_EQ(guest_lacks_right(s, c.right), c.lacks) << c.guest << ' ' << c.rights << ' ' << c.right;
  }
}

}  // namespace
}  // namespace mrv

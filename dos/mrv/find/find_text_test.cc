// Find as key scripts: the questions answered with Enter (the current date twice, then the text), then what
// each match's keys do.
#include "dos/mrv/find/find_text.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/input/client_keys.h"
#include "store/users/access_rights.h"

namespace mrv::dos::ui {
namespace {

// Each value is a BIOS key word: scan code in the high byte, character in the low byte. Enter is
// scan 1C with 0D; PgDn, PgUp and Del have no character, so their low byte is 0.
constexpr std::uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kPgDn = 0x5100, kPgUp = 0x4900, kDel = 0x5300;

// Keys are queued before FIND_TEXT_IN_ENTRIES is called, since the call runs to its end on its
// own. What it leaves in day_view and in the typed-ahead keys is then compared.
class FindTest : public testing::DayViewTest {
 protected:
  FindTest() { inst.session.client.item_kind = kAppointments; }
  // Start and end dates as proposed (the current date, and 30 days on), then the text.
  void ask(const std::string& text) {
    type({kEnter, kEnter});
    type_text(text + "\r");
  }
  FoundRequest handed() const { return client->day_view.found_request; }
  std::uint32_t handed_offset() const { return client->day_view.found_entry.description_offset; }
  // Only the first typed_ahead_count characters of the array belong to the keys now typed ahead.
  std::string typed_ahead() const {
    const ViewState& v = client->view;
    return std::string(v.typed_ahead.begin(), v.typed_ahead.begin() + static_cast<long>(v.typed_ahead_count));
  }
};

// The first entry holds the word twice. Were each occurrence a match of its own, the single PgDn
// would still stand on that entry and the offset handed over would not be the second's.
TEST_F(FindTest, ATextTwiceInOneEntryFindsItOnce) {
  save(anna, kAppointments, "Budget and budget again", kToday, 9);
  const ItemRecord second = save(anna, kAppointments, "Budget plan", kToday, 11);
  ask("budget");
  type({kPgDn, kEnter});
  FIND_TEXT_IN_ENTRIES(*client);
  EXPECT_EQ(handed(), FoundRequest::kModify);
  EXPECT_EQ(handed_offset(), second.description_offset.get());
  EXPECT_EQ(typed_ahead(), "AC");
  EXPECT_TRUE(inst.session.client.selected_date == kToday);
}

TEST_F(FindTest, PgDnGoesOnToALaterDayAndDelHandsTheEntryOver) {
  save(anna, kAppointments, "Review", kToday, 9);
  // The later day has to lie within the proposed 30 days, or PgDn would find nothing there.
  const ItemRecord later = save(anna, kAppointments, "Second review", mrv::testing::make_date(14, 3, 2025), 9);
  ask("review");
  type({kPgDn, kDel});
  FIND_TEXT_IN_ENTRIES(*client);
  EXPECT_EQ(handed(), FoundRequest::kDelete);
  EXPECT_EQ(handed_offset(), later.description_offset.get());
  EXPECT_TRUE(inst.session.client.selected_date == mrv::testing::make_date(14, 3, 2025)) << "the view opens on its day";
}

TEST_F(FindTest, PgUpOnTheFirstDayEndsWithTheMessage) {
  save(anna, kAppointments, "Review", kToday, 9);
  ask("review");
  type({kPgUp, kEsc});  // the two-tone, then the message's box
  FIND_TEXT_IN_ENTRIES(*client);
  EXPECT_EQ(handed(), FoundRequest::kNone);
  EXPECT_FALSE(IS_CLIENT_KEY_WAITING(*client));
  EXPECT_TRUE(inst.session.client.selected_date == kToday);
}

TEST_F(FindTest, EnterEndsWithoutTheMessage) {
  save(anna, kAppointments, "Review", kToday, 9);
  ask("review");
  // The Esc is a probe: Enter ends the search, so nothing may read the key after it.
  type({kEnter, kEsc});
  FIND_TEXT_IN_ENTRIES(*client);
  EXPECT_EQ(handed(), FoundRequest::kModify);
  EXPECT_TRUE(IS_CLIENT_KEY_WAITING(*client)) << "no box took the Esc";
  // The probe key is taken out, so that it is not left behind in the queue.
  FLUSH_CLIENT_KEYS(*client);
}

// Esc at the text leaves the current day, and the calendar shows it, not the dates the questions showed.
TEST_F(FindTest, EscAtTheTextShowsTheCurrentDayOnTheCalendarAgain) {
  // The hook draws the real calendar, so that row 2 of the screen shows which date was drawn last.
  client->parts.draw_month_calendar = [this] { DRAW_MONTH_CALENDAR(*client, inst.session.client.selected_date); };
  DRAW_MONTH_CALENDAR(*client, kToday);
  const std::string before = row_text(2);
  constexpr std::uint16_t kRight = 0x4D00;
  // Two Rights move the first date before it is accepted, so a calendar left on the asked date
  // would differ from the row kept before.
  type({kRight, kRight, kEnter, kEnter, kEsc});
  FIND_TEXT_IN_ENTRIES(*client);
  EXPECT_TRUE(inst.session.client.selected_date == kToday);
  EXPECT_EQ(row_text(2), before);
  EXPECT_FALSE(IS_CLIENT_KEY_WAITING(*client));
}

TEST_F(FindTest, AGuestPassesOverAPrivateEntry) {
  save(anna, kAppointments, "*Private budget", kToday, 9);
  const ItemRecord open = save(anna, kAppointments, "Open budget", kToday, 11);
  // What Anna grants every guest of her book: appointments and their texts.
  ASSERT_EQ(SET_ACCESS_RIGHTS(inst.session, 0, anna, 0x0002 | 0x0100), 1);
  inst.session.client.logon_user = carl;  // Carl holds Anna's book with its guest password
  inst.session.client.guest_access = true;
  // The session's rights repeat the 0x0102 granted above, so that the stored grant and the guest's
  // session agree.
  inst.session.client.guest_rights = 0x0002 | 0x0100;
  ask("budget");
  // One Enter takes the first match shown. It has to be the entry at 11, although the private one
  // at 9 comes earlier and holds the word too.
  type({kEnter});
  FIND_TEXT_IN_ENTRIES(*client);
  EXPECT_EQ(handed(), FoundRequest::kModify);
  EXPECT_EQ(handed_offset(), open.description_offset.get());
}

TEST_F(FindTest, AGuestWithoutTheKindIsRefused) {
  inst.session.client.guest_access = true;
  // 0x0004 lacks the 0x0002 that stands for appointments in the test above, so the refusal comes
  // in place of the questions.
  inst.session.client.guest_rights = 0x0004;
  type({kEsc});
  FIND_TEXT_IN_ENTRIES(*client);
  EXPECT_FALSE(IS_CLIENT_KEY_WAITING(*client)) << "the refusal's box";
  EXPECT_EQ(handed(), FoundRequest::kNone);
}

TEST_F(FindTest, ATextOnALaterLineIsFoundAndShown) {
  // The zero character parts the entry's two lines, and the text asked for stands only behind it.
  const std::string text = std::string("Budget") + '\0' + "Second line with the venue";
  save(anna, kAppointments, text, kToday, 9);
  ask("venue");
  type({kEnter});
  FIND_TEXT_IN_ENTRIES(*client);
  EXPECT_EQ(handed(), FoundRequest::kModify);
  // The second line is 26 characters long, and just these are compared.
  EXPECT_EQ(std::string(inst.session.edit.lines[1].data(), 26), "Second line with the venue");
}

}  // namespace
}  // namespace mrv::dos::ui

/*
 * Checks the main screen's drawing routines by reading characters and attributes back from the
 * screen of the fixture's machine. Each case sets the client's fields, calls one routine and
 * compares cells at fixed columns, so a moved constant in the layout shows here. The rows returned
 * by row_text end at their last non-blank cell, which several of the expected lengths and texts
 * depend on.
 */
#include "dos/ui/screen/main_screen.h"

#include <gtest/gtest.h>

#include <tuple>

#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/testing/client_fixture.h"

namespace mrv::dos::ui {
namespace {

using MainScreenTest = testing::ClientTest;

TEST_F(MainScreenTest, TheRedrawDrawsTheFrameTitleAndTheOtherScreensParts) {
  int calendars = 0, menus = 0;
  // The hooks just count their calls and draw nothing, so the cells checked below come from the
  // redraw itself.
  client->parts.draw_month_calendar = [&] { ++calendars; };
  client->parts.redraw_menu_stack = [&] { ++menus; };
  PUSH_KEY_LINE(*client, 1);
  REDRAW_MAIN_SCREEN(*client);
  EXPECT_EQ(calendars, 1);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(row_text(0).substr(2, 10), kProgramTitle);
  EXPECT_EQ(char_at(0, 0), 0xDB);
  // Column 30 lies between the title, which ends at column 11, and the banner from column 48, so
  // the bare top edge shows there.
  EXPECT_EQ(char_at(30, 0), 0xDF);
  EXPECT_EQ(char_at(0, 10), 0xDB);
  EXPECT_EQ(char_at(30, 12), 0xDC) << "the work area's edge";
  EXPECT_EQ(attribute_at(10, 5), client->colours.menu_item);
  EXPECT_EQ(row_text(24).substr(0, 6), "F1Help") << "the key line drawn again";
}

TEST_F(MainScreenTest, TheBannerNamesTheKindOfUser) {
  struct Case {
    int user;
    bool resource, guest;
    const char* expected;
  };
  for (const Case& c : {Case{5, false, false, " [USER: ANNA WEBER]"}, Case{6, true, false, " [RESOURCE: ANNA WEBER]"},
                        Case{7, false, true, " [GUEST: ANNA WEBER]"}, Case{kSystemManager, false, false, ""},
                        Case{kNoUser, false, false, ""}}) {
    // Each case starts on a cleared screen. The last two write no banner, and the one before them
    // would otherwise still stand on row 0.
    rt_->screen.attribute = 0x07;
    rt::CLEAR_SCREEN(*rt_);
    client->session.client.current_user = c.user;
    client->session.client.guest_access = c.guest;
    client->run.current_is_resource = c.resource;
    client->run.current_user_name = "ANNA WEBER";
    // Column 4 of row 9 is far from the banner, so a position that is not restored shows.
    rt_->screen.column = 4;
    rt_->screen.row = 9;
    SHOW_STATUS_BANNER(*client);
    EXPECT_EQ(rt_->screen.column, 4) << "the position is kept";
    const std::string row = row_text(0);
    // A blank row comes back shorter than 48 characters, and substr would throw when started
    // beyond the end; the size check gives an empty string instead.
    EXPECT_EQ(row.size() > 48 ? row.substr(48) : "", c.expected) << c.user;
  }
}

TEST_F(MainScreenTest, ALongNameStopsBeforeTheCorner) {
  client->session.client.current_user = 5;
  client->run.current_user_name = std::string(60, 'N');
  SHOW_STATUS_BANNER(*client);
  // " [USER: " takes columns 48..55, so 21 of the 60 letters fit on columns 56..76 before the
  // bracket.
  EXPECT_EQ(row_text(0).size(), 78u) << "the bracket on column 77, a blank on 78";
  EXPECT_EQ(row_text(0).back(), ']');
}

TEST_F(MainScreenTest, TimesAreWrittenInTheChosenForm) {
  struct Case {
    std::uint8_t hour, minute;
    bool morning, hours24, suffix, long_form;
    const char* expected;
  };
  // The order of the cases matters, as row 5 is not cleared between them. The first case leaves an
  // M on column 7, which keeps the trailing blanks of the seven-character texts inside row_text.
  for (const Case& c : {Case{9, 5, true, false, true, true, " 9:05 AM"}, Case{12, 30, false, false, true, true, "12:30 PM"},
                        Case{7, 0, false, false, true, false, " 7:00pm"}, Case{17, 45, false, true, true, true, "17:45  "},
                        Case{8, 15, true, false, false, true, " 8:15  "}, Case{0xFF, 0, true, false, true, true, "NONE   "}}) {
    client->run.hours24 = c.hours24;
    rt_->screen.column = 0;
    rt_->screen.row = 5;
    FORMAT_TIME_TEXT(*client, c.hour, c.minute, c.morning, {c.suffix, c.long_form});
    EXPECT_EQ(row_text(5).substr(0, std::string(c.expected).size()), c.expected);
    // The column counts trailing blanks as well, so it proves the full width of each text.
    EXPECT_EQ(rt_->screen.column, static_cast<int>(std::string(c.expected).size()));
  }
}

TEST_F(MainScreenTest, DatesFollowTheDateOption) {
  rt::DosDate date;
  date.day = 7;
  date.month = 3;
  date.year = 2026;
  // Option value 8 puts the day first. The separator is set beside it because SHOW_DATE does not
  // derive one from the other.
  for (auto [options, separator, expected] : {std::tuple{0, '/', "03/07/26"}, std::tuple{8, '.', "07.03.26"}}) {
    client->run.date_options = static_cast<std::uint16_t>(options);
    client->run.date_separator = separator;
    rt_->screen.column = 0;
    rt_->screen.row = 6;
    SHOW_DATE(*client, date);
    EXPECT_EQ(row_text(6), expected);
  }
}

TEST_F(MainScreenTest, TheExitBoxIsPlainWithoutBlinkingHighlights) {
  // This setting alone is enough for the plain colour, whatever the pop-up state and the
  // notifier's flags are.
  client->display.blinking_highlights = false;
  SHOW_EXIT_BOX(*client);
  EXPECT_EQ(attribute_at(8, 16), 0x4F);
  EXPECT_NE(row_text(18).find("<Enter>"), std::string::npos);
  EXPECT_NE(row_text(19).find("To Exit"), std::string::npos);
}

// The pad's lines stand on blanks: nothing of a frame runs through "Press", "<Enter>" or "To Exit".
TEST_F(MainScreenTest, TheExitBoxsLinesStandOnBlanks) {
  SHOW_EXIT_BOX(*client);
  // Each string covers the pad's 16 cells from column 10. The blanks at the end come from the
  // block fill, since the routine's own texts stop sooner.
  const char* lines[3] = {"     Press      ", "    <Enter>     ", "    To Exit     "};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(row_text(17 + i).substr(10, 16), lines[i]) << 17 + i;
}

TEST_F(MainScreenTest, TheClockStandsInTheCalendarPanel) {
  SHOW_CLOCK(*client);
  const std::string row = row_text(1);
  // The time is whatever the machine's clock gives, so only its shape is checked: the colon two
  // cells after column 69 and the suffix five cells after it. The length is asserted first because
  // the index below needs it.
  ASSERT_GE(row.size(), 77u);
  EXPECT_EQ(row[71], ':');
  EXPECT_TRUE(row.substr(74, 3) == " AM" || row.substr(74, 3) == " PM") << row;
}

TEST_F(MainScreenTest, UpdatingDataCoversTheKeyLine) {
  SHOW_UPDATING_DATA(*client);
  EXPECT_NE(row_text(24).find("Updating Data -- Please Wait"), std::string::npos);
  // The sentence ends well before column 79, so this shows that the rest of the row is blank too.
  EXPECT_EQ(char_at(79, 24), ' ');
}

}  // namespace
}  // namespace mrv::dos::ui

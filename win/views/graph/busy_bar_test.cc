/*
 * Checks the bar and scale strings without opening a dialog. The tests are tables of cases: slots
 * builds a busy map from runs, busy_bar_text or hour_scale_text makes the string, and readable
 * turns the bar's special characters into printable ones for comparison. A separate test calls
 * HIGHLIGHT_BAR_CHAR directly at the edges of a selection.
 */
#include "win/views/graph/busy_bar.h"

#include <gtest/gtest.h>

#include "store/base/slot_map.h"

namespace mrv::views {
namespace {

constexpr HourMinute hm(int h, int m) { return make_hour_minute(h, m); }

// Each pair is a first slot and a count of slots: {36, 4} is 9:00 to 10:00, as 36 / 4 = 9.
SlotMap slots(std::initializer_list<std::pair<int, int>> runs) {
  SlotMap m{};
  for (auto [first, count] : runs) SET_SLOTS(m.bits, first, count);
  return m;
}

// The bar as readable characters: # busy, . hour mark, X selected and busy, o selected and free.
std::string readable(const std::string& bar) {
  std::string out;
  // The loop variable must be unsigned: where char is signed, 219 and 250 would turn negative and
  // match no case.
  for (unsigned char c : bar) {
    switch (c) {
      case kBarBusy: out += '#'; break;
      case kBarHourMark: out += '.'; break;
      case kBarSelectedBusy: out += 'X'; break;
      case kBarSelectedFree: out += 'o'; break;
      default: out += static_cast<char>(c);
    }
  }
  return out;
}

// A slot's place in the bar is 3 + slot - first hour * 4. From 7:00, slot 36 stands at 3 + 36 - 28
// = 11, and slot 76 is the closing character at 51. Slot 90 lies beyond it and shows as " + ".
// From noon the closing slot would be 96, past the map, so it stays free and shows the hour mark,
// while slot 95 is the last quarter before it.
TEST(BusyBar, TextsByFirstHourMarksAndSelection) {
  struct Case {
    const char* what;
    HourMinute first;
    SlotMap busy;
    bool marks;
    BarSelection selection;
    std::string bar;
  } const cases[] = {
      {"nothing busy from 7:00", hm(7, 0), {}, true, {},
       "   .   .   .   .   .   .   .   .   .   .   .   .   .   "},
      {"without marks", hm(7, 0), {}, false, {}, std::string(55, ' ')},
      {"9:00-10:00 from 7:00", hm(7, 0), slots({{36, 4}}), true, {},
       "   .   .   ####.   .   .   .   .   .   .   .   .   .   "},
      {"busy before and after", hm(7, 0), slots({{0, 1}, {90, 1}}), true, {},
       " - .   .   .   .   .   .   .   .   .   .   .   .   . + "},
      {"the closing slot busy", hm(7, 0), slots({{76, 1}}), true, {},
       "   .   .   .   .   .   .   .   .   .   .   .   .   #   "},
      {"from midnight", hm(0, 0), slots({{0, 2}, {95, 1}}), true, {},
       "   ##  .   .   .   .   .   .   .   .   .   .   .   . + "},
      {"from noon: slot 96 lies past the day", hm(12, 0), slots({{95, 1}}), true, {},
       "   .   .   .   .   .   .   .   .   .   .   .   .  #.   "},
      {"a selection over busy and free", hm(7, 0), slots({{36, 2}}), true, {true, hm(9, 0), hm(10, 0)},
       "   .   .   XXoo.   .   .   .   .   .   .   .   .   .   "},
      {"the selection's end is outside it", hm(7, 0), {}, true, {true, hm(7, 15), hm(7, 30)},
       "   .o  .   .   .   .   .   .   .   .   .   .   .   .   "},
  };
  for (const Case& c : cases) {
    const std::string bar = busy_bar_text(c.first, c.busy, c.marks, c.selection);
    // The length is checked apart from the text, and the case's description is printed with a
    // failure, since the loop goes on to the following cases.
    EXPECT_EQ(bar.size(), 55u) << c.what;
    EXPECT_EQ(readable(bar), c.bar) << c.what;
  }
}

TEST(BusyBar, HighlightOnlyInsideTheSelection) {
  // The start is inside and the end outside: 9:00 and 9:15 are highlighted, 9:30 and 8:45 keep
  // their character.
  const BarSelection on{true, hm(9, 0), hm(9, 30)};
  EXPECT_EQ(HIGHLIGHT_BAR_CHAR(kBarBusy, on, hm(9, 0)), kBarSelectedBusy);
  EXPECT_EQ(HIGHLIGHT_BAR_CHAR(' ', on, hm(9, 15)), kBarSelectedFree);
  EXPECT_EQ(HIGHLIGHT_BAR_CHAR(kBarHourMark, on, hm(9, 0)), kBarSelectedFree);
  EXPECT_EQ(HIGHLIGHT_BAR_CHAR(kBarBusy, on, hm(9, 30)), kBarBusy);
  EXPECT_EQ(HIGHLIGHT_BAR_CHAR(' ', on, hm(8, 45)), ' ');
  EXPECT_EQ(HIGHLIGHT_BAR_CHAR(kBarBusy, BarSelection{false, hm(9, 0), hm(10, 0)}, hm(9, 0)), kBarBusy);
}

// The cases cover the wrap of the 12-hour clock: 12 to 1 in mid-line, midnight as 12, and 24 as 12
// again when starting at noon. The 24-hour clock shows 0 and 24 unchanged.
TEST(BusyBar, HourScales) {
  struct Case {
    int first;
    bool h24;
    const char* numbers;
  } const cases[] = {
      {7, false, "   7   8   9   10  11  12  1   2   3   4   5   6   7   "},
      {7, true, "   7   8   9   10  11  12  13  14  15  16  17  18  19  "},
      {0, false, "   12  1   2   3   4   5   6   7   8   9   10  11  12  "},
      {0, true, "   0   1   2   3   4   5   6   7   8   9   10  11  12  "},
      {12, true, "   12  13  14  15  16  17  18  19  20  21  22  23  24  "},
      {12, false, "   12  1   2   3   4   5   6   7   8   9   10  11  12  "},
  };
  for (const Case& c : cases) {
    const HourScale scale = hour_scale_text(c.first, c.h24, " AM", " PM");
    EXPECT_EQ(scale.numbers, c.numbers) << c.first << (c.h24 ? " 24" : " 12");
    EXPECT_EQ(scale.letters.size(), 52u);
  }
  const HourScale twelve = hour_scale_text(7, false, " AM", " PM");
  // Two blanks come before " AM", which fills places 2 to 4.
  EXPECT_EQ(twelve.letters.substr(0, 6), "   AM ");
  // " PM" fills places 49 to 51, the line's last three.
  EXPECT_EQ(twelve.letters.substr(48), "  PM");
  EXPECT_EQ(hour_scale_text(7, true, " AM", " PM").letters, std::string(52, ' '));
}

}  // namespace
}  // namespace mrv::views

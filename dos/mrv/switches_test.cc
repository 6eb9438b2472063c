/*
 * Checks the parser and the directory rules through their two public functions. The parse helper
 * expects PARSE_SWITCHES to accept the tail and hands back a fresh record, so no tail sees values
 * set by another; the directory test passes such a record on to SET_DATA_DIRECTORIES.
 */
#include "dos/mrv/switches.h"

#include <gtest/gtest.h>

#include <memory>

namespace mrv::dos::mrv_client {
namespace {

// Switches hold a wiped password and do not move.
std::unique_ptr<Switches> parse(std::string_view tail) {
  auto s = std::make_unique<Switches>();
  EXPECT_TRUE(PARSE_SWITCHES(tail, *s));
  return s;
}

TEST(ParseSwitchesTest, NamesLoseBlanksAndDollarsAndComeUpperCased) {
  // The last two rows lie on either side of the limit: 36 characters are kept whole, 37 are cut to
  // 16.
  struct Case {
    const char* tail;
    const char* name;
  } cases[] = {
      {"/Uanna berg", "ANNA BERG"},
      {"/U  $anna berg /P x", "ANNA BERG"},
      {"/n$$Bo", "BO"},
      {"/U123456789012345678901234567890123456", "123456789012345678901234567890123456"},
      {"/U1234567890123456789012345678901234567", "1234567890123456"},  // too long: cut at 16
  };
  for (const Case& c : cases) {
    const auto s = parse(c.tail);
    EXPECT_TRUE(s->name_given) << c.tail;
    EXPECT_EQ(s->user_name, c.name) << c.tail;
  }
}

TEST(ParseSwitchesTest, ThePasswordIsUpperCasedAndKeptToNineCharacters) {
  EXPECT_EQ(parse("/P secret")->password.text(), "SECRET");
  // Eleven letters lose the last two, and the slash ends the password.
  EXPECT_EQ(parse("/Pabcdefghijk/B")->password.text(), "ABCDEFGHI");
  EXPECT_TRUE(parse("/B")->password.empty());
}

TEST(ParseSwitchesTest, EachSwitchSetsItsField) {
  // Numbers stand with and without a blank before them, and the line closes with switches that set
  // no field.
  const auto s = parse("/X3 /E 7/Q12/S 40/C 3/CS-/B/H/W/R/K/O/Mmark/1/F/J/Z");
  EXPECT_EQ(s->batch_mode, 3);
  EXPECT_EQ(s->start_mode, 7);
  EXPECT_EQ(s->number, 12);
  EXPECT_EQ(s->second_user, 40);
  EXPECT_EQ(s->display, 3);
  EXPECT_EQ(s->snow_check, 0);
  EXPECT_TRUE(s->black_and_white && s->steady_highlights && s->wide && s->reverify && s->prune_yes && s->import_option);
  EXPECT_FALSE(s->name_given);
  EXPECT_EQ(parse("/L+")->batch_mode, 2);
  const auto g = parse("/G17");
  EXPECT_EQ(g->batch_mode, 4);
  EXPECT_EQ(g->gateway, 17);
  EXPECT_EQ(parse("/cs+")->snow_check, 1);
}

TEST(ParseSwitchesTest, ManagerStartsStopReadingTheLine) {
  // The name comes after /I, where reading has stopped, so it must not be taken.
  const auto i = parse("/I /Uanna");
  EXPECT_TRUE(i->manager_start);
  EXPECT_FALSE(i->automatic);
  EXPECT_FALSE(i->name_given);
  const auto a = parse("/a");
  EXPECT_TRUE(a->manager_start && a->automatic);
}

TEST(ParseSwitchesTest, StartCodesKeepUsersInRangeOnly) {
  // The literal is in two pieces because a hex escape takes in the hex digits that follow it, and
  // 12 would become part of the byte.
  const auto in = parse("\xFF" "12");
  EXPECT_TRUE(in->start_code);
  EXPECT_EQ(in->start_code_user, 12);
  EXPECT_EQ(parse("\xFF" "1300")->start_code_user, 0);
  const auto guest = parse("\x03" "5");
  EXPECT_TRUE(guest->guest);
  EXPECT_EQ(guest->guest_rights, 5);
  EXPECT_FALSE(parse("\x7F" "5")->guest);
}

TEST(SetDataDirectoriesTest, TheTrailingBackslashGoesAndTheSecondEndsInTwo) {
  struct Case {
    const char* tail;
    const char* program;
    const char* first;
    const char* second;
  } cases[] = {
      {"/D Z:\\DATA\\", "", "Z:\\DATA", "Z:\\DAT2"},
      {"/DC:\\DEMO /Uanna", "", "C:\\DEMO", "C:\\DEM2"},
      {"", "T:\\BIN\\MRV.EXE", "T:\\BIN", "T:\\BI2"},
      {"", "", "Z:\\mrv", "Z:\\mr2"},
  };
  for (const Case& c : cases) {
    // The record from parse lives until this statement ends; the result holds strings of its own.
    const DataDirectories d = SET_DATA_DIRECTORIES(*parse(c.tail), c.program);
    EXPECT_EQ(d.first, c.first) << c.tail;
    EXPECT_EQ(d.second, c.second) << c.tail;
  }
}

}  // namespace
}  // namespace mrv::dos::mrv_client

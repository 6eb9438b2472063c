/*
 * Feeds command-line tails to the switch reader and single texts to its helper parsers, and
 * compares the results with fixed values. Most tests loop over a local table of cases, with the
 * case's text as the trace, so a failure names its row. The helpers for hot keys, timings and
 * names are tried alone first and then through read_notifier_switches, which shows that the reader
 * cuts the value out of the line correctly. No state passes from one test to the next.
 */
#include "dos/mrvtsr/notifier_switches.h"

#include <gtest/gtest.h>

namespace mrv::mrvtsr {
namespace {

// The whole option word is compared, so a switch that disturbs a foreign bit fails too. The values
// follow from 0x3883: /P- takes out 0x0002 (0x3881), /E- takes out 0x0800 and 0x2000 (0x1083), /ES
// only 0x0800 (0x3083), and /L+ adds 0x8000 (0xB883).
TEST(NotifierSwitchesTest, EachSwitchSetsItsSetting) {
  struct Case {
    const char* tail;
    std::uint16_t options;
  } cases[] = {
      {"", 0x3883},
      {" /P+", 0x3883},
      {" /P-", 0x3881},
      {" /B", 0x3887},
      {" /B-", 0x3883},
      {" /H", 0x388B},
      {" /CS", 0x3893},
      {" /CS-", 0x38A3},
      {" /E-", 0x1083},
      {" /ES", 0x3083},
      {" /E+", 0x3883},
      {" /X-", 0x2883},
      {" /N0", 0x7883},
      {" /L+", 0xB883},
      {" /L+ /L-", 0x3883},
      {" /Z /Y9 /*", 0x3883},  // unknown letters are ignored
      {" /b /h", 0x388F},      // either case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const NotifierSettings s = read_notifier_switches(c.tail);
    EXPECT_TRUE(s.syntax_error.empty()) << s.syntax_error;
    EXPECT_EQ(s.options, c.options);
  }
}

TEST(NotifierSwitchesTest, SettingsBesideTheOptionWord) {
  const NotifierSettings s = read_notifier_switches(
      " /#F /#N /! /A /C3 /CW /DDD:\\DATA /DEC:\\BIN\\ /DSC:\\TMP /K3000 /LG /LT /MTEAM /N- /NH /NI /PSECRET /Q "
      "/VE /U Anna Berg");
  ASSERT_TRUE(s.syntax_error.empty()) << s.syntax_error;
  EXPECT_TRUE(s.show_directories);
  EXPECT_TRUE(s.keep_keyboard);
  EXPECT_TRUE(s.no_vector_copy);
  EXPECT_TRUE(s.menu);
  EXPECT_EQ(s.colour_set, 3);
  EXPECT_TRUE(s.mono_box);
  EXPECT_EQ(s.data_dir, "D:\\DATA\\");
  EXPECT_EQ(s.program_dir, "C:\\BIN\\");
  EXPECT_EQ(s.swap_dir, "C:\\TMP\\");
  EXPECT_EQ(s.read_buffer_extra, 2000) << "at most 2000";
  EXPECT_TRUE(s.graphics_call_up);
  EXPECT_TRUE(s.no_repeat);
  EXPECT_EQ(s.user_file, "TEAM");
  // An optional that was never set does not equal false, so this also proves that /N- was seen.
  EXPECT_EQ(s.popups, false);
  EXPECT_TRUE(s.no_description);
  EXPECT_EQ(s.in_out, InOut::kIn);
  EXPECT_EQ(s.password, "SECRET");
  EXPECT_TRUE(s.quiet);
  EXPECT_TRUE(s.graphics_flag);
  ASSERT_EQ(s.users.size(), 1u);
  EXPECT_EQ(s.users[0].name, "ANNA BERG");
  // These need lines of their own: /NO and /N+ would overwrite what /NI and /N- set above, and /R
  // and /HC set the same field.
  EXPECT_EQ(read_notifier_switches(" /R").remove, true);
  EXPECT_EQ(read_notifier_switches(" /HC").remove, true);
  EXPECT_EQ(read_notifier_switches(" /NO").in_out, InOut::kOut);
  EXPECT_EQ(read_notifier_switches(" /N+").popups, true);
  EXPECT_TRUE(read_notifier_switches(" /U*").no_user);
}

// The rest begins at the slash of the failing switch and runs to the end of the line, so /Q is
// gone but /B is still there. A bad second value, as in /TR5:00,many, also gives back the whole
// switch. TOOLONGPASS has 11 characters where 8 are allowed.
TEST(NotifierSwitchesTest, AValueThatCannotBeReadIsASyntaxErrorWithTheRestOfTheLine) {
  struct Case {
    const char* tail;
    const char* rest;
  } cases[] = {
      {" /Q /TWxx /B", "/TWxx /B"},
      {" /CX", "/CX"},
      {" /PTOOLONGPASS", "/PTOOLONGPASS"},
      {" /N:C-", "/N:C-"},
      {" /U Anna:RQ", "/U Anna:RQ"},
      {" /TR5:00,many", "/TR5:00,many"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(read_notifier_switches(c.tail).syntax_error, c.rest);
  }
}

// The high byte of a key holds the modifiers and the low byte the key's scan code. CS-N is Ctrl
// 0x04 plus Shift 0x02 with 0x31 for N, so 0x0631. R before S gives 0x01 alone, but before C or A
// it adds both Shift bits: RCX is 0x04 + 0x03, so 0x072D.
TEST(NotifierSwitchesTest, HotKeyTexts) {
  struct Case {
    const char* text;
    std::optional<std::uint16_t> key;
  } cases[] = {
      {"F11", 0x0057},
      {"F12", 0x0058},
      {"F1", 0x003B},
      {"CS-N", 0x0631},
      {"CSN", 0x0631},
      {"A-X", 0x082D},
      {"RSX", 0x012D},
      {"RCX", 0x072D},
      {"RAX", 0x0B2D},
      {"RS", std::nullopt},    // right Shift, then no key
      {"RC", std::nullopt},
      {"RA", std::nullopt},
      {"RSRCX", std::nullopt},  // a second R
      {"RX", std::nullopt},     // R before a letter that is no modifier
      {"C-", std::nullopt},     // a missing key
      {"", std::nullopt},
      {"\\E", 0x0001},
      {"\\5", 0x004C},
      {"C\\R", 0x041C},
      {"\\Q", std::nullopt},
      {"S", 0x001F},  // a modifier letter alone is the key
      {"C1", 0x0402},
      {"A=", 0x080D},
      {"C/", 0x0435},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_hot_key(c.text), c.key);
  }
  EXPECT_EQ(parse_hot_keys("F11,CS-C"), (std::vector<std::uint16_t>{0x0057, 0x062E}));
  // A comma promises a second key, so the good first one does not save the text.
  EXPECT_EQ(parse_hot_keys("F11,"), std::nullopt);
  // After /N: the first key is the notify key and the second the quiet key. In /U the single colon
  // ends the name and starts the user's own keys.
  const NotifierSettings s = read_notifier_switches(" /N:A-N,A-D /U Carl Dahl:F11");
  EXPECT_EQ(s.notify_key, 0x0831);
  EXPECT_EQ(s.quiet_key, 0x0820);
  ASSERT_EQ(s.users.size(), 1u);
  EXPECT_EQ(s.users[0].name, "CARL DAHL");
  EXPECT_EQ(s.users[0].keys, std::vector<std::uint16_t>{0x0057});
}

// Nine letters each clear one bit of 0x037F; A clears 0x0100, for example, which leaves 0x027F. F
// clears none and only sets no_fyi. The long row names all but W, so W's bit 0x0010 is what
// remains.
TEST(NotifierSwitchesTest, IgnoreLettersClearTheirKinds) {
  struct Case {
    const char* letters;
    std::uint16_t mask;
    bool no_fyi;
  } cases[] = {
      {"", 0x037F, false},        {"A", 0x027F, false}, {"M", 0x037B, false}, {"T", 0x037D, false},
      {"Q", 0x017F, false},       {"R", 0x0377, false}, {"N", 0x037E, false}, {"W", 0x036F, false},
      {"C", 0x035F, false},       {"H", 0x033F, false}, {"F", 0x037F, true},  {"*", 0x0000, false},
      {"ATMQRNFCH", 0x0010, true}, {"nw", 0x036E, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    const NotifierSettings s = read_notifier_switches(std::string(" /U Eva Fisk /I") + c.letters);
    ASSERT_EQ(s.users.size(), 1u);
    EXPECT_EQ(s.users[0].watch_mask, c.mask);
    EXPECT_EQ(s.users[0].no_fyi, c.no_fyi);
  }
  // Before any /U, for the user named later or by the environment.
  const NotifierSettings before = read_notifier_switches(" /IN /U Eva Fisk");
  ASSERT_EQ(before.users.size(), 1u);
  EXPECT_EQ(before.users[0].watch_mask, 0x037E);
}

// The division drops its remainder: 60 x 1675 / 92 is 1092.4 and gives 1092. For 99:59 it gives
// 109220, which does not fit 16 bits and becomes 65535.
TEST(NotifierSwitchesTest, TimingsInClockTicks) {
  struct Case {
    const char* text;
    std::optional<std::uint16_t> ticks;
  } cases[] = {
      {"0:00", 18},   // 0 as 18
      {"0", 18},
      {"0:01", 18},   // 1675 / 92 = 18.2
      {"0:20", 364},
      {"1:00", 1092},
      {"3:00", 3277},
      {"59:59", 65525},  // 3599 x 1675 = 6028325: beyond 16 bits, so worked in 32
      {"99:59", 65535},  // beyond 65535: capped
      {"90", 1638},      // seconds alone
      {"1:xx", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(timing_ticks(c.text), c.ticks);
  }
  // Exactly 30 seconds still round down and 31 round up. The limits apply to the rounded minutes,
  // so 0:10 becomes 1 and 75 becomes 59.
  struct Snooze {
    const char* text;
    std::optional<std::uint16_t> minutes;
  } snoozes[] = {{"5", 5}, {"5:30", 5}, {"5:31", 6}, {"0", 1}, {"0:10", 1}, {"75", 59}, {"x", std::nullopt}};
  for (const Snooze& c : snoozes) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(snooze_minutes(c.text), c.minutes);
  }
  // The second value of /TW is a repeat time as well, 10:00 or 10923 ticks. The later /TR replaces
  // it, which is why 2184 is expected below.
  const NotifierSettings s = read_notifier_switches(" /TA2:00 /TF0:30 /TW0:40,10:00 /TR2:00,3 /TS7");
  ASSERT_TRUE(s.syntax_error.empty()) << s.syntax_error;
  EXPECT_EQ(s.timings.all_users, 2184);
  EXPECT_EQ(s.timings.file, 546);
  EXPECT_EQ(s.timings.wait, 728);
  EXPECT_EQ(s.timings.repeat, 2184) << "/TR after /TW";
  EXPECT_EQ(s.timings.repeats, 3);
  EXPECT_EQ(s.timings.snooze_minutes, 7);
  EXPECT_TRUE(s.timings.given);
  EXPECT_FALSE(read_notifier_switches("").timings.given);
}

// The step is /TA divided by the users, but not under 7 ticks. The counts divide by step times
// users, the time until the same user's turn comes again: with 10 users at 7 ticks that is 70, so
// 3240 / 70 gives 46 and 5400 / 70 gives 77. Two users therefore halve the step and keep 3 and 5.
// Counts are rounded, not cut, as 228 / 91 = 2.5 gives 3, and never fall under 1.
TEST(NotifierSwitchesTest, TheUsersShareOfTheStepAndTheCountsOfTheirSteps) {
  struct Case {
    const char* name;
    Timings t;
    int users;
    UserTimings expected;
  } cases[] = {
      {"the defaults, one user", Timings{}, 1, {1080, 3, 2, 5, 5}},
      {"two users share the step", Timings{}, 2, {540, 3, 2, 5, 5}},
      {"at least 7 ticks a share", Timings{20, 3240, 360, 5400, 5, 5, true}, 10, {7, 46, 2, 77, 5}},
      {"at least one step between readings", Timings{1080, 18, 18, 18, 2, 5, true}, 1, {1080, 1, 1, 1, 2}},
      {"readings rounded to steps", Timings{91, 228, 360, 5400, 5, 5, true}, 1, {91, 3, 2, 59, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UserTimings u = user_timings(c.t, c.users);
    EXPECT_EQ(u.step, c.expected.step);
    EXPECT_EQ(u.read_steps, c.expected.read_steps);
    EXPECT_EQ(u.wait_cycles, c.expected.wait_cycles);
    EXPECT_EQ(u.repeat_steps, c.expected.repeat_steps);
    EXPECT_EQ(u.repeats, c.expected.repeats);
  }
}

// Quotes are skipped only in front, so a closing one stays in the name. The cut to 16 comes before
// the trailing blanks go: "Fifteen Letters X" is cut after its second blank, and 15 characters are
// left.
TEST(NotifierSwitchesTest, NameRules) {
  struct Case {
    const char* text;
    const char* name;
  } cases[] = {
      {"  Anna Berg  ", "ANNA BERG"},
      {"$SALES", "SALES"},
      {"\"Anna Berg\"", "ANNA BERG\""},
      {"'Eva'", "EVA'"},
      {"A//B", "A/B"},
      {"A::B", "A:B"},
      {"anna@north", "ANNA"},
      {"Anna\tBerg", "ANNA"},
      {"Maximilian Oberhauser", "MAXIMILIAN OBERH"},  // 16 characters
      {"Fifteen Letters X", "FIFTEEN LETTERS"},     // trailing blank of the cut removed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(user_name_of(c.text), c.name);
  }
  // In a switch: "//" is no new switch, "::" no keys.
  const NotifierSettings s = read_notifier_switches(" /U A//B::C /Q");
  ASSERT_EQ(s.users.size(), 1u);
  EXPECT_EQ(s.users[0].name, "A/B:C");
  EXPECT_TRUE(s.users[0].keys.empty());
  // The single slash after the name did end it, though the double one inside it did not.
  EXPECT_TRUE(s.quiet);
}

}  // namespace
}  // namespace mrv::mrvtsr

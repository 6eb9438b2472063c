/*
 * Pins the texts made for times and dates, the 12-hour conversion, the field readers and the name
 * prompt. The formatting tests run tables of settings, input and expected text; the reader tests
 * pass one cursor through successive calls and check where it is left. The prompt test runs on a
 * scripted user interface whose queue supplies the typed answers in order.
 */
#include "store/base/text_format.h"

#include <gtest/gtest.h>

#include "tests/book_builder.h"

namespace mrv {
namespace {

using testing::make_date;

TEST(FormatTimeText, HourWithoutZeroSeparatorTwoMinuteDigitsAndTheSuffix) {
  IntlSettings twelve;
  IntlSettings dotted;
  dotted.time_separator = '.';
  IntlSettings clock24;
  clock24.intl_flags = kIntlClock24;
  // The cases hold references, so the three settings above must outlive the table.
  const struct {
    const IntlSettings& settings;
    HourMinute time;
    bool morning, short_form;
    const char* text;
  } cases[] = {
      {twelve, make_hour_minute(9, 5), true, false, "9:05am "},
      {twelve, make_hour_minute(9, 5), true, true, "9:05a"},
      {twelve, make_hour_minute(1, 30), false, false, "1:30pm "},
      {twelve, make_hour_minute(12, 0), false, true, "12:00p"},
      {dotted, make_hour_minute(9, 5), true, false, "9.05am "},
      {clock24, make_hour_minute(21, 5), false, false, "21:05   "},
      {clock24, make_hour_minute(0, 0), true, true, "0:00   "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FORMAT_TIME_TEXT(c.settings, c.time, c.morning, c.short_form), c.text);
}

TEST(FormatDateText, DDMonYYOrTheShortDatePicture) {
  auto with_picture = [](const char* picture) {
    IntlSettings s;
    s.short_date_picture = picture;
    return s;
  };
  IntlSettings ddmonyy;
  ddmonyy.display_flags = kDisplayDDMonYY;
  // Two year digits come out even for a picture with four: "d-M-yyyy" gives 5-3-01 for 2001.
  const struct {
    IntlSettings settings;
    DosDate date;
    const char* text;
  } cases[] = {
      {ddmonyy, make_date(15, 1, 1992), "15Jan92"},
      {ddmonyy, make_date(5, 3, 2005), "5Mar05"},
      {ddmonyy, make_date(24, 12, 1999), "24Dec99"},
      {IntlSettings{}, make_date(5, 3, 1993), "03/05/93"},
      {with_picture("dd.MM.yy"), make_date(5, 3, 1993), "05.03.93"},
      {with_picture("M/d/yy"), make_date(5, 3, 1993), "3/5/93"},
      {with_picture("yy/MM/dd"), make_date(5, 3, 1993), "93/05/03"},  // year, day, month
      {with_picture("d-M-yyyy"), make_date(5, 3, 2001), "5-3-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(FORMAT_DATE_TEXT(c.settings, c.date), c.text);
}

TEST(TwelveHourClock, MorningAndTheConversionTo24Hours) {
  EXPECT_TRUE(IS_MORNING(make_hour_minute(11, 59)));
  EXPECT_FALSE(IS_MORNING(make_hour_minute(12, 0)));
  EXPECT_FALSE(IS_MORNING(make_hour_minute(23, 59)));
  // An hour of 24 or more counts as morning, although it is past 12.
  EXPECT_TRUE(IS_MORNING(make_hour_minute(24, 0)));
  EXPECT_EQ(TO_24_HOUR(make_hour_minute(12, 30), true), make_hour_minute(0, 30));
  EXPECT_EQ(TO_24_HOUR(make_hour_minute(12, 30), false), make_hour_minute(12, 30));
  EXPECT_EQ(TO_24_HOUR(make_hour_minute(1, 30), false), make_hour_minute(13, 30));
  EXPECT_EQ(TO_24_HOUR(make_hour_minute(9, 0), true), make_hour_minute(9, 0));
}

TEST(ParseDateField, ReadsTheFieldsOfATypedDate) {
  const char* cursor = "12/25/93";
  EXPECT_EQ(PARSE_DATE_FIELD(cursor), 12);
  EXPECT_EQ(PARSE_DATE_FIELD(cursor), 25);
  EXPECT_EQ(PARSE_DATE_FIELD(cursor), 93);
  // Reading the last field stops on the terminating zero and leaves the cursor valid; only the
  // next read, which finds no text, sets it to null.
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(*cursor, '\0');
  EXPECT_EQ(PARSE_DATE_FIELD(cursor), 0);
  EXPECT_EQ(cursor, nullptr);

  cursor = "5.3-1993";
  EXPECT_EQ(PARSE_DATE_FIELD(cursor), 5);
  EXPECT_EQ(PARSE_DATE_FIELD(cursor), 3);
  EXPECT_EQ(PARSE_DATE_FIELD(cursor), 199);  // at most three characters a field
  // The fourth year digit was left in place and is read as a field of its own.
  EXPECT_EQ(PARSE_DATE_FIELD(cursor), 3);
}

TEST(ParseDateField, ALetterAmongTheDigitsIsATypingError) {
  const char* cursor = "12/2x/93";
  EXPECT_EQ(PARSE_DATE_FIELD(cursor), 12);
  // The 2 is read before the x stops the field, but the call still returns 0; the null cursor is
  // what tells this error from a typed 0.
  PARSE_DATE_FIELD(cursor);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(PARSE_DATE_FIELD(cursor), 0);
}

TEST(ParseDigitField, UpToThreeDigitsThenTheCursorStops) {
  const char* cursor = "9:30";
  EXPECT_EQ(PARSE_DIGIT_FIELD(cursor), 9);
  // The colon is still there for the caller to step over.
  EXPECT_EQ(*cursor, ':');
  cursor = "1234";
  EXPECT_EQ(PARSE_DIGIT_FIELD(cursor), 123);
  EXPECT_EQ(*cursor, '4');
  cursor = "";
  EXPECT_EQ(PARSE_DIGIT_FIELD(cursor), 0);
  EXPECT_EQ(cursor, nullptr);
}

TEST(IsBlank, OnlyBlanksTabsAndLineFeeds) {
  EXPECT_TRUE(IS_BLANK("\t\t"));
  EXPECT_TRUE(IS_BLANK(""));
  EXPECT_TRUE(IS_BLANK(" \n "));
  EXPECT_FALSE(IS_BLANK(" a"));
  // A carriage return is not among the blanks, so it makes a text count as filled.
  EXPECT_FALSE(IS_BLANK("\r"));
}

TEST(AskName, UpperCasedToSixteenCharactersWithoutLeadingBlanks) {
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({"/nowhere", ui, clock});
  // The last entry is a cancel within the script, not a script that has run out.
  ui.prompt_answers = {std::string("  john  smith"), std::string("abcdefghijklmnopqrstuvwxyz"), std::nullopt};
  EXPECT_EQ(ASK_NAME(session, 0), "JOHN SMITH");
  EXPECT_EQ(ASK_NAME(session, 0), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(ASK_NAME(session, 0), std::nullopt);
  EXPECT_EQ(ui.count("prompt"), 3);
}

TEST(ZeroWordAndAccept, ClearsTheFieldAndAccepts) {
  // Starts nonzero so that the clearing shows.
  std::uint16_t field = 0x1234;
  EXPECT_EQ(ZERO_WORD_AND_ACCEPT(field), 1);
  EXPECT_EQ(field, 0);
}

}  // namespace
}  // namespace mrv

/*
 * Runs the printing calls against the fixture's printer and compares the bytes it received, the
 * counters and the state of the job. The two table tests share one path: set the option word,
 * open, drop what the opening sent, make one call, read the bytes, close. The other tests follow a
 * job through its life: the strings sent at open and close, a port that is not there, Esc in the
 * middle of a text, an exception, and the screen print. Order matters throughout, since keys are
 * typed before the call that is to read them and fresh() comes after the open whose reset it
 * discards.
 */
#include <functional>

#include "dos/mrv/print/pcl_commands.h"
#include "dos/mrv/print/print_fixture.h"
#include "dos/mrv/print/print_format.h"
#include "dos/mrv/print/print_screen.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/store/settings/personal_settings_access.h"
#include "store/users/personal_settings.h"

namespace mrv::dos::print::testing {
namespace {

// One row of a table: the option word, the call to make and the bytes it must send. ESC is written
// as a backslash and the letter e, which esc() turns into the real byte before the comparison.
struct ByteCase {
  const char* what;
  std::uint16_t model;
  std::function<void(ui::Client&)> call;
  const char* bytes;  // "\e" for ESC
};

class PrinterBytesTest : public PrintTest {
 protected:
  std::string bytes_of(const ByteCase& c) {
    set_options(c.model);
    EXPECT_TRUE(OPEN_PRINTER(*client));
    // Drops the reset and setup string of the open, so a row lists just the bytes of its own call.
    // For the same reason the output is read before CLOSE_PRINTER can add the end string.
    fresh();
    c.call(*client);
    std::string out = printed();
    CLOSE_PRINTER(*client);
    return out;
  }
};

TEST_F(PrinterBytesTest, EachCommandSendsItsBytesOnEachModel) {
  using C = ui::Client;
  // In the LaserJet frame 100, 200, 300, 500 are left, top, right and bottom: the sides are
  // 500-200=300 high and the top 300-100=200 wide. The right side and the bottom get 5 more, the
  // thickness of a line, so that the last corner closes. The DeskJet draws with characters
  // instead: its rows stand at 60, 180 and 300, a width of 80 leaves just the two corners, and 172
  // puts three strokes between them.
  const std::vector<ByteCase> cases = {
      {"font 10", kLaser, [](C& c) { SELECT_PCL_FONT_10(c, false); }, "\\e(0U\\e(s1p10v0s5T"},
      {"font 12 bold", kLaser, [](C& c) { SELECT_PCL_FONT_12(c, true); }, "\\e(0U\\e(s1p12v0s5T\\e(s3b5T"},
      {"font 14 bold", kLaser, [](C& c) { SELECT_PCL_FONT_14(c, true); }, "\\e(0U\\e(s1p14v0s5T\\e(s3b5T"},
      {"fixed", kLaser, [](C& c) { SELECT_PCL_FONT_FIXED(c); }, "\\e(10U\\e(s0p10h0s0b3T"},
      {"fixed, plain", kPlain, [](C& c) { SELECT_PCL_FONT_FIXED(c); }, ""},
      {"condensed", kLaser, [](C& c) { SELECT_PCL_FONT_CONDENSED(c); }, "\\e(10U\\e(s0p16.66h0s0b0T"},
      {"condensed, plain", kPlain, [](C& c) { SELECT_PCL_FONT_CONDENSED(c); }, ""},
      {"20 pitch", kDeskJet, [](C& c) { SELECT_PCL_FONT_20_PITCH(c); }, "\\e(10U\\e(s0p0t20h0s0b3T"},
      {"position", kLaser, [](C& c) { PRINT_PCL_POSITION(c, 0, 5630); }, "\\e&a0h5630V"},
      {"column", kLaser, [](C& c) { PRINT_PCL_COLUMN(c, 1440); }, "\\e&a1440H"},
      {"rule", kLaser, [](C& c) { PRINT_RULE(c, 10, 20, 30, 4); }, "\\e&a10h20V\\e*c30h4vg0P"},
      {"rule here", kLaser, [](C& c) { PRINT_RULE_HERE(c, 5760, 4); }, "\\e*c5760h4vg0P"},
      {"shaded", kLaser, [](C& c) { PRINT_SHADED_AREA(c, 216, 150, 5); }, "\\e*c216h150v5g2P"},
      {"frame, LaserJet", kLaser, [](C& c) { PRINT_FRAME(c, 100, 200, 300, 500); },
       "\\e&a100h200V\\e*c5h300vg0P\\e&a100h200V\\e*c200h5vg0P\\e&a300h200V\\e*c5h305vg0P"
       "\\e&a100h500V\\e*c205h5vg0P"},
      {"frame, DeskJet under 86 wide", kDeskJet, [](C& c) { PRINT_FRAME(c, 0, 0, 80, 240); },
       "\\e(10U\\e(s0p16.66h0s0b0T\\e&a0h60V\xDA\xBF\\e&a0h180V\xB3\xB3\\e&a0h300V\xC0\xD9"},
      {"frame, DeskJet", kDeskJet, [](C& c) { PRINT_FRAME(c, 0, 0, 172, 120); },
       "\\e(10U\\e(s0p16.66h0s0b0T\\e&a0h60V\xDA\xC4\xC4\xC4\xBF\\e&a0h180V\xC0\xC4\xC4\xC4\xD9"},
      {"busy cell", kLaser, [](C& c) { PRINT_BUSY_CELL(c); }, "\\e&a-80V\\e*c100v43h15g2P\\e&a+80V "},
      {"busy cell, DeskJet", kDeskJet, [](C& c) { PRINT_BUSY_CELL(c); }, "\xB0"},
      {"landscape", kLaser, [](C& c) { SET_LANDSCAPE_PAGE(c, true); }, "\\e&l1o1E"},
      {"landscape, duplex long", kDuplex, [](C& c) { SET_LANDSCAPE_PAGE(c, false); }, "\\e&l1s1o1E"},
      {"landscape, duplex short", kDuplex, [](C& c) { SET_LANDSCAPE_PAGE(c, true); }, "\\e&l2s1o1E"},
      {"landscape, DeskJet", kDeskJet, [](C& c) { SET_LANDSCAPE_PAGE(c, true); }, "\\e9\\e&l1O"},
      {"side two", kLaser, [](C& c) { START_SIDE_TWO(c); }, "\\e&l2h2a0O"},
      {"side two, duplex", kDuplex, [](C& c) { START_SIDE_TWO(c); }, "\\e&a2G\\e&l0O"},
      {"reset", kLaser, [](C& c) { RESET_PRINTER(c); }, "\\eE"},
      {"mark day 10", kLaser, [](C& c) { MARK_CALENDAR_DAY(c, 10); },
       "\\e&a-90v-164H\\e*c164h120v15g2P\\e&a+90v+164H"},
      {"mark day 17", kLaser, [](C& c) { MARK_CALENDAR_DAY(c, 17); },
       "\\e&a-80v-96H\\e*c100h100v15g2P\\e&a+80v+96H"},
      {"mark day, DeskJet", kDeskJet, [](C& c) { MARK_CALENDAR_DAY(c, 17); }, "\b\b\xB0\xB0"},
      {"mark day, plain", kPlain,
       [](C& c) {
         // Six columns are printed first because a plain printer marks by overprinting: it returns
         // the carriage, passes 6-2=4 blanks and underlines the last two columns. The mark
         // therefore depends on the column counter.
         PRINT_STRING(c, "  1  2");
         MARK_CALENDAR_DAY(c, 10);
       },
       "  1  2\r    __"},
      {"new line", kLaser, [](C& c) { PRINT_NEW_LINE(c); }, "\\e&a0h+120V"},
      {"new line, plain", kPlain, [](C& c) { PRINT_NEW_LINE(c); }, "\r\n"},
      {"tight text", kLaser, [](C& c) { PRINT_TIGHT_TEXT(c, "ab", 5); }, "a\\e&a-3Hb\\e&a-3H"},
      {"tight text, DeskJet", kDeskJet, [](C& c) { PRINT_TIGHT_TEXT(c, "abc", 2); }, "ab"},
      {"counted text stops at zero", kLaser, [](C& c) { PRINT_COUNTED_TEXT(c, std::string_view("ab\0cd", 5), 5); },
       "ab"},
      {"repeated 0 and -3", kPlain,
       [](C& c) {
         // Zero and negative counts must print nothing; pad_to in the list report passes such
         // counts when a line is already past its target column.
         PRINT_REPEATED_CHAR(c, 'x', 0);
         PRINT_REPEATED_CHAR(c, 'x', -3);
         PRINT_REPEATED_CHAR(c, 'y', 2);
       },
       "yy"},
      {"day mark label", kLaser, [](C& c) { PRINT_DAY_MARK_LABEL(c, 0x14, 5, 6); }, "\\e&a5h6VVacation: "},
      {"day mark label, special day", kLaser, [](C& c) { PRINT_DAY_MARK_LABEL(c, 0x0C, 5, 6); },
       "\\e&a5h6VSpecial day: "},
      {"day mark label, none", kLaser, [](C& c) { PRINT_DAY_MARK_LABEL(c, 0x02, 5, 6); }, "\\e&a5h6V"},
  };
  // The row's name goes into the failure message, and EXPECT lets the remaining rows run after a
  // mismatch.
  for (const ByteCase& c : cases) EXPECT_EQ(bytes_of(c), esc(c.bytes)) << c.what;
}

TEST_F(PrinterBytesTest, TimesAndDatesFollowTheOptionWord) {
  using C = ui::Client;
  // Day 7 and month 3 differ and could both be months, so a swapped order shows: 03/07/25 with the
  // month first, 07/03/25 with the day first.
  const DosDate date{7, 3, 2025};
  // The long dates and the day label are padded on the left, so their blanks belong to the
  // expected bytes. Vertical text moves down one step before each letter: from 1000 with step 100
  // the three letters stand at 1100, 1200 and 1300, in capitals.
  const std::vector<ByteCase> cases = {
      {"12-hour", kLaser, [](C& c) { PRINT_TIME(c, make_hour_minute(9, 5), true); }, " 9:05AM"},
      {"12-hour afternoon", kLaser, [](C& c) { print_clock_time(c, make_hour_minute(13, 30)); }, " 1:30PM"},
      {"24-hour", kLaser | ui::kPrint24Hours, [](C& c) { print_clock_time(c, make_hour_minute(13, 30)); }, "13:30"},
      {"short am/pm", kLaser,
       [](C& c) {
         // Set around this one call and put back, so that later rows do not inherit it. Midnight
         // reads 12:00 on the 12-hour clock, with a single letter after it.
         c.printer.short_am_pm = true;
         print_clock_time(c, make_hour_minute(0, 0));
         c.printer.short_am_pm = false;
       },
       "12:00a"},
      {"short date, month first", kLaser, [&](C& c) { PRINT_SHORT_DATE(c, date); }, "03/07/25"},
      {"short date, day first", kLaser | ui::kPrintDayFirst, [&](C& c) { PRINT_SHORT_DATE(c, date); }, "07/03/25"},
      {"long date, month first", kLaser, [&](C& c) { PRINT_LONG_DATE(c, date, true); }, "    March 7, 2025"},
      {"long date without day", kLaser, [&](C& c) { PRINT_LONG_DATE(c, date, false); }, "    March 2025"},
      {"long date, day first", kLaser | ui::kPrintDayFirst, [&](C& c) { PRINT_LONG_DATE(c, date, true); },
       "7 March, 2025"},
      {"day label", kLaser, [&](C& c) { PRINT_DAY_LABEL(c, date, true); }, "      MAR 7, 2025"},
      {"weekday date", kLaser | ui::kPrintDayFirst, [&](C& c) { PRINT_WEEKDAY_DATE(c, date); }, "FRI.  7 MAR, 2025"},
      {"vertical text", kLaser, [](C& c) { PRINT_VERTICAL_TEXT(c, 5160, 1000, 9, "For", 100); },
       "\\e&a5160h1100VF\\e&a5160h1200VO\\e&a5160h1300VR"},
  };
  for (const ByteCase& c : cases) EXPECT_EQ(bytes_of(c), esc(c.bytes)) << c.what;
}

TEST_F(PrintTest, TheColumnCountsBytesBackspacesBackAndEscapesNot) {
  set_options(kLaser);
  ASSERT_TRUE(OPEN_PRINTER(*client));
  // Three letters forward and two backspaces back leave column 1.
  PRINT_STRING(*client, "abc\b\b");
  EXPECT_EQ(client->printer.PrintColumn, 1);
  // Moving the cursor and changing the font send escape sequences only, and those must leave the
  // column at 1, or every later pad to a column would be wrong.
  PRINT_PCL_POSITION(*client, 100, 200);
  SELECT_PCL_FONT_CONDENSED(*client);
  EXPECT_EQ(client->printer.PrintColumn, 1);
  // On this model a new line is itself an escape sequence, yet it must set the column to 0 and
  // count a line.
  PRINT_NEW_LINE(*client);
  EXPECT_EQ(client->printer.PrintColumn, 0);
  EXPECT_EQ(client->printer.PrintLine, 1);
  PRINT_FORM_FEED(*client);
  EXPECT_EQ(client->printer.PrintLine, 0);
  CLOSE_PRINTER(*client);
}

TEST_F(PrintTest, OpenAndCloseSendTheResetAndAtMost48BytesOfEachString) {
  PersonalSettings settings{};
  READ_PERSONAL_SETTINGS(*files, anna, settings);
  // The field is filled to its last byte with no zero to end it, so the limit of 48 has to stop
  // the sending.
  std::memset(settings.printer_setup, 'S', sizeof settings.printer_setup);
  std::memcpy(settings.printer_end, "END", 3);
  // The changed record is written over the user's settings file before the job opens, since the
  // open is what sends the setup string.
  auto path = inst.path(4096, anna);
  mrv::testing::patch_file(path, 0, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&settings),
                                                                  sizeof settings));
  set_options(kLaser);
  PrintJob job(*client);
  ASSERT_TRUE(job.open());
  PRINT_STRING(*client, "x");
  job.close();
  // The order is reset, setup string, text, end string. The literal is split after \x1b because E
  // is a hexadecimal digit and would otherwise be read as part of the escape.
  EXPECT_EQ(printed(), "\x1b" "E" + std::string(48, 'S') + "xEND");
}

TEST_F(PrintTest, AnUnmappedPortShowsTheOffLineLineAndOpensNothing) {
  vpc::map_printer_port(machine(), 0, "");
  const int depth = client->stacks.key_depth;
  // The key is typed ahead: a failed open shows its key line and waits for a key. The depth check
  // below proves that this line was popped again.
  type({' '});
  EXPECT_FALSE(OPEN_PRINTER(*client));
  EXPECT_EQ(client->printer.PrinterPort, ui::kNoPrinter);
  EXPECT_FALSE(client->printer.PrintActive);
  EXPECT_EQ(client->stacks.key_depth, depth);
  // The port setting sits in the high byte of the option word, so 0x0100 selects setting 1.
  set_options(kLaser | 0x0100);  // LPT2: not in the BIOS table here
  type({' '});
  EXPECT_FALSE(OPEN_PRINTER(*client));
}

TEST_F(PrintTest, EscWhileSendingCancelsTheRestButTheColumnsStillCount) {
  PrintJob job(*client);
  ASSERT_TRUE(job.open());
  fresh();
  PRINT_STRING(*client, "ab");
  // Esc waits in the keyboard before the second string is sent, so none of "cdef" goes out. Its
  // four letters still count: 2+4=6.
  type({kEscKey});
  PRINT_STRING(*client, "cdef");
  EXPECT_FALSE(client->printer.PrintActive);
  EXPECT_EQ(client->printer.PrintColumn, 6);
  job.close();
  EXPECT_EQ(printed(), "ab") << "the end string is not sent either once cancelled";
}

TEST_F(PrintTest, AJobLeftByAnExceptionIsClosedAndItsWaitLinePopped) {
  const int depth = client->stacks.key_depth;
  try {
    // The job lives inside the try block, so its destructor has run by the time the checks after
    // the catch look at the client.
    PrintJob job(*client);
    ASSERT_TRUE(job.open());
    job.wait_line();
    EXPECT_EQ(client->stacks.key_depth, depth + 1);
    throw AbandonOperation("test");
  } catch (const AbandonOperation&) {
  }
  EXPECT_FALSE(client->printer.job_open);
  EXPECT_EQ(client->stacks.key_depth, depth);
}

TEST_F(PrintTest, PrintScreenBlanksTheControlsALaserJetWouldObey) {
  // Puts one character at the start of each of the 25 rows: a form feed code in row 0, an arrow in
  // row 1 and a letter in the rest.
  for (int r = 0; r < 25; ++r) {
    rt_->screen.column = 0;
    rt_->screen.row = r;
    rt::WRITE_CHAR(*rt_, r == 0 ? 12 : r == 1 ? 0x1A : 'A');
  }
  PRINT_SCREEN(*client);
  const std::string out = printed();
  // The page ends with form feed, ESC and E, three bytes, so the first form feed must stand at
  // size-3. An earlier one would mean that the code in row 0 reached the printer as a command.
  EXPECT_EQ(out.find('\f'), out.size() - 3) << "only the page's own form feed, before the reset";
  EXPECT_NE(out.find('\x1a'), std::string::npos) << "the arrow of the key lines prints as itself";
  for (std::uint8_t ch : {0, 8, 9, 10, 12, 13, 14, 15, 27}) EXPECT_EQ(screen_byte(true, ch), ' ') << int(ch);
  // A printer without the line-drawing characters gets a plus sign for 0xC4; a laser gets the byte
  // unchanged.
  EXPECT_EQ(screen_byte(false, 0xC4), '+');
  EXPECT_EQ(screen_byte(true, 0xC4), 0xC4);
  EXPECT_FALSE(client->printer.job_open);
}

TEST_F(PrintTest, CtrlPIsRefusedWhileAReportHoldsThePrinter) {
  PrintJob job(*client);
  ASSERT_TRUE(job.open());
  fresh();
  PRINT_SCREEN(*client);
  EXPECT_EQ(printed(), "");
  // The refused screen print must leave the report's own job open, not close it on its way out.
  EXPECT_TRUE(client->printer.job_open);
}

}  // namespace
}  // namespace mrv::dos::print::testing

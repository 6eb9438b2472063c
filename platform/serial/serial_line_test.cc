/*
 * Tests the termios values computed from line settings, then live lines on a pseudo-terminal and a
 * plain file. The first test needs no device, as it works on termios structures in memory. The
 * others play the far end through the pseudo-terminal's master side and watch its speed, which is
 * where a dropped DTR shows.
 */
#include "platform/serial/serial_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/pseudo_terminal.h"
#include "tests/temp_dir.h"

namespace mrv::serial {
namespace {

TEST(SerialLineTest, SettingsBecomeTermiosFlags) {
  struct Case {
    LineSettings settings;
    tcflag_t cflag_set, cflag_clear, iflag_set, iflag_clear;
    speed_t speed;
  };
  LineSettings odd7;
  odd7.baud = 1200, odd7.data_bits = 7, odd7.parity = Parity::kOdd;
  LineSettings even_two;
  even_two.baud = 2400, even_two.parity = Parity::kEven, even_two.stop_bits = StopBits::kTwo, even_two.check_parity = true;
  LineSettings mark5;
  mark5.baud = 110, mark5.data_bits = 5, mark5.parity = Parity::kMark, mark5.stop_bits = StopBits::kOneAndHalf;
  LineSettings space_xon;
  space_xon.baud = 19200, space_xon.parity = Parity::kSpace, space_xon.xon_xoff_out = space_xon.xon_xoff_in = true;
  LineSettings hardware;
  hardware.baud = 14400, hardware.rts_cts = true;
  const Case cases[] = {
      {LineSettings{}, CS8 | CLOCAL | CREAD, PARENB | CSTOPB | CRTSCTS, 0, IXON | IXOFF | INPCK, B9600},
      {odd7, CS7 | PARENB | PARODD, CSTOPB | CMSPAR, 0, INPCK, B1200},
      {even_two, CS8 | PARENB | CSTOPB, PARODD | CMSPAR, INPCK, 0, B2400},
      {mark5, CS5 | PARENB | PARODD | CMSPAR | CSTOPB, 0, 0, 0, B110},
      {space_xon, CS8 | PARENB | CMSPAR, PARODD, IXON | IXOFF, 0, B19200},
      {hardware, CS8 | CRTSCTS, PARENB, 0, IXON, B9600},  // no 14400 in termios: the next one down
  };
  for (const Case& c : cases) {
    termios t{};
    // These flags start out set so that the checks below prove they were cleared, not merely
    // absent.
    t.c_iflag = IXANY | ICRNL;
    t.c_lflag = ECHO | ICANON;
    ASSERT_TRUE(set_termios(t, c.settings));
    SCOPED_TRACE(c.settings.baud);
    // The word length is a field of several bits, so it is compared whole: CS5 is 0 on Linux, and
    // a test for set bits would pass for any length.
    EXPECT_EQ(t.c_cflag & CSIZE, c.cflag_set & CSIZE);
    EXPECT_EQ(t.c_cflag & (c.cflag_set & ~CSIZE), c.cflag_set & ~CSIZE);
    EXPECT_EQ(t.c_cflag & c.cflag_clear, 0u);
    EXPECT_EQ(t.c_iflag & c.iflag_set, c.iflag_set);
    EXPECT_EQ(t.c_iflag & c.iflag_clear, 0u);
    EXPECT_EQ(t.c_iflag & (IXANY | ICRNL), 0u);  // raw: nothing translated
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
  }
  termios t{};
  LineSettings nine;
  nine.data_bits = 9;
  EXPECT_FALSE(set_termios(t, nine));
  // 49 lies below the first table entry, while 115200 matches its own entry exactly.
  EXPECT_EQ(speed_for(49), static_cast<speed_t>(B0));
  EXPECT_EQ(speed_for(115200), static_cast<speed_t>(B115200));
}

using testing::PseudoTerminal;

TEST(SerialLineTest, APseudoTerminalCarriesBytesAndShowsDtrAsItsSpeed) {
  PseudoTerminal pty;
  SerialLine line;
  ASSERT_EQ(line.open(pty.slave(), true, true), 0);
  EXPECT_TRUE(line.terminal());
  EXPECT_TRUE(line.pseudo_terminal());
  LineSettings s;
  s.baud = 2400;
  ASSERT_TRUE(line.apply(s));
  EXPECT_EQ(pty.speed(), static_cast<speed_t>(B2400));
  EXPECT_EQ(line.write("ATZ\r", 4, 100), 4);
  EXPECT_EQ(pty.read_all(), "ATZ\r");
  ASSERT_EQ(::write(pty.master(), "OK\r\n", 4), 4);
  // This waits for the bytes to arrive, so the count that follows does not race with the master's
  // write.
  EXPECT_TRUE(line.readable(500));
  EXPECT_EQ(line.waiting_input(), 4u);
  // Eight zeroed bytes leave a terminator after the four that are read, as EXPECT_STREQ needs.
  char answer[8] = {};
  EXPECT_EQ(line.read(answer, sizeof answer, 100), 4);
  EXPECT_STREQ(answer, "OK\r\n");
  ModemLines up = line.lines();
  EXPECT_TRUE(up.cts && up.dsr && up.carrier);
  line.set_dtr(false);
  EXPECT_EQ(pty.speed(), static_cast<speed_t>(B0));
  line.apply(s);  // new settings keep DTR down
  EXPECT_EQ(pty.speed(), static_cast<speed_t>(B0));
  line.set_dtr(true);
  // The speed comes from the last apply, although that call itself left the termios at B0.
  EXPECT_EQ(pty.speed(), static_cast<speed_t>(B2400));
}

TEST(SerialLineTest, AHeldLineRefusesASecondOpenAndMissingDevicesAreErrors) {
  PseudoTerminal pty;
  SerialLine first, second;
  ASSERT_EQ(first.open(pty.slave(), true, true), 0);
  // Both objects are in one process, and the refusal must hold for root too, whom exclusive mode
  // alone does not stop. Either way the caller sees EBUSY.
  EXPECT_EQ(second.open(pty.slave(), true, true), EBUSY);
  first.close();
  // Closing the first line gave up both its lock and the exclusive mode, or this open would fail.
  EXPECT_EQ(second.open(pty.slave(), true, true), 0);
  SerialLine missing;
  EXPECT_EQ(missing.open("/dev/no-such-serial-line", true, false), ENOENT);
  testing::TempDir dir;
  SerialLine file;
  ASSERT_EQ(file.open(dir.path() + "/capture", false, false), 0);
  EXPECT_FALSE(file.terminal());
  EXPECT_EQ(file.write("ATDT5551234\r", 12, 0), 12);
  char c;
  // A file is never read back: read returns 0 at once, without using the 10 milliseconds.
  EXPECT_EQ(file.read(&c, 1, 10), 0);
  ModemLines lines = file.lines();
  EXPECT_TRUE(lines.cts && lines.dsr);
  // Carrier follows terminal(), so a file reports none, while the pseudo-terminal above reports it
  // up.
  EXPECT_FALSE(lines.carrier);
}

}  // namespace
}  // namespace mrv::serial

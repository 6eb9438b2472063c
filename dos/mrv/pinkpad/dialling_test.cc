// Dialling against a pseudo-terminal where the modem would be: the line changes and the bytes in their order
// (lines dropped, 1200 baud 8N1 with the lines up, prefix, number, suffix and CR, then the hang-up command and
// the lines dropped again), a printer port that gets the number and CR only, and no NAMBOX.CFG.
#include "dos/mrv/pinkpad/dialling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "dos/mrv/print/print_fixture.h"
#include "dos/runtime/services/serial_printer.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dos/vpc/port_devices.h"
#include "tests/pseudo_terminal.h"

namespace mrv::dos::ui {
namespace {

DialSettings settings_on(int port, const char* prefix, const char* suffix, const char* hang_up) {
  DialSettings s{};
  s.filled = 65;
  s.port = static_cast<std::uint16_t>(port);
  std::strncpy(reinterpret_cast<char*>(s.prefix), prefix, sizeof s.prefix - 1);
  std::strncpy(reinterpret_cast<char*>(s.suffix), suffix, sizeof s.suffix - 1);
  std::strncpy(reinterpret_cast<char*>(s.hang_up), hang_up, sizeof s.hang_up - 1);
  return s;
}

class DiallingTest : public testing::ClientTest {
 protected:
  DiallingTest() { client->run.batch = true; }  // the message box does not wait
  ~DiallingTest() override { vpc::close_port_devices(); }
};

// The line at 9600 baud before the dial.
void set_speed(mrv::testing::PseudoTerminal& pty) {
  termios t = pty.settings();
  cfsetspeed(&t, B9600);
  tcsetattr(pty.master(), TCSANOW, &t);
}

// What the far end saw, as one text: "<0>" and "<1200>" when the line's speed changed (0: DTR dropped). The
// drop before the dial is too short to be seen from here.
std::string watch_line(mrv::testing::PseudoTerminal& pty, speed_t last, const std::atomic<bool>& done) {
  std::string seen;
  for (bool finishing = false;;) {
    seen += pty.read_all();
    const speed_t now = pty.speed();
    if (now != last) {
      seen += now == B0 ? "<0>" : now == B1200 ? "<1200>" : "<?>";
      last = now;
    }
    if (finishing) return seen;
    if (done) finishing = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST_F(DiallingTest, TheModemGetsTheNumberBetweenItsLinesAndTheHangUpAfter) {
  mrv::testing::PseudoTerminal pty;
  ASSERT_TRUE(vpc::map_serial_port(machine(), 0, pty.slave()));
  ASSERT_NE(rt::GET_SERIAL_PORT_ADDRESS(*rt_, 0), 0) << "COM1 listed in the BIOS data area";
  std::atomic<bool> done = false;
  std::string seen;
  set_speed(pty);
  const speed_t before = pty.speed();
  std::thread far_end([&] { seen = watch_line(pty, before, done); });
  DIAL_WITH_PORT(*client, "(555) 1234 call ATZ", settings_on(0, "ATDT", ";", "ATH0"));
  done = true;
  far_end.join();
  EXPECT_EQ(seen, "<1200>ATDT5551234T;\rATH0<0>") << seen;
  EXPECT_EQ(pty.settings().c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_NE(batch_log.str().find("  Dialing Finished."), std::string::npos);
}

class PrinterPortDial : public print::testing::PrintTest {};

TEST_F(PrinterPortDial, APrinterPortGetsTheNumberAndACarriageReturnOnly) {
  client->run.batch = true;
  DIAL_WITH_PORT(*client, "555 1234", settings_on(4, "ATDT", "", "ATH0"));
  EXPECT_EQ(printed(), "ATDT5551234\r");
}

// Each printer port by its DOS device name reaches its own mapped file; PRN is LPT1. The files are not named
// "lpt2.out" and the like: read back through the DOS file services, such a name is the device itself.
TEST_F(PrinterPortDial, EveryPrinterPortAndPrnReachTheirOwnFiles) {
  client->run.batch = true;
  const std::string outputs[] = {lpt1, inst.temp.path() + "/second.out", inst.temp.path() + "/third.out"};
  for (unsigned port = 1; port < 3; ++port) ASSERT_TRUE(vpc::map_printer_port(machine(), port, outputs[port]));
  for (int port = 0; port < 3; ++port) {
    const std::string number = "55" + std::to_string(port + 1);
    DIAL_WITH_PORT(*client, number, settings_on(4 + port, "ATDT", "", ""));
  }
  HandleResult prn = OPEN_HANDLE(*files, "PRN", dosfs::kReadWrite);
  ASSERT_TRUE(prn.ok);
  const std::string text = "via PRN";
  dosfs::write(prn.file.handle(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  CLOSE_HANDLE(*files, prn.file);
  const char* expected[] = {"ATDT551\rvia PRN", "ATDT552\r", "ATDT553\r"};
  for (int port = 0; port < 3; ++port) {
    const auto bytes = mrv::testing::file_bytes(outputs[port]);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected[port]) << "LPT" << port + 1;
  }
}

TEST_F(DiallingTest, WithoutTheCardFileSettingsTheBareNumberGoesToCom1) {
  const DialSettings none = READ_DOS_DIAL_SETTINGS(inst.session);
  EXPECT_EQ(none.port.get(), 0);
  mrv::testing::PseudoTerminal pty;
  ASSERT_TRUE(vpc::map_serial_port(machine(), 0, pty.slave()));
  std::atomic<bool> done = false;
  std::string seen;
  set_speed(pty);
  const speed_t before = pty.speed();
  std::thread far_end([&] { seen = watch_line(pty, before, done); });
  DIAL_WITH_PORT(*client, "5551234", none);
  done = true;
  far_end.join();
  EXPECT_EQ(seen, "<1200>5551234\r<0>") << seen;
}

}  // namespace
}  // namespace mrv::dos::ui

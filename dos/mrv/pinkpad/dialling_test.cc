// Dialling against a pseudo-terminal where the modem would be: the line at 1200 baud 8N1 with the lines up when
// prefix, number, suffix and CR have gone out, then the hang-up command and the lines dropped; a printer port
// that gets the number and CR only; and no NAMBOX.CFG. The far end looks at the line when the dial's message is
// shown and again after the dial: at those points what it sees does not hang on how the threads are scheduled.
#include "dos/mrv/pinkpad/dialling.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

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

// The bytes that reached the far end, waiting up to ten seconds for `count` of them: a pseudo-terminal hands
// written bytes over a moment later, which on a loaded machine can be long.
std::string read_bytes(mrv::testing::PseudoTerminal& pty, std::size_t count) {
  std::string got;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((got += pty.read_all()).size() < count && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return got;
}

// Calls `seen` once, when the first line goes to the batch log: in a batch run that is the dial's message.
class AtTheMessage : public std::stringbuf {
 public:
  explicit AtTheMessage(std::function<void()> seen) : seen_(std::move(seen)) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    look();
    return std::stringbuf::xsputn(s, n);
  }
  int_type overflow(int_type c) override {
    look();
    return std::stringbuf::overflow(c);
  }

 private:
  void look() {
    if (seen_) std::exchange(seen_, nullptr)();
  }
  std::function<void()> seen_;
};

// What the far end saw at the message and after the dial.
struct FarEnd {
  std::string at_message, after;
  speed_t speed_at_message = B9600, speed_after = B9600;
};

FarEnd dial_and_watch(Client& client, mrv::testing::PseudoTerminal& pty, std::string_view number,
                      const DialSettings& settings, std::size_t dial_length, std::size_t hang_up_length) {
  FarEnd far;
  AtTheMessage probe([&] {
    far.at_message = read_bytes(pty, dial_length);
    far.speed_at_message = pty.speed();
  });
  std::streambuf* log = client.batch_log.rdbuf(&probe);
  DIAL_WITH_PORT(client, number, settings);
  client.batch_log.rdbuf(log);
  client.batch_log << probe.str();
  far.after = read_bytes(pty, hang_up_length);
  far.speed_after = pty.speed();
  return far;
}

TEST_F(DiallingTest, TheModemGetsTheNumberBetweenItsLinesAndTheHangUpAfter) {
  mrv::testing::PseudoTerminal pty;
  ASSERT_TRUE(vpc::map_serial_port(machine(), 0, pty.slave()));
  ASSERT_NE(rt::GET_SERIAL_PORT_ADDRESS(*rt_, 0), 0) << "COM1 listed in the BIOS data area";
  set_speed(pty);
  const std::string dial = "ATDT5551234T;\r", hang_up = "ATH0";
  const FarEnd far = dial_and_watch(*client, pty, "(555) 1234 call ATZ", settings_on(0, "ATDT", ";", "ATH0"),
                                    dial.size(), hang_up.size());
  EXPECT_EQ(far.at_message, dial);
  EXPECT_EQ(far.speed_at_message, static_cast<speed_t>(B1200)) << "the lines up at 1200 baud for the dial";
  EXPECT_EQ(far.after, hang_up);
  EXPECT_EQ(far.speed_after, static_cast<speed_t>(B0)) << "the lines dropped after the hang-up";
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
  set_speed(pty);
  const std::string dial = "5551234\r";
  const FarEnd far = dial_and_watch(*client, pty, "5551234", none, dial.size(), 0);
  EXPECT_EQ(far.at_message, dial);
  EXPECT_EQ(far.speed_at_message, static_cast<speed_t>(B1200));
  EXPECT_EQ(far.after, "");
  EXPECT_EQ(far.speed_after, static_cast<speed_t>(B0));
}

}  // namespace
}  // namespace mrv::dos::ui

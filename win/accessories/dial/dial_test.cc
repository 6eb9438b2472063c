// Dialling through the simulated modem: what the modem hears for a number, on Retry and at the close; a port
// that is not mapped and a printer port.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "tests/installation.h"
#include "tests/modem/hayes_modem.h"
#include "win/accessories/dial/dial_number.h"

namespace mrv::accessories {
namespace {

using testing::HayesModem;

// One user with a modem on COM1. The member order matters: options() reads inst_ while desk_ is
// being built, so inst_ must come before it.
class DialTest : public ::testing::Test {
 protected:
  DialTest() : desk_(options()) {
    inst_.session.client.current_user = kUser;
    win::WritePrivateProfileString("Ports", "COM1", modem_.device().c_str(), "Marovane.ini");
  }
  win::SystemOptions options() {
    win::SystemOptions o;
    o.services.windows_directory = inst_.temp.path();
    return o;
  }
  // The user's dialling record in NAMBOX.CFG.
  void settings(std::uint16_t port, const char* prefix, const char* suffix, const char* hang_up) {
    // The tests use port 0 for COM1, 1 for COM2, 4 for LPT1 and 5 for LPT2. A test that never
    // calls this dials with what the installation gives without a record: COM1, ATDT and ATZ.
    DialSettings s{};
    s.filled = 'Y';
    s.port = port;
    put_field_text(s.prefix, prefix);
    put_field_text(s.suffix, suffix);
    put_field_text(s.hang_up, hang_up);
    // Records lie 512 bytes apart by user number, so user 3 starts 1536 bytes after the first one.
    // The space before it is filled with zeros.
    std::vector<std::uint8_t> bytes(kDialSettingsAt + kUser * 512, 0);
    const auto record = record_bytes(s);
    bytes.insert(bytes.end(), record.begin(), record.end());
    dosfs::make_directory(inst_.data + "\\F282");
    // The earlier file goes first, so one test can change the settings several times.
    dosfs::remove(nambox_config_path(inst_.session));
    ASSERT_TRUE(dosfs::create_whole(nambox_config_path(inst_.session), bytes).ok());
  }
  // What the modem has heard once it holds the text (or after two seconds).
  std::string heard_when(const std::string& text) {
    for (int i = 0; i < 400 && modem_.heard().find(text) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Returned even when the text never came, so that a failed comparison shows what did arrive.
    return modem_.heard();
  }

  static constexpr int kUser = 3;
  testing::Installation inst_;
  HayesModem modem_;
  win::HeadlessDesktop desk_;
};

TEST_F(DialTest, TheModemHearsTheDialStringForEachNumber) {
  // Brackets, blanks, hyphens and the x are dropped, commas and the dialling letters are kept, and
  // B becomes a backspace. The literal for "1B2" is split after \x08 because the compiler would
  // otherwise read the 2 as part of the hex escape.
  const struct {
    const char* number;
    std::string heard;
  } cases[] = {
      {"(555) 010-2040", "ATDT5550102040\r\n"},
      {"555 0101 x12", "ATDT555010112\r\n"},
      {"9,,5550101", "ATDT9,,5550101\r\n"},
      {"1B2", "ATDT1\x08" "2\r\n"},
      {"ptwPTW!*#", "ATDTptwPTW!*#\r\n"},
  };
  for (const auto& c : cases) {
    // The modem's record grows over all the cases, so each one is compared from this length on.
    const std::string before = modem_.heard();
    {
      DialLine line(inst_.session, c.number);
      ASSERT_EQ(line.open(), "") << c.number;
      EXPECT_EQ(heard_when(before + c.heard).substr(before.size(), c.heard.size()), c.heard) << c.number;
    }
    // The block above has ended, so the destructor has already sent the hang-up.
    EXPECT_EQ(heard_when(before + c.heard + "\r\nATZ\r\n").substr(before.size()), c.heard + "\r\nATZ\r\n")
        << "the close hangs up";
  }
}

TEST_F(DialTest, RetryWaitsForTheModemsAnswerToTheHangUpThenDialsAgain) {
  settings(0, "ATDT", ",,", "ATZ");
  DialLine line(inst_.session, "5550101");
  ASSERT_EQ(line.open(), "");
  // The first dial must have arrived before the retry, or the order of the text below would not be
  // certain.
  heard_when("ATDT5550101,,\r\n");
  ASSERT_EQ(line.retry(), "");
  const std::string retried = "ATDT5550101,,\r\n\r\nATZ\r\nATDT5550101,,\r\n";
  EXPECT_EQ(heard_when(retried), retried);
  // Waited for apart from the text: bytes that reached the modem need not have been acted on. A
  // redial sent while the modem was still resetting would leave only one entry here.
  for (int i = 0; i < 400 && modem_.dialled().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(modem_.dialled(), (std::vector<std::string>{"5550101", "5550101"})) << "the redial was heard";
  line.close();
  EXPECT_EQ(heard_when(retried + "\r\nATZ\r\n"), retried + "\r\nATZ\r\n");
}

TEST_F(DialTest, APortNotMappedOrAPrinterPortSaysSoAndSendsNothing) {
  settings(1, "ATDT", "", "ATZ");
  {
    DialLine line(inst_.session, "5550101");
    EXPECT_NE(line.open().find("COM2"), std::string::npos);
  }
  settings(4, "ATDT", "", "ATZ");
  {
    DialLine line(inst_.session, "5550101");
    EXPECT_TRUE(line.printer_port());
    EXPECT_NE(line.open().find("LPT1"), std::string::npos);
    // Nothing was opened, yet the retry reports no failure, because a printer port is left alone.
    EXPECT_EQ(line.retry(), "");
  }
  // Silence cannot be waited for by its text, so stray bytes get a short time to turn up.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(modem_.heard(), "");
}

TEST_F(DialTest, AMappedPrinterPortTakesTheDialAtOnceAndNoHangUp) {
  const std::string device = inst_.temp.path() + "/lpt1.out";
  win::WritePrivateProfileString("Ports", "LPT1", device.c_str(), "Marovane.ini");
  settings(4, "ATDT", ",", "ATZ");
  {
    // The block destroys the line before the file is read, so a hang-up sent at the close would
    // show in it.
    DialLine line(inst_.session, "555 0101");
    ASSERT_EQ(line.open(), "");
    EXPECT_EQ(line.retry(), "") << "Retry does nothing on a printer port";
  }
  std::ifstream in(device, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "ATDT5550101,\r\n") << "written and closed at once; no hang-up at the close";
  // LPT2 has no entry under Ports, so the open fails and names it, although LPT1 worked a moment
  // ago.
  settings(5, "ATDT", "", "ATZ");
  DialLine unmapped(inst_.session, "555 0101");
  EXPECT_NE(unmapped.open().find("LPT2"), std::string::npos);
  EXPECT_EQ(modem_.heard(), "");
}

}  // namespace
}  // namespace mrv::accessories

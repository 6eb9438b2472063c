// The port settings 0 to 7 under the stand-in: BIOS ports and the DOS device names, a spooler that stops
// reading, a raw CUPS queue and the capture flush.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "dos/mrv/print/print_fixture.h"
#include "tests/tmux_session.h"

namespace mrv::dos::print::testing {
namespace {

std::uint16_t on_setting(int setting) { return static_cast<std::uint16_t>(kLaser | setting << 8); }

TEST_F(PrintTest, TheDeviceSettingsPrintThroughTheDosDeviceNames) {
  for (int setting : {4, 7}) {
    set_options(on_setting(setting));
    fresh();
    PrintJob job(*client);
    ASSERT_TRUE(job.open()) << setting;
    EXPECT_GE(client->printer.PrinterPort, ui::kDevicePort);
    PRINT_STRING(*client, "via DOS");
    job.close();
    EXPECT_EQ(printed(), "\x1b" "Evia DOS") << setting;
  }
  EXPECT_FALSE(mrv::testing::file_bytes(inst.data + "/LPT1").size()) << "no data file of that name";
  set_options(on_setting(5));  // LPT2-S: nothing mapped
  type({' '});
  EXPECT_FALSE(OPEN_PRINTER(*client));
}

// Setting 3 prints on COM1: through a pseudo-terminal, whose lines stand ready, the job's bytes reach the far
// side; a COM1 with nothing on it shows neither CTS nor DSR and the printer does not open.
TEST_F(PrintTest, SettingThreePrintsOnComOneWhenItsLinesAreReady) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  const int hold = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);  // the line stays up between opens
  ASSERT_TRUE(vpc::map_serial_port(machine(), 0, slave));
  set_options(on_setting(3));
  {
    PrintJob job(*client);
    ASSERT_TRUE(job.open());
    EXPECT_EQ(client->printer.PrinterPort, 0) << "the BIOS's COM1";
    PRINT_STRING(*client, "via COM1");
    job.close();
  }
  std::string heard;
  ASSERT_TRUE(mrv::testing::eventually([&] {
    char buffer[64];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) heard.append(buffer, static_cast<std::size_t>(n));
    return heard.find("via COM1") != std::string::npos;
  }, std::chrono::milliseconds(10000))) << heard;
  ::close(hold);
  ::close(master);
  ASSERT_TRUE(vpc::map_serial_port(machine(), 0, ""));
  type({' '});
  EXPECT_FALSE(OPEN_PRINTER(*client)) << "COM1 without CTS and DSR";
}

TEST_F(PrintTest, ASpoolerThatStopsReadingEndsTheJobWithTheMessageNotAHang) {
  const std::string pipe = inst.temp.path() + "/spool";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  vpc::map_printer_port(machine(), 0, pipe);
  set_options(on_setting(4));
  client->input.wait_count = 0;  // the message box does not wait for a key
  PrintJob job(*client);
  ASSERT_TRUE(job.open());
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 200000 && client->printer.PrintActive; ++i) PRINT_BYTE(*client, 'x');
  EXPECT_FALSE(client->printer.PrintActive);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  job.close();
  ::close(reader);
}

// A stub lp on PATH that logs its arguments and the job.
class CupsPrintTest : public PrintTest {
 protected:
  CupsPrintTest() {
    const std::string script = inst.temp.path() + "/lp";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do f=$a; done\n"
                             "echo \"$1 $2 $3 $4\" >>" << log_path << "\ncat \"$f\" >>" << log_path << "\n";
    chmod(script.c_str(), 0755);
    former_path = std::getenv("PATH");
    setenv("PATH", (inst.temp.path() + ":" + former_path).c_str(), 1);
    vpc::close_port_devices();
    vpc::map_printer_port(machine(), 0, "cups:office");
  }
  ~CupsPrintTest() override { setenv("PATH", former_path.c_str(), 1); }
  std::string log() { return as_text(mrv::testing::file_bytes(log_path)); }

  std::string log_path = inst.temp.path() + "/lp.log";
  std::string former_path;
};

TEST_F(CupsPrintTest, TheCaptureFlushSendsTheJobUnderNetWareAndTheCloseOtherwise) {
  set_options(kLaser);
  machine().dos().network.connection = 1;
  PrintJob job(*client);
  ASSERT_TRUE(job.open());
  PRINT_STRING(*client, "page");
  job.close();
  EXPECT_EQ(log(), "-d office -o raw\n\x1b" "Epage");

  machine().dos().network.connection = 0;
  PrintJob second(*client);
  ASSERT_TRUE(second.open());
  PRINT_STRING(*client, "two");
  second.close();
  EXPECT_EQ(log().find("two"), std::string::npos) << "no flush without the shell: the job waits";
  vpc::close_port_devices();
  EXPECT_EQ(log(), "-d office -o raw\n\x1b" "Epage-d office -o raw\n\x1b" "Etwo");
}

TEST_F(CupsPrintTest, ADeviceHandleSendsItsJobWhenItCloses) {
  set_options(on_setting(4));
  PrintJob job(*client);
  ASSERT_TRUE(job.open());
  PRINT_STRING(*client, "dev");
  job.close();
  EXPECT_EQ(log(), "-d office -o raw\n\x1b" "Edev");
}

}  // namespace
}  // namespace mrv::dos::print::testing

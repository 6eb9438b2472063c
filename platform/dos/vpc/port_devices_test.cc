/*
 * Exercises the ports the way a DOS program would, through interrupts 14h and 17h and through
 * register reads and writes, on a private machine that has been powered on. A temporary file
 * stands in for the printer, and a thread on the master side of a pseudo-terminal plays the modem.
 * The registry of open devices outlives a machine, so the fixture empties it after each test.
 * Bytes sent by one route and read by the other show that both act on the same device.
 */
#include "platform/dos/vpc/port_devices.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/dos/vpc/interrupts.h"
#include "platform/dos/vpc/ports.h"
#include "tests/temp_dir.h"

namespace mrv::vpc {
namespace {

class PortDevicesTest : public ::testing::Test {
 protected:
  PortDevicesTest() : machine_(Machine::create_private()) { power_on(machine_, 0, 0); }
  // Runs before the members are destroyed, so the devices are closed while the machine and the
  // temporary directory still exist.
  ~PortDevicesTest() override { close_port_devices(); }

  // Puts the function in AH and returns the registers as the handler left them.
  Registers bios(std::uint8_t vector, std::uint8_t function, std::uint16_t port, std::uint8_t al = 0) {
    Registers r{};
    r.ax = static_cast<std::uint16_t>((function << 8) | al);
    r.dx = port;
    run_builtin_handler(machine_, vector, r);
    return r;
  }
  std::uint8_t ah(const Registers& r) { return static_cast<std::uint8_t>(r.ax >> 8); }
  std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  Machine machine_;
  testing::TempDir dir_;
};

// A modem on the master side of a pseudo-terminal: it answers "OK" to each command line it is sent.
class ScriptedModem {
 public:
  ScriptedModem() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave side can be opened only after it has been granted and unlocked.
    grantpt(master_);
    unlockpt(master_);
    slave_ = ptsname(master_);
    // Held open so that the line stays up between the program's opens.
    hold_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Started last, because the thread uses the master descriptor at once.
    thread_ = std::thread([this] { answer(); });
  }
  ~ScriptedModem() {
    // The thread is stopped and joined before the descriptors close, so it never polls a closed
    // one.
    stop_ = true;
    thread_.join();
    ::close(hold_);
    ::close(master_);
  }
  const std::string& device() const { return slave_; }
  std::string heard() {
    std::lock_guard<std::mutex> lock(mutex_);
    return heard_;
  }

 private:
  void answer() {
    std::string line;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      // The 20 ms limit brings the loop back to look at stop_ even when nothing is sent.
      if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
      char c;
      if (::read(master_, &c, 1) != 1) continue;
      {
        // Covers only the shared text; the answer below is written without the lock, so heard() is
        // not held up by it.
        std::lock_guard<std::mutex> lock(mutex_);
        heard_ += c;
      }
      // The carriage return ends a command and is not stored in `line`, though heard_ has it.
      if (c != '\r') {
        line += c;
        continue;
      }
      if (line.rfind("AT", 0) == 0) {
        ssize_t n = ::write(master_, "\r\nOK\r\n", 6);
        (void)n;
      }
      line.clear();
    }
  }
  int master_ = -1;
  int hold_ = -1;
  std::string slave_;
  std::mutex mutex_;
  std::string heard_;
  // Set by the test's thread and read by the modem's, hence atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(PortDevicesTest, EquipmentWordCountsThePortsTheBiosLists) {
  std::uint16_t e = machine_.bda().equipment;
  EXPECT_EQ((e >> 9) & 7, 2) << "COM1 and COM2";
  EXPECT_EQ(e >> 14, 1) << "LPT1";
  EXPECT_EQ(e & 0x01FF, 0x0021) << "the rest stays";
  machine_.bda().lpt_base[1] = 0x278;
  // The word follows the table only when this is called, so a second listed base now makes it
  // count two printers.
  count_ports_in_equipment(machine_);
  EXPECT_EQ(machine_.bda().equipment >> 14, 2);
}

TEST_F(PortDevicesTest, PrinterOnAFileReceivesTheBytes) {
  std::string path = dir_.path() + "/lpt1.prn";
  ASSERT_TRUE(map_printer_port(machine_, 0, path));
  EXPECT_EQ(ah(bios(0x17, 1, 0)), 0x90) << "not busy, selected";
  for (char c : std::string("Hi\r\n")) EXPECT_EQ(ah(bios(0x17, 0, 0, static_cast<std::uint8_t>(c))), 0x90);
  // The port's own registers: the byte on the data lines, then the strobe.
  port_out(machine_, 0x378, 'X');
  // Bit 0 goes from 0 to 1 here, which prints the 'X'; the next write drops it and prints nothing,
  // so the file ends in a single 'X'.
  port_out(machine_, 0x37A, 0x0D);
  port_out(machine_, 0x37A, 0x0C);
  EXPECT_EQ(port_in(machine_, 0x379) & 0x80, 0x80) << "not busy";
  EXPECT_EQ(file_text(path), "Hi\r\nX");
}

TEST_F(PortDevicesTest, PortsWithoutADeviceOrAbsentAnswerAsOffLine) {
  struct Case {
    std::uint8_t vector;
    std::uint16_t port;
    std::uint8_t status;
  } cases[] = {
      {0x17, 0, 0x49},  // LPT1 listed, nothing attached: busy, error, time-out on a byte
      {0x17, 3, 0x49},  // no LPT4: never LPT's neighbour in the table
      {0x14, 2, 0x80},  // COM3 not listed
      {0x14, 4, 0x80},  // no COM5: never LPT1's entry
  };
  for (const Case& c : cases) {
    // Both functions try to move a byte, print for 17h and send for 14h, so a port with nothing
    // behind it has to answer with its time-out bit.
    EXPECT_EQ(ah(bios(c.vector, c.vector == 0x17 ? 0 : 1, c.port, 'A')), c.status) << int(c.vector) << " " << c.port;
  }
  EXPECT_EQ(port_in(machine_, 0x3E8 + 5), 0xFF) << "COM3's line status: no such port";
  // The mask leaves out the other status bits: 0x60 is the empty transmitter, and bit 0 would mean
  // a byte had come.
  EXPECT_EQ(port_in(machine_, 0x3FD) & 0x61, 0x60) << "COM1 with nothing attached: ready to send, nothing come";
}

TEST_F(PortDevicesTest, ModemOnAPseudoTerminalAnswersADialStringWrittenByPolling) {
  ScriptedModem modem;
  ASSERT_TRUE(map_serial_port(machine_, 0, modem.device()));
  std::uint16_t status = bios(0x14, 0, 0, 0xE3).ax;  // 9600 baud, no parity, 1 stop bit, 8 bits
  EXPECT_EQ(status >> 8 & 0x60, 0x60);
  // 0xB0 is 0x10 + 0x20 + 0x80; the ring bit is left out of the check.
  EXPECT_EQ(status & 0xB0, 0xB0) << "clear to send, data set ready, carrier";
  std::uint16_t base = machine_.bda().com_base[0];
  for (char c : std::string("ATDT5551234\r")) {
    while (!(port_in(machine_, base + 5) & 0x20)) {
    }
    port_out(machine_, base, static_cast<std::uint8_t>(c));
  }
  std::string answer;
  // A deadline, so that a missing answer fails the test instead of hanging it.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (answer.find("OK\r\n") == std::string::npos && std::chrono::steady_clock::now() < give_up) {
    // The data register is read only when bit 0 is set; an idle read would give 0 and put stray
    // zeros in the answer.
    if (port_in(machine_, base + 5) & 0x01) answer += static_cast<char>(port_in(machine_, base));
  }
  EXPECT_EQ(answer, "\r\nOK\r\n");
  EXPECT_EQ(modem.heard(), "ATDT5551234\r");
  // The BIOS's receive after one more command.
  EXPECT_EQ(ah(bios(0x14, 1, 0, 'A')) & 0x80, 0);
  EXPECT_EQ(ah(bios(0x14, 1, 0, 'T')) & 0x80, 0);
  EXPECT_EQ(ah(bios(0x14, 1, 0, '\r')) & 0x80, 0);
  std::string bios_answer;
  // Six bytes are the whole answer. No polling is needed, since the BIOS receive itself waits for
  // each byte.
  for (int i = 0; i < 6; ++i) {
    Registers r = bios(0x14, 2, 0);
    ASSERT_EQ(ah(r) & 0x80, 0) << "a byte came within the time-out";
    bios_answer += static_cast<char>(r.ax & 0xFF);
  }
  EXPECT_EQ(bios_answer, "\r\nOK\r\n");
}

TEST_F(PortDevicesTest, DivisorLatchAndLineControlKeepWhatTheProgramSet) {
  std::uint16_t base = machine_.bda().com_base[1];
  // Opens the divisor latch, so the next two writes set the divisor to 0x000C; the 0x03 then
  // closes it. No device is mapped to this port, which shows that the values are kept in the
  // machine and not in the device.
  port_out(machine_, base + 3, 0x80);
  port_out(machine_, base, 0x0C);
  port_out(machine_, base + 1, 0x00);
  port_out(machine_, base + 3, 0x03);
  EXPECT_EQ(machine_.control().ports.serial[1].divisor.get(), 12);
  EXPECT_EQ(port_in(machine_, base + 3), 0x03);
  port_out(machine_, base + 7, 0x5A);
  EXPECT_EQ(port_in(machine_, base + 7), 0x5A) << "the scratch register";
}

}  // namespace
}  // namespace mrv::vpc

// A serial line on the host, as both stand-ins use it for their COM ports: a terminal device (a serial line or
// a pseudo-terminal) opened without becoming the controlling terminal and put in raw mode, a named pipe a
// spooler reads (written only), or a plain file that receives the bytes. On a terminal the line's speed, word
// length, parity, stop bits and flow control go into termios, and the modem lines (DTR, RTS out; CTS, DSR,
// carrier, ring in) are the device's. A pseudo-terminal has no modem lines: it reads as a line with everything
// up, and DTR dropped is the speed 0 of POSIX (hang up), which the other end sees in the line's termios.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

namespace mrv::serial {

enum class Parity { kNone, kOdd, kEven, kMark, kSpace };
enum class StopBits { kOne, kOneAndHalf, kTwo };

struct LineSettings {
  std::uint32_t baud = 9600;
  int data_bits = 8;  // 5 to 8
  Parity parity = Parity::kNone;
  StopBits stop_bits = StopBits::kOne;
  bool check_parity = false;   // received parity errors are flagged (INPCK)
  bool xon_xoff_out = false;   // a received XOFF holds the output (IXON)
  bool xon_xoff_in = false;    // XOFF is sent when the input fills (IXOFF)
  char xon = 0x11, xoff = 0x13;
  bool rts_cts = false;        // hardware flow control (CRTSCTS)
};

// The termios speed for a rate: the highest supported one not above it; B0 when the rate is below 50.
speed_t speed_for(std::uint32_t baud);
// Raw mode with the settings' framing and flow control in t; false (t unchanged) for a word length outside 5-8.
bool set_termios(termios& t, const LineSettings& settings);

struct ModemLines {
  bool cts = false, dsr = false, carrier = false, ring = false;
};

class SerialLine {
 public:
  SerialLine() = default;
  ~SerialLine();
  SerialLine(SerialLine&& other) noexcept;
  SerialLine& operator=(SerialLine&& other) noexcept;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // Opens the device by the rules above (a missing path is made as a file unless `existing_only`); errno when
  // it cannot. `exclusive`: a terminal refuses further opens by other programs while this one holds it.
  int open(const std::string& path, bool existing_only, bool exclusive);
  void close();
  bool is_open() const { return fd_ >= 0; }
  bool terminal() const { return terminal_; }
  bool pseudo_terminal() const { return pseudo_; }
  int fd() const { return fd_; }

  // Nothing for a line that is no terminal.
  bool apply(const LineSettings& settings);
  // Bytes written without waiting longer than `millis` for room; -1 with errno on a failure.
  long write(const void* data, std::size_t size, int millis);
  // Bytes read that were waiting (up to size), after waiting up to `millis` for the first; 0 when none came,
  // -1 with errno on a failure (EIO: the other end of a pseudo-terminal has gone).
  long read(void* data, std::size_t size, int millis);
  bool readable(int millis) const;
  std::size_t waiting_input() const;   // bytes the device holds for reading
  std::size_t waiting_output() const;  // bytes the device has not sent yet

  ModemLines lines() const;
  void set_dtr(bool on);
  void set_rts(bool on);
  void set_break(bool on);
  void flush_input();
  void flush_output();

 private:
  int fd_ = -1;
  bool terminal_ = false;
  bool pseudo_ = false;
  bool exclusive_ = false;
  speed_t speed_ = B9600;  // restored when DTR rises again on a pseudo-terminal
  bool dtr_ = true;
};

// Waits up to `millis` for the events on fd; false on a time-out.
bool wait_for(int fd, short events, int millis);

}  // namespace mrv::serial

// The client's printer: a job opened on the port of the user's option word (a BIOS parallel or serial port, or
// the DOS devices LPT1 to LPT3 and PRN), the bytes sent to it with Esc to cancel, and the counters the layouts
// read. A cancelled or failed job goes on quietly to its end: nothing more is sent, the columns still count.
// A printer failure is "Error: Cannot Print", never the fatal disk-error path. A job is owned by a PrintJob:
// every way out of a report closes it and pops the wait line it pushed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "dos/ui/client/client.h"

namespace mrv::dos::print {

using ui::Client;

inline constexpr std::uint16_t kEscKey = 0x011B;
inline constexpr int kOffLineKeyLine = 31;
inline constexpr int kLaserOnlyKeyLine = 30;
inline constexpr std::size_t kPrinterStringBytes = 48;
inline constexpr const char* kCannotPrint = "Error: Cannot Print";

// The current user's option word into the printer state (model, port, date order, clock).
void LOAD_PRINTER_OPTIONS(Client& client);

// OPEN_PRINTER: true when the job opened (PrinterPort set); else PrinterPort 255 after key line 31 and a key.
bool OPEN_PRINTER(Client& client);
// CLOSE_PRINTER: the end string, the device flushed and closed, the capture flushed.
void CLOSE_PRINTER(Client& client);
void FLUSH_NETWARE_CAPTURE(Client& client);
void PRINT_WAIT_LINE(Client& client);

void PRINT_BYTE(Client& client, std::uint8_t b);
void FLUSH_PRINT_BUFFER(Client& client);
void PRINT_STRING(Client& client, std::string_view text);  // up to a zero byte
void PRINT_COUNTED_TEXT(Client& client, std::string_view text, int n);
void PRINT_TIGHT_TEXT(Client& client, std::string_view text, int n);
void PRINT_REPEATED_CHAR(Client& client, std::uint8_t b, int n);
void PRINT_BYTES(Client& client, std::span<const std::uint8_t> bytes);
void PRINT_NEW_LINE(Client& client);
void PRINT_FORM_FEED(Client& client);
std::string_view SKIP_LEADING_BLANKS(std::string_view text);

// A number in decimal without leading zeros.
void print_number(Client& client, long n);
// An escape sequence: ESC and the text.
void print_escape(Client& client, std::string_view text);

// One report's hold on the printer: open() and wait_line() as the report asks, close() at its end; whatever
// way the scope is left, an open job is closed (quietly while an exception passes: no end string, no box)
// and a wait line it pushed is popped.
class PrintJob {
 public:
  explicit PrintJob(Client& client);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  bool open();
  void wait_line();
  void close();
  bool is_open() const { return client_.printer.job_open; }

 private:
  Client& client_;
  int exceptions_;
  bool line_pushed_ = false;
};

}  // namespace mrv::dos::print

// The printer as the client holds it between the calls of a report: where the bytes go (a BIOS port or an open
// DOS device), whether output goes on, the column and line counters the layouts read, the device's buffer, and
// the model and port bits of the user's option word. One job is open at a time; the print layer
// (dos/mrv/print) is its only writer.
#pragma once

#include <array>
#include <cstdint>

#include "store/files/file_layer.h"

namespace mrv::dos::ui {

inline constexpr int kNoPrinter = 255;
inline constexpr int kDevicePort = 256;  // PrinterPort 256 + h: the DOS handle h of an opened device
inline constexpr std::size_t kPrintBufferBytes = 257;

// The option word's printer bits.
inline constexpr std::uint16_t kLaserPrinter = 0x0001;
inline constexpr std::uint16_t kPrintDayFirst = 0x0008;
inline constexpr std::uint16_t kPrint24Hours = 0x0010;
inline constexpr std::uint16_t kDuplexPrinter = 0x0020;
inline constexpr std::uint16_t kDeskJetPrinter = 0x0040;
inline constexpr std::uint16_t kPrinterModelBits = 0x0060;

struct PrinterState {
  int PrinterPort = kNoPrinter;
  bool PrintActive = false;
  int PrintColumn = 0;
  int PrintLine = 0;
  std::array<std::uint8_t, kPrintBufferBytes> PrintBuffer{};
  std::size_t buffer_fill = 0;
  SharedFile device;          // the opened LPTn or PRN while PrinterPort names a handle
  std::uint16_t options = 0;  // the option word, as loaded last
  bool short_am_pm = false;   // "a"/"p" for "AM"/"PM" while pocket pages print
  bool job_open = false;      // between OPEN_PRINTER and CLOSE_PRINTER

  bool laser() const { return (options & kLaserPrinter) != 0; }
  bool duplex() const { return (options & kPrinterModelBits) == kDuplexPrinter; }
  bool deskjet() const { return (options & kPrinterModelBits) == kDeskJetPrinter; }
  int port_setting() const { return (options >> 8) & 0x0F; }
  bool day_first() const { return (options & kPrintDayFirst) != 0; }
  bool hours24() const { return (options & kPrint24Hours) != 0; }
};

}  // namespace mrv::dos::ui

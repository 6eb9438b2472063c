/*
 * Carries the bytes of a print job to a BIOS port or, through a buffer, to a DOS device.
 * OPEN_PRINTER picks the way from the user's options, PRINT_BYTE sends along it, and CLOSE_PRINTER
 * sends the end string and flushes. Two flags in the client's printer state steer this: job_open
 * says there is a job to close, PrintActive whether bytes still go out. After a cancel or an error
 * the layout runs on to its end with its bytes dropped. PrintJob ties the closing and the wait
 * line to a scope.
 */
#include "dos/mrv/print/printer_output.h"

#include <cstring>
#include <exception>

#include "dos/runtime/services/dos_services.h"
#include "dos/runtime/services/serial_printer.h"
#include "dos/store/settings/personal_settings_access.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "platform/dosfs/dosfs.h"
#include "store/users/user_options.h"

namespace mrv::dos::print {
namespace {

constexpr std::uint8_t kEsc = 27;
constexpr const char* kDeviceNames[] = {"LPT1", "LPT2", "LPT3", "PRN"};

// BIOS printer status: selected; and ready: not busy, selected, no time-out. Errors of a send: time-out, I/O
// error, out of paper.
constexpr std::uint8_t kSelected = 0x10, kReadyMask = 0x91, kReady = 0x90, kSendErrors = 0x29;
// Serial: clear to send and data set ready in the modem status; a time-out in the line status.
constexpr std::uint8_t kModemReady = 0x30, kSerialTimeOut = 0x80;

bool is_serial(int port) { return port < 4; }
bool is_device(int port) { return port >= ui::kDevicePort; }

// A parallel port is ready at status 0x90; 0x10 is still busy and 0x91 has timed out. A serial
// port needs both modem signals at once.
bool port_ready(Client& client, int port) {
  if (is_serial(port)) return (rt::GET_SERIAL_STATUS(client.rt, static_cast<std::uint16_t>(port)) & kModemReady) == kModemReady;
  return (rt::GET_PRINTER_STATUS(client.rt, static_cast<std::uint16_t>(port - 4)) & kReadyMask) == kReady;
}

bool send_through_bios(Client& client, int port, std::uint8_t b) {
  if (is_serial(port)) return !(rt::SEND_SERIAL_BYTE(client.rt, static_cast<std::uint16_t>(port), b) & kSerialTimeOut);
  return !(rt::SEND_PRINTER_BYTE(client.rt, static_cast<std::uint16_t>(port - 4), b) & kSendErrors);
}

void cannot_print(Client& client) {
  // Stops the sending but leaves job_open set, so the job is still closed in the usual way.
  client.printer.PrintActive = false;
  ui::SHOW_MESSAGE(client, kCannotPrint, nullptr, client.colours.message);
}

// A waiting key while the printer holds the byte: Esc cancels the job; true for any other key.
bool other_key_taken(Client& client) {
  // The key is used up either way and does not reach the screen behind the job.
  if (ui::TAKE_CLIENT_KEY(client) != kEscKey) return true;
  client.printer.PrintActive = false;
  return false;
}

// The BIOS port: wait until it is ready (a key other than Esc pushes past a stuck status), send; a send the
// port refuses is tried again until a key: Esc cancels, any other gives up with the message.
void send_to_port(Client& client, std::uint8_t b) {
  const int port = client.printer.PrinterPort;
  while (!port_ready(client, port) && !ui::IS_CLIENT_KEY_WAITING(client)) ui::block_for_input(client, 10);
  if (ui::IS_CLIENT_KEY_WAITING(client) && !other_key_taken(client)) return;
  while (!send_through_bios(client, port, b)) {
    if (ui::IS_CLIENT_KEY_WAITING(client)) {
      // After Esc the job is already inactive and no message is shown; another key stops it here
      // with the message.
      if (other_key_taken(client)) cannot_print(client);
      return;
    }
    ui::block_for_input(client, 10);
  }
}

void send_to_device(Client& client, std::uint8_t b) {
  if (ui::IS_CLIENT_KEY_WAITING(client) && !other_key_taken(client)) return;
  ui::PrinterState& p = client.printer;
  // There is room for this byte because a full buffer is flushed at once, and the flush empties it
  // even when the write fails.
  p.PrintBuffer[p.buffer_fill++] = b;
  if (p.buffer_fill == ui::kPrintBufferBytes) FLUSH_PRINT_BUFFER(client);
}

// The user's set-up (false: end) string: at most its 48 bytes, nothing when the profile cannot be read.
void send_printer_string(Client& client, bool setup) {
  PersonalSettings settings{};
  ToleratingScope tolerate(client.files);
  if (READ_PERSONAL_SETTINGS(client.files, client.session.client.current_user, settings) != 1) return;
  const std::uint8_t* field = setup ? settings.printer_setup : settings.printer_end;
  // The field may fill all its 48 bytes with no closing zero, so the length is passed; a shorter
  // string stops at its first zero.
  PRINT_COUNTED_TEXT(client, std::string_view(reinterpret_cast<const char*>(field), kPrinterStringBytes),
                     static_cast<int>(kPrinterStringBytes));
}

bool open_device(Client& client, int setting) {
  // Settings 4 to 7 pick LPT1, LPT2, LPT3 and PRN.
  HandleResult opened = OPEN_HANDLE(client.files, kDeviceNames[setting - 4], dosfs::kReadWrite);
  if (!opened.ok) return false;
  // Adding the handle to kDevicePort marks the port as a device for is_device. The number must be
  // read before the file is moved away.
  client.printer.PrinterPort = ui::kDevicePort + opened.file.handle();
  client.printer.device = std::move(opened.file);
  return true;
}

bool open_bios_port(Client& client, int setting) {
  // Settings 0 to 2 become ports 4 to 6, the parallel ones, and setting 3 becomes serial port 0.
  const int port = setting == 3 ? 0 : setting + 4;
  if (is_serial(port)) {
    if ((rt::GET_SERIAL_STATUS(client.rt, 0) & kModemReady) != kModemReady) return false;
  } else if (!(rt::GET_PRINTER_STATUS(client.rt, static_cast<std::uint16_t>(port - 4)) & kSelected)) {
    return false;
  }
  client.printer.PrinterPort = port;
  return true;
}

}  // namespace

void LOAD_PRINTER_OPTIONS(Client& client) {
  UserOptions options{};
  const int user = client.session.client.current_user;
  // With no valid user number nothing is read and the default options hold.
  if (user >= 1 && user <= kLastUserNumber) READ_USER_OPTIONS(client.session, user, options);
  client.printer.options = options.option_bits;
}

bool OPEN_PRINTER(Client& client) {
  ui::PrinterState& p = client.printer;
  p.buffer_fill = 0;
  // Read afresh for each job, so a change of printer or port takes effect with the next one.
  LOAD_PRINTER_OPTIONS(client);
  const int setting = p.port_setting();
  const bool opened = setting >= 4 && setting <= 7 ? open_device(client, setting)
                      : setting <= 3               ? open_bios_port(client, setting)
                                                   : false;
  if (!opened) {
    p.PrinterPort = ui::kNoPrinter;
    p.PrintActive = false;
    ui::PUSH_KEY_LINE(client, kOffLineKeyLine);
    // Holds the off-line line on the screen until a key is pressed; the caller then gets false and
    // has no job to close.
    ui::READ_CLIENT_KEY(client);
    ui::POP_KEY_LINE(client);
    return false;
  }
  // Must be set before the reset and the set-up string, since PRINT_BYTE drops everything while it
  // is false.
  p.PrintActive = true;
  p.job_open = true;
  // The reset goes ahead of the user's set-up string, which it would otherwise undo.
  if (p.laser()) print_escape(client, "E");
  send_printer_string(client, true);
  // The reset and set-up bytes were counted as columns, so the count starts again here.
  p.PrintColumn = 0;
  p.PrintLine = 0;
  return true;
}

void CLOSE_PRINTER(Client& client) {
  ui::PrinterState& p = client.printer;
  // Makes a second call harmless.
  if (!p.job_open) return;
  // Goes out before the flush, as on a device it lands in the same buffer. After a cancel it is
  // dropped.
  send_printer_string(client, false);
  p.PrintColumn = 0;
  if (is_device(p.PrinterPort)) {
    FLUSH_PRINT_BUFFER(client);
    CLOSE_HANDLE(client.files, p.device);
  }
  p.job_open = false;
  FLUSH_NETWARE_CAPTURE(client);
}

void FLUSH_NETWARE_CAPTURE(Client& client) {
  const int setting = client.printer.port_setting();
  // Applies to the BIOS port settings alone, and only with a network connection.
  if (setting > 3 || rt::GET_CONNECTION_NUMBER(client.rt) == 0) return;
  // The setting travels in the high byte of DX: setting 1 gives 0x0107.
  rt::CALL_DOS_AX_DX(client.rt, 0xDF00, static_cast<std::uint16_t>(setting << 8 | 7));
}

void PRINT_WAIT_LINE(Client& client) { ui::PUSH_KEY_LINE(client, ui::kWaitLine); }

void PRINT_BYTE(Client& client, std::uint8_t b) {
  ui::PrinterState& p = client.printer;
  if (p.PrintActive) {
    if (is_device(p.PrinterPort)) send_to_device(client, b);
    else send_to_port(client, b);
  }
  // Counted even when the job is inactive, so layouts that pad by column behave the same after a
  // cancel. A backspace counts back; other controls and escape bytes count as one each.
  p.PrintColumn += b == 8 ? -1 : 1;
}

void FLUSH_PRINT_BUFFER(Client& client) {
  ui::PrinterState& p = client.printer;
  if (p.buffer_fill == 0) return;
  const std::size_t asked = p.buffer_fill;
  // Emptied before the write, so a failed block is not sent again by the flush at closing.
  p.buffer_fill = 0;
  if (!p.device) return cannot_print(client);
  const auto written = dosfs::write(p.device.handle(), std::span<const std::uint8_t>(p.PrintBuffer.data(), asked));
  // Fewer bytes than asked is a failure too: the rest of the page would be lost unseen.
  if (!written.ok() || written.value < asked) cannot_print(client);
}

void PRINT_STRING(Client& client, std::string_view text) {
  for (char c : text) {
    if (c == 0) break;
    PRINT_BYTE(client, static_cast<std::uint8_t>(c));
  }
}

void PRINT_COUNTED_TEXT(Client& client, std::string_view text, int n) {
  for (int i = 0; i < n && i < static_cast<int>(text.size()) && text[i] != 0; ++i)
    PRINT_BYTE(client, static_cast<std::uint8_t>(text[i]));
}

// Draws each character 3 decipoints closer to the last on a LaserJet: ten characters save 30.
// Other printers, the DeskJet included, get the plain text.
void PRINT_TIGHT_TEXT(Client& client, std::string_view text, int n) {
  const bool tight = client.printer.laser() && !client.printer.deskjet();
  for (int i = 0; i < n && i < static_cast<int>(text.size()) && text[i] != 0; ++i) {
    PRINT_BYTE(client, static_cast<std::uint8_t>(text[i]));
    if (tight) {
      // The move is six bytes long and would add 6 to the column for every character, so the count
      // is put back.
      const int column = client.printer.PrintColumn;
      print_escape(client, "&a-3H");
      client.printer.PrintColumn = column;
    }
  }
}

void PRINT_REPEATED_CHAR(Client& client, std::uint8_t b, int n) {
  for (int i = 0; i < n; ++i) PRINT_BYTE(client, b);
}

void PRINT_BYTES(Client& client, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) PRINT_BYTE(client, b);
}

void PRINT_NEW_LINE(Client& client) {
  if (client.printer.laser()) {
    // Returns to the left edge and goes down 120 decipoints, a sixth of an inch, whatever line
    // spacing is set.
    print_escape(client, "&a0h+120V");
  } else {
    PRINT_BYTE(client, 13);
    PRINT_BYTE(client, 10);
  }
  client.printer.PrintColumn = 0;
  ++client.printer.PrintLine;
}

void PRINT_FORM_FEED(Client& client) {
  PRINT_BYTE(client, 12);
  client.printer.PrintLine = 0;
}

// The result points into the caller's text and lives no longer than it; a text of blanks gives an
// empty one.
std::string_view SKIP_LEADING_BLANKS(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

void print_number(Client& client, long n) { PRINT_STRING(client, std::to_string(n)); }

// The escape's bytes are added to PrintColumn; a caller that pads afterwards must save the column
// or set it again.
void print_escape(Client& client, std::string_view text) {
  PRINT_BYTE(client, kEsc);
  PRINT_STRING(client, text);
}

PrintJob::PrintJob(Client& client) : client_(client), exceptions_(std::uncaught_exceptions()) {}

PrintJob::~PrintJob() {
  ui::PrinterState& p = client_.printer;
  if (p.job_open) {
    // Compares with the count at construction, so a job begun while another exception is being
    // handled is still closed normally.
    if (std::uncaught_exceptions() > exceptions_) {
      // On the way out of an error: what is buffered goes, with no end string and no box.
      if (p.device && p.buffer_fill > 0 && p.PrintActive)
        dosfs::write(p.device.handle(), std::span<const std::uint8_t>(p.PrintBuffer.data(), p.buffer_fill));
      p.buffer_fill = 0;
      p.device = SharedFile();
      p.job_open = false;
      p.PrintActive = false;
    } else {
      // An exception must not leave a destructor, so a failure in closing just drops the file and
      // the job.
      try {
        CLOSE_PRINTER(client_);
      } catch (...) {
        p.device = SharedFile();
        p.job_open = false;
      }
    }
  }
  if (line_pushed_) ui::POP_KEY_LINE(client_);
}

bool PrintJob::open() { return OPEN_PRINTER(client_); }

// Pushes the line once however often it is called, which keeps it matched with the single pop.
void PrintJob::wait_line() {
  if (line_pushed_) return;
  PRINT_WAIT_LINE(client_);
  line_pushed_ = true;
}

void PrintJob::close() {
  // Called directly, closing can pass its errors to the caller. If it throws, line_pushed_ is
  // still set and the destructor takes the line down.
  CLOSE_PRINTER(client_);
  if (line_pushed_) {
    ui::POP_KEY_LINE(client_);
    line_pushed_ = false;
  }
}

}  // namespace mrv::dos::print

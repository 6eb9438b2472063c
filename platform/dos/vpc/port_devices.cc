/*
 * Carries BIOS serial and printer calls, and reads and writes of the port registers, to devices on
 * the host. Register values and mapped paths live in the machine's control area, while the open
 * devices belong to this process and sit in a registry guarded by one mutex. Mapping a port only
 * stores its path; device_of compares that path with the one it last opened and reopens on the
 * next access. The BIOS and register routes share the same state and device, so a program may mix
 * them. The mutex stays held during a transfer, so a slow device delays other ports' calls in this
 * process too.
 */
#include "platform/dos/vpc/port_devices.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/printer/printer_device.h"
#include "platform/serial/serial_line.h"

namespace mrv::vpc {
namespace {

constexpr int kWaitMillis = 1000;  // the BIOS's time-out for a byte to go or come

// 8250 line status: data ready, transmit holding and shift registers empty; modem status lines.
constexpr std::uint8_t kDataReady = 0x01;
constexpr std::uint8_t kTransmitEmpty = 0x60;
constexpr std::uint8_t kTimeOut = 0x80;
constexpr std::uint8_t kClearToSend = 0x10, kDataSetReady = 0x20, kRing = 0x40, kCarrier = 0x80;
constexpr std::uint8_t kDivisorLatch = 0x80;

// Printer port status as the port reads (bit 7 not busy, 6 no acknowledge pulse, 4 selected, 3 no error),
// and the BIOS's form of it, in which busy and acknowledge read the other way round.
constexpr std::uint8_t kPrinterReady = 0xD8;
constexpr std::uint8_t kPrinterNone = 0x00;
constexpr std::uint8_t kPrinterTimeOut = 0x01;
// Drops the low three bits and flips bits 6 and 3: a ready port's 0xD8 becomes 0x90, and 0x00 with
// nothing attached becomes 0x48.
std::uint8_t bios_printer_status(std::uint8_t port_status) { return static_cast<std::uint8_t>((port_status & 0xF8) ^ 0x48); }

enum class Kind { kSerial, kPrinter };

// Holds both kinds, of which the registry key's Kind decides the one in use; the other stays
// closed.
struct Device {
  std::string path;
  serial::SerialLine line;         // a COM port's
  printer::PrinterDevice printer;  // an LPT port's
};

std::mutex registry_mutex;
// The machine's memory address is part of the key, so two machines in one process do not share a
// device.
std::map<std::tuple<const void*, Kind, unsigned>, std::unique_ptr<Device>> registry;

// The port is not checked here; callers must have tested it against the table's size.
std::uint8_t* device_field(Machine& m, Kind kind, unsigned port) {
  PortSettings& s = m.control().ports;
  return kind == Kind::kSerial ? s.serial_device[port] : s.printer_device[port];
}

std::string field_string(const std::uint8_t* field) {
  return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), 255));
}

// At most 255 bytes, so that a terminating zero always fits in the 256-byte field. A longer text
// leaves the old mapping untouched.
bool set_field(std::uint8_t* field, std::string_view text) {
  if (text.size() > 255) return false;
  std::memset(field, 0, 256);
  std::memcpy(field, text.data(), text.size());
  return true;
}

// This process's open device of a port, opened (again) when the mapping names another path; not open when
// nothing is attached or the device cannot be opened. Registry lock held.
Device& device_of(Machine& m, Kind kind, unsigned port) {
  std::unique_ptr<Device>& slot = registry[{m.memory(), kind, port}];
  if (!slot) slot = std::make_unique<Device>();
  Device& d = *slot;
  std::string path = field_string(device_field(m, kind, port));
  const bool open = kind == Kind::kSerial ? d.line.is_open() : d.printer.is_open();
  // The second condition retries a device that failed to open, or has closed since, at each
  // access, so one that turns up later starts working without a new mapping.
  if (path != d.path || (!open && !path.empty())) {
    d.line.close();
    d.printer.close();
    // Recorded whether or not the open succeeds; callers find out from is_open() or from a
    // transfer that moves no byte.
    d.path = path;
    if (!path.empty() && kind == Kind::kSerial) d.line.open(path, false, false);
    if (!path.empty() && kind == Kind::kPrinter) d.printer.open(path);
  }
  return d;
}

bool send_byte(Device& d, std::uint8_t byte, int millis) { return d.line.write(&byte, 1, millis) == 1; }
bool print_byte(Device& d, std::uint8_t byte, int millis) { return d.printer.write(&byte, 1, millis) == 1; }

std::optional<std::uint8_t> receive_byte(Device& d, int millis) {
  std::uint8_t byte;
  if (d.line.read(&byte, 1, millis) != 1) return std::nullopt;
  return byte;
}

std::uint8_t line_status(const Device& d) {
  // The transmitter always reads as empty, even with nothing attached, so a program polling before
  // it sends goes straight on; any waiting happens inside the write.
  std::uint8_t s = kTransmitEmpty;
  if (d.line.readable(0)) s |= kDataReady;
  return s;
}

std::uint8_t modem_status(const Device& d) {
  if (!d.line.is_open()) return 0;
  serial::ModemLines lines = d.line.lines();
  std::uint8_t s = 0;
  if (lines.cts) s |= kClearToSend;
  if (lines.dsr) s |= kDataSetReady;
  if (lines.ring) s |= kRing;
  if (lines.carrier) s |= kCarrier;
  return s;
}

// Speed from the divisor latch, framing from the 8250's line-control bits.
void apply_line_settings(Device& d, const SerialPortState& s) {
  static constexpr serial::Parity kParities[] = {serial::Parity::kOdd, serial::Parity::kEven, serial::Parity::kMark,
                                                 serial::Parity::kSpace};
  // A divisor of zero would divide by zero below, so it counts as 12, which is 9600 baud.
  std::uint16_t divisor = s.divisor == 0 ? 12 : s.divisor.get();
  serial::LineSettings settings;
  settings.baud = 115200 / divisor;
  // Two bits give 5 to 8 data bits. A control value of 0x1B means 8 data bits, one stop bit and,
  // with bit 3 set and 1 in bits 4-5, even parity.
  settings.data_bits = 5 + (s.line_control & 3);
  settings.stop_bits = (s.line_control & 0x04) ? serial::StopBits::kTwo : serial::StopBits::kOne;
  settings.parity = (s.line_control & 0x08) ? kParities[(s.line_control >> 4) & 3] : serial::Parity::kNone;
  d.line.apply(settings);
}

// Bit 0 drives DTR and bit 1 RTS; the other bits are kept in the register but have no effect on
// the line.
void apply_modem_control(Device& d, std::uint8_t control) {
  d.line.set_dtr((control & 1) != 0);
  d.line.set_rts((control & 2) != 0);
}

// The BIOS parameter byte in 8250 terms: speeds 110 to 9600 by bits 7-5; parity, stop bits and word length
// are the line-control register's own low bits.
void initialise_serial(SerialPortState& s, std::uint8_t parameters) {
  static constexpr std::uint16_t kDivisors[] = {1047, 768, 384, 192, 96, 48, 24, 12};
  // The top three bits pick one of eight divisors: 0xE3 >> 5 is 7, so 12, or 9600 baud.
  s.divisor = kDivisors[parameters >> 5];
  // The mask also clears the divisor-latch bit, so registers 0 and 1 reach data and interrupt
  // enable again after a BIOS initialise.
  s.line_control = static_cast<std::uint8_t>(parameters & 0x1F);
}

std::uint16_t listed_base(const le16& word) { return word.get(); }

bool serial_present(Machine& m, unsigned port) {
  // The range test comes first and keeps a port number taken straight from DX from indexing past
  // the table.
  return port < kSerialPorts && listed_base(m.bda().com_base[port]) != 0;
}
bool printer_present(Machine& m, unsigned port) {
  return port < kPrinterPorts && listed_base(m.bda().lpt_base[port]) != 0;
}

std::uint8_t printer_port_status(const Device& d) { return d.printer.is_open() ? kPrinterReady : kPrinterNone; }

// AL is left alone, so a call that fails hands back the caller's byte.
void set_ah(Registers& r, std::uint8_t v) { r.ax = static_cast<std::uint16_t>((r.ax & 0x00FF) | (v << 8)); }

std::uint8_t serial_register_in(Machine& m, unsigned port, unsigned reg) {
  SerialPortState& s = m.control().ports.serial[port];
  Device& d = device_of(m, Kind::kSerial, port);
  // With this bit set, registers 0 and 1 are the divisor's low and high bytes instead of the data
  // and interrupt-enable registers.
  bool latch = s.line_control & kDivisorLatch;
  switch (reg) {
    case 0:
      if (latch) return static_cast<std::uint8_t>(s.divisor.get());
      // Takes the byte off the line and does not wait; with none there it reads 0, which only the
      // line status tells apart from a received zero.
      return receive_byte(d, 0).value_or(0);
    case 1: return latch ? static_cast<std::uint8_t>(s.divisor.get() >> 8) : s.interrupt_enable;
    case 2: return 0x01;  // no interrupt pending
    case 3: return s.line_control;
    case 4: return s.modem_control;
    case 5: return line_status(d);
    case 6: return modem_status(d);
    default: return s.scratch;
  }
}

void serial_register_out(Machine& m, unsigned port, unsigned reg, std::uint8_t value) {
  SerialPortState& s = m.control().ports.serial[port];
  Device& d = device_of(m, Kind::kSerial, port);
  bool latch = s.line_control & kDivisorLatch;
  switch (reg) {
    case 0:
      if (latch)
        s.divisor = static_cast<std::uint16_t>((s.divisor & 0xFF00) | value);
      else
        send_byte(d, value, kWaitMillis);
      break;
    case 1:
      if (latch)
        s.divisor = static_cast<std::uint16_t>((s.divisor & 0x00FF) | (value << 8));
      else
        s.interrupt_enable = value;
      break;
    case 3:
      s.line_control = value;
      // The line is set only once the latch is closed, so it never runs at a half-written divisor.
      // Writing 0x80 here, 0x0C and 0x00 to registers 0 and 1, then 0x03 here applies 9600 baud
      // with 8 data bits in one go.
      if (!(value & kDivisorLatch)) apply_line_settings(d, s);
      break;
    case 4:
      s.modem_control = value;
      apply_modem_control(d, value);
      break;
    case 7: s.scratch = value; break;
    // Writes to registers 2, 5 and 6 are accepted and dropped.
    default: break;
  }
}

std::uint8_t printer_register_in(Machine& m, unsigned port, unsigned reg) {
  PrinterPortState& s = m.control().ports.printer[port];
  if (reg == 0) return s.data;
  if (reg == 1) return printer_port_status(device_of(m, Kind::kPrinter, port));
  // The upper three bits read as ones, whatever was written.
  return static_cast<std::uint8_t>(s.control | 0xE0);
}

void printer_register_out(Machine& m, unsigned port, unsigned reg, std::uint8_t value) {
  PrinterPortState& s = m.control().ports.printer[port];
  if (reg == 0) {
    // Nothing is printed yet; the byte waits for the strobe.
    s.data = value;
  } else if (reg == 2) {
    // The strobe's rising edge hands the latched byte to the printer.
    bool strobe = (value & 1) && !(s.control & 1);
    // Stored after the edge has been worked out from the old value. Writing 0x0D and then 0x0C
    // prints once, and a repeated 0x0D with bit 0 still set prints nothing.
    s.control = value;
    if (strobe) print_byte(device_of(m, Kind::kPrinter, port), s.data, kWaitMillis);
  }
}

}  // namespace

// Also false for a path of more than 255 bytes. The device itself is not tried here, so a true
// result does not mean that it can be opened.
bool map_serial_port(Machine& machine, unsigned port, std::string_view device) {
  return port < kSerialPorts && set_field(device_field(machine, Kind::kSerial, port), device);
}

bool map_printer_port(Machine& machine, unsigned port, std::string_view device) {
  return port < kPrinterPorts && set_field(device_field(machine, Kind::kPrinter, port), device);
}

// An empty string stands both for a port with nothing attached and for a number out of range.
std::string serial_port_device(Machine& machine, unsigned port) {
  return port < kSerialPorts ? field_string(device_field(machine, Kind::kSerial, port)) : std::string();
}

std::string printer_port_device(Machine& machine, unsigned port) {
  return port < kPrinterPorts ? field_string(device_field(machine, Kind::kPrinter, port)) : std::string();
}

void count_ports_in_equipment(Machine& machine) {
  BiosDataArea& b = machine.bda();
  unsigned serial = 0, printer = 0;
  for (unsigned p = 0; p < kSerialPorts; ++p) serial += b.com_base[p] != 0 ? 1 : 0;
  for (unsigned p = 0; p < kPrinterPorts; ++p) printer += b.lpt_base[p] != 0 ? 1 : 0;
  // Clears bits 9-11 and 14-15 and keeps the rest. Two COM ports and one LPT port then add 0x0400
  // and 0x4000.
  std::uint16_t e = b.equipment & static_cast<std::uint16_t>(~0xCE00);
  b.equipment = static_cast<std::uint16_t>(e | (serial << 9) | (printer << 14));
}

void serial_bios(Machine& machine, Registers& r) {
  auto ah = static_cast<std::uint8_t>(r.ax >> 8);
  unsigned port = r.dx;
  if (!serial_present(machine, port)) {
    set_ah(r, kTimeOut);
    return;
  }
  std::lock_guard<std::mutex> lock(registry_mutex);
  SerialPortState& s = machine.control().ports.serial[port];
  Device& d = device_of(machine, Kind::kSerial, port);
  switch (ah) {
    case 0:
      initialise_serial(s, static_cast<std::uint8_t>(r.ax));
      apply_line_settings(d, s);
      // AH gets the line status and AL the modem status, the same answer as function 3.
      r.ax = static_cast<std::uint16_t>((line_status(d) << 8) | modem_status(d));
      break;
    case 1: {
      bool sent = send_byte(d, static_cast<std::uint8_t>(r.ax), kWaitMillis);
      set_ah(r, static_cast<std::uint8_t>(line_status(d) | (sent ? 0 : kTimeOut)));
      break;
    }
    case 2:
      if (auto byte = receive_byte(d, kWaitMillis)) {
        // The mask drops the ready and transmit bits. As line_status sets no others, AH is 0
        // whenever a byte came.
        r.ax = static_cast<std::uint16_t>(((line_status(d) & 0x1E) << 8) | *byte);
      } else {
        set_ah(r, static_cast<std::uint8_t>(line_status(d) | kTimeOut));
      }
      break;
    case 3: r.ax = static_cast<std::uint16_t>((line_status(d) << 8) | modem_status(d)); break;
    // An unknown function leaves the registers as they were.
    default: break;
  }
}

void printer_bios(Machine& machine, Registers& r) {
  auto ah = static_cast<std::uint8_t>(r.ax >> 8);
  unsigned port = r.dx;
  if (!printer_present(machine, port)) {
    set_ah(r, bios_printer_status(kPrinterNone) | kPrinterTimeOut);
    return;
  }
  std::lock_guard<std::mutex> lock(registry_mutex);
  Device& d = device_of(machine, Kind::kPrinter, port);
  std::uint8_t status = bios_printer_status(printer_port_status(d));
  // With nothing attached the print fails, so 0x48 becomes 0x49. Functions 1 and 2 only report the
  // status and send nothing.
  if (ah == 0 && !print_byte(d, static_cast<std::uint8_t>(r.ax), kWaitMillis)) status |= kPrinterTimeOut;
  if (ah <= 2) set_ah(r, status);
}

std::optional<std::uint8_t> port_device_in(Machine& machine, std::uint16_t port) {
  BiosDataArea& b = machine.bda();
  std::lock_guard<std::mutex> lock(registry_mutex);
  for (unsigned p = 0; p < kSerialPorts; ++p) {
    std::uint16_t base = b.com_base[p];
    // A COM port takes eight addresses and an LPT port three. The test for a zero base keeps an
    // unlisted port from claiming addresses 0 to 7.
    if (base != 0 && port >= base && port < base + 8) return serial_register_in(machine, p, port - base);
  }
  for (unsigned p = 0; p < kPrinterPorts; ++p) {
    std::uint16_t base = b.lpt_base[p];
    if (base != 0 && port >= base && port < base + 3) return printer_register_in(machine, p, port - base);
  }
  return std::nullopt;
}

bool port_device_out(Machine& machine, std::uint16_t port, std::uint8_t value) {
  BiosDataArea& b = machine.bda();
  std::lock_guard<std::mutex> lock(registry_mutex);
  for (unsigned p = 0; p < kSerialPorts; ++p) {
    std::uint16_t base = b.com_base[p];
    if (base != 0 && port >= base && port < base + 8) {
      serial_register_out(machine, p, port - base, value);
      return true;
    }
  }
  for (unsigned p = 0; p < kPrinterPorts; ++p) {
    std::uint16_t base = b.lpt_base[p];
    if (base != 0 && port >= base && port < base + 3) {
      printer_register_out(machine, p, port - base, value);
      return true;
    }
  }
  // Tells the caller that the address belongs to no listed port, as nullopt does for a read.
  return false;
}

bool end_printer_job(Machine& machine, unsigned port) {
  if (!printer_present(machine, port)) return false;
  std::lock_guard<std::mutex> lock(registry_mutex);
  // Goes through device_of like any other access, so it may open the device first.
  return device_of(machine, Kind::kPrinter, port).printer.end_job();
}

void close_port_devices() {
  std::lock_guard<std::mutex> lock(registry_mutex);
  // Destroys the open devices but not the mappings, so the next access opens them afresh.
  registry.clear();
}

}  // namespace mrv::vpc

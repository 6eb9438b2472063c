/*
 * Gives programs printer ports through integer handles, backed by one shared table with a slot per
 * port. Opening turns a name into a slot index, looks up the destination in the profile and fills
 * the slot; writing and closing turn the handle back into that index. One mutex guards the table,
 * and a handle works only between a successful open and its close.
 */
#include "platform/win/comm/printer_port.h"

#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/printer/printer_device.h"
#include "platform/win/core/debug_journal.h"
#include "platform/win/services/profile.h"

namespace mrv::win {
namespace {

constexpr int kPorts = 3;
constexpr HFILE kFirstHandle = 0x4C50;  // far from the small numbers other handles take
constexpr int kWriteWaitMillis = 2000;

struct Ports {
  std::mutex mutex;
  // A null entry means that the port is closed.
  std::array<std::unique_ptr<printer::PrinterDevice>, kPorts> open;
};
Ports& ports() {
  static Ports p;
  return p;
}

// 0-2 for "LPT1".."LPT3" (any case, a trailing ":" allowed), else -1.
int port_number(std::string name) {
  if (!name.empty() && name.back() == ':') name.pop_back();
  if (name.size() != 4) return -1;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The length test above makes name[3] valid here. For example, "lpt2:" loses its colon, becomes
  // "LPT2" and gives 1.
  if (name.rfind("LPT", 0) != 0 || name[3] < '1' || name[3] > '0' + kPorts) return -1;
  return name[3] - '1';
}

// Call with the mutex held. The result is null both for a handle outside the range and for a port
// that is not open.
printer::PrinterDevice* device_of(HFILE file) {
  const int n = file - kFirstHandle;
  return n >= 0 && n < kPorts ? ports().open[static_cast<std::size_t>(n)].get() : nullptr;
}

}  // namespace

HFILE _lopen(LPCSTR name, int mode) {
  (void)mode;
  const int n = port_number(name ? name : "");
  if (n < 0) {
    journal_failure(std::string("_lopen: ") + (name ? name : "") + ": not a printer port of this layer");
    return HFILE_ERROR;
  }
  const std::string port = "LPT" + std::to_string(n + 1);
  char destination[256] = {};
  GetPrivateProfileString("Ports", port.c_str(), "", destination, sizeof destination, "Marovane.ini");
  if (!destination[0]) {
    journal_failure("_lopen: " + port + ": no device for it in [Ports] of Marovane.ini");
    return HFILE_ERROR;
  }
  std::lock_guard<std::mutex> lock(ports().mutex);
  auto& slot = ports().open[static_cast<std::size_t>(n)];
  if (slot) {
    journal_failure("_lopen: " + port + ": already open");
    return HFILE_ERROR;
  }
  auto device = std::make_unique<printer::PrinterDevice>();
  // The slot is filled only after open succeeds, so a failed attempt leaves the port free for
  // another try.
  if (const int error = device->open(destination); error != 0) {
    journal_failure("_lopen: " + port + " (" + destination + "): " + std::strerror(error));
    return HFILE_ERROR;
  }
  slot = std::move(device);
  return kFirstHandle + n;
}

UINT _lwrite(HFILE file, const void* data, UINT count) {
  std::lock_guard<std::mutex> lock(ports().mutex);
  printer::PrinterDevice* device = device_of(file);
  if (!device) return static_cast<UINT>(HFILE_ERROR);
  const long written = device->write(data, count, kWriteWaitMillis);
  return written < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(written);
}

HFILE _lclose(HFILE file) {
  // Declared outside the locked block so that close() runs after the mutex is released and does
  // not hold up the other ports.
  std::unique_ptr<printer::PrinterDevice> closing;
  {
    std::lock_guard<std::mutex> lock(ports().mutex);
    if (!device_of(file)) return HFILE_ERROR;
    closing = std::move(ports().open[static_cast<std::size_t>(file - kFirstHandle)]);
  }
  closing->close();
  return 0;
}

}  // namespace mrv::win

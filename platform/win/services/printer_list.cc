/*
 * Turns the host's CUPS queues into the values a program expects to find in WIN.INI. The first
 * question runs lpstat and stores the answer in the program services; later ones use the stored
 * list. The profile calls ask here for a value or for the extra keys of a section, and nothing
 * here touches the file itself.
 */
#include "platform/win/services/printer_list.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/win/core/system.h"
#include "platform/win/services/program_services.h"
#include "platform/win/services/spawn.h"

namespace mrv::win {
namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A queue name that WIN.INI can hold as a key and that lp takes as one argument.
bool usable_queue(const std::string& name) {
  // A leading '-' would read as an option on a command line, and a comma would break the
  // comma-separated device value.
  if (name.empty() || name.size() > 127 || name[0] == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isprint(static_cast<unsigned char>(c)) && c != ' ' && c != '=' && c != ',' && c != ';' && c != '[' && c != ']';
  });
}

// A failed start or a non-zero exit counts as no output, so an error looks like a host without
// printers.
std::string run(const std::vector<std::string>& args) {
  std::string out;
  SpawnOptions options;
  options.output = &out;
  Spawned s = spawn_program("lpstat", args, options);
  return s.error == 0 && s.exit_code == 0 ? out : "";
}

HostPrinters ask_host() {
  HostPrinters p;
  if (find_on_path("lpstat").empty()) return p;
  std::istringstream lines(run({"-e"}));
  std::string line;
  while (std::getline(lines, line)) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (usable_queue(line) && lower(line) != lower(kFilePrinter)) p.queues.push_back(line);
  }
  std::string d = run({"-d"});
  // The name follows the colon in lpstat's answer; an answer without a colon leaves the default
  // empty.
  std::size_t colon = d.find(':');
  if (colon != std::string::npos) {
    std::string name = d.substr(colon + 1);
    name.erase(0, name.find_first_not_of(" \t"));
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    // A default that was filtered out above is dropped, so the device value names a queue that
    // [devices] also lists.
    if (std::find(p.queues.begin(), p.queues.end(), name) != p.queues.end()) p.default_queue = name;
  }
  return p;
}

}  // namespace

const HostPrinters& host_printers() {
  ProgramServices& s = sys().services();
  if (!s.host_printers) s.host_printers = ask_host();
  return *s.host_printers;
}

// With the default queue "office", [windows] device gives "office,PDFPRINT,CUPS:" and the
// [devices] key "office" gives "PDFPRINT,CUPS:". Names are compared without regard to case.
std::optional<std::string> printer_profile_value(const std::string& section, const std::string& key) {
  std::string sec = lower(section), k = lower(key);
  if (sec == "windows" && k == "device") {
    const HostPrinters& p = host_printers();
    if (!p.default_queue.empty()) return p.default_queue + "," + kPrinterDriver + "," + kCupsPort;
    return std::string(kFilePrinter) + "," + kPrinterDriver + "," + kFilePort;
  }
  if (sec != "devices") return std::nullopt;
  if (k == lower(kFilePrinter)) return std::string(kPrinterDriver) + "," + kFilePort;
  for (const std::string& q : host_printers().queues)
    if (lower(q) == k) return std::string(kPrinterDriver) + "," + kCupsPort;
  return std::nullopt;
}

std::vector<std::string> printer_profile_keys(const std::string& section) {
  if (lower(section) != "devices") return {};
  std::vector<std::string> keys = host_printers().queues;
  keys.push_back(kFilePrinter);
  return keys;
}

}  // namespace mrv::win

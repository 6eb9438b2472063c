// vpchost: a session of the virtual PC in this terminal (or headless), with the DOS-style prompt as its first
// program. Inside its session the same program is that prompt.
//
//   vpchost [--session NAME] [--headless] [--drive X=DIR]... [--env NAME=VALUE]... [--run COMMAND]...
//           [--com N=DEVICE]... [--lpt N=DEVICE]... [--adapter vga|ega|mcga|cga|hercules|mda] [--sound bell|off]
//           [--netware] [--run-env NAME] [--hand-fd NAME]
//
// Without --drive, drive C is the current directory. With --run the prompt runs the commands and ends;
// --run-env NAME takes them (one a line) from the environment variable NAME instead, out of the process list.
// --com 1=/dev/ttyS0 puts COM1 on a serial line (or a pseudo-terminal, or a file); --lpt 1=FILE puts LPT1 on
// a file or a named pipe that a print spooler reads, --lpt 1=cups:QUEUE on a raw CUPS queue (a job at a time,
// ended by the device's close, a NetWare capture flush or MRV_LPT_IDLE_SECONDS without a byte). --sound off
// keeps the terminal bell quiet. --netware gives the session a NetWare shell whose log-in name is this Linux
// account's (without it no program finds one). --hand-fd NAME: the environment variable NAME names a
// descriptor (a password, say) for the first command alone: no other program of the session inherits the
// descriptor or sees NAME, and the host closes its own copy once that command's program has started.
// The arguments are overwritten once read, so that a password in a command does not show in the process list.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/dos/console/console_host.h"
#include "platform/dos/console/dos_prompt.h"
#include "platform/dos/console/hidden_arguments.h"
#include "platform/dos/console/program.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: vpchost [--session NAME] [--headless] [--drive X=DIR]... [--env NAME=VALUE]... "
               "[--run COMMAND]... [--first COMMAND]... [--com N=DEVICE]... [--lpt N=DEVICE]... "
               "[--adapter vga|ega|mcga|cga|hercules|mda] [--sound bell|off] [--netware] [--run-env NAME] "
               "[--hand-fd NAME]\n");
  return 2;
}

int prompt(mrv::vpc::Kernel& k) {
  std::vector<std::string> commands;
  if (const char* text = std::getenv("MRV_VPC_COMMANDS")) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) commands.push_back(line);
  }
  std::vector<std::string> first;
  if (const char* text = std::getenv("MRV_VPC_FIRST")) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) first.push_back(line);
  }
  return mrv::vpc::run_prompt(k, commands, first);
}

// "N=DEVICE" with N from 1 to `ports`.
bool port_device(const std::string& text, unsigned ports, std::vector<std::pair<unsigned, std::string>>& into) {
  if (text.size() < 3 || text[1] != '=' || text[0] < '1' || text[0] > static_cast<char>('0' + ports)) return false;
  std::error_code ec;
  const std::string device = text.substr(2);
  // A printer port may name a raw CUPS queue instead of a path.
  const bool queue = device.rfind("cups:", 0) == 0;
  into.emplace_back(static_cast<unsigned>(text[0] - '1'), queue ? device : std::filesystem::absolute(device, ec).string());
  return true;
}

// The descriptor the variable names, made close-on-exec for the host; -1 when it names no open descriptor
// above standard error.
int handed_descriptor(const char* variable) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return -1;
  char* end = nullptr;
  const long fd = std::strtol(text, &end, 10);
  if (*end != '\0' || fd < 3 || fd > 1023 || fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC) != 0) return -1;
  return static_cast<int>(fd);
}

bool adapter_named(const std::string& name, mrv::vpc::AdapterProfile& adapter) {
  using mrv::vpc::AdapterProfile;
  static const std::pair<const char*, AdapterProfile> kNames[] = {
      {"vga", AdapterProfile::kVga}, {"ega", AdapterProfile::kEga},           {"mcga", AdapterProfile::kMcga},
      {"cga", AdapterProfile::kCga}, {"hercules", AdapterProfile::kHercules}, {"mda", AdapterProfile::kMda}};
  for (const auto& [n, a] : kNames) {
    if (name == n) {
      adapter = a;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("MRV_VPC_SESSION")) return mrv::vpc::run_dos_program(argc, argv, 0x40, prompt);
  mrv::vpc::HostOptions options;
  options.headless = !isatty(0) || !isatty(1);
  bool path_given = false;
  std::string commands;
  std::string first;  // typed before the person types, the prompt going on afterwards
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--session" && has_value) {
      options.session = argv[++i];
    } else if (arg == "--drive" && has_value) {
      std::string d = argv[++i];
      if (d.size() < 3 || d[1] != '=') return usage();
      std::error_code ec;
      options.drives.emplace_back(d[0], std::filesystem::absolute(d.substr(2), ec).lexically_normal().string());
    } else if (arg == "--env" && has_value) {
      std::string e = argv[++i];
      if (e.find('=') == std::string::npos) return usage();
      path_given = path_given || e.rfind("PATH=", 0) == 0;
      options.environment.push_back(e);
    } else if (arg == "--com" && has_value) {
      if (!port_device(argv[++i], mrv::vpc::kSerialPorts, options.serial_devices)) return usage();
    } else if (arg == "--lpt" && has_value) {
      if (!port_device(argv[++i], mrv::vpc::kPrinterPorts, options.printer_devices)) return usage();
    } else if (arg == "--adapter" && has_value) {
      if (!adapter_named(argv[++i], options.adapter)) return usage();
    } else if (arg == "--sound" && has_value) {
      std::string v = argv[++i];
      if (v != "bell" && v != "off") return usage();
      options.sound = v == "off" ? mrv::vpc::SoundSetting::kOff : mrv::vpc::SoundSetting::kBell;
    } else if (arg == "--netware") {
      options.netware_shell = true;
    } else if (arg == "--run" && has_value) {
      commands += std::string(argv[++i]) + "\n";
    } else if (arg == "--first" && has_value) {
      first += std::string(argv[++i]) + "\n";
    } else if (arg == "--run-env" && has_value) {
      // A starter's commands, out of the process list; the variable goes, so no program of the session sees it.
      const char* name = argv[++i];
      const char* text = std::getenv(name);
      if (text) commands += std::string(text) + "\n";
      unsetenv(name);
    } else if (arg == "--hand-fd" && has_value) {
      const char* name = argv[++i];
      options.handed_variable = name;
      options.handed_fd = handed_descriptor(name);
      unsetenv(name);
    } else {
      return usage();
    }
  }
  mrv::vpc::hide_program_arguments(argc, argv);  // a command may hold a password
  if (!options.session.empty() && !mrv::vpc::Machine::valid_session_name(options.session)) {
    std::fprintf(stderr, "vpchost: a session name has letters, digits, '-' and '_' (at most 31)\n");
    return 2;
  }
  std::error_code ec;
  if (options.drives.empty()) options.drives.emplace_back('C', std::filesystem::current_path(ec).string());
  if (!path_given) options.environment.push_back("PATH=C:\\");
  options.program_host_path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  options.program_dos_path = "C:\\VPCHOST.EXE";
  if (!commands.empty()) options.program_variables.emplace_back("MRV_VPC_COMMANDS", commands);
  if (!first.empty()) options.program_variables.emplace_back("MRV_VPC_FIRST", first);
  mrv::vpc::ConsoleHost host(std::move(options));
  return host.run();
}

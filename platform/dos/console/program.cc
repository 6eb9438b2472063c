/*
 * Runs a program's main function against the session's kernel when the session variable is set,
 * and otherwise builds the options for a private ConsoleHost that starts this same executable as a
 * DOS program.
 */
#include "platform/dos/console/program.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/dos/console/console_host.h"
#include "platform/dos/console/hidden_arguments.h"

namespace mrv::vpc {
namespace {

// Cuts at the first dot, then to eight characters, so "vpcprobe" becomes "VPCPROBE". A name that
// starts with a dot leaves nothing and becomes "PROGRAM".
std::string dos_program_name(const char* argv0) {
  std::string name = std::filesystem::path(argv0).filename().string();
  name = name.substr(0, name.find('.')).substr(0, 8);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name.empty() ? "PROGRAM" : name;
}

}  // namespace

int run_dos_program(int argc, char** argv, std::uint16_t keep_paragraphs, const std::function<int(Kernel&)>& main) {
  if (std::getenv("MRV_VPC_SESSION")) {
    auto kernel = Kernel::from_environment();
    if (!kernel) {
      std::fprintf(stderr, "%s: not a program of this session\n", argv[0]);
      return 1;
    }
    if (keep_paragraphs) kernel->resize_memory(kernel->psp(), keep_paragraphs);
    int code = main(*kernel);
    // Only the low eight bits of the code survive: 256 ends as 0.
    kernel->terminate(static_cast<std::uint8_t>(code));
  }
  HostOptions options;
  options.headless = !isatty(0) || !isatty(1);
  std::error_code ec;
  options.drives.emplace_back('C', std::filesystem::current_path(ec).string());
  options.environment = {"PATH=C:\\"};
  options.program_host_path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  options.program_dos_path = "C:\\" + dos_program_name(argv[0]) + ".EXE";
  for (int i = 1; i < argc; ++i) options.program_tail += std::string(" ") + argv[i];
  // Has to follow the loop above, which copies the arguments before they are overwritten.
  hide_program_arguments(argc, argv);  // the tail may hold a password
  ConsoleHost host(std::move(options));
  return host.run();
}

}  // namespace mrv::vpc

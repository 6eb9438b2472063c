/*
 * Collects what the program needs from its Unix surroundings, namely environment settings, account
 * name and arguments, and builds the windowed system options.
 */
#include "win/kit/host/program_host.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace mrv::kit {

std::string host_setting(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

std::string unix_account() {
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_name ? pw->pw_name : "";
}

std::string command_line(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

win::SystemOptions windowed_program_options(const std::string& prefix) {
  win::SystemOptions options;
  options.screen_width = 800;
  options.screen_height = 600;
  options.services.sound_player = "auto";
  // Only the exact value "on" leaves the library's entry alone; an unset variable counts as off,
  // since host_setting turns it into an empty string.
  if (host_setting(prefix + "_VINES") != "on") options.services.libraries["VNSAPI.DLL"] = false;
  return options;
}

}  // namespace mrv::kit

// The settings of the program services: which Windows version the layer answers as, where the Windows
// directory (WIN.INI and the profile files) lies, which built-in libraries a program finds, and the outside
// programs that help and sounds go to.
#pragma once

#include <map>
#include <string>

namespace mrv::win {

struct ServiceOptions {
  bool windows_300 = false;  // GetVersion answers 3.00 instead of 3.10
  // WIN.INI and profile files named without a directory; empty: "marovane" under the XDG config directory.
  std::string windows_directory;
  // Built-in libraries by file name ("WAPI.DLL") present (true) or absent (false); others keep their default.
  std::map<std::string, bool> libraries;
  std::string program_file;  // what GetModuleFileName gives for the program; empty: the running executable
  std::string help_viewer;   // a program given WinHelp's file and command; empty: requests are only kept
  // The program that plays sounds: empty for none (tests), "auto" for aplay or paplay when one is installed.
  std::string sound_player;
  std::string network_user;  // the network identity library's name; empty: the Unix account's name
  std::string dos_host;      // the DOS stand-in's host for WinExec's DOS sessions; empty: vpchost found by the program
  std::string dos_display;   // the X display DOS sessions open their terminals on; empty: the desktop's, if any
};

}  // namespace mrv::win

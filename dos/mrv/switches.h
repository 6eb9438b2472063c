// The client's command line: switches start at "/" (or any byte above 251, the notifier's start code), in either
// case; a value runs up to the next "/" ("/D" also up to a blank); numbers are decimal after blanks; unknown
// letters are skipped. Names and passwords come back upper-cased; the password lives in a wiped buffer. The
// data directory loses a trailing backslash; the second one is the same text with its last character "2".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/users/passwords.h"

namespace mrv::dos::mrv_client {

struct Switches {
  std::string user_name;        // /U or /N
  bool name_given = false;
  ClearPassword password;       // /P
  std::vector<std::pair<std::size_t, std::size_t>> password_spans;  // where /P values stood: offset, length
  std::string data_directory;   // /D, empty when not given
  int batch_mode = 0;           // /X n, /L 2, /G 4
  int gateway = 0;              // the digits after /G
  int start_mode = 0;           // /E
  int number = 0;               // /Q
  int second_user = 0;          // /S
  std::uint16_t display = 0;    // /C
  int snow_check = -1;          // /CS: 0 off, 1 on, -1 as detected
  bool black_and_white = false; // /B
  bool steady_highlights = false;  // /H
  bool wide = false;            // /W
  bool reverify = false;        // /R
  bool prune_yes = false;       // /K
  bool import_option = false;   // /O
  bool manager_start = false;   // /I or /A
  bool automatic = false;       // /A
  int start_code_user = 0;      // after a byte above 251; 0 none or out of range
  bool start_code = false;
  int guest_rights = -1;        // after 0x7F or 0x03
  bool guest = false;           // 0x03
};

// Fills `out` from the tail; false when the line cannot be used.
bool PARSE_SWITCHES(std::string_view tail, Switches& out);

struct DataDirectories {
  std::string first;
  std::string second;
};
// Started over the notifier's verified link: the directory of the path the notifier's block holds; else the
// /D directory when given, else the program's own directory (each path's file name cut off at the last "\"
// or ":").
DataDirectories SET_DATA_DIRECTORIES(const Switches& switches, std::string_view program_path,
                                     std::string_view notifier_path = {});

}  // namespace mrv::dos::mrv_client

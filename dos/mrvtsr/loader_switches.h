// The loader's reading of its command line and its choice of part: the tail upper-cased, its blanks removed
// and "//" made harmless (it stands for a "/" inside a user name); then /#F, /DD and /DE with a directory, /A,
// /U*, /M with a user file and every /U. Part 2 (several users) when the user file lists more than one user
// or /U is also given, or without /M when /U comes twice; part 1 otherwise and always with /U*. The tail itself
// goes on to the part unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mrv::mrvtsr {

struct LoaderSwitches {
  bool show = false;         // /#F
  std::string data_dir;      // /DD
  std::string exec_dir;      // /DE
  bool copy_second = false;  // /A
  bool no_user = false;      // /U*
  std::string user_file;     // /M
  int user_switches = 0;     // /U, /U* not counted
};

// The switches of a tail as the loader and the parts read them: upper-cased, blanks removed, "//" harmless,
// each the text after its "/".
std::vector<std::string> switch_tokens(const std::string& tail);
LoaderSwitches read_loader_switches(const std::string& tail);
// `file_users`: the users the /M file lists (ignored without /M).
int choose_part(const LoaderSwitches& s, int file_users);
// Lines holding a character above blank, in at most the first 8192 bytes, up to a Ctrl-Z.
int count_user_lines(std::span<const std::uint8_t> text);
inline constexpr std::size_t kUserFileLimit = 8192;

}  // namespace mrv::mrvtsr

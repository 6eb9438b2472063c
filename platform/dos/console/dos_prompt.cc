/*
 * Reads command lines in a loop, from a script, from a list of opening commands or from the
 * console, and acts on each through the kernel. Drive and directory changes are handled here;
 * other words go to the kernel as program names, first as typed and then, for a bare name, through
 * the directories of PATH. The kernel keeps the current drive and directory, so the prompt text is
 * built afresh before every line.
 */
#include "platform/dos/console/dos_prompt.h"

#include <cctype>

#include "platform/dos/vpc/bios_video.h"
#include "platform/dos/vpc/process_image.h"

namespace mrv::vpc {
namespace {

std::string trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
  return s.substr(start);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string prompt_text(Kernel& k) {
  std::string dir;
  k.get_current_directory(0, dir);
  return std::string(1, static_cast<char>('A' + k.current_drive())) + ":\\" + dir + ">";
}

std::vector<std::string> path_directories(Kernel& k) {
  std::vector<std::string> dirs;
  for (const std::string& s : environment_strings(k.machine(), k.environment_segment())) {
    if (upper(s.substr(0, 5)) != "PATH=") continue;
    std::string rest = s.substr(5);
    std::size_t start = 0;
    // The bound includes the end of the string, so a trailing semicolon yields one last empty
    // piece, which is dropped like any empty entry: "C:\A;;D:\" gives C:\A and D:\.
    while (start <= rest.size()) {
      std::size_t semi = rest.find(';', start);
      std::string d = rest.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
      if (!d.empty()) dirs.push_back(d);
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }
  return dirs;
}

// The program's exit code; 1 when it could not be started.
int run_program(Kernel& k, const std::string& name, const std::string& tail) {
  DosResult r = k.exec(name, tail);
  // Only DOS errors 2 (file not found) and 3 (path not found) lead to a search, and only for a
  // name without drive or directory. Any other error ends the search, so its message is the one
  // shown.
  if (!r.ok() && (r.error == 2 || r.error == 3) && name.find_first_of("\\:") == std::string::npos) {
    for (const std::string& dir : path_directories(k)) {
      r = k.exec(dir + (dir.back() == '\\' ? "" : "\\") + name, tail);
      if (r.ok() || (r.error != 2 && r.error != 3)) break;
    }
  }
  if (!r.ok()) {
    k.write_console(r.error == 8 ? "Insufficient memory\r\n" : "Bad command or file name\r\n");
    return 1;
  }
  // A program that was killed left the screen as it was: give the prompt a clean one.
  if ((r.value >> 8) == kEndedAbnormally) set_video_mode(k.machine(), 3);
  // The high byte tells how the program ended, the low byte is its exit code: 0x0107 returns 7.
  return r.value & 0xFF;
}

}  // namespace

int run_prompt(Kernel& k, const std::vector<std::string>& commands, const std::vector<std::string>& first) {
  std::size_t next = 0;
  std::size_t next_first = 0;
  int last_code = 0;  // a scripted prompt ends with its last command's code
  for (;;) {
    k.write_console(prompt_text(k));
    std::string line;
    if (!commands.empty()) {
      if (next == commands.size()) return last_code;
      line = commands[next++];
      k.write_console(line + "\r\n");
    } else if (next_first < first.size()) {
      line = first[next_first++];
      k.write_console(line + "\r\n");
    } else {
      line = k.read_console_line(126);
    }
    line = trim(line);
    // Cleared for each line, so a script whose last line is blank or a CD returns 0, not an
    // earlier program's code.
    last_code = 0;
    if (line.empty()) continue;
    std::size_t space = line.find_first_of(" \t");
    std::string word = upper(line.substr(0, space));
    // The tail keeps its leading separator: "edit a.txt" gives EDIT and " a.txt".
    std::string tail = space == std::string::npos ? "" : line.substr(space);
    if (word == "EXIT") return 0;
    if (word.size() == 2 && word[1] == ':' && tail.empty()) {
      auto drive = static_cast<std::uint8_t>(word[0] - 'A');
      k.set_current_drive(drive);
      // Reading the drive back shows whether the change took effect.
      if (k.current_drive() != drive) k.write_console("Invalid drive\r\n");
    } else if (word == "CD" || word == "CHDIR") {
      std::string where = trim(tail);
      if (where.empty()) {
        std::string dir;
        k.get_current_directory(0, dir);
        k.write_console(std::string(1, static_cast<char>('A' + k.current_drive())) + ":\\" + dir + "\r\n");
      } else if (!k.change_directory(where).ok()) {
        k.write_console("Invalid directory\r\n");
      }
    } else {
      last_code = run_program(k, word, tail);
    }
  }
}

}  // namespace mrv::vpc

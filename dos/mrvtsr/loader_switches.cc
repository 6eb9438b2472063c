/*
 * Reduces the command tail to capitals without blanks, cuts it at its slashes and sorts the pieces
 * by their first letters into LoaderSwitches. choose_part then weighs these switches against the
 * number of users that count_user_lines found in the user file. Nothing here touches files or the
 * screen.
 */
#include "dos/mrvtsr/loader_switches.h"

namespace mrv::mrvtsr {

namespace {
constexpr char kNeutral = '\x01';  // what "//" becomes: starts no switch and ends no value
}

std::vector<std::string> switch_tokens(const std::string& tail) {
  std::string t;
  for (char c : tail) {
    if (static_cast<unsigned char>(c) <= ' ') continue;
    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    // Both slashes of a pair are replaced, so "A//B" stays one piece. In "A///B" the third slash
    // follows a neutral character and does start a switch.
    if (c == '/' && !t.empty() && t.back() == '/') {
      t.back() = kNeutral;
      c = kNeutral;
    }
    t += c;
  }
  std::vector<std::string> tokens;
  // Text ahead of the first slash belongs to no switch and is dropped.
  for (std::size_t i = t.find('/'); i != std::string::npos;) {
    std::size_t next = t.find('/', i + 1);
    tokens.push_back(t.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1));
    i = next;
  }
  return tokens;
}

LoaderSwitches read_loader_switches(const std::string& tail) {
  LoaderSwitches s;
  for (const std::string& k : switch_tokens(tail)) {
    // "U*" has to be tested before "U", which would count it as a user. A repeated /DD, /DE or /M
    // replaces the earlier value, and unknown switches are passed over.
    if (k.rfind("#F", 0) == 0) {
      s.show = true;
    } else if (k.rfind("DD", 0) == 0) {
      s.data_dir = k.substr(2);
    } else if (k.rfind("DE", 0) == 0) {
      s.exec_dir = k.substr(2);
    } else if (k.rfind("U*", 0) == 0) {
      s.no_user = true;
    } else if (k.rfind("U", 0) == 0) {
      ++s.user_switches;
    } else if (k.rfind("M", 0) == 0) {
      s.user_file = k.substr(1);
    } else if (k.rfind("A", 0) == 0) {
      s.copy_second = true;
    }
  }
  return s;
}

int choose_part(const LoaderSwitches& s, int file_users) {
  if (s.no_user) return 1;
  if (!s.user_file.empty()) return file_users > 1 || s.user_switches > 0 ? 2 : 1;
  return s.user_switches >= 2 ? 2 : 1;
}

int count_user_lines(std::span<const std::uint8_t> text) {
  int users = 0;
  bool filled = false;
  const std::size_t n = text.size() < kUserFileLimit ? text.size() : kUserFileLimit;
  for (std::size_t i = 0; i < n && text[i] != 0x1A; ++i) {
    if (text[i] == '\n') {
      users += filled;
      filled = false;
    } else if (text[i] > ' ') {
      filled = true;
    }
  }
  // A last line without a line feed still counts if it holds text.
  return users + filled;
}

}  // namespace mrv::mrvtsr

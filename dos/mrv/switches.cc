/*
 * Turns the command tail into a Switches record and works out the two data directories from it.
 * PARSE_SWITCHES reads one lead byte at a time through Scanner, which holds the position, and the
 * case chosen consumes its own value. Bytes that belong to no switch are passed over one by one.
 * SET_DATA_DIRECTORIES needs the finished record, since /D may stand late in the line.
 */
#include "dos/mrv/switches.h"

#include <algorithm>
#include <cctype>

namespace mrv::dos::mrv_client {
namespace {

constexpr std::size_t kNameLimit = 36, kCutName = 16, kDirectoryLimit = 97;

// Takes an unsigned char, because a signed one would make bytes above 127 negative and the test
// against 251 would miss them.
bool starts_switch(unsigned char c) { return c == '/' || c > 251; }

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Reading past the end gives 0 and does not move, so the callers need no bounds checks. It holds a
// view, so the tail must outlive it.
class Scanner {
 public:
  explicit Scanner(std::string_view tail) : tail_(tail) {}
  bool done() const { return at_ >= tail_.size(); }
  unsigned char peek() const { return done() ? 0 : static_cast<unsigned char>(tail_[at_]); }
  unsigned char take() { return done() ? 0 : static_cast<unsigned char>(tail_[at_++]); }
  void skip_blanks() {
    while (!done() && tail_[at_] == ' ') ++at_;
  }
  // Up to the next switch (and a blank when asked).
  std::string_view value(bool blank_ends = false) {
    const std::size_t from = at_;
    while (!done() && !starts_switch(peek()) && !(blank_ends && peek() == ' ')) ++at_;
    return tail_.substr(from, at_ - from);
  }
  std::size_t at() const { return at_; }
  // No digits give 0. The cap is applied at each digit, so a long number cannot overflow: 70000
  // comes out as 65535, with its digits still consumed.
  int number() {
    skip_blanks();
    long n = 0;
    while (!done() && std::isdigit(peek())) {
      n = n * 10 + (take() - '0');
      if (n > 0xFFFF) n = 0xFFFF;
    }
    return static_cast<int>(n);
  }

 private:
  std::string_view tail_;
  std::size_t at_ = 0;
};

std::string trim_right(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// The path without its file name: up to the last "\\" (dropped) or ":" (kept).
std::string directory_of(std::string_view path) {
  // "T:\BIN\MRV.EXE" gives "T:\BIN", "C:MRV.EXE" gives "C:", and a bare file name gives an empty
  // directory.
  const std::size_t cut = path.find_last_of("\\:");
  if (cut == std::string_view::npos) return {};
  return std::string(path.substr(0, cut + (path[cut] == ':' ? 1 : 0)));
}

}  // namespace

bool PARSE_SWITCHES(std::string_view tail, Switches& out) {
  Scanner s(tail);
  while (!s.done()) {
    const unsigned char c = s.take();
    if (c > 251) {
      const int n = s.number();
      out.start_code = true;
      // A user outside 1 to 1200 becomes 0 while start_code stays set, so the caller can tell a
      // bad code from none.
      out.start_code_user = n >= 1 && n <= 1200 ? n : 0;
      continue;
    }
    // These two bytes count only between switches: value() does not stop at them, so inside a name
    // they are part of the text.
    if (c == 0x7F || c == 0x03) {
      out.guest_rights = s.number();
      out.guest = c == 0x03;
      continue;
    }
    if (c != '/') continue;
    switch (std::toupper(s.take())) {
      case 'U': case 'N': {
        s.skip_blanks();
        while (s.peek() == '$' || s.peek() == ' ') s.take();
        std::string name = trim_right(s.value());
        // A name over the limit is cut to 16 characters, not to 36.
        if (name.size() > kNameLimit) name.resize(kCutName);
        out.user_name = upper(name);
        out.name_given = true;
        break;
      }
      case 'P': {
        s.skip_blanks();
        const std::size_t from = s.at();
        // One string, wiped as the password takes it over.
        std::string typed(s.value());
        // The span is noted before trimming and covers the raw text: "/P secret" gives offset 3
        // and length 6.
        out.password_spans.emplace_back(from, s.at() - from);
        while (!typed.empty() && typed.back() == ' ') typed.pop_back();
        if (typed.size() > kMaxPasswordLength) {
          // The surplus is overwritten first, because resize alone would leave those characters in
          // the buffer.
          std::fill(typed.begin() + kMaxPasswordLength, typed.end(), '\0');
          typed.resize(kMaxPasswordLength);
        }
        for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out.password.take(typed);
        break;
      }
      case 'D': {
        s.skip_blanks();
        std::string dir(s.value(true));
        if (dir.size() > kDirectoryLimit) dir.resize(kDirectoryLimit);
        if (!dir.empty() && dir.back() == '\\') dir.pop_back();
        out.data_directory = dir;
        break;
      }
      case 'X': out.batch_mode = s.number(); break;
      case 'L':
        if (s.peek() == '+') s.take();
        out.batch_mode = 2;
        break;
      case 'G':
        out.batch_mode = 4;
        out.gateway = s.number();
        break;
      case 'E': out.start_mode = s.number(); break;
      case 'Q': out.number = s.number(); break;
      case 'S': out.second_user = s.number(); break;
      case 'C':
        if (std::toupper(s.peek()) == 'S') {
          s.take();
          out.snow_check = s.take() == '-' ? 0 : 1;
        } else {
          // number() stops at 0xFFFF, so the cast loses nothing.
          out.display = static_cast<std::uint16_t>(s.number());
        }
        break;
      case 'B': out.black_and_white = true; break;
      case 'H': out.steady_highlights = true; break;
      case 'W': out.wide = true; break;
      case 'R': out.reverify = true; break;
      case 'K': out.prune_yes = true; break;
      case 'O': out.import_option = true; break;
      // /A does what /I does as well, including the early return.
      case 'A': out.automatic = true; [[fallthrough]];
      case 'I': out.manager_start = true; return true;  // the rest of the line is not read
      case 'M': s.value(); break;  // accepted and skipped
      default: break;  // /1, /F, /J and unknown letters
    }
  }
  return true;
}

DataDirectories SET_DATA_DIRECTORIES(const Switches& switches, std::string_view program_path,
                                     std::string_view notifier_path) {
  std::string first = switches.data_directory;
  if (!notifier_path.empty()) {
    first = directory_of(notifier_path);
  } else if (first.empty()) {
    first = directory_of(program_path.empty() ? "Z:\\mrv\\" : program_path);
  }
  DataDirectories d{first, first.substr(0, 98)};
  // The check matters because back() on an empty string is undefined; a program path without a
  // separator gives such a string.
  if (!d.second.empty()) d.second.back() = '2';
  return d;
}

}  // namespace mrv::dos::mrv_client

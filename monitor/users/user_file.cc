/*
 * Turns the bytes of a user file into entries. parse_user_file gathers the bytes of a line,
 * take_line splits it into name and options, and take_options passes the letters after /I to
 * apply_override_letters. No line is refused here: unknown options are skipped and an over-long
 * name is left empty, so the caller has to look at the fields.
 */
#include "monitor/users/user_file.h"

#include <cctype>

namespace mrv::monitor {

namespace {

// The unsigned type matters: as negative chars, bytes from 0x80 up would count as control
// characters.
bool ends_a_word(unsigned char c) { return c <= ' ' || c == 0x7F || c == '/'; }

struct LetterEffect {
  char letter;
  std::uint16_t notify_clear, alarm_clear, notify_set;
};

// The bits a letter clears in the notify and alarm masks, then those it sets in the notify mask. F
// is the one row that sets a bit, the 0x1000 missing from the default 0xEFFF.
constexpr LetterEffect kLetters[] = {
    {'A', 0, 0x0001, 0}, {'Q', 0, 0x0002, 0}, {'N', 0x0001, 0, 0}, {'T', 0x0002, 0, 0},
    {'M', 0x0004, 0, 0}, {'R', 0x0008, 0, 0}, {'C', 0x0020, 0, 0}, {'H', 0x0040, 0, 0},
    {'F', 0, 0, 0x1000},
};

}  // namespace

OverrideMasks apply_override_letters(std::string_view letters) {
  OverrideMasks masks;
  for (unsigned char c : letters) {
    if (ends_a_word(c)) break;
    if (c == '*') {
      // Replaces both masks, so letters before the star are lost while those after it still apply:
      // "*F" gives 0x0800 | 0x1000 = 0x1800.
      masks = {0x0800, 0};
      continue;
    }
    for (const LetterEffect& e : kLetters) {
      if (e.letter != std::toupper(c)) continue;
      masks.notify = static_cast<std::uint16_t>((masks.notify & ~e.notify_clear) | e.notify_set);
      masks.alarm = static_cast<std::uint16_t>(masks.alarm & ~e.alarm_clear);
    }
  }
  return masks;
}

namespace {

// The options after the colon: each "/" and a letter.
void take_options(std::string_view rest, UserFileEntry& entry) {
  // A "/" at the very end has no letter and ends the loop.
  for (std::size_t at = rest.find('/'); at != std::string_view::npos && at + 1 < rest.size();
       at = rest.find('/', at + 1)) {
    const char option = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[at + 1])));
    // Runs to the end of the line; /I and /P find their own end in it.
    std::string_view value = rest.substr(at + 2);
    if (option == 'I') {
      entry.override_masks = apply_override_letters(value);
    } else if (option == 'P') {
      std::size_t start = value.find_first_not_of(' ');
      if (start == std::string_view::npos) start = value.size();
      std::size_t end = start;
      while (end < value.size() && !ends_a_word(static_cast<unsigned char>(value[end]))) ++end;
      entry.password = std::string(value.substr(start, std::min(end - start, kMaxUserText)));
    } else if (option == 'Q') {
      entry.mini_monitor_closed = true;
    }
  }
}

// Splits at the first colon. Without one, substr takes the whole line as the name and no options
// are read.
UserFileEntry take_line(std::string_view line) {
  UserFileEntry entry;
  const std::size_t colon = line.find(':');
  entry.had_colon = colon != std::string_view::npos;
  std::string_view name = line.substr(0, colon);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.size() <= kMaxUserText) {
    for (unsigned char c : name) entry.name += static_cast<char>(std::toupper(c));
  }
  if (entry.had_colon) take_options(line.substr(colon + 1), entry);
  return entry;
}

}  // namespace

std::vector<UserFileEntry> parse_user_file(std::span<const std::uint8_t> bytes) {
  std::vector<UserFileEntry> entries;
  std::string line;
  bool too_long = false;
  // Runs at each LF and once after the loop, so a last line without LF counts too. An empty line
  // adds no entry.
  auto finish_line = [&] {
    if (!line.empty() || too_long) {
      UserFileEntry entry = take_line(line);
      // A line cut at 256 characters may be mostly blanks and trim down to a short name, so the
      // length check in take_line is not enough.
      if (too_long) entry.name.clear();
      entries.push_back(std::move(entry));
    }
    line.clear();
    too_long = false;
  };
  for (std::uint8_t c : bytes) {
    if (c == 0 || c == 0x1A) break;
    if (c == '\r') continue;
    if (c == '\n') {
      finish_line();
      continue;
    }
    // A line is kept to what a name, a password and the options can need; past that the name is too long.
    if (line.size() < 4 * kMaxUserText) line += static_cast<char>(c);
    else if (line.find(':') == std::string::npos) too_long = true;
  }
  finish_line();
  return entries;
}

}  // namespace mrv::monitor

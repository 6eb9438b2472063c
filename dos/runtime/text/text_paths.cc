/*
 * Edits texts in place, searches far memory, completes file names and rebuilds the command tail in
 * the PSP. A file name is made upper case, split from its drive and broken into a list of parts,
 * with the current directory's parts put in first when the name is relative. The path is joined
 * from that list at the end, and the output is set only when every check has passed.
 */
#include "dos/runtime/text/text_paths.h"

#include <cstring>
#include <vector>

#include "dos/runtime/startup/startup.h"
#include "dos/runtime/text/string_memory.h"

namespace mrv::rt {

std::size_t STRIP_BLANKS(char* text) {
  char* out = text;
  for (const char* in = text; *in; ++in) {
    // Compared unsigned, since a signed char would make bytes such as 0xE9 negative and drop them.
    // out never passes in, so no unread character is overwritten.
    if (static_cast<std::uint8_t>(*in) > ' ') *out++ = *in;
  }
  *out = 0;
  return static_cast<std::size_t>(out - text);
}

char* APPEND_STRING(char* text, const char* tail) {
  char* end = text + STRING_LENGTH(text);
  return end + COPY_STRING(tail, end);
}

FarPtr SEARCH_FAR_MEMORY(Runtime& rt, FarPtr area, std::size_t n, const void* pattern, std::size_t length) {
  const std::uint32_t start = area.segment * 16u + area.offset;
  // An area that ends exactly at 1 MiB is accepted: FFFF:0000 with 16 bytes gives 0x100000.
  if (start + n > 0x100000u) return FarPtr{0, 0};
  const std::uint8_t* base = rt.machine.at(area.segment, area.offset);
  const std::uint8_t* found = SEARCH_MEMORY(length, pattern, n, base);
  if (!found) return FarPtr{0, 0};
  // In the area's segment while the offset reaches; normalised beyond.
  const std::uint32_t at = area.offset + static_cast<std::uint32_t>(found - base);
  if (at <= 0xFFFF) return FarPtr{static_cast<std::uint16_t>(at), area.segment};
  // A match 0x10 bytes into 5000:FFF0 has offset 0x10000, which no longer fits; its linear address
  // 0x60000 becomes 6000:0000.
  const std::uint32_t linear = start + static_cast<std::uint32_t>(found - base);
  return FarPtr{static_cast<std::uint16_t>(linear & 15), static_cast<std::uint16_t>(linear >> 4)};
}

bool FULL_PATH(Runtime& rt, const char* name, std::string& out) {
  // Clearing first leaves out empty on each failing return; name must therefore not point into
  // out.
  out.clear();
  std::string text(name);
  for (char& c : text) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::uint8_t drive = rt.kernel.current_drive();
  if (text.size() >= 2 && text[1] == ':') {
    if (text[0] < 'A' || text[0] > 'Z') return false;
    drive = static_cast<std::uint8_t>(text[0] - 'A');
    text.erase(0, 2);
  }
  std::vector<std::string> parts;
  // Adds a path's parts to the list. Empty parts are skipped, so doubled and trailing backslashes
  // vanish; ".." removes the last part and fails when none is left.
  auto add = [&](const std::string& path) {
    std::size_t i = 0;
    while (i <= path.size()) {
      std::size_t j = path.find('\\', i);
      if (j == std::string::npos) j = path.size();
      std::string part = path.substr(i, j - i);
      if (part == "..") {
        if (parts.empty()) return false;
        parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      i = j + 1;
    }
    return true;
  };
  if (text.empty() || text[0] != '\\') {
    std::string current;
    // The call counts drives from 1 for A, while drive counts from 0.
    if (!rt.kernel.get_current_directory(static_cast<std::uint8_t>(drive + 1), current).ok()) return false;
    for (char& c : current) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (!add(current)) return false;
  }
  if (!add(text)) return false;
  std::string path;
  for (const std::string& p : parts) path += "\\" + p;
  if (path.empty()) path = "\\";
  if (path.size() > kFullPathLimit) return false;
  out = std::string(1, static_cast<char>('A' + drive)) + ":" + path;
  return true;
}

void RESTORE_COMMAND_TAIL(Runtime& rt) {
  const char* copy = command_tail(rt);
  std::size_t n = ::strnlen(copy, kTailCopyBytes - 1);
  vpc::ProgramSegmentPrefix& p = rt.psp();
  std::size_t length = 0;
  while (length < n && length < sizeof p.tail - 1 && copy[length] != '\r') ++length;
  std::memcpy(p.tail, copy, length);
  p.tail[length] = '\r';
  p.tail_length = static_cast<std::uint8_t>(length);
}

}  // namespace mrv::rt

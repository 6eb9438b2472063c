// Printed bytes compared with a golden file of the repository. A difference is reported as the first offset at
// which the two differ, with the escape sequence (or text) there in each, ESC shown as "\e" and other controls
// as "\xNN". MRV_UPDATE_GOLDEN=1 writes the golden file instead (when a layout is changed on purpose).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace mrv::dos::print::testing {

inline std::string shown_bytes(const std::string& bytes, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 27) {
      out += "\\e";
    } else if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The escape sequence that holds the offset (back to its ESC, on to its final capital letter), or the text
// around it.
inline std::string sequence_at(const std::string& bytes, std::size_t offset) {
  std::size_t start = offset;
  while (start > 0 && offset - start < 32 && bytes[start] != 27) --start;
  if (start < bytes.size() && bytes[start] == 27) {
    std::size_t end = start + 1;
    while (end < bytes.size() && end - start < 48 && !(bytes[end] >= 'A' && bytes[end] <= 'Z' && end > start + 1)) ++end;
    return shown_bytes(bytes, start, end + 1);
  }
  const std::size_t from = offset > 12 ? offset - 12 : 0;
  return shown_bytes(bytes, from, offset + 12);
}

inline void expect_golden(const std::string& bytes, const std::string& path) {
  if (const char* update = std::getenv("MRV_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(path, std::ios::binary) << bytes;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no golden file " << path;
  std::ostringstream s;
  s << in.rdbuf();
  const std::string golden = s.str();
  if (bytes == golden) return;
  std::size_t at = 0;
  while (at < bytes.size() && at < golden.size() && bytes[at] == golden[at]) ++at;
  ADD_FAILURE() << path << ": first difference at offset " << at << " of " << golden.size() << " (printed "
                << bytes.size() << ")\n  golden:  " << sequence_at(golden, at) << "\n  printed: "
                << sequence_at(bytes, at);
}

}  // namespace mrv::dos::print::testing

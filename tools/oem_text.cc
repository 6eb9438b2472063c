/*
 * Converts text between UTF-8 and code page 437 by way of iconv and prints the JSON reports. The
 * two directions treat failure differently: text from files is converted byte by byte when the
 * whole fails, while text from the command line is refused with a UsageError.
 */
#include "tools/oem_text.h"

#include <iconv.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "tools/mrvtool.h"

namespace mrv::tool {

namespace {

// The whole text through iconv; false when a character has no counterpart.
bool convert(const char* to, const char* from, std::string_view in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  // A missing converter throws instead of returning false, because false means that the text
  // itself is at fault.
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no conversion from ") + from);
  std::string input(in);
  // A code page 437 character takes at most three bytes in UTF-8, so four per input byte always
  // suffices and a failure is never for want of room.
  out.assign(input.size() * 4 + 4, '\0');
  char* src = input.data();
  std::size_t src_left = input.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  const bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  // dst_left is the unused tail. After a failure the part converted so far remains in out, which
  // is why oem_to_utf8 clears it before starting over.
  out.resize(out.size() - dst_left);
  return ok;
}

// Converting UTF-8 to itself fails on a malformed sequence, which makes it a validity test.
bool is_utf8(std::string_view text) {
  std::string out;
  return convert("UTF-8", "UTF-8", text, out);
}

}  // namespace

std::string oem_to_utf8(std::string_view oem) {
  std::string out;
  if (convert("UTF-8", "CP437", oem, out)) return out;
  out.clear();
  for (unsigned char c : oem) {
    std::string one;
    if (convert("UTF-8", "CP437", std::string_view(reinterpret_cast<const char*>(&c), 1), one)) {
      out += one;
    } else {
      // Room for the backslash, the x, two hex digits and the terminator.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out;
}

std::string utf8_to_oem(std::string_view utf8) {
  std::string out;
  if (!convert("CP437", "UTF-8", utf8, out)) throw UsageError("not a name in code page 437: " + std::string(utf8));
  return out;
}

std::string report_text(std::string_view text) { return is_utf8(text) ? std::string(text) : oem_to_utf8(text); }

void print_json(const nlohmann::ordered_json& json, int indent) {
  std::cout << json.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << std::endl;
}

}  // namespace mrv::tool

#include "tools/oem_text.h"

#include <iconv.h>

#include <stdexcept>

#include "tools/mrvtool.h"

namespace mrv::tool {

namespace {

// The whole text through iconv; none when a character has no counterpart.
bool convert(const char* to, const char* from, std::string_view in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no conversion from ") + from);
  std::string input(in);
  out.assign(input.size() * 4 + 4, '\0');
  char* src = input.data();
  std::size_t src_left = input.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  const bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - dst_left);
  return ok;
}

}  // namespace

std::string oem_to_utf8(std::string_view oem) {
  std::string out;
  if (!convert("UTF-8", "CP437", oem, out)) throw std::runtime_error("a name that code page 437 does not hold");
  return out;
}

std::string utf8_to_oem(std::string_view utf8) {
  std::string out;
  if (!convert("CP437", "UTF-8", utf8, out)) throw UsageError("not a name in code page 437: " + std::string(utf8));
  return out;
}

}  // namespace mrv::tool

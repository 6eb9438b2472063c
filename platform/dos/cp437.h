// Code page 437 as a PC's text screen shows it: every byte is a glyph, the control range included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mrv::vpc {

char32_t cp437_to_unicode(std::uint8_t byte);
// The byte that shows a character; nullopt when the code page has none.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);
void append_utf8(std::string& out, char32_t c);
std::string cp437_to_utf8(const std::string& bytes);

}  // namespace mrv::vpc

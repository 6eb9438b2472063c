// Code page 437 as a PC's text screen shows it: every byte is a glyph, the control range included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mrv::vpc {

char32_t cp437_to_unicode(std::uint8_t byte);
// The byte that shows a character; nullopt when the code page has none.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);
void append_utf8(std::string& out, char32_t c);
std::string cp437_to_utf8(const std::string& bytes);
// Console output (what DOS writes through the teletype) as a Linux terminal or file takes it: the teletype's
// controls (line feed, backspace, bell, tab) as themselves, carriage returns dropped, the rest as glyphs.
std::string console_output_to_utf8(std::string_view bytes);

}  // namespace mrv::vpc

// Readers of line-structured texts: description blocks (nine zero-terminated lines one behind the other), lines
// ended by carriage return and line feed, template lines of "|"-separated fields, and text lists (zero-terminated
// texts ended by an empty one). Every reader is given the span of its text and stops at the span's end, so an
// unterminated text or a missing line end never leads it past the buffer.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace mrv {

constexpr int kDescriptionBlockLines = 9;

// A "+" stands in one of the block's nine lines.
bool HAS_PLUS_MARK(std::span<const char> block);

// The position of the first c or of the end character, whichever comes first; just behind it when it is c. The
// end of the text (its zero, or the end of the span) stops the scan there.
std::size_t SCAN_TO_CHAR(char c, std::span<const char> text, char end);

// The position behind `lines` lines, each up to its carriage return and then two bytes further (its line feed);
// a text that ends first gives the position of its end.
std::size_t SKIP_TEXT_LINES(std::span<const char> text, int lines = 1);

// The position of the list's closing empty text, with the bytes before it (up to and including the last text's
// zero) in `length`; nothing when 5,120 characters, or the span, pass without it.
std::optional<std::size_t> FIND_TEXT_LIST_END(std::span<const char> list, std::size_t& length);

// Reads one field of a template line into the output: blanks skipped, then characters up to the delimiter, a
// carriage return or a line feed, at most `maximum` of them (and when the maximum is reached, on to the next
// "|" of the line); then every carriage return, line feed, delimiter, "|" and blank behind it is skipped, and
// the field's trailing blanks are taken off. Both the cursor and the output move on (the output to the field's
// end); no zero is written, so callers give a cleared output. True when a line ended behind the field.
bool READ_TEMPLATE_FIELD(std::span<const char>& cursor, std::span<char>& output, char delimiter, std::size_t maximum);

}  // namespace mrv

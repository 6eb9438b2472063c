// An item description as up to 9 lines packed one after another, each ended by a zero byte (a missing line is
// a lone zero), beside its stored form with CR LF between the lines; and the blank and tab routines the
// editor and the clipboard use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mrv::shell {

inline constexpr int kDescriptionLines = 9;

// Cuts the text at CR or LF (a run of them is one break) into at most 9 lines; missing lines are zero bytes.
// `length` is the text's length (it stops earlier at a zero byte). The packed bytes.
std::string SPLIT_DESCRIPTION_LINES(std::string_view text, std::size_t length);
// The 9 packed lines joined with CR LF, without the CRs and LFs at the end.
std::string JOIN_DESCRIPTION_LINES(std::string_view lines);
// The text with only the first blank of each run of blanks.
std::string COLLAPSE_BLANKS(std::string_view source);
// Each tab becomes blanks up to the next multiple of 8 columns (counted from the last LF). The text never
// grows past `capacity` characters: a tab without room becomes the blanks that fit.
void EXPAND_TABS(std::string& text, std::size_t capacity);

}  // namespace mrv::shell

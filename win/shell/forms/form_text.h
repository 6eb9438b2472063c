// Reading an entry form's text: lines ended by a carriage return (a line feed right behind it is skipped),
// and in each line fields of a label up to a colon and a blank value area behind it, up to and including the
// last blank before the next colon or the line's end. Text with no further colon is one field without label.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "win/shell/forms/form_state.h"

namespace mrv::shell {

// The next line (at most 81 characters kept) into `line`, the position moved behind its end; `restart` starts
// again at the text's start. The characters left from the line's start, 0 or below when no line is left.
int READ_FORM_LINE(FormState& form, std::string_view text, std::string& line, bool restart);

// The next field of the rest of a line; the rest behind it, or none when nothing follows. `area` (when given)
// gets the value area's length.
std::optional<std::string> SPLIT_FORM_FIELD(std::string_view rest, std::string& label, std::string& value,
                                            std::size_t* area = nullptr);

enum BlankAheadStop : int { kStopAtEnd = 1, kStopAtCr = 2, kStopAtLf = 4 };
// 1 when `sought` comes before `stop` and before every stop the flags name.
int BLANK_AHEAD(std::string_view text, char sought, char stop, int flags);

// The first occurrence of the character, or npos; the last one (the first character is not examined).
std::size_t FIND_CHAR(std::string_view text, char c);
std::size_t FIND_LAST_CHAR(std::string_view text, char c);

}  // namespace mrv::shell

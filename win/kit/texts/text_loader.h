// Texts by number from the program's string table (the system's texts file compiled into its resources). A
// loaded text lives in the next of three rotating buffers (at most 254 characters), so it stays valid until
// three more texts have been loaded; a number without a text gives an empty text.
#pragma once

#include <string>
#include <string_view>

#include "win/kit/shell.h"

namespace mrv::kit {

const char* LOAD_TEXT(Shell& shell, int number);
const char* LOAD_TEXT_FAR(Shell& shell, int number);
// The source followed by the text of that number.
std::string APPEND_STRING_RESOURCE(Shell& shell, std::string_view source, int number);
// The text of that number followed by the given text.
std::string JOIN_TEXT_AND_STRING(Shell& shell, int number, std::string_view text);

}  // namespace mrv::kit

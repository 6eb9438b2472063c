// The file of numbered texts (store/base/texts.txt): the system's texts for every program, read by the engine's build
// step and by the resource compiler, so both take the same texts by the same rules.
//
// One line a text: the number, one tab, the text as it stands (leading and trailing blanks count). \n, \r, \t,
// \xHH and \\ stand for a line feed, a carriage return, a tab, the byte of that value and a backslash. Comment
// lines start with # and stand only at the top; empty lines are skipped; numbers ascend.
#pragma once

#include <istream>
#include <map>
#include <stdexcept>
#include <string>

namespace mrv {

struct BadTextsFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The texts by number. BadTextsFile, with "name:line: " before the reason, for a line that breaks the rules.
std::map<int, std::string> read_numbered_texts(std::istream& in, const std::string& name);

}  // namespace mrv

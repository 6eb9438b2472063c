#include "store/base/trim_spaces.h"

namespace mrv {

void TRIM_SPACES(std::string& text) {
  const auto last = text.find_last_not_of(' ');
  if (last == std::string::npos) {
    if (!text.empty()) text.resize(1);
    return;
  }
  text.resize(last + 1);
  text.erase(0, text.find_first_not_of(' '));
}

}  // namespace mrv

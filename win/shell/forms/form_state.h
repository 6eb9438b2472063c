// The words of the one form dialog at a time: fields counted and their widths, the line reader's position,
// whether a field was changed, and the text being filled in; and the windowed editor's description buffer
// that a loaded form goes into.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace mrv::shell {

inline constexpr int kFormFields = 20;
inline constexpr std::size_t kFormLineLength = 81;
inline constexpr std::size_t kDescriptionSize = 684;                 // EditDescription: nine lines of 76 characters
inline constexpr std::size_t kFormTextLimit = kDescriptionSize - 1;  // what a filled form may write back

struct FormState {
  int field_count = 0;
  std::array<int, kFormFields> widths{};
  std::size_t read_position = 0;
  bool changed = false;
  std::string* text = nullptr;   // the description filled in by the open dialog
  std::string edit_description;  // EditDescription, OEM text
};

}  // namespace mrv::shell

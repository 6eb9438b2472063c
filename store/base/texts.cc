#include "store/base/texts.h"

#include <algorithm>
#include <cstddef>

namespace mrv::generated {
struct NumberedText {
  int number;
  const char* text;
  std::size_t size;
};
extern const NumberedText kTexts[];
extern const std::size_t kTextCount;
}  // namespace mrv::generated

namespace mrv {

std::string_view text_by_number(int number) {
  using generated::kTextCount;
  using generated::kTexts;
  auto end = kTexts + kTextCount;
  auto it = std::lower_bound(kTexts, end, number, [](const auto& t, int n) { return t.number < n; });
  if (it == end || it->number != number) return {};
  return std::string_view(it->text, it->size);
}

std::vector<int> text_numbers() {
  std::vector<int> numbers;
  for (std::size_t i = 0; i < generated::kTextCount; ++i) numbers.push_back(generated::kTexts[i].number);
  return numbers;
}

}  // namespace mrv

/*
 * Looks up numbered texts in a generated table by binary search, after a map of overrides that
 * TextOverride objects fill and empty. LOAD_DAY_NAMES goes through the same lookup, so overrides
 * reach it too, while text_numbers lists the table alone.
 */
#include "store/base/texts.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace mrv::generated {
struct NumberedText {
  int number;
  const char* text;
  // The length is stored because a text may hold zero bytes.
  std::size_t size;
};
// Must ascend by number, as lower_bound relies on it.
extern const NumberedText kTexts[];
extern const std::size_t kTextCount;
}  // namespace mrv::generated

namespace mrv {

namespace {

std::map<int, std::string>& overrides() {
  static std::map<int, std::string> texts;
  return texts;
}

}  // namespace

TextOverride::TextOverride(int number, std::string text) : number_(number) {
  overrides()[number] = std::move(text);
}

TextOverride::~TextOverride() { overrides().erase(number_); }

std::string_view text_by_number(int number) {
  // The view returned from the map points into the override's string, so it must not be used after
  // that override ends.
  if (!overrides().empty())
    if (auto it = overrides().find(number); it != overrides().end()) return it->second;
  using generated::kTextCount;
  using generated::kTexts;
  auto end = kTexts + kTextCount;
  auto it = std::lower_bound(kTexts, end, number, [](const auto& t, int n) { return t.number < n; });
  // lower_bound stops at the first number not below the one sought, so a gap yields its neighbour
  // and must be refused here.
  if (it == end || it->number != number) return {};
  return std::string_view(it->text, it->size);
}

std::array<std::string, 7> LOAD_DAY_NAMES(int first_text) {
  std::array<std::string, 7> names;
  for (int i = 0; i < 7; ++i) names[static_cast<std::size_t>(i)] = std::string(text_by_number(first_text + i).substr(0, 15));
  return names;
}

std::vector<int> text_numbers() {
  std::vector<int> numbers;
  for (std::size_t i = 0; i < generated::kTextCount; ++i) numbers.push_back(generated::kTexts[i].number);
  return numbers;
}

}  // namespace mrv

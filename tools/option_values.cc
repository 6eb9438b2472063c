/*
 * Parses option texts into the store's dates, times, user sets and item kinds. Each parser either
 * returns a complete value or throws a UsageError that quotes the refused text, so callers need no
 * error checks of their own.
 */
#include "tools/option_values.h"

#include <cstdio>
#include <sstream>

#include "store/base/bitmap.h"
#include "store/books/book_format.h"
#include "tools/mrvtool.h"

namespace mrv::tool {

DosDate date_value(const std::string& text) {
  unsigned y = 0, m = 0, d = 0;
  char tail = 0;
  // The trailing %c detects leftovers: "2024-05-01" fills three fields, while "2024-05-01x" fills
  // four and is refused.
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &y, &m, &d, &tail) != 3) throw UsageError("not a date: " + text);
  return DosDate{static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(m), static_cast<std::uint16_t>(y)};
}

DosDate required_date(const Args& args, const char* name) {
  if (!args.has(name)) throw UsageError(std::string("--") + name + " YYYY-MM-DD is required");
  return date_value(args.option(name));
}

HourMinute time_value(const std::string& text, bool end_of_day) {
  unsigned h = 0, m = 0;
  char tail = 0;
  const bool read = std::sscanf(text.c_str(), "%2u:%2u%c", &h, &m, &tail) == 2;
  // Hour 24 passes only with end_of_day and zero minutes, so "24:30" is refused in either case.
  if (!read || m > 59 || (h > 23 && !(end_of_day && h == 24 && m == 0))) throw UsageError("not a time: " + text);
  return make_hour_minute(static_cast<int>(h), static_cast<int>(m));
}

std::vector<int> number_list(const std::string& text) {
  std::vector<int> numbers;
  std::stringstream in(text);
  // "2,,3" yields 2 and 3, and an empty text yields an empty list, not an error.
  for (std::string word; std::getline(in, word, ',');)
    if (!word.empty()) numbers.push_back(Args::number(word));
  return numbers;
}

UserSet user_set_of(const std::vector<int>& numbers) {
  UserSet set{};
  for (int n : numbers) {
    if (n < 1 || n > 1360) throw UsageError("not a user or group number: " + std::to_string(n));
    // The bit is tested first because toggling it a second time would clear it: without the test,
    // "2,2" would leave user 2 out of the set.
    if (!TEST_BIT(set.bits, n)) TOGGLE_BIT(set.bits, n);
  }
  return set;
}

int item_kind_value(const std::string& word, const std::string& what) {
  if (word == "appointments") return kAppointments;
  if (word == "tasks") return kTasks;
  if (word == "enotes") return kENotes;
  throw UsageError(what + " is appointments, tasks or enotes, not " + word);
}

}  // namespace mrv::tool

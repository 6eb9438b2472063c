/*
 * Reads users, descriptions, settings words and day items for the monitor and turns them into
 * plain values. Several readers hand read_or a callable together with the value that stands for
 * failure, such as 0, an empty string or -1. Callers therefore test the result instead of handling
 * errors. Name lookup builds on user_name, so trimming a stored name also affects which names
 * match.
 */
#include "monitor/readers/record_readers.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/win/core/codepage.h"
#include "store/base/texts.h"
#include "store/books/day_index.h"
#include "store/books/text_heap.h"
#include "store/files/opener.h"
#include "store/users/name_lookup.h"
#include "store/users/user_records.h"

namespace mrv::monitor {

namespace {

constexpr int kMonthAbbreviations = 1100;  // "Jan" .. "Dec"
// One past the last byte needed: the word at 374 occupies bytes 374 and 375.
constexpr std::size_t kPersonalWordsEnd = 376;

}  // namespace

// Asks the shared lookup first and scans the users itself when that finds nobody. An empty name
// skips the scan, since it would equal the empty string user_name gives for a record without a
// name.
int look_up_user(MonitorFiles& files, std::string_view name) {
  const int found = read_or(files, false, 0, [&] { return FIND_USER_BY_NAME(files.session, name); });
  if (found != 0 || name.empty()) return found;
  // The monitor names users in capitals; the shared data may hold them in mixed case.
  const auto& bitmap = files.session.directory.header.user_bitmap;
  for (int n = 1; n <= kLastUserNumber; ++n) {
    // User numbers start at 1 but bits at 0: user 10 is bit 1 of byte 1. Numbers whose bit is
    // clear are passed over without reading a record.
    if (!(bitmap[(n - 1) / 8] & (1 << ((n - 1) % 8)))) continue;
    const std::string stored = user_name(files, n);
    if (stored.size() == name.size() &&
        std::equal(stored.begin(), stored.end(), name.begin(), [](char a, char b) {
          // The casts matter: toupper is undefined for negative values, which a plain char above
          // 127 can be.
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      return n;
  }
  return 0;
}

std::string user_name(MonitorFiles& files, int user) {
  if (user <= 0) return {};
  return read_or(files, false, std::string{}, [&] {
    UserRecord record{};
    READ_USER_NAME(files.session, user, &record, false);
    // The field may be full and have no terminating zero, so the string is built from the field's
    // size and then cut at the first zero, if there is one.
    std::string name(reinterpret_cast<const char*>(record.name), sizeof record.name);
    name = name.substr(0, name.find('\0'));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  });
}

std::string read_description(MonitorFiles& files, int owner, std::uint32_t offset, std::size_t length,
                             int item_kind) {
  if (length == 0) return {};
  // One byte more than asked for leaves room for the closing zero when the text fills all `length`
  // bytes.
  std::vector<std::uint8_t> buffer(length + 1);
  const bool read = read_or(files, false, false, [&] {
    return READ_ITEM_TEXT(files.session, owner, offset, std::span(buffer).first(length), item_kind);
  });
  if (!read) return {};
  buffer[length] = 0;
  // Copies up to the first zero, so a shorter description drops the rest of the buffer.
  std::string text(reinterpret_cast<const char*>(buffer.data()));
  // Converts in place; the call takes a byte count, so it needs no terminator.
  win::OemToAnsiBuff(text.data(), text.data(), static_cast<win::UINT>(text.size()));
  return text;
}

std::optional<std::array<std::uint16_t, 3>> personal_settings_words(MonitorFiles& files, int user) {
  SharedFile file = open_monitor_file(files, kUserSettings, user, 0x40);
  if (!file) return std::nullopt;
  std::array<std::uint8_t, kPersonalWordsEnd> bytes{};
  FileCall r = READ_FILE(file.handle(), bytes);
  // A file that ends before byte 376 gives nothing at all, rather than words padded with zeros.
  if (!r.ok || r.count < kPersonalWordsEnd) return std::nullopt;
  // The low byte comes first: bytes 0x34, 0x12 give 0x1234.
  auto word = [&](std::size_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); };
  return std::array<std::uint16_t, 3>{word(6), word(368), word(374)};
}

std::optional<int> day_of_date(MonitorFiles& files, const DosDate& date) {
  return book_day_of(files.session.range, date);
}

int day_items(MonitorFiles& files, DayList& list, int user, const DosDate& date) {
  return read_or(files, false, -1, [&] { return LOAD_DAY_ITEMS(files.session, list, user, date, DayItemsWindow{}); });
}

std::string format_display_date(const DosDate& date) {
  const int year = date.year % 100;
  std::string text = std::to_string(date.day) + " ";
  // March is text 1100 + 3 - 1 = 1102. A month outside 1 to 12 is left out instead of reaching a
  // text beyond the twelve names, which leaves two blanks between day and year.
  if (date.month >= 1 && date.month <= 12) text += text_by_number(kMonthAbbreviations + date.month - 1);
  text += year < 10 ? " 0" + std::to_string(year) : " " + std::to_string(year);
  return text;
}

}  // namespace mrv::monitor

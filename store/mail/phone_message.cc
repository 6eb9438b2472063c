/*
 * Rebuilds a binary phone-message record as zero-ended text lines for a text mail. The record is
 * copied into a zeroed struct, each field is read through text_of, and small helpers tidy the
 * blanks of some lines before they are collected. The collected lines are then joined and padded
 * with zero bytes.
 */
#include "store/mail/phone_message.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "store/base/text_format.h"
#include "store/base/texts.h"
#include "store/exchange/notice_subject.h"
#include "store/phone/phone_message.h"

namespace mrv {
namespace {

constexpr int kZeroBytes = 10;

template <std::size_t N>
std::string text_of(const std::uint8_t (&field)[N]) {
  return std::string(field_text(field));
}

std::string trimmed(std::string s) {
  const auto first = s.find_first_not_of(' ');
  // All blanks: without this the substr below would start at npos and throw.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Two parts trimmed and joined by a blank; one alone when the other is empty.
std::string joined(const std::string& a, const std::string& b) {
  const std::string first = trimmed(a), second = trimmed(b);
  return first.empty() || second.empty() ? first + second : first + " " + second;
}

// A run keeps its first blank: "A   B" becomes "A B", and leading blanks shrink to one.
std::string one_blank_runs(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

}  // namespace

std::vector<std::uint8_t> PHONE_MESSAGE_TO_LINES(Session& session, std::span<const std::uint8_t> bytes) {
  PhoneMessage form{};
  // A longer input is cut at the struct's size so the copy stays inside form.
  std::memcpy(&form, bytes.data(), std::min(bytes.size(), sizeof form));
  std::vector<std::string> lines;
  // The summary without its marker byte; field_text stops every field at its width.
  lines.push_back(one_blank_runs(text_of(form.summary).substr(std::min<std::size_t>(1, text_of(form.summary).size()))));
  const HourMinute time = form.received_time.get();
  lines.push_back(std::string(text_by_number(332)) + text_of(form.taker) + " " +
                  FORMAT_DATE_TEXT(session.intl, form.received_date) + " " + short_time_text(session, time));
  lines.push_back(text_of(form.caller) + std::string(text_by_number(293)) + text_of(form.company) +
                  std::string(text_by_number(333)) + text_of(form.phone) + std::string(text_by_number(334)) +
                  text_of(form.extension));
  // Fields 0 and 1, 2 and 3, 4 and 5 share a line; an empty pair is dropped, while the summary and
  // notes lines stay even when empty.
  for (int pair = 0; pair < 3; ++pair) {
    const std::string line = joined(text_of(form.lines[2 * pair]), text_of(form.lines[2 * pair + 1]));
    if (!line.empty()) lines.push_back(line);
  }
  // Both notes lines: the record keeps the notes in two.
  lines.push_back(joined(text_of(form.notes[0]), text_of(form.notes[1])));
  std::vector<std::uint8_t> out;
  for (const std::string& line : lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(0);
  }
  // Each line brought one zero, so six lines need four more to make ten; the line count runs from
  // 4 to 7.
  out.insert(out.end(), kZeroBytes - std::min<std::size_t>(lines.size(), kZeroBytes), 0);
  return out;
}

}  // namespace mrv

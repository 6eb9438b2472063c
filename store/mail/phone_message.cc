#include "store/mail/phone_message.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "store/base/text_format.h"
#include "store/base/texts.h"
#include "store/exchange/notice_subject.h"

namespace mrv {
namespace {

constexpr int kZeroBytes = 10;

template <std::size_t N>
std::string text_of(const std::uint8_t (&field)[N]) {
  return std::string(field_text(field));
}

std::string trimmed(std::string s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string one_blank_runs(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

}  // namespace

std::vector<std::uint8_t> PHONE_MESSAGE_TO_LINES(Session& session, std::span<const std::uint8_t> bytes) {
  PhoneMessageForm form{};
  std::memcpy(&form, bytes.data(), std::min(bytes.size(), sizeof form));
  // Every field ends inside the record, however the bytes came.
  auto* raw = reinterpret_cast<std::uint8_t*>(&form);
  raw[sizeof form - 1] = 0;
  std::vector<std::string> lines;
  lines.push_back(one_blank_runs(text_of(form.summary)));
  const HourMinute time = form.received_time.get();
  lines.push_back(std::string(text_by_number(332)) + text_of(form.taker) + " " +
                  FORMAT_DATE_TEXT(session.intl, form.received_date) + " " + short_time_text(session, time));
  lines.push_back(text_of(form.caller) + std::string(text_by_number(293)) + text_of(form.company) +
                  std::string(text_by_number(333)) + text_of(form.telephone) + std::string(text_by_number(334)) +
                  text_of(form.extension));
  for (int pair = 0; pair < 3; ++pair) {
    const std::string first = trimmed(text_of(form.lines[2 * pair]));
    const std::string second = trimmed(text_of(form.lines[2 * pair + 1]));
    const std::string line = first.empty() || second.empty() ? first + second : first + " " + second;
    if (!line.empty()) lines.push_back(line);
  }
  lines.push_back(text_of(form.notes));
  std::vector<std::uint8_t> out;
  for (const std::string& line : lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(0);
  }
  out.insert(out.end(), kZeroBytes - std::min<std::size_t>(lines.size(), kZeroBytes), 0);
  return out;
}

}  // namespace mrv

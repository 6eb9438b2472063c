/*
 * Turns stored bytes into a bounded phone message record and builds its one-line summary. Bytes
 * read back are cut or padded to the record size, their gap bytes cleared and their text fields
 * terminated before use. The summary is derived from the flags and the caller's name, and the mark
 * written into it is the sole place where is_forwarded finds the forwarded state.
 */
#include "store/phone/phone_message.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "store/base/texts.h"

namespace mrv {
namespace {

// Taking the array by reference lets N follow the field's width. A caller that fills all 33 bytes
// keeps 32.
template <std::size_t N>
void terminate(std::uint8_t (&field)[N]) {
  if (!std::memchr(field, 0, N)) field[N - 1] = 0;
}

// The call text of the summary: the first of the flags in this order, else "Called".
std::string_view call_text(std::uint16_t flags) {
  if (flags & kPhoneWantsToSee) return text_by_number(36);
  if (flags & kPhoneStoppedBy) return text_by_number(37);
  if (flags & kPhonePleaseCall) return text_by_number(38);
  if (flags & kPhoneReturnedCall) return text_by_number(39);
  if (flags & kPhoneWillCallBack) return text_by_number(40);
  std::string_view called = text_by_number(35);
  // The summary already has a dash or the forward mark before this text, so a leading dash would
  // show twice.
  if (!called.empty() && called.front() == '-') called.remove_prefix(1);
  return called;
}

}  // namespace

void terminate_phone_fields(PhoneMessage& m) {
  terminate(m.summary);
  terminate(m.taker);
  terminate(m.for_user);
  terminate(m.caller);
  terminate(m.company);
  terminate(m.phone);
  terminate(m.extension);
  for (auto& line : m.lines) terminate(line);
  for (auto& line : m.notes) terminate(line);
}

PhoneMessage phone_message_from(std::span<const std::uint8_t> bytes) {
  PhoneMessage m{};
  std::memcpy(&m, bytes.data(), std::min(bytes.size(), sizeof m));
  std::memset(m.zero46, 0, sizeof m.zero46);
  std::memset(m.zero104, 0, sizeof m.zero104);
  std::memset(m.zero124, 0, sizeof m.zero124);
  m.zero163 = m.zero197 = m.zero220 = m.zero226 = 0;
  terminate_phone_fields(m);
  return m;
}

bool is_forwarded(const PhoneMessage& m) { return m.summary[kPhoneMarkAt] == kPhoneForwardMark; }

void BUILD_PHONE_SUMMARY(PhoneMessage& m, bool forwarding) {
  const std::uint16_t flags = m.flags.get();
  // The summary runs on into the zero bytes behind it, as the call text's terminator may.
  auto* line = reinterpret_cast<std::uint8_t*>(&m);
  // The room is 55 bytes, 46 of summary and 9 of zeros. The text starts at 28 and is cut to 26
  // bytes, so its terminator lands at 54 at the latest, just before saved_from_view.
  constexpr std::size_t kRoom = offsetof(PhoneMessage, saved_from_view);
  std::memset(line, ' ', sizeof m.summary);
  std::memset(m.zero46, 0, sizeof m.zero46);
  line[0] = flags & kPhoneDone ? kPhoneDoneMarker : flags & kPhoneUrgent ? kPhoneUrgentMarker : kPhoneMarker;
  const std::string_view caller(reinterpret_cast<const char*>(m.caller), strnlen(reinterpret_cast<const char*>(m.caller), sizeof m.caller));
  std::memcpy(line + 1, caller.data(), caller.size());
  // Written after the name, which starts at 1: a caller of more than 26 characters is cut here.
  line[kPhoneMarkAt] = forwarding ? kPhoneForwardMark : '-';
  const std::string_view text = call_text(flags);
  const std::size_t n = std::min(text.size(), kRoom - 1 - (kPhoneMarkAt + 1));
  std::memcpy(line + kPhoneMarkAt + 1, text.data(), n);
  line[kPhoneMarkAt + 1 + n] = 0;
}

}  // namespace mrv

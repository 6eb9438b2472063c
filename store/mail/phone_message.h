// A phone message travels as an item whose second flags have the entry-form bit: its description is the
// phone-message form the phone-message dialog writes. A text mail cannot show that record; it shows the
// message as description lines instead (summary, who took it and when, the caller, the message, the notes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/common/le.h"
#include "store/base/session.h"
#include "store/dates/dos_date.h"

namespace mrv {

struct PhoneMessageForm {
  std::uint8_t kind;
  std::uint8_t summary[55];
  DosDate received_date;
  le16 received_time;  // HourMinute
  std::uint8_t zero62[6];
  std::uint8_t taker[62];
  std::uint8_t caller[33];
  std::uint8_t zero163;
  std::uint8_t company[33];
  std::uint8_t zero197;
  std::uint8_t telephone[23];
  std::uint8_t extension[6];
  std::uint8_t lines[6][33];  // the message, in pairs of lines
  std::uint8_t zero425[58];
  std::uint8_t notes[201];
};
static_assert(sizeof(PhoneMessageForm) == 684);
static_assert(offsetof(PhoneMessageForm, summary) == 1 && offsetof(PhoneMessageForm, received_date) == 56);
static_assert(offsetof(PhoneMessageForm, received_time) == 60 && offsetof(PhoneMessageForm, taker) == 68);
static_assert(offsetof(PhoneMessageForm, caller) == 130 && offsetof(PhoneMessageForm, company) == 164);
static_assert(offsetof(PhoneMessageForm, telephone) == 198 && offsetof(PhoneMessageForm, extension) == 221);
static_assert(offsetof(PhoneMessageForm, lines) == 227 && offsetof(PhoneMessageForm, notes) == 483);

// PHONE_MESSAGE_TO_LINES: the form (as many bytes of it as there are; the rest counts as zeros) as
// zero-ended description lines, with zero bytes behind them so that the text holds ten in all.
std::vector<std::uint8_t> PHONE_MESSAGE_TO_LINES(Session& session, std::span<const std::uint8_t> form);

}  // namespace mrv

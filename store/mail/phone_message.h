// A phone message travels as an item whose second flags have the entry-form bit: its description is the
// phone-message record (store/phone/phone_message.h). A text mail cannot show that record; it shows the
// message as description lines instead (summary, who took it and when, the caller, the message, the notes).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/base/session.h"

namespace mrv {

// PHONE_MESSAGE_TO_LINES: the record (as many bytes of it as there are; the rest counts as zeros) as
// zero-ended description lines, with zero bytes behind them so that the text holds ten in all.
std::vector<std::uint8_t> PHONE_MESSAGE_TO_LINES(Session& session, std::span<const std::uint8_t> record);

}  // namespace mrv

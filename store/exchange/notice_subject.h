// The subject line of an item's notices and answers, as its text mail and its native answers carry it: the
// sender, " CHANGED/CANCELLED" for a cancellation, the item's kind and its time text, at most 74 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/base/session.h"
#include "store/books/book_format.h"

namespace mrv {

// A value fit for one line: CR, LF, NUL and other control characters as blanks.
std::string mail_line_value(std::string_view text);

// A time of day in the short form of the international settings ("10:00a").
std::string short_time_text(const Session& session, HourMinute time);

// FORMAT_ITEM_WHEN: the date, and for an appointment its start and end ("3/10/25 10:00a-11:00a").
std::string FORMAT_ITEM_WHEN(Session& session, const ItemRecord& item);

// BUILD_NOTICE_SUBJECT: sender, " CHANGED/CANCELLED" for a cancellation, the kind, the time text; at most 74.
std::string BUILD_NOTICE_SUBJECT(Session& session, const ItemRecord& item, std::uint16_t notice_code,
                                 std::string_view sender);

}  // namespace mrv

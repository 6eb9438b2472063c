// An item's alarm lead time: the alarm byte of its record holds the minutes plus one (255 no alarm, 0 the user's
// default lead time, whose hour byte 255 means none), and no lead time may be longer than 4 hours.
#pragma once

#include "store/base/store_ui.h"
#include "store/dates/dos_date.h"

namespace mrv {

constexpr HourMinute kLongestLeadTime = make_hour_minute(4, 0);

// A lead time above 4:00 becomes 4:00 and "Lead time must be less than 4 hours. " is shown; true when it was
// changed.
bool LIMIT_LEAD_TIME(StoreUi& ui, HourMinute& lead_time);

// The lead time of an alarm byte: 0:00 for no alarm (and for the default when the user has none), the byte's
// minutes less one, or the user's default lead time for 0.
HourMinute DECODE_LEAD_TIME(std::uint8_t alarm, HourMinute default_lead_time);

}  // namespace mrv

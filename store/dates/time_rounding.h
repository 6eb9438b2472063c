// Times rounded to the quarter hours of the busy maps. 24:00 is a valid end; a time past it is brought back
// into the day by the Windows client only (the DOS client's build leaves it as it is).
#pragma once

#include "store/base/client_flavour.h"
#include "store/dates/dos_date.h"

namespace mrv {

// Minutes cut to 0, 15, 30 or 45; then a time past 24:00 becomes 23:00 (Windows client).
void ROUND_TIME_DOWN(HourMinute& time, ClientFlavour flavour = ClientFlavour::kWindows);

// Minutes raised to the next multiple of 15 (46 to 59: the next full hour); then a time past 24:00 becomes
// 23:45 (Windows client).
void ROUND_TIME_UP(HourMinute& time, ClientFlavour flavour = ClientFlavour::kWindows);

// The quarter hour of a time: hour * 4 + minute / 15 (24:00 is 96, the end of the day).
constexpr int TIME_TO_SLOT(HourMinute time) { return (time >> 8) * 4 + (time & 0xFF) / 15; }

// The start of a quarter hour.
constexpr HourMinute slot_time(int slot) { return make_hour_minute(slot / 4, (slot % 4) * 15); }

}  // namespace mrv

/*
 * Caps a lead time with a message to the user, and turns an alarm byte into a lead time.
 */
#include "store/dates/lead_time.h"

#include "store/base/texts.h"

namespace mrv {

namespace {
constexpr int kLeadTimeLimitText = 158;
constexpr std::uint8_t kNoAlarmByte = 255;
constexpr int kNoDefaultHour = 255;
}  // namespace

bool LIMIT_LEAD_TIME(StoreUi& ui, HourMinute& lead_time) {
  const int hour = lead_time >> 8, minute = lead_time & 0xFF;
  if (hour < 4 || (hour == 4 && minute == 0)) return false;
  lead_time = kLongestLeadTime;
  ui.show_message(text_by_number(kLeadTimeLimitText), "", MessageKind::kInformation);
  return true;
}

HourMinute DECODE_LEAD_TIME(std::uint8_t alarm, HourMinute default_lead_time) {
  // Tested first, so a user default of none silences even an item with its own minutes.
  if (alarm == kNoAlarmByte || (default_lead_time >> 8) == kNoDefaultHour) return 0;
  if (alarm == 0) return default_lead_time;
  // 91 means 90 minutes, 1:30. Bytes above 241 give more than 4:00, as no limit is applied here.
  return make_hour_minute((alarm - 1) / 60, (alarm - 1) % 60);
}

}  // namespace mrv

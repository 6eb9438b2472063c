/*
 * Walks the monitored users in list order and fills in number, IN status, chat and mini monitor
 * permissions and first news. The first user is treated apart: his settings alone can give the
 * poll interval, and his masks alone are written back. A name that is not found ends the walk at
 * once, so the users before it are already filled in and those after it are untouched.
 */
#include "monitor/users/starting_state.h"

#include "monitor/readers/activity_readers.h"
#include "monitor/readers/record_readers.h"
#include "monitor/settings/notification_settings.h"
#include "store/users/namestr_file.h"
#include "store/users/personal_settings.h"

namespace mrv::monitor {
namespace {

}  // namespace

StartingState set_starting_state(MonitorFiles& files, std::vector<MonitoredUser>& users, const std::string& user_file,
                                 const std::function<void(MonitoredUser&)>& scan_today) {
  StartingState result;
  for (std::size_t i = 0; i < users.size(); ++i) {
    MonitoredUser& user = users[i];
    const int number = look_up_user(files, user.name);
    if (number == 0) {
      result.failure = "User name '" + user.name + "' in user name file " + user_file + " is not valid.";
      return result;
    }
    user.number = number;
    user.in = get_status_bit(files, number, kUserIsIn);
    const auto words = personal_settings_words(files, number);
    const std::uint16_t low = words ? ((*words)[0] & 0x000F) : 0;
    // Without the set-up bit, or without any settings words, the other bits are ignored and the
    // settings forbid nothing.
    const bool applies = (low & kSettingsSetUp) != 0;
    if (i > 0) {
      user.notify_mask &= static_cast<std::uint16_t>(~kNotifyChat);
      user.mini_monitor_allowed = !(applies && !(low & kMiniMonitorAllowed));
    } else {
      user.mini_monitor_on = !user.mini_monitor_closed;
      user.mini_monitor_allowed = true;
      if (applies && !(low & kZapchatAllowed)) user.notify_mask &= static_cast<std::uint16_t>(~kNotifyChat);
      if (applies && !(low & kMiniMonitorAllowed)) user.mini_monitor_on = user.mini_monitor_allowed = false;
      if (files.system_options & kOptionZapchatOff) user.notify_mask &= static_cast<std::uint16_t>(~kNotifyChat);
      // Tests the mask after all the clearing above, so chat turned off by the caller's mask or
      // the system option counts too. The word is in seconds: 30 gives 30000.
      if (!(user.notify_mask & kNotifyChat) && words && (*words)[1] >= 1) result.poll_interval = (*words)[1] * 1000L;
      set_masks(files, number, {user.notify_mask, user.alarm_mask});
    }
    // The mask is handed to the read, so it has to be settled by now.
    if (auto news = read_new_activity(files, number, true, user.notify_mask)) {
      user.quick_alarm = news->quick_alarm;
      user.lead_minutes = news->lead_minutes;
    }
    if (scan_today) scan_today(user);
  }
  return result;
}

}  // namespace mrv::monitor

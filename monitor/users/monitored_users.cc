/*
 * Turns a name from the start, or a file of names, into the list of monitored users with their
 * numbers and masks. Both ways look each name up and give the first accepted user his masks from
 * his settings block, which is also written back. Users after the first get fixed masks that stay
 * in memory. Problems come back as text in the result: warnings for skipped names, and a failure
 * that ends the start.
 */
#include "monitor/users/monitored_users.h"

#include <cctype>
#include <cstdio>

#include "monitor/readers/record_readers.h"
#include "monitor/settings/notification_settings.h"
#include "store/files/file_check.h"

namespace mrv::monitor {

namespace {

// This is 0xFFFF with the bits kNotifyChat (0x0040) and kNoFyiNotices (0x1000) clear.
constexpr std::uint16_t kLaterUsersNotify = 0xEFBF;  // all but chat and FYI

// Fills the "%s" places from left to right. A pattern with one place ignores the second value.
std::string format(const char* pattern, std::string_view a, std::string_view b = {}) {
  std::string text = pattern;
  for (std::string_view value : {a, b}) {
    auto at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
  }
  return text;
}

// The first user's masks: his block's, with the override over them, written back.
void take_first_masks(MonitorFiles& files, MonitoredUser& user, const std::optional<OverrideMasks>& override_masks) {
  if (auto masks = get_masks(files, user.number)) {
    user.notify_mask = masks->notify;
    user.alarm_mask = masks->alarm;
  }
  if (override_masks) {
    user.notify_mask = override_masks->notify;
    user.alarm_mask = override_masks->alarm;
  }
  set_masks(files, user.number, {user.notify_mask, user.alarm_mask});
}

}  // namespace

UsersOrFailure take_single_user(MonitorFiles& files, std::string_view text, std::optional<std::string_view> letters) {
  UsersOrFailure result;
  // Without a colon, find gives npos and the whole text is the name.
  std::string name(text.substr(0, text.find(':')));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  MonitoredUser user;
  user.name = name;
  // An empty or overlong name is not looked up; it gets number 0 and so ends in the same failure
  // as an unknown one.
  user.number = name.size() <= kMaxUserText && !name.empty() ? look_up_user(files, name) : 0;
  if (user.number == 0) {
    result.failure = format("User name '%s' is not a valid user.\r\n Run the DOS Marovane and add this user.", name);
    return result;
  }
  std::optional<OverrideMasks> override_masks;
  if (letters) override_masks = apply_override_letters(*letters);
  take_first_masks(files, user, override_masks);
  result.users.push_back(std::move(user));
  return result;
}

UsersOrFailure read_user_file(MonitorFiles& files, const std::string& name) {
  UsersOrFailure result;
  std::optional<std::vector<std::uint8_t>> bytes;
  const std::string under_data = files.session.data_directory + "/" + name;
  // For "office" the order is "office", the same under the data directory, "office.USR", then that
  // under the data directory. The first that can be read is used.
  for (const std::string& path : {name, under_data, name + ".USR", under_data + ".USR"}) {
    if ((bytes = read_whole_file(path))) break;
  }
  if (!bytes) {
    result.failure = format("Could not open user name file %s.", name);
    return result;
  }
  for (UserFileEntry& entry : parse_user_file(*bytes)) {
    const int number = entry.name.empty() ? 0 : look_up_user(files, entry.name);
    if (number == 0) {
      result.warnings.push_back(format("User name '%s' in user name file %s is not valid.", entry.name, name));
      // A skipped name takes no place in the list, so the first valid user, not the first line,
      // gets the block's masks.
      continue;
    }
    // Checked after the lookup, so unknown names do not count towards the limit. The users taken
    // so far stay in the result, and callers must look at failure rather than at an empty list.
    if (result.users.size() == kMaxMonitoredUsers) {
      result.failure = format("User name file %s contains too many user names.", name);
      return result;
    }
    MonitoredUser user;
    user.name = entry.name;
    user.number = number;
    user.password = std::move(entry.password);
    user.mini_monitor_closed = entry.mini_monitor_closed;
    // The list is still empty just for the first accepted user, so this test has to come before
    // the push_back below.
    if (result.users.empty()) {
      take_first_masks(files, user, entry.override_masks);
    } else {
      user.notify_mask = kLaterUsersNotify;
      user.alarm_mask = 0xFFFF;
      if (entry.override_masks) {
        user.notify_mask = entry.override_masks->notify;
        user.alarm_mask = entry.override_masks->alarm;
      }
    }
    result.users.push_back(std::move(user));
  }
  // Covers an empty file as well as one with unknown names alone; in the latter case the warnings
  // are returned too.
  if (result.users.empty()) result.failure = format("User name file %s did not contain any valid user names.", name);
  return result;
}

std::string users_menu_text(const MonitoredUser& first) { return "Users [" + first.name + "]..."; }

}  // namespace mrv::monitor

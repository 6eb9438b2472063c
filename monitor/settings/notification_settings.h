// The first monitored user's choices of what to be told and paged about, a 256-byte block at 2972 of his
// c.001, so they follow him to any PC. A block without its "NO" signature was never written and gets the
// defaults; a file that cannot be read is never overwritten, so a busy server cannot wipe the user's choices.
#pragma once

#include <cstdint>
#include <optional>

#include "monitor/readers/monitor_files.h"
#include "platform/common/le.h"

namespace mrv::monitor {

inline constexpr std::uint32_t kNotificationSettingsOffset = 2972;
inline constexpr std::uint16_t kNotificationSignature = 0x4F4E;  // "NO"

// Notify-mask bits.
inline constexpr std::uint16_t kNotifyAppointments = 0x0001;
inline constexpr std::uint16_t kNotifyTasks = 0x0002;
inline constexpr std::uint16_t kNotifyENotes = 0x0004;
inline constexpr std::uint16_t kNotifyNegativeRsvp = 0x0008;
inline constexpr std::uint16_t kNotifyPinkpad = 0x0020;
inline constexpr std::uint16_t kNotifyChat = 0x0040;
inline constexpr std::uint16_t kNoFyiNotices = 0x1000;  // set: FYI notices are not wanted
// Alarm-mask bits.
inline constexpr std::uint16_t kAlarmAppointmentTime = 0x0001;
inline constexpr std::uint16_t kAlarmQuick = 0x0002;

inline constexpr std::uint16_t kBuiltInPager = 1;
inline constexpr std::uint16_t kOutsidePager = 2;

struct NotificationSettings {
  le16 signature = kNotificationSignature;
  le16 notify_mask = 0xEFFF;
  le16 alarm_mask = 0xFFFF;
  le16 pager_notify_mask = 0xEFFF;
  le16 pager_alarm_mask = 0xFFFF;
  le16 kept = 1;
  le16 pager_enabled = 0;
  le16 pager_kind = kBuiltInPager;
  char pager_id[16] = {};  // zero-terminated, up to 15 characters
  char pager_name[48] = {};  // the outside paging program's name for the pager, up to 47 characters
  std::uint8_t zero[176] = {};
};
static_assert(sizeof(NotificationSettings) == 256);

struct Masks {
  std::uint16_t notify = 0;
  std::uint16_t alarm = 0;
};

// The user's block; a block never written is given the defaults and written. Nothing when the file cannot be
// opened or read (nothing is written then), or for user 0 (after a warning that names his file).
std::optional<NotificationSettings> load_notification_settings(MonitorFiles& files, int user);
// Writes the block back; false when that failed.
bool save_notification_settings(MonitorFiles& files, int user, const NotificationSettings& settings);

std::optional<Masks> get_masks(MonitorFiles& files, int user);
bool set_masks(MonitorFiles& files, int user, Masks masks);

}  // namespace mrv::monitor

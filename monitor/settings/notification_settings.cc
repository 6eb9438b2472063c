/*
 * Loads and saves the block of notification choices inside a user's settings file. Loading also
 * repairs: a block that is short or unsigned is replaced by the defaults on disk before it is
 * returned. The mask functions are built on load and save, so get_masks can write to the file too.
 */
#include "monitor/settings/notification_settings.h"

#include "store/files/opener.h"

namespace mrv::monitor {

namespace {

// The bytes read at the block's place: nothing on a failed read; fewer than 256 where the file ends.
std::optional<std::uint32_t> read_block(Session& session, dosfs::Handle h, NotificationSettings& block) {
  std::uint32_t position = 0;
  if (!SEEK_FILE(session, h, &position, kNotificationSettingsOffset, dosfs::kFromStart)) return std::nullopt;
  FileCall r = READ_FILE(h, record_bytes(block));
  if (!r.ok) return std::nullopt;
  return r.count;
}

}  // namespace

std::optional<NotificationSettings> load_notification_settings(MonitorFiles& files, int user) {
  Session& session = files.session;
  if (user <= 0) {
    session.ui.show_message("Error", BUILD_DATA_PATH(session, kUserSettings, 0), MessageKind::kError);
    return std::nullopt;
  }
  // Opened in the same mode as for saving, because this load may have to write the defaults.
  SharedFile file = open_monitor_file(files, kUserSettings, user, 0x22);
  if (!file) return std::nullopt;
  return read_or(files, false, std::optional<NotificationSettings>{}, [&]() -> std::optional<NotificationSettings> {
    NotificationSettings block{};
    auto count = read_block(session, file.handle(), block);
    // A failed read must leave before the signature test; otherwise it would look like a block
    // never written and the user's choices would be replaced.
    if (!count) return std::nullopt;
    if (*count == sizeof block && block.signature == kNotificationSignature) return block;
    // The read may have put old bytes into the block, so it is reset to its defaults before it is
    // written.
    block = NotificationSettings{};
    if (!write_at(session, file.handle(), kNotificationSettingsOffset, record_bytes(block))) return std::nullopt;
    return block;
  });
}

bool save_notification_settings(MonitorFiles& files, int user, const NotificationSettings& settings) {
  if (user <= 0) return false;
  SharedFile file = open_monitor_file(files, kUserSettings, user, 0x22);
  if (!file) return false;
  return read_or(files, false, false, [&] {
    return write_at(files.session, file.handle(), kNotificationSettingsOffset, record_bytes(settings));
  });
}

std::optional<Masks> get_masks(MonitorFiles& files, int user) {
  auto block = load_notification_settings(files, user);
  if (!block) return std::nullopt;
  return Masks{block->notify_mask, block->alarm_mask};
}

// Loads the whole block and changes two words, so the pager fields go back as they were. When the
// load fails nothing is saved.
bool set_masks(MonitorFiles& files, int user, Masks masks) {
  auto block = load_notification_settings(files, user);
  if (!block) return false;
  block->notify_mask = masks.notify;
  block->alarm_mask = masks.alarm;
  return save_notification_settings(files, user, *block);
}

}  // namespace mrv::monitor

/*
 * Reads and changes the users' flag words through the store, each call wrapped in read_or so that
 * a failed open gives a fixed answer instead of an exception. The activity file's reads may show a
 * box; the status word's are quiet.
 */
#include "monitor/readers/activity_readers.h"

#include "store/users/activity_queue.h"
#include "store/users/system_activity.h"
#include "store/users/user_options.h"

namespace mrv::monitor {

std::optional<NewActivity> read_new_activity(MonitorFiles& files, int user, bool initial, std::uint16_t mask) {
  // The new flags are (old & keep) | raise. First read: keep is 0xEFFF, and 0x1000 is set again
  // only if the mask has it. Later reads with mask 0x0001: keep is 0xFFFE, so 0x1801 becomes
  // 0x1800; with mask 0xFFFF the kept settings still leave 0x1800.
  const auto keep = initial ? static_cast<std::uint16_t>(~kSkipInformationCopies) : static_cast<std::uint16_t>(~mask | kKeptSettings);
  const auto raise = initial ? static_cast<std::uint16_t>(mask & kSkipInformationCopies) : std::uint16_t{0};
  return read_or(files, false, std::optional<NewActivity>{}, [&]() -> std::optional<NewActivity> {
    NewActivity news;
    news.flags = UPDATE_ACTIVITY_FLAGS(files.session, user, keep, raise);
    // The session's header copy supplies the rest, so this stays after the update call and needs
    // no second open.
    const ActivityHeader& header = files.session.activity.header_copy;
    if (news.flags & kOptionsSaved) news.quick_alarm = header.options.quick_alarm;
    news.lead_minutes = default_lead_minutes(header.options);
    // A head of 0 means an empty list; otherwise the list's bit is set, so lists 0 and 2 give 1 +
    // 4 = 5.
    for (int list = 0; list < kActivityLists; ++list)
      if (header.heads[list] != 0) news.lists |= 1 << list;
    return news;
  });
}

std::optional<std::uint16_t> take_flags(MonitorFiles& files, int user, std::uint16_t keep_mask) {
  return read_or(files, false, std::optional<std::uint16_t>{},
                 [&]() -> std::optional<std::uint16_t> { return UPDATE_ACTIVITY_FLAGS(files.session, user, keep_mask); });
}

std::uint16_t get_status_word(MonitorFiles& files, int user) {
  return read_or(files, true, kUserIsIn, [&] { return GET_USER_NOTIFY_BITS(files.session, user); });
}

// With an unreadable file this answers true for kUserIsIn and false for any other bit.
bool get_status_bit(MonitorFiles& files, int user, std::uint16_t bit) { return (get_status_word(files, user) & bit) != 0; }

bool set_status_bit(MonitorFiles& files, int user, std::uint16_t bit, bool on) {
  return read_or(files, true, false, [&] {
    // The last argument asks for clearing, so `on` is turned round.
    SET_USER_NOTIFY_BITS(files.session, user, bit, !on);
    return true;
  });
}

}  // namespace mrv::monitor

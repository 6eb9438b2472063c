/*
 * Moves a user's options between the header of his activity file and the session. The savers read
 * the whole header, change their part and write it back through one open handle, so that the other
 * header fields, such as the head of the free chain, survive. LOAD_USER_OPTIONS and
 * SAVE_USER_OPTIONS work in the session's shared header copy, while the two quick alarm functions
 * use a local one and leave it alone. The remaining functions convert option values without
 * touching the file.
 */
#include <cstddef>

#include "store/users/user_options.h"

#include "store/files/file_layer.h"
#include "store/files/opener.h"

namespace mrv {

void LOAD_USER_OPTIONS(Session& session, int n, UserOptions& out) {
  ActivityHeader& header = session.activity.header_copy;
  {
    SharedFile f = OPEN_DATA_FILE(session, kActivityFile, n, 0x20);
    // Cleared before the read so that nothing of the user loaded earlier stays in the shared copy.
    // The inner block closes the file before the hook below runs.
    header = ActivityHeader{};
    read_at(session, f.handle(), 0, record_bytes(header));
  }
  out = header.options;
  if (n != session.client.current_user) return;
  session.client.quick_alarm_set = out.quick_alarm != 0xFFFF;
  IntlSettings& intl = session.intl;
  // The two fields are decoded separately: bits 0x9000 give the date separator "-" and the time
  // separator ".".
  switch (out.option_bits & 0xC000) {
    case 0x0000: intl.date_separator = '/'; break;
    case 0x4000: intl.date_separator = '.'; break;
    case 0x8000: intl.date_separator = '-'; break;
    default: break;
  }
  switch (out.option_bits & 0x3000) {
    case 0x0000: intl.time_separator = ':'; break;
    case 0x1000: intl.time_separator = '.'; break;
    default: break;
  }
  if (session.hooks.apply_personal_defaults) session.hooks.apply_personal_defaults(session);
}

void SAVE_USER_OPTIONS(Session& session, int n, const UserOptions& options) {
  SharedFile f = OPEN_DATA_FILE(session, kActivityFile, n, 0x22);
  ActivityHeader& header = session.activity.header_copy;
  header = ActivityHeader{};
  read_at(session, f.handle(), 0, record_bytes(header));
  header.options = options;
  header.flags |= kOptionsSaved;
  write_at(session, f.handle(), 0, record_bytes(header));
}

std::uint16_t SAVE_QUICK_ALARM(Session& session, int n, std::optional<std::uint16_t> word) {
  SharedFile f = OPEN_DATA_FILE(session, kActivityFile, n, 0x22);
  ActivityHeader header{};
  read_at(session, f.handle(), 0, record_bytes(header));
  if (word) header.options.quick_alarm = *word;
  header.flags |= kOptionsSaved;
  write_at(session, f.handle(), 0, record_bytes(header));
  return header.options.quick_alarm;
}

bool CLEAR_QUICK_ALARM(Session& session, int n, std::uint16_t announced) {
  SharedFile f = OPEN_DATA_FILE(session, kActivityFile, n, 0x22);
  ActivityHeader header{};
  read_at(session, f.handle(), 0, record_bytes(header));
  // The comparison and the write share one open, so the time tested is the time cleared. An
  // announced 0xFFFF means no alarm and clears nothing.
  if (header.options.quick_alarm != announced || announced == 0xFFFF) return false;
  header.options.quick_alarm = 0xFFFF;
  // Writes just the alarm word. The offset of options serves because quick_alarm is its first
  // word.
  write_at(session, f.handle(), offsetof(ActivityHeader, options), record_bytes(header.options.quick_alarm));
  return true;
}

constexpr std::uint8_t kWholeLeadNone = 0xFF;  // the item records' "no alarm", once written here too

int default_lead_minutes(const UserOptions& options) {
  // Hour byte 1 with minute byte 30 gives 90, as does 0 with 90. The minute byte 0xFF means none
  // only beside hour byte 0.
  if (options.option_byte == kNoLeadHours || (options.option_byte == 0 && options.lead_minutes == kWholeLeadNone)) return -1;
  return options.option_byte * 60 + options.lead_minutes;
}

void set_default_lead_minutes(UserOptions& options, int minutes) {
  if (minutes < 0) {
    options.option_byte = kNoLeadHours;
    options.lead_minutes = 0;
    return;
  }
  // Leads must stay below 15300 minutes: 15300 / 60 is 255, which reads back as none.
  options.option_byte = static_cast<std::uint8_t>(minutes / 60);
  options.lead_minutes = static_cast<std::uint8_t>(minutes % 60);
}

void apply_look_ahead_option(Session& session, const UserOptions& options) {
  if (options.option_bits & kUserOptionLookAheadOff) session.intl.intl_flags |= kIntlLookAheadOff;
  else session.intl.intl_flags &= static_cast<std::uint16_t>(~kIntlLookAheadOff);
}

}  // namespace mrv

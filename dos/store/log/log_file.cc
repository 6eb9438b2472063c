/*
 * Appends entries to a user's log or to the server's. The log is opened deny-all, created if
 * absent, and written from its end piece by piece: date, texts, blank line. The overload for a
 * prepared entry fills in the user number and passes on to the general one, which the import
 * outcomes also use.
 */
#include "dos/store/log/log_file.h"

#include <cstdio>

#include "dos/store/files/missing_files.h"
#include "store/files/data_file_type.h"
#include "store/users/activity_file.h"

namespace mrv::dos {

namespace {

void write_text(DosFiles& files, dosfs::Handle h, std::string_view text) {
  WRITE_HANDLE(files, h, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

// For 5 March 1998 with '/' this gives 05/03/98 day first and 03/05/98 otherwise; a year of 2003
// gives 03.
std::string DOS_DATE_TEXT(const IntlSettings& intl, const DosDate& date) {
  const bool day_first = intl.intl_flags & kIntlDayFirst;
  char text[16];
  std::snprintf(text, sizeof text, "%02u%c%02u%c%02u", day_first ? date.day : date.month, intl.date_separator,
                day_first ? date.month : date.day, intl.date_separator, date.year.get() % 100u);
  return text;
}

// The flag is cleared as well as set, so the order of an earlier user does not linger; the other
// flags stay as they are.
void TAKE_DATE_ORDER(IntlSettings& intl, const UserOptions& options) {
  const bool day_first = options.option_bits & kUserOptionDayFirst;
  intl.intl_flags = static_cast<std::uint16_t>(day_first ? intl.intl_flags | kIntlDayFirst
                                                         : intl.intl_flags & ~kIntlDayFirst);
}

void APPEND_LOG_ENTRY(DosFiles& files, std::string_view text1, std::optional<std::string_view> text2,
                      std::optional<std::string_view> text3) {
  Session& session = files.session;
  // The system manager (and a run without a user) writes the server's log: only users 1..1200 have their own.
  const int current = session.client.current_user;
  // User 1200 writes to his own log and 1201 to log 0; holiday_mode sends the entry to log 0
  // whatever the user.
  const int owner = session.client.holiday_mode || current < 1 || current > kLastUserNumber ? 0 : current;
  SharedFile log = OPEN_CREATING_WHEN_MISSING(files, kLogFile, owner, dosfs::kReadWrite | dosfs::kDenyAll);
  SEEK_HANDLE(files, log.handle(), nullptr, 0, dosfs::kFromEnd);
  write_text(files, log.handle(), DOS_DATE_TEXT(session.intl, session.clock.now().date));
  write_text(files, log.handle(), "> ");
  // A missing text is skipped together with its blank. The blanks add to those inside the texts:
  // the purge entry for user 42 reads "USER:  42  WAS PURGED. ".
  for (const std::optional<std::string_view>& text : {std::optional(text1), text2, text3}) {
    if (!text) continue;
    write_text(files, log.handle(), *text);
    write_text(files, log.handle(), " ");
  }
  write_text(files, log.handle(), "\r\n\r\n");
  CLOSE_HANDLE(files, log);
}

void APPEND_LOG_ENTRY(DosFiles& files, const LogEntry& entry, int user) {
  // Kept in a local because the entry takes only a view of it, which must stay valid until the
  // append returns.
  const std::string number = std::to_string(user);
  APPEND_LOG_ENTRY(files, entry.text1, entry.numbered ? std::optional<std::string_view>(number) : entry.text2,
                   entry.text3);
}

void LOG_IMPORT_OUTCOME(DosFiles& files, const ImportOutcome& outcome) {
  // Events are logged in the order they were met, and a repeated one gives a repeated entry.
  for (const ImportEvent event : outcome.events) switch (event) {
      case ImportEvent::kShortHeader: APPEND_LOG_ENTRY(files, kLogWanFileTooShort); break;
      case ImportEvent::kAvailabilityTooLong: APPEND_LOG_ENTRY(files, kLogAvailFileTooLong); break;
      case ImportEvent::kAvailabilityCopyError: APPEND_LOG_ENTRY(files, kLogAvailCopyError); break;
      case ImportEvent::kGuestListTruncated: APPEND_LOG_ENTRY(files, kLogGuestListTruncated); break;
    }
}

}  // namespace mrv::dos

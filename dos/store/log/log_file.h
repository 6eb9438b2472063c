// The log file: maintenance runs and the import of incoming WAN files leave a line for the system manager at
// the end of the log of the user on whose behalf the client works (user 0's in system-wide mode). An entry is
// the date as the screens show it, "> ", each text followed by one blank, and CR LF CR LF. A missing log is
// made empty first, without ever emptying one that another client made meanwhile; the open is deny-all, so two
// appends never mix.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/store/files/dos_files.h"
#include "store/exchange/import_incoming.h"
#include "store/users/activity_file.h"

namespace mrv::dos {

// The entries the client writes. Where `numbered`, text 2 is a user's number in decimal, without padding.
struct LogEntry {
  std::string_view text1;
  std::optional<std::string_view> text2;
  std::optional<std::string_view> text3;
  bool numbered = false;
};
inline constexpr LogEntry kLogUserPurged{"USER: ", std::nullopt, " WAS PURGED.", true};
inline constexpr LogEntry kLogUserNotPurged{"ERROR:: USER:", std::nullopt, " WAS NOT PURGED DUE TO MISSING FILES",
                                            true};
inline constexpr LogEntry kLogWanFileTooShort{"ERROR:", "incoming wan file too", "short!"};
inline constexpr LogEntry kLogAvailFileTooLong{"ERROR:", "incoming wan file too", "long! see t\\availin.bad"};
inline constexpr LogEntry kLogAvailCopyError{"ERROR:", "Avail copy error", std::nullopt};
inline constexpr LogEntry kLogGuestListTruncated{"ERROR:", "guest list truncated", std::nullopt};

// The date as the DOS client's screens show it: day and month in two digits each in the user's order (day
// first with the day-first option), each followed by his date separator, then the year's last two digits.
std::string DOS_DATE_TEXT(const IntlSettings& intl, const DosDate& date);
// Takes the day-first option (bit 0x0008) of the current user's options word into the settings; his date
// separator comes with LOAD_USER_OPTIONS.
void TAKE_DATE_ORDER(IntlSettings& intl, const UserOptions& options);

// Appends one entry: text 1, and texts 2 and 3 when given.
void APPEND_LOG_ENTRY(DosFiles& files, std::string_view text1, std::optional<std::string_view> text2 = std::nullopt,
                      std::optional<std::string_view> text3 = std::nullopt);
// Appends one of the client's entries; `user` fills a numbered one.
void APPEND_LOG_ENTRY(DosFiles& files, const LogEntry& entry, int user = 0);

// The entries of what an import of an incoming WAN file met (a short header, an availability file too long or
// copied short, a guest list cut off), one for each.
void LOG_IMPORT_OUTCOME(DosFiles& files, const ImportOutcome& outcome);

}  // namespace mrv::dos

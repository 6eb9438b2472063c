/*
 * Purges old days from the books of users 1 to 1200 in two passes. The first only sorts the users
 * into those who can be purged and those who are stuck, and a single stuck one ends the run there.
 * The second purges book by book; only then does the installed range move, because range and books
 * must agree on where the days start. Deleting old accounts and raising the data level come last.
 * The entry by months works out a cut-off and uses it as the new start too.
 */
#include "dos/store/batch/all_users_purge.h"

#include <string>
#include <vector>

#include "dos/store/log/log_file.h"
#include "store/books/book_format.h"
#include "store/books/day_purge.h"
#include "store/dates/dates.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/accounts.h"
#include "store/users/header_writers.h"
#include "store/users/name_table.h"
#include "store/users/system_header.h"
#include "store/users/user_files.h"
#include "store/users/user_records.h"

namespace mrv::dos {
namespace {

// Number 1200 has its books purged like the others, but the account deletion stops at 1199 and
// never considers it.
constexpr int kLastUser = 1200, kLastAccount = 1199;
constexpr int kFullRangeCode = 6;  // 33 months
constexpr int kBookTypes[] = {kAppointmentBook, kTaskBook, kENoteBook};
constexpr int kBookKinds[] = {kAppointments, kTasks, kENotes};

bool exists(Session& session, int type, int user) { return FILE_EXISTS(BUILD_DATA_PATH(session, type, user)); }

// A book can be purged only with its text heap, where its days' texts are released.
bool can_be_purged(Session& session, int user) {
  // The heap alone is enough. Without it a user still passes if he has none of the three books,
  // since there is then nothing to purge.
  if (exists(session, kTextHeap, user)) return true;
  for (int type : kBookTypes)
    if (exists(session, type, user)) return false;
  return true;
}

void purge_user(Session& session, int user, const DosDate& cut_off, const DosDate& shift_to) {
  // The two tables run in parallel: entry k names the file type to look for and the item kind that
  // goes with it.
  for (std::size_t k = 0; k < std::size(kBookTypes); ++k) {
    if (!exists(session, kBookTypes[k], user)) continue;
    ItemKindScope kind(session.client, kBookKinds[k]);
    PURGE_DAYS_BEFORE(session, user, cut_off, shift_to);
  }
  CREATE_ACTIVITY_FILE(session, user, false);
}

void delete_old_accounts(Session& session, const DosDate& cut_off) {
  for (int n = 1; n <= kLastAccount; ++n) {
    if (!IS_NUMBER_IN_USE(session, n)) continue;
    if (!(session.directory.names.entries[n].flags & (kUserInactive | kUserDeleted))) continue;
    UserRecord record{};
    READ_USER_NAME(session, n, &record, false);
    // An account changed on the cut-off day itself stays; only earlier dates go.
    if (COMPARE_DATES(record.changed, CompareMode::kBefore, cut_off)) DELETE_NAME(session, n);
  }
}

}  // namespace

PurgeResult PURGE_ALL_USERS(DosFiles& files, const DosDate& cut_off, const DosDate& new_start,
                            const PurgeProgress& progress) {
  Session& session = files.session;
  if (progress.show_box) progress.show_box();
  std::vector<int> users, stuck;
  for (int n = 1; n <= kLastUser; ++n) {
    if (!IS_NUMBER_IN_USE(session, n)) continue;
    (can_be_purged(session, n) ? users : stuck).push_back(n);
  }
  for (int n : stuck) APPEND_LOG_ENTRY(files, kLogUserNotPurged, n);
  if (!stuck.empty()) return PurgeResult::kMissingFiles;
  // The books shift to where the range will start: the new start's first day.
  DosDate shift_to = new_start;
  shift_to.day = 1;
  for (int n : users) {
    if (progress.show_user) progress.show_user(n);
    purge_user(session, n, cut_off, shift_to);
    APPEND_LOG_ENTRY(files, kLogUserPurged, n);
  }
  // Read before the range is set to code 6, since afterwards the old length could no longer be
  // told.
  const bool was_short = session.range.length_code < kFullRangeCode;
  SET_INSTALLED_RANGE(session, shift_to, kFullRangeCode, true);
  delete_old_accounts(session, cut_off);
  if (was_short) UPGRADE_DATA_LEVEL(session);
  return PurgeResult::kPurged;
}

DosDate purge_cut_off(const DosDate& today, int months) {
  // Whole years come off first, then the odd months. For March 1994 less 128 months: 128 is 10
  // years and 8 months, so 1984 and 3 - 8 = -5, which becomes July 1983.
  int year = today.year - months / 12;
  int month = today.month - months % 12;
  if (month <= 0) {
    month += 12;
    --year;
  }
  return DosDate{1, static_cast<std::uint8_t>(month), static_cast<std::uint16_t>(year)};
}

PurgeResult PURGE_BEFORE_MONTHS(DosFiles& files, int months, const DosDate& today, const PurgeProgress& progress) {
  if (months < 1 || months > 128) return PurgeResult::kNothingToDo;
  const DosDate cut_off = purge_cut_off(today, months);
  if (COMPARE_DATES(cut_off, CompareMode::kAtMost, files.session.range.start)) return PurgeResult::kNothingToDo;
  LOAD_SYSTEM_HEADER(files.session);
  return PURGE_ALL_USERS(files, cut_off, cut_off, progress);
}

}  // namespace mrv::dos

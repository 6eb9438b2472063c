// Changing the user directory one user at a time: a new record, reactivation and deactivation (with the "~"
// rename), renaming and removing a record. Each change of the bitmap, the buckets and the initials chain is
// made under one exclusive open of namestr.dat, from its fresh read to its last write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/users/passwords.h"
#include "store/base/session.h"

namespace mrv {

// Writes a new record and returns its number, or 0 when the name is taken (in its bucket), is empty or is the
// reserved log-on name, or when no number is free. A preset number is used instead of allocating one, and
// refused when it is taken. The name is kept to 17 characters; the passwords are stored hashed with the number.
int WRITE_NEW_USER_RECORD(Session& session, std::string_view name, std::uint16_t flags, const ClearPassword& password,
                          const ClearPassword& guest_password, std::uint16_t extension, std::uint32_t dir_id,
                          int preset_number = 0);

// A taken name gives 0, except that an inactive user of that name is reactivated and his number returned
// (`reactivated` then tells the caller so).
int ADD_USER_NAME(Session& session, std::string_view name, std::uint16_t flags, const ClearPassword& password,
                  const ClearPassword& guest_password, std::uint16_t extension, std::uint32_t dir_id,
                  int preset_number = 0, bool* reactivated = nullptr);

// Removes user n: his bit, his place in his bucket and in the initials chain; his record is flagged deleted.
// 0 when the number is not allocated or the record is not in its bucket (nothing is changed then).
int FREMOVE_NAME(Session& session, int n);
// As FREMOVE_NAME; a user who cannot be removed is fatal ("DELETE_NAME").
int DELETE_NAME(Session& session, int n);

struct RenameOutcome {
  std::string previous_name;  // the old name, for the caller
  std::uint32_t dir_id = 0;   // the user's directory entry, whose name the caller changes
};
// Renames user n in place (number, flags, passwords, extension, directory entry and change date kept): 1, or 0
// when the new name is taken, empty or the reserved log-on name (the user is left as he was).
int RENAME_USER_RECORD(Session& session, int n, std::string_view new_name, RenameOutcome* outcome = nullptr);

// Deactivates an active user (renamed "~name") or reactivates an inactive one (the "~" dropped). Deactivation
// also purges his items from the selected date on, unless `purge` is off, and detaches his directory entry.
// 0 when n is not a user in use.
int TOGGLE_USER_INACTIVE(Session& session, int n, bool purge = true);
// The same for an active user only: one whom another client has taken out meanwhile stays out (0).
int DEACTIVATE_USER(Session& session, int n, bool purge = true);

// UNLINK_USER_DIR_ENTRY: user n's record keeps no directory entry id; the id it held, 0 when none (or when n is
// not a user in use).
std::uint32_t UNLINK_USER_DIR_ENTRY(Session& session, int n);
// User n's telephone extension in his record of namestr.dat (opened read and write); false without the record.
bool SET_USER_EXTENSION(Session& session, int n, std::uint16_t extension);

// The warning that the conflict test shows for a guest or resource n; the key that closed it.
int SHOW_CONFLICT_WARNING(Session& session, int n);

}  // namespace mrv

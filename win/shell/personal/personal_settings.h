// The windowed client's readers and writers of the PersonalSettings record at the start of a user's c.001 (the
// record itself is store/users/personal_settings.h), and the profile area of the file: the first 6540 bytes.
#pragma once

#include <cstdint>

#include "platform/dosfs/dosfs.h"
#include "store/base/session.h"
#include "store/users/personal_settings.h"

namespace mrv::shell {

// The record is the engine's, shared with the DOS client and the monitor.
using ::mrv::PersonalSettings;
using ::mrv::kTextButtons;

// Reads or writes the record at offset 0 of an open c.001; false on a failed or short transfer.
bool READ_PERSONAL_DEFAULTS(Session& session, dosfs::Handle file, PersonalSettings& record);
bool WRITE_PERSONAL_DEFAULTS(Session& session, dosfs::Handle file, const PersonalSettings& record);
// Writes 6540 zero bytes from offset 0 (six blocks of 1024, then 396); false when a write failed.
bool CLEAR_PROFILE_FILE(Session& session, dosfs::Handle file);
// Clears the user's profile area (his c.001 opened read and write, deny write), then reads the default access
// table and his own, as the one-time data upgrade expects.
void CREATE_USER_PROFILE(Session& session, int user);

// A user's record read from his c.001 (may be missing: then all zero); false when it could not be read.
bool read_user_personal_settings(Session& session, int user, PersonalSettings& record);

// A record that has never been set up gets its defaults: polling every 15 seconds, incoming chats and the
// mini monitor allowed, and the set-up mark. True when it changed.
bool set_up_personal_settings(PersonalSettings& record);

}  // namespace mrv::shell

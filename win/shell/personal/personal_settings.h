// The windowed client's profile area of a user's c.001, the first 6540 bytes, and the defaults of a
// PersonalSettings record never set up. The record and its readers and writers are store/users/personal_settings.h.
#pragma once

#include <cstdint>

#include "platform/dosfs/dosfs.h"
#include "store/base/session.h"
#include "store/users/personal_settings.h"

namespace mrv::shell {

// The record and its readers are the engine's, shared with the DOS client and the monitor.
using ::mrv::PersonalSettings;
using ::mrv::kTextButtons;
using ::mrv::READ_PERSONAL_DEFAULTS;
using ::mrv::WRITE_PERSONAL_DEFAULTS;
using ::mrv::read_user_personal_settings;

// Writes 6540 zero bytes from offset 0 (six blocks of 1024, then 396); false when a write failed.
bool CLEAR_PROFILE_FILE(Session& session, dosfs::Handle file);
// Clears the user's profile area (his c.001 opened read and write, deny write), then reads the default access
// table and his own, as the one-time data upgrade expects.
void CREATE_USER_PROFILE(Session& session, int user);

// A record that has never been set up gets its defaults: polling every 15 seconds, incoming chats and the
// mini monitor allowed, and the set-up mark. True when it changed.
bool set_up_personal_settings(PersonalSettings& record);

}  // namespace mrv::shell

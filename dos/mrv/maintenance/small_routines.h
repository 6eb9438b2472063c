// Small routines of the DOS client that several screens share: the busy wheel in the screen's corner that long
// runs turn once a step, the program's own directory, and a user's name copied for a screen.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// SHOW_BUSY_WHEEL: the next of "|", "/", "─", "\" at row 0, column 0; cursor and colour kept.
void SHOW_BUSY_WHEEL(Client& client);

// A program path cut at its last "\" or ":": "C:\MRV\MRV.EXE" gives "C:\MRV", "C:MRV.EXE" gives "C:" (the
// drive's colon stays, so that the drive is still named).
std::string program_directory_of(std::string_view path);
// GET_PROGRAM_DIRECTORY: the running program's directory; empty when DOS gives no path.
std::string GET_PROGRAM_DIRECTORY(Client& client);

// COPY_USER_NAME: the user's 18-byte name into the buffer (terminated behind it), unless there is no buffer,
// no user, or the user is the one the client was started for. True when copied.
bool COPY_USER_NAME(Client& client, int user, std::span<char> buffer);

}  // namespace mrv::dos::ui

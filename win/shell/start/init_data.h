// The start-up's data steps: where the data and the client's programs lie, the header copy in its global block,
// today's date, the libraries loaded from beside the program, and the shared work block, locked in nests.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

struct Directories {
  std::string data;     // DataDirectory
  std::string program;  // ProgramDirectory
  std::string dos_client_pif, dos_client_exe;
};

// /DD, else the current directory; /DS, else the data directory; the DOS client's two files in the latter.
Directories SET_DIRECTORIES(std::string_view command_line);

// The header loaded and copied into SystemHeaderBlock (with the installed range), then today's date. The
// directories are set before, since the engine's session is made on the data directory.
void INIT_DATA(ClientShell& client);

// Today from the session's clock.
void GET_TODAY(ClientShell& client);

// The library from the directory of the program's file, else by its plain name; below 32 when neither loads.
win::HINSTANCE LOAD_LIBRARY_BESIDE(win::HINSTANCE program, const std::string& name);

void LOCK_WORK_BLOCK(ClientShell& client);
void UNLOCK_WORK_BLOCK(ClientShell& client);

}  // namespace mrv::shell

/*
 * Builds the help file's path from the data directory and hands the request to WinHelp, noting on
 * the client whether help is open.
 */
#include "win/shell/frame/help.h"

#include <string>

#include "platform/win/services/program.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::shell {

void SHOW_HELP(ClientShell& client, win::HWND window, bool status_window, win::UINT command, win::DWORD data) {
  std::string file = client.data_directory;
  file += client.windows_major == 3 && client.windows_minor == 0 ? "\\Mrvw30.hlp" : "\\Mrvw3.hlp";
  if (command == 2) {
    if (client.help_open) win::WinHelp(window, file.c_str(), command, data);
    client.help_open = false;
    return;
  }
  // Text 245 goes straight onto the path: WinHelp takes "file>window" as a topic for that
  // secondary window.
  if (status_window) file += LOAD_TEXT(client.shell, 245);
  win::WinHelp(window, file.c_str(), command, data);
  client.help_open = true;
  client.help_mode = 2;
}

void CLEAR_HELP_MODE(ClientShell& client) { client.help_mode = 0; }

}  // namespace mrv::shell

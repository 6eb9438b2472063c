// The desktop's clipboard as text, for the clipboard services: what a program puts there is offered to every
// program of the desktop (on X11 as the CLIPBOARD selection, in UTF-8 to programs of the X server), and what
// another program offers is read back as code page 1252. The headless desktop keeps it in memory.
#pragma once

#include <optional>
#include <string>

namespace mrv::win {

void put_clipboard_text(std::string text);
std::optional<std::string> get_clipboard_text();  // nothing when the clipboard holds no text

}  // namespace mrv::win

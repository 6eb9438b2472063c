// Copying an item to the clipboard as text: its summary line, CR LF, its description's lines joined with CR
// LF, CR LF, in the Windows character set (descriptions are stored as OEM text), in a block of 2048 bytes.
#pragma once

#include <string>

#include "store/books/book_format.h"
#include "win/shell/shell.h"

namespace mrv::shell {

inline constexpr std::size_t kClipboardBlock = 2048;

// 1 when copied; 0 for no item, for a guest whose rights limit descriptions (told so), or when the clipboard
// could not be had (a beep). `lines` receives the description as packed lines.
int COPY_ITEM_TO_CLIPBOARD(Shell& shell, const ItemRecord* item, std::string& lines);

}  // namespace mrv::shell

/*
 * Keeps the clipboard text as a string in the current system, replaced whole.
 */
#include "platform/win/clipboard.h"

#include "platform/win/system.h"

namespace mrv::win {

void set_clipboard_text(std::string_view text) { sys().clipboard_text() = std::string(text); }

std::string get_clipboard_text() { return sys().clipboard_text(); }

}  // namespace mrv::win

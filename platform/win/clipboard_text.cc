/*
 * Hands clipboard text to the system's host and asks it back, keeping no copy.
 */
#include "platform/win/clipboard_text.h"

#include "platform/win/system.h"

namespace mrv::win {

void put_clipboard_text(std::string text) { sys().host().put_clipboard_text(std::move(text)); }

std::optional<std::string> get_clipboard_text() { return sys().host().clipboard_text(); }

}  // namespace mrv::win

// The clipboard's text (CF_TEXT), as the controls use it for copy and paste: code page 1252 with CR LF line
// ends. One text per system, held in memory; the rest of the clipboard (formats, owners, the X selection)
// grows behind these two calls.
#pragma once

#include <string>
#include <string_view>

namespace mrv::win {

void set_clipboard_text(std::string_view text);
std::string get_clipboard_text();  // empty when the clipboard holds no text

}  // namespace mrv::win

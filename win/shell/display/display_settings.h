// Reading the views' display settings from "Marovane.ini" ([Marovane]), making the shared brushes, pens,
// pictures and fonts from them, and measuring the system font. A value the views cannot use (a cell height of
// 0, a period other than 1, 2 or 4 quarter hours, a top hour past 23) keeps the built-in one.
#pragma once

#include "platform/win/gdi/text.h"
#include "platform/win/core/types.h"
#include "win/shell/shell.h"

namespace mrv::shell {

inline constexpr const char* kClientIni = "Marovane.ini";
inline constexpr const char* kClientSection = "Marovane";

// The settings into shell.display (starting from the built-in values) and the drawing objects.
void READ_DISPLAY_SETTINGS(Shell& shell);
void FREE_DISPLAY_OBJECTS(Shell& shell);

// The system font's average width / 4 and height / 8 (each at least 1). On Windows 3.10 with x = y and a
// screen at least 1024 wide, the main window's default size becomes 830 x 610 (else 648 x 488).
void GET_CHAR_UNITS(Shell& shell, win::HDC hdc, win::TEXTMETRIC* metrics, int* x, int* y);
// That rule: the main window's default size for the version, the font's units and the screen's width.
win::SIZE start_size(bool windows_310, int x, int y, int screen_width);

// A [Marovane] value of "Marovane.ini" (empty when missing).
std::string client_ini_text(const char* key, const char* fallback = "");
bool write_client_ini(const char* key, const std::string& value);

}  // namespace mrv::shell

// The resource compiler's language and its translation into the binary forms of Windows 3.1.
//
//   STRINGTABLE "file"                      the texts of a numbered texts file (number, tab, text)
//   CONSTANTS "file.h"                      the named numbers of a C++ header (rc_constants.h), which the
//                                           statements after it may use wherever a number stands
//   DIALOG name [number] AT x, y, cx, cy    a dialog; then STYLE expr, CAPTION "text", CLASS "class",
//                                           FONT points, "face", MENU name; then { controls }:
//     CONTROL text, id, "class", style, x, y, cx, cy     (text: "text" or a picture's number)
//     LTEXT | CTEXT | RTEXT | PUSHBUTTON | DEFPUSHBUTTON | CHECKBOX | AUTOCHECKBOX | RADIOBUTTON |
//     AUTORADIOBUTTON | GROUPBOX "text", id, x, y, cx, cy [, style]
//     EDITTEXT | SCROLLBAR id, x, y, cx, cy [, style]
//   MENU name [number] { POPUP "text" [, options] { ... }  MENUITEM "text", id [, options]  MENUITEM SEPARATOR }
//                                           options: GRAYED, INACTIVE, CHECKED, MENUBREAK, MENUBARBREAK, HELP
//   ACCELERATORS name [number] { key, id [, VIRTKEY | ASCII | NOINVERT | SHIFT | CONTROL | ALT ...] }
//                                           key: "c", "^c" (with Ctrl), or a number or VK_ name
//   BITMAP | ICON name [number] "file.png"
//   CURSOR name [number] "file.png" HOTSPOT x, y
//   RCDATA name [number] "file" | { numbers (16 bits, with L 32 bits) and "texts" (their bytes) }
//
// A name is a word or a quoted text (kept in capitals); a resource may have a name, a number or both. A style is
// names and numbers joined by |; NOT name takes a bit out of the statement's default style (controls are
// WS_CHILD | WS_VISIBLE; texts add WS_GROUP, buttons and edits WS_TABSTOP, edits WS_BORDER). Files are found
// beside the script.
#pragma once

#include <string>
#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win::rc {

struct CompiledResource {
  WORD type = 0;
  WORD id = 0;
  std::string name;
  std::vector<BYTE> data;
};

struct CompiledScript {
  std::vector<CompiledResource> resources;
  std::vector<std::string> inputs;  // the files read, the script first
};

// ScriptError, with the file and line, for anything the script gets wrong.
CompiledScript compile_script(const std::string& path);
CompiledScript compile_source(const std::string& source, const std::string& file, const std::string& base_dir);

}  // namespace mrv::win::rc

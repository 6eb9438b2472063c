// The dialog template of Windows 3.1 (RT_DIALOG), as the resource compiler writes it and the dialog manager
// reads it; also the form a program builds at run time for DialogBoxIndirect.
//
//   header: DWORD style, BYTE item count, WORD x, y, cx, cy (dialog units),
//           menu (0: none; 0xFF and a WORD: by number; else a zero-terminated name),
//           class (0: the dialog class; else a zero-terminated name), caption (zero-terminated),
//           with DS_SETFONT (0x40): WORD point size and the zero-terminated face name
//   item:   WORD x, y, cx, cy, id, DWORD style,
//           class (a byte 0x80-0x85 for BUTTON, EDIT, STATIC, LISTBOX, SCROLLBAR, COMBOBOX; else a name),
//           text (0xFF and a WORD: a resource number; else zero-terminated), BYTE extra count, the extra bytes
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr DWORD kDialogSetFont = 0x40;  // DS_SETFONT

// A resource given by name or by number (a number when the name is empty and id is not 0).
struct NameOrId {
  WORD id = 0;
  std::string name;
  bool empty() const { return id == 0 && name.empty(); }
  friend bool operator==(const NameOrId&, const NameOrId&) = default;
};

struct DialogItemTemplate {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  WORD id = 0;
  DWORD style = 0;
  std::string class_name;  // "BUTTON", "EDIT", ... for the predefined classes, in capitals
  NameOrId text;           // usually a text; a number for a picture resource
  std::vector<BYTE> extra;
  friend bool operator==(const DialogItemTemplate&, const DialogItemTemplate&) = default;
};

struct DialogTemplate {
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  NameOrId menu;
  std::string class_name;  // empty: the dialog class
  std::string caption;
  int point_size = 0;  // with DS_SETFONT
  std::string face;
  std::vector<DialogItemTemplate> items;
  friend bool operator==(const DialogTemplate&, const DialogTemplate&) = default;
};

std::vector<BYTE> encode_dialog(const DialogTemplate& dialog);     // BadResource when it cannot be written
DialogTemplate decode_dialog(const BYTE* data, std::size_t size);  // BadResource when it is malformed

// The code byte of a predefined control class, 0 for another class.
BYTE predefined_class_code(const std::string& class_name);

}  // namespace mrv::win

// Code pages 437 (OEM: the DOS character set of the shared files) and 1252 (ANSI: the Windows character set),
// with the conversions of Windows 3.1 between them. A character that the other code page lacks becomes its
// plain form there ("À" to "A", a box line to "-", "|" or "+"), else "?". Bytes below 0x80 are the same in both.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

BOOL AnsiToOem(LPCSTR ansi, LPSTR oem);  // zero-terminated; ansi and oem may be the same buffer
BOOL OemToAnsi(LPCSTR oem, LPSTR ansi);
void AnsiToOemBuff(LPCSTR ansi, LPSTR oem, UINT length);
void OemToAnsiBuff(LPCSTR oem, LPSTR ansi, UINT length);

BYTE ansi_to_oem(BYTE c);
BYTE oem_to_ansi(BYTE c);

// The character a byte shows: for OEM text the glyphs of the DOS screen, also for the control codes (1 is a face).
char32_t oem_glyph(BYTE c);
char32_t ansi_glyph(BYTE c);  // 0 for a byte that code page 1252 leaves undefined

}  // namespace mrv::win

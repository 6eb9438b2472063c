// The printer's device context and its escapes. CreateDC("PDFPRINT", device, port, mode) makes a device context
// on the printer's page (pdf_page.h) with the device mode given, else the printer's settings (printer_setup.h);
// CreateDC("DISPLAY", ...) gives one on the screen. A document runs STARTDOC, drawing, NEWFRAME at each page's
// end, ENDDOC; ABORTDOC drops it. The document is written to a private temporary file (created exclusively,
// 0600, removed on every path); ENDDOC hands it to CUPS (`lp -d QUEUE -t TITLE`, with `-o sides=...` when
// two-sided and `-o media=...`, as arguments, no shell) and waits for lp's result, or on "FILE:" moves it into
// the settings' directory as "<document> <yyyy-mm-dd hh.mm.ss>.pdf", taking " (2)", " (3)"... rather than
// replace a file. A failure answers SP_ERROR (SP_OUTOFDISK for a full disk) and its reason is kept for the
// program to show (last_print_error).
//
// Escapes: QUERYESCSUPPORT, SETABORTPROC (the procedure is called with code 0 at every page end, so the
// program's messages keep flowing), STARTDOC, NEWFRAME, ENDDOC, ABORTDOC, DRAWPATTERNRECT (style 0 black, 1
// white, 2 grey of the percentage given), ENABLEDUPLEX (0 one-sided, 1 long edge, 2 short edge), SETCOPYCOUNT,
// GETPHYSPAGESIZE, GETPRINTINGOFFSET. The device draws in one band, so NEXTBAND and BANDINFO are not offered;
// nor is PASSTHROUGH: the page is PDF, not a printer language.
#pragma once

#include <string>

#include "platform/win/core/procs.h"
#include "platform/win/core/types.h"
#include "platform/win/print/printer_setup.h"

namespace mrv::win {

inline constexpr int NEWFRAME = 1;
inline constexpr int ABORTDOC = 2;
inline constexpr int NEXTBAND = 3;
inline constexpr int QUERYESCSUPPORT = 8;
inline constexpr int SETABORTPROC = 9;
inline constexpr int STARTDOC = 10;
inline constexpr int ENDDOC = 11;
inline constexpr int GETPHYSPAGESIZE = 12;
inline constexpr int GETPRINTINGOFFSET = 13;
inline constexpr int SETCOPYCOUNT = 17;
inline constexpr int PASSTHROUGH = 19;
inline constexpr int BANDINFO = 24;
inline constexpr int DRAWPATTERNRECT = 25;
inline constexpr int ENABLEDUPLEX = 28;

inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;
inline constexpr int SP_USERABORT = -3;
inline constexpr int SP_OUTOFDISK = -4;

using ABORTPROC = Proc<BOOL (*)(HDC, int)>;

// DRAWPATTERNRECT's input, in device units.
struct PRECT_STRUCT {
  POINT prPosition;
  POINT prSize;
  WORD prStyle = 0;
  WORD prPattern = 0;  // style 2: percent of grey
};

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* mode);
// in: for SETABORTPROC an ABORTPROC, for STARTDOC the document's name, for QUERYESCSUPPORT and ENABLEDUPLEX a
// WORD. out: a POINT for GETPHYSPAGESIZE and GETPRINTINGOFFSET, the copies set for SETCOPYCOUNT.
int Escape(HDC hdc, int escape, int count, const void* in, void* out);

// Why the last escape of this printer context failed, for the program's message ("" when it did not).
std::string last_print_error(HDC hdc);

}  // namespace mrv::win

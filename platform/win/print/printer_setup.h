// The printer's own settings: the device mode (DEVMODE, its public part in the order of Windows 3.1, then the
// driver's private part) and the page they give. A printer's settings live in WIN.INI under "[device,port]"
// ("[PDF File,FILE:]"): paper ("Letter", "A4", "Legal"), orientation, margin in inches, colour or black, pattern
// rectangles, two-sided printing and, for the file port, the directory the files go to. A printer never set up
// takes Letter, or the system's paper size ($PAPERSIZE, /etc/papersize), with margins of 0.25 inch, portrait,
// colour, pattern rectangles on, one-sided, and the home directory's "Documents" (else the home directory).
#pragma once

#include <string>

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr int kPrinterDpi = 300;

// dmFields
inline constexpr DWORD DM_ORIENTATION = 0x0001;
inline constexpr DWORD DM_PAPERSIZE = 0x0002;
inline constexpr DWORD DM_COPIES = 0x0100;
inline constexpr DWORD DM_DEFAULTSOURCE = 0x0200;
inline constexpr DWORD DM_COLOR = 0x0800;
inline constexpr DWORD DM_DUPLEX = 0x1000;
inline constexpr short DMORIENT_PORTRAIT = 1;
inline constexpr short DMORIENT_LANDSCAPE = 2;
inline constexpr short DMPAPER_LETTER = 1;
inline constexpr short DMPAPER_LEGAL = 5;
inline constexpr short DMPAPER_A4 = 9;
inline constexpr short DMBIN_AUTO = 7;
inline constexpr short DMCOLOR_MONOCHROME = 1;
inline constexpr short DMCOLOR_COLOR = 2;
inline constexpr short DMDUP_SIMPLEX = 1;
inline constexpr short DMDUP_VERTICAL = 2;    // long edge
inline constexpr short DMDUP_HORIZONTAL = 3;  // short edge

struct DEVMODE {
  char dmDeviceName[32] = {};
  WORD dmSpecVersion = 0x30A;
  WORD dmDriverVersion = 0x100;
  WORD dmSize = 0;
  WORD dmDriverExtra = 0;
  DWORD dmFields = 0;
  short dmOrientation = DMORIENT_PORTRAIT;
  short dmPaperSize = DMPAPER_LETTER;
  short dmPaperLength = 0;
  short dmPaperWidth = 0;
  short dmScale = 100;
  short dmCopies = 1;
  short dmDefaultSource = DMBIN_AUTO;
  short dmPrintQuality = kPrinterDpi;
  short dmColor = DMCOLOR_COLOR;
  short dmDuplex = DMDUP_SIMPLEX;
  short dmYResolution = kPrinterDpi;
  short dmTTOption = 0;
};

// The driver's private part, after the public one.
struct PrinterExtra {
  WORD margin = 25;  // hundredths of an inch, on every side
  BYTE pattern_rects = 1;
  char directory[256] = {};
};

// What ExtDeviceMode hands over: the whole device mode.
struct PrinterDevMode {
  DEVMODE pub;
  PrinterExtra extra;
};

// The default mode, else the printer's WIN.INI section over it.
PrinterDevMode load_printer_mode(const std::string& device, const std::string& port);
bool save_printer_mode(const std::string& device, const std::string& port, const PrinterDevMode& mode);
// Fills the fields the mode says it holds (dmFields) from another one.
void merge_printer_mode(PrinterDevMode& into, const DEVMODE& from);

// The page a mode gives, in dots of 300 per inch: the paper turned by the orientation, and the printable area
// (the paper less the margins) with its offset.
struct PageGeometry {
  int paper_width = 0;
  int paper_height = 0;
  int offset_x = 0;
  int offset_y = 0;
  int width = 0;   // HORZRES
  int height = 0;  // VERTRES
};
PageGeometry page_geometry(const DEVMODE& mode, const PrinterExtra& extra);
const char* paper_name(short paper);  // "Letter", "A4", "Legal"; lp's media name in small letters

}  // namespace mrv::win

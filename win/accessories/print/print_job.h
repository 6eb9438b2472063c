// The print job of the windowed client: the program's printer choice ([Marovane] device of Marovane.ini, else
// WIN.INI's default printer), the job on the printer's device context with its page coordinates (5760 x 7560
// page units on a portrait page, stretched to the printable area), its fonts, brushes and pens, the modeless
// "now printing" window with its Cancel, the abort procedure that keeps messages flowing while the driver
// spools, and the preview that draws a report's first page into a window instead. There is one job at a time:
// a start while one runs is refused, and closing the program or a quit during a job cancels it first.
//
// Every printout runs as a PrintRun: it opens the abort window, the caller runs BEGIN_PRINT_JOB and, when
// PrintState is 0, draws its pages (each but the last ended by NEW_PRINT_PAGE) and END_PRINT_JOB; a run left
// early (an exception) still ends the job, abandoning the document, and closes its window.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/win/core/global_memory.h"
#include "platform/win/core/types.h"
#include "win/kit/shell.h"
#include "win/views/item_text/item_drawing.h"

namespace mrv::accessories {

inline constexpr int kNoJob = 255;  // PrintState

// The job's fonts, in the order of the table that makes them.
enum PrintFont {
  kFontLarge, kFontMedium, kFontBody, kFontBodyStrong, kFontCompressed, kFontSmall,
  kFontHead11, kFontHead11Bold, kFontHead13, kFontHead13Bold, kFontHead15, kFontHead15Bold, kFontCount
};

struct PrintJob : views::PrintScaling {
  // The printer choice.
  std::string device_name;  // PrintDeviceName
  std::string driver_name;  // PrintDriverName
  std::string port_name;    // PrintPortName
  std::string driver_file;  // PrintDriverName + ".DRV"
  // What the driver can do, read at each start.
  win::DWORD fields_mask = 0;     // PrintFieldsMask
  bool has_manual_bin = false;    // PrintHasManualBin
  int default_source = 0;         // PrintDefaultSource
  bool manual_feed_option = false;  // PrintManualFeedOption
  bool pattern_rects = false;     // PrintPatternRects
  bool pattern_rects_300 = false;  // PrintPatternRects300
  bool colour = false;            // PrintColour
  bool compressed_font_fits = true;  // CompressedFontFits
  bool ten_lines_per_inch = false;   // the report asked for ten lines per inch
  bool flip_facing_page = false;     // PrintFlipFacingPage (Y in the INI)
  // The job.
  int state = kNoJob;          // PrintState
  bool active = true;          // PrintJobActive
  bool aborted = false;        // PrintAborted
  bool preview = false;        // PreviewMode
  win::HDC printer_dc;         // PrinterDC
  win::HDC memory_dc;          // PrintMemoryDC
  win::HWND abort_window;      // PrintAbortWindow
  int line_no = 0;             // PrintLineNo
  int column_no = 0;           // PrintColumnNo
  int rule_thickness = 5;      // RuleThickness, page units
  bool draft_mode = false;     // DraftMode: no rules, frames or shades
  bool dark_shade = false;     // DarkShade
  bool compact_times = false;  // CompactTimes
  int page_units_x = 240;      // PageUnitsX
  int page_units_y = 315;      // PageUnitsY
  long area_width = 0;         // PrintAreaWidth, 1/60 inch
  long area_height = 0;        // PrintAreaHeight
  int orientation = 1;         // as asked of BEGIN_PRINT_JOB
  std::array<win::HFONT, kFontCount> fonts{};
  win::HBRUSH fill_brush, shade_brush, black_brush;  // PrintFillBrush, PrintShadeBrush
  win::HPEN wide_pen, white_pen;
  win::HFONT old_font;
  win::HBRUSH old_brush;
  win::HPEN old_pen;
  win::HBITMAP logo;
  win::HGLOBAL logo_block;
  // What the job takes from the client: its shell and engine session (set by BEGIN_PRINT_JOB), and the [intl]
  // dates and times of its shell (FORMAT_INTL_DATE with its flags, FORMAT_INTL_TIME with its flags).
  kit::Shell* shell = nullptr;
  Session* session = nullptr;
  std::function<std::string(const DosDate&, int flags)> format_date;
  std::function<std::string(HourMinute, int flags)> format_time;
  int first_hour = 7;    // the first hour of the time views' day, where busy bars and hour scales begin
  bool clock_24 = false;  // the user's 24-hour clock
  // The preview: the dialog being painted, its paint context, and the report that draws the first page.
  win::HWND preview_dialog;
  win::HDC preview_dc;
  std::function<void(PrintJob&)> preview_page;

  int SCALE_PRINT_X(int x) override;
  int SCALE_PRINT_Y(int y) override;
  int UNSCALE_PRINT_X(int x) override;
  int UNSCALE_PRINT_Y(int y) override;
  void PRINT_MOVE_TO(win::HDC dc, int x, int y) override;
  void SELECT_PRINT_BODY_FONT(win::HDC dc) override;
};

// The printer choice.
win::HDC LOAD_PRINTER_SETTING(PrintJob& job, bool make_dc, const void* mode);
bool SAVE_PRINTER_SETTING(PrintJob& job);
void SETUP_PRINTER(kit::Shell& shell, PrintJob& job, win::HWND owner);
// 1 OK, 2 Cancel, -1 no printers (or no block); 0 without option bit 0. driver, device and port in and out.
int RUN_SELECT_PRINTER_DLG(kit::Shell& shell, win::HWND owner, std::string& driver, std::string& device,
                           std::string& port, int options);
win::BOOL SELPRINTERDLGPROC(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The job frame.
void QUERY_PRINTER_CAPS(kit::Shell& shell, PrintJob& job);
win::HBITMAP BEGIN_PRINT_JOB(kit::Shell& shell, PrintJob& job, int orientation);
void NEW_PRINT_PAGE(kit::Shell& shell, PrintJob& job);
void RESET_PRINT_DC(PrintJob& job);
void END_PRINT_JOB(kit::Shell& shell, PrintJob& job);
long TWIPS_TO_DOTS_X(long t);
long TWIPS_TO_DOTS_Y(long t);
void SET_PRINT_DUPLEX(PrintJob& job);

// The windows.
win::BOOL ABORTDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL ABORTPROC(win::HDC dc, int code);
void BEGIN_PREVIEW_PAINT(PrintJob& job, win::HWND dialog);
win::HDC GET_PREVIEW_DC(PrintJob& job);
void END_PREVIEW_PAINT(PrintJob& job, win::HWND dialog);

// One printout: its abort window and the end of a job left open. started() is false when another job runs.
class PrintRun {
 public:
  PrintRun(kit::Shell& shell, PrintJob& job, win::HWND owner);
  ~PrintRun();
  PrintRun(const PrintRun&) = delete;
  PrintRun& operator=(const PrintRun&) = delete;
  bool started() const { return started_; }

 private:
  kit::Shell& shell_;
  PrintJob& job_;
  bool started_ = false;
  win::HWND window_;
};

}  // namespace mrv::accessories

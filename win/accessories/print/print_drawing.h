// The drawing routines every report draws with, in page units (print_job.h): a current position that text
// leaves after its last character (baseline, update-current-position), rules and boxes as printer pattern
// rectangles where the printer takes them at 300 dots an inch and as lines and rectangles elsewhere, shades,
// the job's fonts by purpose and its text colours. Nothing is drawn while the job is not active (a cancelled
// report runs to its end without output) but the column and line counters still move; in draft mode rules,
// frames and shades are left out.
#pragma once

#include <string_view>

#include "store/base/trim_spaces.h"  // SKIP_SPACES
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

inline constexpr int kPrintLineHeight = 120;  // page units from one list line to the next

inline void PRINT_MOVE_TO(PrintJob& job, int x, int y) { job.PRINT_MOVE_TO(job.printer_dc, x, y); }
void PRINT_MOVE_TO_X(PrintJob& job, int x);
void PRINT_MOVE_BY(PrintJob& job, int dx, int dy);
void PRINT_TEXT(PrintJob& job, std::string_view text);  // up to a zero byte
void PRINT_CHAR(PrintJob& job, char c);
void PRINT_TEXT_N(PrintJob& job, std::string_view text, int n);
void PRINT_BYTES(PrintJob& job, std::string_view bytes, int n);
void PRINT_CHAR_TIMES(PrintJob& job, char c, int n);
void PRINT_NEXT_LINE(PrintJob& job);
void PRINT_VERTICAL_TEXT(PrintJob& job, int x, int y, int n, std::string_view text, int step);

void PRINT_LINE_RULE(PrintJob& job, int x, int y, int w, int h);
void PRINT_BOX_FRAME(PrintJob& job, int left, int top, int right, int bottom);
void PRINT_SHADE_BOX(PrintJob& job, int w, int h, bool outline);
void PRINT_SHADED_HEADER_BOX(PrintJob& job, int left, int top, int band_bottom, int right, int bottom);
void PRINT_HEADING_BAND(PrintJob& job);
void PRINT_FULL_BAND(PrintJob& job);

void SELECT_PRINT_LARGE_FONT(PrintJob& job);
void SELECT_PRINT_MEDIUM_FONT(PrintJob& job);
void SELECT_PRINT_BODY_FONT(PrintJob& job);
void SELECT_PRINT_BODY_STRONG_FONT(PrintJob& job);
void SELECT_PRINT_COMPRESSED_FONT(PrintJob& job);
void SELECT_PRINT_SMALL_FONT(PrintJob& job);  // the body font where no small font was made
void SELECT_PRINT_HEAD11_FONT(PrintJob& job, bool bold);
void SELECT_PRINT_HEAD13_FONT(PrintJob& job, bool bold);
void SELECT_PRINT_HEAD15_FONT(PrintJob& job, bool bold);
void SET_PRINT_TEXT_BLUE(PrintJob& job);
void SET_PRINT_TEXT_GREEN(PrintJob& job);
void SET_PRINT_TEXT_RED(PrintJob& job);
void SET_PRINT_TEXT_BLACK(PrintJob& job);

void UPCASE_TEXT(std::string& text);  // a to z only

}  // namespace mrv::accessories

// Constants of the graphics interface (GDI) of Windows 3.1: raster operations, pens, brushes, stock objects,
// regions, text alignment and drawing flags, fonts, device capabilities.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

// Ternary raster operations: bits 16-23 are the truth table, indexed by (pattern << 2 | source << 1 | dest).
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// 0xEE has only bits 0 and 4 clear, the two cases where source and destination are both 0, so the
// result is source OR destination.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
// 0x88 sets bits 3 and 7, where source and destination are both 1, whatever the pattern.
inline constexpr DWORD SRCAND = 0x008800C6;
// 0x66 sets bits 1, 2, 5 and 6, where source and destination differ, so the same transfer done
// twice restores the destination.
inline constexpr DWORD SRCINVERT = 0x00660046;
// Bits 2 and 6: source 1 and destination 0, that is, source AND NOT destination.
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
// Bits 6 and 7: pattern and source are both 1 and the destination has no say.
inline constexpr DWORD MERGECOPY = 0x00C000CA;
// Only bits 2 and 6 are clear, so the result is NOT source OR destination.
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
// Only bit 2 is clear: pattern 0, source 1, destination 0. Despite its name it therefore depends
// on the source too.
inline constexpr DWORD PATPAINT = 0x00FB0A09;
// Bits 1, 3, 4 and 6, where pattern and destination differ; the source does not matter.
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Binary raster operations (SetROP2): code - 1 is the truth table, indexed by (pen << 1 | dest).
inline constexpr int R2_BLACK = 1;
// Table 0001: 1 only where pen and destination are both 0.
inline constexpr int R2_NOTMERGEPEN = 2;
// Table 0010: 1 only where the pen is 0 and the destination 1.
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
// Table 0101 follows the inverted destination, so the pen's colour has no effect.
inline constexpr int R2_NOT = 6;
// Code 7 gives table 0110, 1 where pen and destination differ, so drawing the same line again
// removes it.
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
// Table 1010 equals the destination column, so nothing changes.
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
// Code 13 gives table 1100, which is the pen itself.
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Pen styles
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
// The highest style CreatePenIndirect accepts, so a new style above it needs that test changed.
inline constexpr int PS_INSIDEFRAME = 6;

// Brush styles and hatches
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
// The same value as BS_NULL, so the two cannot be told apart in a LOGBRUSH.
inline constexpr UINT BS_HOLLOW = 1;
inline constexpr UINT BS_HATCHED = 2;
// With this style lbHatch holds a bitmap handle instead of a hatch number. CreateBrushIndirect
// refuses styles above it.
inline constexpr UINT BS_PATTERN = 3;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
// HS_HORIZONTAL and this value are the limits of the hatch check in CreateBrushIndirect.
inline constexpr int HS_DIAGCROSS = 5;

// Stock objects
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
// These numbers index the stock table directly; 9 is left out, and create_stock_objects makes
// nothing for it.
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int SYSTEM_FIXED_FONT = 16;

// Background modes
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Mapping modes (mapping.h)
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// Regions
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// Text alignment
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// Contains the bit of TA_RIGHT, so centring must be tested by masking with 6 and comparing, not by
// a single AND.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
// Contains the bit of TA_BOTTOM (24 is 16 + 8), so the vertical bits need the same masked
// comparison.
inline constexpr UINT TA_BASELINE = 24;

// ExtTextOut
inline constexpr UINT ETO_GRAYED = 0x0001;
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText
inline constexpr UINT DT_TOP = 0x0000;
// Top and left are the absence of other flags and cannot be tested with AND.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_TABSTOP = 0x0080;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_EXTERNALLEADING = 0x0200;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

// Fonts
inline constexpr int LF_FACESIZE = 32;
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_THIN = 100;
inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_MEDIUM = 500;
// From this weight on, the font engine makes a proportional face bold by striking it twice.
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_BOLD = 700;
inline constexpr int FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
// Makes the font engine choose the fixed family, whatever face or pitch is asked for.
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;
// In TEXTMETRIC.tmPitchAndFamily the low bit is set for a variable-pitch font.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;

// GetDeviceCaps
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMBRUSHES = 16;
inline constexpr int NUMPENS = 18;
inline constexpr int NUMFONTS = 22;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int NUMRESERVED = 106;
inline constexpr int COLORRES = 108;
// A value returned for TECHNOLOGY, not a DrawText flag, although it shares the DT_ prefix and the
// value of DT_CENTER.
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
// The RC_ values are single bits, combined in the answer for RASTERCAPS.
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_BITMAP64 = 0x0008;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_STRETCHDIB = 0x2000;

// SetStretchBltMode
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;

}  // namespace mrv::win

// The layer's printer driver, the built-in library "PDFPRINT.DRV" behind every printer WIN.INI lists:
//   "ExtDeviceMode" (window, module, out, device, port, in, profile, mode): mode 0 gives the size of the device
//     mode; DM_MODIFY merges the fields in gives, DM_PROMPT runs the set-up dialog (IDOK or IDCANCEL), DM_COPY
//     copies the result to out, DM_UPDATE keeps it in WIN.INI;
//   "DeviceCapabilities" (device, port, index, output, mode): DC_FIELDS, DC_PAPERS, DC_PAPERSIZE, DC_BINS (one
//     automatic bin), DC_DUPLEX, DC_SIZE, DC_EXTRA, DC_ORIENTATION; -1 for what it does not know;
//   "DeviceMode" (window, module, device, port), also at ordinal 13: the set-up dialog, its settings kept on OK.
#pragma once

#include "platform/win/modules/modules.h"
#include "platform/win/print/printer_setup.h"

namespace mrv::win {

inline constexpr WORD DM_UPDATE = 1;
inline constexpr WORD DM_COPY = 2;
inline constexpr WORD DM_PROMPT = 4;
inline constexpr WORD DM_MODIFY = 8;

inline constexpr WORD DC_FIELDS = 1;
inline constexpr WORD DC_PAPERS = 2;
inline constexpr WORD DC_PAPERSIZE = 3;
inline constexpr WORD DC_BINS = 6;
inline constexpr WORD DC_DUPLEX = 7;
inline constexpr WORD DC_SIZE = 8;
inline constexpr WORD DC_EXTRA = 9;
inline constexpr WORD DC_ORIENTATION = 17;

inline constexpr WORD kDeviceModeOrdinal = 13;

using ExtDeviceModeProc = int (*)(HWND, HINSTANCE, DEVMODE* out, LPCSTR device, LPCSTR port, const DEVMODE* in,
                                  LPCSTR profile, WORD mode);
using DeviceCapabilitiesProc = DWORD (*)(LPCSTR device, LPCSTR port, WORD index, LPSTR output, const DEVMODE* mode);
using DeviceModeProc = int (*)(HWND, HINSTANCE, LPCSTR device, LPCSTR port);

int ExtDeviceMode(HWND owner, HINSTANCE driver, DEVMODE* out, LPCSTR device, LPCSTR port, const DEVMODE* in,
                  LPCSTR profile, WORD mode);
DWORD DeviceCapabilities(LPCSTR device, LPCSTR port, WORD index, LPSTR output, const DEVMODE* mode);
int DeviceMode(HWND owner, HINSTANCE driver, LPCSTR device, LPCSTR port);

const LibraryDef& printer_driver_library();

}  // namespace mrv::win

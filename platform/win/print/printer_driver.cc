/*
 * Answers an application's questions about a printer and lets the user change its settings,
 * through functions exported by name in a library definition. An ExtDeviceMode call that passes
 * its argument checks works on its own PrinterDevMode: loaded from the stored settings, overlaid
 * with the caller's values, edited in the dialog, then saved or copied out, in that order. The
 * dialog procedure reaches that same object through the SetupCall given as the dialog's parameter,
 * so OK edits it in place. DeviceMode is a fixed combination of ExtDeviceMode flags, while
 * DeviceCapabilities answers from constants and the paper table without loading stored settings.
 */
#include "platform/win/print/printer_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/controls/control_styles.h"
#include "platform/win/core/focus.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/system.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/dialogs/dialog.h"
#include "platform/win/dialogs/dialog_items.h"
#include "platform/win/dialogs/dialog_proc.h"
#include "platform/win/print/printer_driver_ids.h"
#include "platform/win/res/resource_table.h"
#include "platform/win/services/printer_list.h"

namespace mrv::win {

const ResourceTable& printer_driver_resources();

namespace {

// A position in this array is also the position in the dialog's paper list and in the DC_PAPERSIZE
// answer. The DC_PAPERS answer spells the same codes out again, so the two must change together.
constexpr short kPapers[] = {DMPAPER_LETTER, DMPAPER_A4, DMPAPER_LEGAL};

// Carries one run of the dialog: mode points to the caller's object, which take_dialog changes
// directly, while the strings are copies.
struct SetupCall {
  PrinterDevMode* mode;
  std::string device;
  std::string port;
};

void fill_dialog(HWND dlg, const SetupCall& call) {
  const PrinterDevMode& m = *call.mode;
  SetDlgItemText(dlg, kSetupPrinterName, (call.device + " on " + call.port).c_str());
  for (short p : kPapers) {
    SendDlgItemMessage(dlg, kSetupPaper, CB_ADDSTRING, 0, ParamRef(paper_name(p)));
  }
  // A paper code outside the list leaves entry 0, Letter, selected.
  int index = 0;
  for (std::size_t i = 0; i < std::size(kPapers); ++i)
    if (kPapers[i] == m.pub.dmPaperSize) index = static_cast<int>(i);
  SendDlgItemMessage(dlg, kSetupPaper, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  CheckRadioButton(dlg, kSetupPortrait, kSetupLandscape,
                   m.pub.dmOrientation == DMORIENT_LANDSCAPE ? kSetupLandscape : kSetupPortrait);
  CheckRadioButton(dlg, kSetupColour, kSetupBlack, m.pub.dmColor == DMCOLOR_MONOCHROME ? kSetupBlack : kSetupColour);
  char margin[16];
  // Hundredths of an inch become a decimal that take_dialog can parse back: 25 gives 0.25, 5 gives
  // 0.05.
  std::snprintf(margin, sizeof margin, "%u.%02u", m.extra.margin / 100u, m.extra.margin % 100u);
  SetDlgItemText(dlg, kSetupMargin, margin);
  CheckDlgButton(dlg, kSetupPatterns, m.extra.pattern_rects ? 1 : 0);
  CheckDlgButton(dlg, kSetupTwoSided, m.pub.dmDuplex != DMDUP_SIMPLEX ? 1 : 0);
  CheckDlgButton(dlg, kSetupShortEdge, m.pub.dmDuplex == DMDUP_HORIZONTAL ? 1 : 0);
  SetDlgItemText(dlg, kSetupDirectory, m.extra.directory);
  EnableWindow(GetDlgItem(dlg, kSetupDirectory), call.port == kFilePort);
}

// False (and the focus on the field) when the margin is not a number of inches from 0 to 2.
bool take_dialog(HWND dlg, PrinterDevMode& m) {
  char text[256];
  GetDlgItemText(dlg, kSetupMargin, text, sizeof text);
  char* end = nullptr;
  double inches = std::strtod(text, &end);
  while (end && *end == ' ') ++end;
  // If no number was read, end is still at text; anything but blanks after the number, as in
  // "0.5in", is refused too. The test precedes every change to m, so a refused dialog leaves the
  // mode as it was.
  if (end == text || (end && *end) || inches < 0 || inches > 2) {
    MessageBeep(0);
    SetFocus(GetDlgItem(dlg, kSetupMargin));
    return false;
  }
  LRESULT paper = SendDlgItemMessage(dlg, kSetupPaper, CB_GETCURSEL, 0, 0);
  // With nothing selected the index is negative, and the earlier paper stays.
  if (paper >= 0 && paper < static_cast<LRESULT>(std::size(kPapers))) m.pub.dmPaperSize = kPapers[paper];
  m.pub.dmOrientation = IsDlgButtonChecked(dlg, kSetupLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  m.pub.dmColor = IsDlgButtonChecked(dlg, kSetupBlack) ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  // Adding 0.5 rounds to the nearest hundredth: 0.29 * 100 falls just under 29 in binary, and the
  // cast alone would give 28.
  m.extra.margin = static_cast<WORD>(inches * 100 + 0.5);
  m.extra.pattern_rects = IsDlgButtonChecked(dlg, kSetupPatterns) ? 1 : 0;
  // The short-edge box counts only while the two-sided box is checked; two-sided alone means the
  // long edge.
  m.pub.dmDuplex = !IsDlgButtonChecked(dlg, kSetupTwoSided)    ? DMDUP_SIMPLEX
                   : IsDlgButtonChecked(dlg, kSetupShortEdge) ? DMDUP_HORIZONTAL
                                                               : DMDUP_VERTICAL;
  GetDlgItemText(dlg, kSetupDirectory, text, sizeof text);
  // An empty field keeps the earlier directory.
  if (text[0]) std::memcpy(m.extra.directory, text, sizeof m.extra.directory);
  return true;
}

BOOL setup_dialog(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const SetupCall* call = ParamPtr<const SetupCall>(static_cast<DWORD>(lParam));
      // WM_COMMAND does not bring the dialog's parameter along, so it is kept in the window for
      // the OK button.
      SetWindowLong(dlg, DWL_USER, lParam);
      fill_dialog(dlg, *call);
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam == IDOK) {
        const SetupCall* call = ParamPtr<const SetupCall>(static_cast<DWORD>(GetWindowLong(dlg, DWL_USER)));
        // The dialog stays open until take_dialog accepts the entries.
        if (take_dialog(dlg, *call->mode)) EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

int run_setup(HWND owner, HINSTANCE driver, PrinterDevMode& mode, const std::string& device, const std::string& port) {
  SetupCall call{&mode, device, port};
  // Both call and ref are locals; that is long enough because DialogBoxParam returns only once the
  // dialog has ended.
  ParamRef<const SetupCall> ref(&call);
  return DialogBoxParam(driver, "PrinterSetup", owner, setup_dialog, ref);
}

const ResourceTable* driver_resources() { return &printer_driver_resources(); }

template <class Fn>
FARPROC entry(Fn fn) {
  return FARPROC(Proc<Fn>(fn));
}

// Returns the count even when output is null, so a caller can ask for the size before providing
// room for that many WORDs.
DWORD copy_words(LPSTR output, std::initializer_list<WORD> words) {
  if (output) {
    WORD* out = reinterpret_cast<WORD*>(output);
    for (WORD w : words) *out++ = w;
  }
  return static_cast<DWORD>(words.size());
}

}  // namespace

int ExtDeviceMode(HWND owner, HINSTANCE driver, DEVMODE* out, LPCSTR device, LPCSTR port, const DEVMODE* in,
                  LPCSTR profile, WORD mode) {
  // The size query comes before the argument checks, so it needs neither device nor port.
  if (mode == 0) return sizeof(PrinterDevMode);
  if (!device || !port || profile) return -1;  // only WIN.INI keeps printer settings
  PrinterDevMode m = load_printer_mode(device, port);
  if ((mode & DM_MODIFY) && in) {
    merge_printer_mode(m, *in);
    // dmFields says nothing about the private part; its presence is judged by dmDriverExtra alone.
    // The margin is capped at 200, the dialog's own limit of 2 inches.
    if (in->dmDriverExtra >= sizeof(PrinterExtra)) {
      const PrinterExtra& extra = reinterpret_cast<const PrinterDevMode*>(in)->extra;
      m.extra.margin = std::min<WORD>(extra.margin, 200);
      m.extra.pattern_rects = extra.pattern_rects ? 1 : 0;
      // strnlen gives the full field size when there is no terminator, so an unterminated or empty
      // directory leaves the loaded one in place.
      if (strnlen(extra.directory, sizeof extra.directory) < sizeof extra.directory && extra.directory[0])
        std::memcpy(m.extra.directory, extra.directory, sizeof extra.directory);
    }
  }
  int result = IDOK;
  if (mode & DM_PROMPT) result = run_setup(owner, driver, m, device, port);
  // Cancelling the dialog skips both the save and the copy.
  if (result == IDOK && (mode & DM_UPDATE)) save_printer_mode(device, port, m);
  // Copies the private part as well, so out needs the room reported for mode 0, not just
  // sizeof(DEVMODE).
  if (result == IDOK && (mode & DM_COPY) && out) std::memcpy(out, &m, sizeof m);
  return (mode & DM_PROMPT) ? result : IDOK;
}

DWORD DeviceCapabilities(LPCSTR device, LPCSTR port, WORD index, LPSTR output, const DEVMODE* mode) {
  (void)device, (void)port;
  switch (index) {
    case DC_FIELDS: return DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_COLOR | DM_DUPLEX;
    case DC_PAPERS: return copy_words(output, {DMPAPER_LETTER, DMPAPER_A4, DMPAPER_LEGAL});
    case DC_PAPERSIZE: {
      if (output) {
        POINT* sizes = reinterpret_cast<POINT*>(output);
        for (short p : kPapers) {  // tenths of a millimetre
          DEVMODE d;
          d.dmPaperSize = p;
          // A fresh DEVMODE is portrait, so sizes come out unturned. Letter gives 2550 * 254 / 300
          // = 2159 by 3300 * 254 / 300 = 2794; the division drops fractions, so A4's width is
          // 2099.
          PageGeometry g = page_geometry(d, PrinterExtra{});
          *sizes++ = {g.paper_width * 254 / kPrinterDpi, g.paper_height * 254 / kPrinterDpi};
        }
      }
      return std::size(kPapers);
    }
    case DC_BINS: return copy_words(output, {static_cast<WORD>(DMBIN_AUTO)});
    case DC_DUPLEX: return 1;
    case DC_SIZE: return sizeof(DEVMODE);
    case DC_EXTRA: return sizeof(PrinterExtra);
    case DC_ORIENTATION: return 90;
  }
  (void)mode;
  return static_cast<DWORD>(-1);
}

int DeviceMode(HWND owner, HINSTANCE driver, LPCSTR device, LPCSTR port) {
  return ExtDeviceMode(owner, driver, nullptr, device, port, nullptr, nullptr, DM_PROMPT | DM_UPDATE);
}

const LibraryDef& printer_driver_library() {
  static const LibraryDef kDriver{
      "PDFPRINT.DRV",
      nullptr,
      nullptr,
      true,
      {{"ExtDeviceMode", [] { return entry<ExtDeviceModeProc>(ExtDeviceMode); }},
       {"DeviceCapabilities", [] { return entry<DeviceCapabilitiesProc>(DeviceCapabilities); }},
       {"DeviceMode", [] { return entry<DeviceModeProc>(DeviceMode); }, kDeviceModeOrdinal}},
      driver_resources};
  return kDriver;
}

}  // namespace mrv::win

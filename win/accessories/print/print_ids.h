// The control numbers of the printing dialogs, read by print.rc too.
#pragma once

namespace mrv::accessories {

inline constexpr int kPrinterList = 100;        // "SelectPrinter": the printers as "printer on port"
inline constexpr int kPrinterHiddenList = 101;  // the same as "driver,printer,port"
inline constexpr int kPrinterSetupButton = 102;
inline constexpr int kPreviewPage = 109;        // "PreviewDisplayDlg": the page
inline constexpr int kItemPrintGuestBox = 200;  // "PrintAppointmentDlg": Print Guest List
inline constexpr int kItemPrintNotesBox = 201;  // Print Attached Notes
inline constexpr int kItemPrintDetailedBox = 202;  // Print Detailed Guest List

}  // namespace mrv::accessories

// Look-alikes of the companion dialog library's classes, registered when the program loads its library
// ("BWCC.DLL"): the dialog class "BorDlg" (a grey dialog whose texts, buttons and frames stand on grey), the
// buttons "BorBtn" (bevelled; with BBS_BITMAP a picture from the program's bitmaps, number id + 1000, or
// id + 3000 while pressed and id + 5000 while focused when the program has those; else, for the standard
// commands OK, Cancel, Abort, Retry, Ignore, Yes, No and Help, the library's own symbol beside the caption), "BorRadio" (diamonds),
// "BorCheck" (check marks), and "BorShade" (sunken and raised frames and lines that group controls).
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

void register_bwcc_classes(HINSTANCE library);
void unregister_bwcc_classes(HINSTANCE library);

}  // namespace mrv::win

// What printing a picture of the screen asks of the printing part of the client: the abort dialog, the job and
// the picture printed stretched to the page. Until that part exists each call is recorded among the client's
// stand-ins and the job does not start, as with no printer.
#pragma once

#include <functional>

#include "platform/win/types.h"

namespace mrv::shell {

struct PrintServices {
  std::function<win::HWND(win::HWND owner)> open_abort_dialog;  // the modeless "AbortDlg"
  std::function<bool(int copies, bool portrait)> begin_print_job;  // false: the job did not start
  std::function<void(win::HBITMAP picture)> print_dib;             // stretched to the page, map mode MM_TEXT
  std::function<void()> end_print_job;
};

}  // namespace mrv::shell

/*
 * Reads and writes a dialog's controls by number, finding the control with GetDlgItem or sending
 * it a button message through SendDlgItemMessage. Numbers travel as text: they are formatted into
 * the control and parsed back out of it. Nothing is kept between calls; the control itself holds
 * the state.
 */
#include "platform/win/dialogs/dialog_items.h"

#include <cstdio>
#include <string>

#include "platform/win/controls/control_styles.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/window.h"

namespace mrv::win {

void SetDlgItemText(HWND dlg, int id, LPCSTR text) { SetWindowText(GetDlgItem(dlg, id), text); }

int GetDlgItemText(HWND dlg, int id, LPSTR buffer, int size) {
  return GetWindowText(GetDlgItem(dlg, id), buffer, size);
}

void SetDlgItemInt(HWND dlg, int id, UINT value, BOOL is_signed) {
  char text[8];
  if (is_signed)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::int16_t>(value)));
  else
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  SetDlgItemText(dlg, id, text);
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL is_signed) {
  char text[32];
  GetDlgItemText(dlg, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = is_signed && *p == '-';
  if (negative) ++p;
  long v = 0;
  bool digits = false;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    digits = true;
    // Stopping past 65535 keeps v from overflowing on a long run of digits; 70000 stops here after
    // its last digit and the range test below refuses it.
    if (v > 65535) break;
  }
  if (negative) v = -v;
  // Text left after the digits, even a blank as in "12 ", makes the number invalid.
  bool fits = digits && *p == 0 && (is_signed ? v >= -32768 && v <= 32767 : v <= 65535);
  if (translated) *translated = fits;
  return fits ? static_cast<UINT>(v) : 0;
}

void CheckDlgButton(HWND dlg, int id, UINT check) { SendDlgItemMessage(dlg, id, BM_SETCHECK, check, 0); }

UINT IsDlgButtonChecked(HWND dlg, int id) { return static_cast<UINT>(SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0)); }

void CheckRadioButton(HWND dlg, int first, int last, int check) {
  for (int id = first; id <= last; ++id) SendDlgItemMessage(dlg, id, BM_SETCHECK, id == check ? 1 : 0, 0);
}

}  // namespace mrv::win

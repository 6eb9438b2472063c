/*
 * Writes a window tree as text by walking it depth first, parent before children and siblings in
 * z-order from the top.
 */
#include "platform/win/core/window_dump.h"

#include <cstring>

#include "platform/win/controls/control_styles.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

// A line looks like: Button #1 (10,20)-(90,44) hidden "OK". Class names over 63 characters and
// texts over 255 are cut by the buffers.
void dump(HWND hwnd, int depth, std::string& out) {
  char class_name[64] = {};
  GetClassName(hwnd, class_name, sizeof class_name);
  char text[256] = {};
  GetWindowText(hwnd, text, sizeof text);
  std::string shown = text;
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  // The class is checked too, because the low style bits mean something different in each control
  // class.
  if (strcasecmp(class_name, "Edit") == 0 && (style & ES_PASSWORD)) shown.assign(shown.size(), '*');
  RECT r;
  GetWindowRect(hwnd, &r);
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + class_name;
  if (style & WS_CHILD) out += " #" + std::to_string(GetDlgCtrlID(hwnd));
  out += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
  if (!IsWindowVisible(hwnd)) out += " hidden";
  out += " \"" + shown + "\"\n";
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    dump(child, depth + 1, out);
}

}  // namespace

std::string dump_window_tree(HWND hwnd) {
  std::string out;
  if (IsWindow(hwnd)) dump(hwnd, 0, out);
  return out;
}

}  // namespace mrv::win

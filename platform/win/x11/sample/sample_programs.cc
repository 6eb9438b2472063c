/*
 * Runs four small windowed programs that report their progress as text lines. Each entry point
 * stores the output stream, makes its window or dialog and stays in a message loop until it ends,
 * while the procedures print what arrives. The monitor and the client are meant to run as two
 * processes: the client finds the monitor by class name, sends and posts to it, and closes it
 * after its reply.
 */
#include "platform/win/x11/sample/sample_programs.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/win/core/global_memory.h"
#include "platform/win/res/dialog_template.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

// Window procedures have no parameter for the stream, so each entry point sets this before it
// creates a window.
std::FILE* out_stream = nullptr;

// The format takes a %u and then a %ld, or fewer. Flushing each line lets a reader on a pipe see
// it while the program still runs.
void say(const char* format, unsigned a, long b = 0) {
  std::fprintf(out_stream, format, a, b);
  std::fflush(out_stream);
}

BOOL dialog_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    RECT r;
    GetWindowRect(GetDlgItem(dlg, IDOK), &r);
    // A button from 100 to 180 across gives 140.
    std::fprintf(out_stream, "ok %d %d\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::fflush(out_stream);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (wParam == IDOK) {
    char text[64];
    GetDlgItemText(dlg, 101, text, sizeof text);
    std::fprintf(out_stream, "text %s\n", text);
    std::fflush(out_stream);
  }
  if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dlg, wParam);
  return TRUE;
}

// The client packs two values into lParam: its window handle in the low word and a number in the
// high word. MAKELONG(own, 12) therefore prints l=12, and the reply goes to own. The client prints
// that reply as w=1025 l=3, since 0x0401 is 1025.
LRESULT monitor_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgNewActivity) {
    say("1065 w=%u l=%ld\n", wParam, static_cast<long>(HIWORD(static_cast<DWORD>(lParam))));
    PostMessage(HWND(LOWORD(static_cast<DWORD>(lParam))), kMsgNewActivity, 0x0401, 3);
    return 0;
  }
  if (message == WM_USER + 5) return static_cast<LRESULT>(wParam * 2);
  // Without this, message_loop would go on after the window is gone.
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT client_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgNewActivity) {
    say("1065 w=%u l=%ld\n", wParam, static_cast<long>(lParam));
    // Ends the client's loop at the first reply, with result 0; its window is not destroyed first.
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND make_window(const char* cls, const char* title, WNDPROC proc, int x) {
  WNDCLASS wc;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  // A system colour stands in for a brush as its index plus 1, so that index 0 is not taken for no
  // brush.
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
  RegisterClass(&wc);
  return CreateWindow(cls, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 300, 200, 120, HWND{}, HMENU{}, HINSTANCE{}, 0);
}

// GetMessage gives 0 at WM_QUIT, whose wParam is the value passed to PostQuitMessage.
int message_loop() {
  MSG msg;
  while (GetMessage(&msg, HWND{}, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

int run_sample_dialog(std::FILE* out) {
  out_stream = out;
  DialogTemplate d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  d.x = 40;
  d.y = 30;
  d.cx = 160;
  d.cy = 64;
  d.caption = "Sample";
  d.point_size = 8;
  d.face = "Helv";
  // The label stands right before the edit field, so its mnemonic, Alt+N, leads to the field.
  d.items.push_back({6, 8, 30, 8, 100, WS_VISIBLE, "STATIC", {0, "&Name:"}, {}});
  d.items.push_back({40, 6, 110, 12, 101, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "EDIT", {0, ""}, {}});
  d.items.push_back({6, 24, 150, 8, 102, WS_VISIBLE, "STATIC", {0, "Due 12/31/93, WWW"}, {}});
  d.items.push_back({30, 42, 46, 14, IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, "BUTTON", {0, "OK"}, {}});
  d.items.push_back({84, 42, 46, 14, IDCANCEL, WS_VISIBLE | WS_TABSTOP, "BUTTON", {0, "Cancel"}, {}});
  std::vector<BYTE> bytes = encode_dialog(d);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
  BYTE* p = static_cast<BYTE*>(GlobalLock(block));
  std::copy(bytes.begin(), bytes.end(), p);
  GlobalUnlock(block);
  // The template is passed as a global memory handle, so the block is freed only once the dialog
  // has ended.
  int result = DialogBoxIndirect(HINSTANCE{}, block, HWND{}, dialog_proc);
  GlobalFree(block);
  return result == IDOK ? 0 : 1;
}

int run_sample_monitor(std::FILE* out) {
  out_stream = out;
  HWND w = make_window("MrvMonitor", "Monitor", monitor_proc, 20);
  say("monitor %u\n", static_cast<WORD>(w));
  return message_loop();
}

int run_sample_client(std::FILE* out) {
  out_stream = out;
  HWND own = make_window("Mrvwin", "Marovane", client_proc, 300);
  HWND monitor;
  // Tries 500 times, 10 ms apart, so the monitor may start up to about 5 seconds later than the
  // client.
  for (int i = 0; i < 500 && !(monitor = FindWindow("MrvMonitor", nullptr)); ++i) usleep(10000);
  if (!monitor) return 2;
  say("found %u\n", static_cast<WORD>(monitor));
  // SendMessage waits for the monitor's result: 21 comes back as 42.
  say("answer %u\n", static_cast<unsigned>(SendMessage(monitor, WM_USER + 5, 21, 0)));
  PostMessage(monitor, kMsgNewActivity, 7, MAKELONG(static_cast<WORD>(own), 12));
  int code = message_loop();
  // The monitor's default handling of WM_CLOSE destroys its window, and WM_DESTROY then ends its
  // loop.
  PostMessage(monitor, WM_CLOSE, 0, 0);
  return code;
}

int run_sample_window(std::FILE* out) {
  out_stream = out;
  // DefWindowProc posts no quit when the window is destroyed, so the loop needs a WM_QUIT from
  // elsewhere. X11Desktop posts one with 1 when the display is lost, which prints "ended 1".
  HWND w = make_window("Sample", "Lost", DefWindowProc, 40);
  UpdateWindow(w);
  say("shown\n", 0);
  const int code = message_loop();
  DestroyWindow(w);  // what a program's exit steps do, on a connection that may be gone
  say("ended %u\n", static_cast<unsigned>(code));
  return 0;
}

}  // namespace mrv::win

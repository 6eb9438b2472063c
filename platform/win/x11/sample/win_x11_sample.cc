// The sample programs on the X server named by DISPLAY: win_x11_sample dialog | monitor | client | window.
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/win/x11/sample/sample_programs.h"
#include "platform/win/x11/x11_desktop.h"

// Returns 64 for a wrong command line and 1 for an exception; otherwise the sample's own result,
// where a cancelled dialog is also 1.
int main(int argc, char** argv) {
  if (argc != 2 || !mrv::win::x11_wanted()) {
    std::fprintf(stderr, "usage: DISPLAY=... win_x11_sample dialog|monitor|client|window\n");
    return 64;
  }
  try {
    // Must exist before a sample runs, as its constructor sets up the current system that the
    // window calls work on.
    mrv::win::X11Desktop desktop;
    if (!std::strcmp(argv[1], "dialog")) return mrv::win::run_sample_dialog(stdout);
    if (!std::strcmp(argv[1], "monitor")) return mrv::win::run_sample_monitor(stdout);
    if (!std::strcmp(argv[1], "client")) return mrv::win::run_sample_client(stdout);
    if (!std::strcmp(argv[1], "window")) {
      const int code = mrv::win::run_sample_window(stdout);
      // Asked while desktop is still alive, after the sample's exit steps.
      std::printf("lost %d\n", desktop.display_lost() ? 1 : 0);
      return code;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "win_x11_sample: %s\n", e.what());
    return 1;
  }
  return 64;
}

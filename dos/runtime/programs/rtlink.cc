// A test program of the notifier link. Started plainly it goes resident as a small notifier (its shared block
// published, a data directory of "C:\DATA\" with the user's part "F007"), and F12 runs the program again over
// whatever holds the screen, now with the start code: as the link's client it attaches, shows what it reads
// through the link, and leaves on Esc. Started with a start code that no resident of its own gave, it says
// that it runs on its own.
#include <cstdio>
#include <cstring>
#include <string>

#include "dos/runtime/screen/console_output.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/notifier/notifier_client.h"
#include "dos/runtime/notifier/notifier_client_stub.h"
#include "dos/runtime/notifier/notifier_side.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/runtime/startup/startup.h"

namespace {

using namespace mrv::rt;

constexpr std::uint16_t kData = 0x400;
constexpr std::uint16_t kBlock = kProgramDataOffset;
constexpr std::uint16_t kPath = kBlock + 0x40;
constexpr std::uint16_t kStack = kBlock + 0x100;
constexpr char kPathText[] = "C:\\DATA\\F007";
std::string own_path;  // the environment goes when the program stays resident

void call_client(Runtime& rt, std::uint16_t) {
  RAISE_NOTIFIER_REQUEST(rt, 0x0004);
  const mrv::vpc::DosResult r = rt.kernel.exec(own_path, "  " + notifier_start_code(7));
  if (!r.ok()) {
    char line[64];
    std::snprintf(line, sizeof line, "RTLINK: the client did not start (error %u)", r.error);
    rt.screen.column = 2;
    rt.screen.row = 2;
    rt.screen.attribute = 0x1F;
    WRITE_TEXT(rt, line);
  }
}

int run(Runtime& rt) {
  NotifierClientLink link;
  if (!ATTACH_NOTIFIER_LINK(rt, link)) return 1;
  if (link.user != 0 || std::strchr(command_tail(rt), '\xFF')) return RUN_CLIENT_STUB(rt, link, "RTLINK");
  own_path = rt.kernel.program_path();
  std::memcpy(&rt.data<char>(kPath), kPathText, sizeof kPathText);
  NotifierBlockSetup setup;
  setup.options = kFlagBlackAndWhite | kFlagNotifierDefault | 0x3800;
  setup.cursor_shape = 0x0607;
  setup.path_text = kPath;
  setup.path_cut = kPath + 8;
  PUBLISH_NOTIFIER_BLOCK(rt, kBlock, setup);
  const std::uint16_t keys[] = {hot_key(0x58, 0), 0};
  INSTALL_HOT_KEYS(rt, keys, call_client, 0x100, kStatePopUp);
  set_popup_stack(rt, kStack, kStack + kNotifierStackBytes);
  rt.kernel.write_console("RTLINK is resident\r\n");
  rt.control.resident_flag = 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_library_program(argc, argv, ProgramImage{kData, 0x800, run}); }

// A test program of the notifier link. Started plainly it goes resident as a small notifier (its shared block
// published, a data directory of "C:\DATA\" with the user's part "F007"), and F12 runs the program again over
// whatever holds the screen, now with the start code: as the link's client it attaches, shows what it reads
// through the link, and leaves on Esc. Started with a start code that no resident of its own gave, it says
// that it runs on its own.
#include <cstdio>
#include <cstring>
#include <string>

#include "dos/runtime/console_output.h"
#include "dos/runtime/cursor.h"
#include "dos/runtime/hot_keys.h"
#include "dos/runtime/keyboard.h"
#include "dos/runtime/notifier_client.h"
#include "dos/runtime/notifier_side.h"
#include "dos/runtime/screen_write.h"
#include "dos/runtime/startup.h"

namespace {

using namespace mrv::rt;

constexpr std::uint16_t kData = 0x400;
constexpr std::uint16_t kBlock = kProgramDataOffset;
constexpr std::uint16_t kPath = kBlock + 0x40;
constexpr std::uint16_t kStack = kBlock + 0x100;
constexpr char kPathText[] = "C:\\DATA\\F007";
std::string own_path;  // the environment goes when the program stays resident

void show(Runtime& rt, int row, const std::string& text) {
  rt.screen.column = 2;
  rt.screen.row = row;
  rt.screen.attribute = 0x1F;
  WRITE_TEXT(rt, text.c_str());
}

void call_client(Runtime& rt, std::uint16_t) {
  RAISE_NOTIFIER_REQUEST(rt, 0x0004);
  const mrv::vpc::DosResult r = rt.kernel.exec(own_path, "  " + notifier_start_code(7));
  if (!r.ok()) {
    char line[64];
    std::snprintf(line, sizeof line, "RTLINK: the client did not start (error %u)", r.error);
    show(rt, 2, line);
  }
}

int client(Runtime& rt, NotifierClientLink& link) {
  char line[96];
  if (!link.started_by_notifier) {
    std::snprintf(line, sizeof line, "RTLINK on its own: flags %04X request %04X\r\n", notifier_flags(rt, link),
                  TAKE_NOTIFIER_REQUEST(rt, link));
    rt.kernel.write_console(line);
    return 0;
  }
  if (!ENTER_NOTIFIER_POPUP(rt, link, nullptr)) return 1;
  const auto& words = rt.machine.record_at<ResidentControlWords>(link.block.segment,
                                                                  static_cast<std::uint16_t>(link.stack_word_2.offset - 2));
  std::snprintf(line, sizeof line, "Link data <%s> cut %02X", notifier_path_text(rt, link).c_str(),
                rt.machine.record_at<std::uint8_t>(link.path_cut.segment, link.path_cut.offset));
  show(rt, 3, line);
  std::snprintf(line, sizeof line, "Link flags %04X request %04X stack %s", notifier_flags(rt, link),
                TAKE_NOTIFIER_REQUEST(rt, link), words.popup_top == link.empty_stack ? "empty" : "in use");
  show(rt, 4, line);
  while ((READ_KEY(rt) & 0xFF) != 0x1B) {
  }
  LEAVE_NOTIFIER_POPUP(rt, link);
  return 0;
}

int run(Runtime& rt) {
  NotifierClientLink link;
  if (!ATTACH_NOTIFIER_LINK(rt, link)) return 1;
  if (link.user != 0 || std::strchr(command_tail(rt), '\xFF')) return client(rt, link);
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

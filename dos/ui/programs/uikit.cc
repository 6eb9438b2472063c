// A test program of the client's screen kit: the main screen in the colour set of its command line ("/C4",
// "/B" for black and white), a user in the banner and key line 1, with the help file in the data directory that
// "/D" names (a host path).
// F1 opens the help page; Ctrl-P, which the client would print with, here opens the next layer over what is
// shown: a prompt over the help page, a message box over the prompt. Esc closes the layer on top; Esc on the
// main screen ends the program.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/runtime/startup/startup.h"
#include "dos/store/files/dos_files.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/client/client.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/colour_scheme.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/clock.h"

namespace {

using namespace mrv;
using namespace mrv::dos::ui;

int run(rt::Runtime& rt) {
  REDETECT_VIDEO(rt, nullptr);
  // "/D" names the data directory (a host path), where the help file lies.
  const std::string tail = rt::command_tail(rt);
  std::string directory = "/nonexistent";
  if (const std::size_t at = tail.find("/D/"); at != std::string::npos)
    directory = tail.substr(at + 2, tail.find(' ', at) == std::string::npos ? std::string::npos : tail.find(' ', at) - at - 2);
  HeadlessUi ui(std::cerr);
  SystemClock clock;
  Session session = make_session({directory, ui, clock});
  dos::DosFiles files(session, &rt);
  Client client(rt, files, std::cerr);
  if (tail.find("/B") != std::string::npos) client.display.black_and_white = true;
  if (const std::size_t at = tail.find("/C"); at != std::string::npos && at + 2 < tail.size())
    client.display.requested_set = static_cast<std::uint16_t>(tail[at + 2] - '0');
  SET_COLOUR_SCHEME(client);
  session.client.current_user = 5;
  client.run.current_user_name = "ANNA WEBER";
  client.menu = {2, 2, 1};
  int depth = 0;
  client.parts.print_screen = [&] {
    if (depth == 1) {
      ++depth;
      client.prompt.kind = 35;
      char answer[21] = {};
      ASK_ON_PROMPT_LINE(client, answer, 20);
      --depth;
    } else if (depth == 2) {
      ++depth;
      SHOW_MESSAGE_BOX(client, " The box over the prompt ", " Esc closes it ", client.colours.message);
      --depth;
    }
  };
  KeyLineGuard line(client, 1);
  REDRAW_MAIN_SCREEN(client);
  rt::HIDE_CURSOR(rt);
  for (;;) {
    const std::uint16_t key = READ_KEY_WHEN_IDLE(client);
    if ((key & 0xFF) == 0x1B) break;
    if (key == 0x3B00) {
      depth = 1;
      SHOW_HELP_PAGE(client);
      depth = 0;
    }
  }
  RESTORE_COLOUR_PALETTE(client);
  rt.screen.attribute = 0x07;
  rt::CLEAR_SCREEN(rt);
  rt::SET_CURSOR_SHAPE(rt, 0x0607);
  rt::MOVE_CURSOR(rt, 0, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return mrv::rt::run_library_program(argc, argv, mrv::rt::ProgramImage{64, 0x800, run}); }

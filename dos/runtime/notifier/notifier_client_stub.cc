/*
 * Exercises the link from the client's side and reports what it sees. Without a trusted parent it
 * prints one line, where flags and request are both 0, and ends. Otherwise it opens the pop-up,
 * draws two rows, waits for a key and closes the pop-up again; exit code 1 means the pop-up could
 * not be entered.
 */
#include "dos/runtime/notifier/notifier_client_stub.h"

#include <cstdio>
#include <string>

#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/screen/screen_write.h"

namespace mrv::rt {
namespace {

void show(Runtime& rt, int row, const std::string& text) {
  rt.screen.column = 2;
  rt.screen.row = row;
  rt.screen.attribute = 0x1F;
  WRITE_TEXT(rt, text.c_str());
}

}  // namespace

int RUN_CLIENT_STUB(Runtime& rt, NotifierClientLink& link, const char* name) {
  char line[96];
  if (!link.started_by_notifier) {
    std::snprintf(line, sizeof line, "%s on its own: flags %04X request %04X\r\n", name, notifier_flags(rt, link),
                  TAKE_NOTIFIER_REQUEST(rt, link));
    rt.kernel.write_console(line);
    return 0;
  }
  if (!ENTER_NOTIFIER_POPUP(rt, link, nullptr)) return 1;
  // stack_word_2 is 2 bytes into the record, so subtracting 2 gives its start.
  const auto& words = rt.machine.record_at<ResidentControlWords>(link.block.segment,
                                                                  static_cast<std::uint16_t>(link.stack_word_2.offset - 2));
  std::snprintf(line, sizeof line, "Link data <%s> cut %02X", notifier_path_text(rt, link).c_str(),
                rt.machine.record_at<std::uint8_t>(link.path_cut.segment, link.path_cut.offset));
  show(rt, 3, line);
  std::snprintf(line, sizeof line, "Link flags %04X request %04X stack %s", notifier_flags(rt, link),
                TAKE_NOTIFIER_REQUEST(rt, link), words.popup_top == link.empty_stack ? "empty" : "in use");
  show(rt, 4, line);
  // The low byte of the key holds the character; 0x1B is Esc.
  while ((READ_KEY(rt) & 0xFF) != 0x1B) {
  }
  LEAVE_NOTIFIER_POPUP(rt, link);
  return 0;
}

}  // namespace mrv::rt

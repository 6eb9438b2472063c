/*
 * The current topic and key line are held apart from their stacks: a push saves the current value
 * and sets the new one, a pop brings the saved one back. Key lines are drawn again on each change
 * and carry a parallel note of the blink state. Pushes and pops must pair up, and run.batch must
 * be the same at both, since it turns either into a no-op.
 */
#include "dos/ui/keylines/key_line_stack.h"

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/markup.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/store/probes/machine_probes.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/input/wait.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kF2 = 0x3C00;
constexpr std::uint8_t kFrameBlock = 0xDB;  // the main screen's frame

bool is_wait_line(int n) { return n == kWaitLine || n == kUnpackingLine; }

// The attribute bit and the display's mode change together: with the mode off, bit 7 gives a
// bright background instead of blinking.
void set_blinking(Client& client, bool on) {
  client.colours.blink = on ? 0x80 : 0x00;
  rt::SET_BLINK_MODE(client.rt, on);
}

}  // namespace

void PUSH_HELP_TOPIC(Client& client, int topic) {
  HelpStacks& s = client.stacks;
  // When full, the depth stays and the top slot is overwritten. With topics 1 to 30 pushed,
  // pushing 31 saves 30 over 29, so the pops give 30 and then 28.
  if (s.depth < kStackDepth) ++s.depth;
  s.topics[s.depth - 1] = s.topic;
  s.topic = topic;
}

void POP_HELP_TOPIC(Client& client) {
  HelpStacks& s = client.stacks;
  if (s.depth == 0) {
    s.topic = 0;
    return;
  }
  --s.depth;
  s.topic = s.topics[s.depth];
}

void PUSH_KEY_LINE(Client& client, int n) {
  if (client.run.batch) return;
  HelpStacks& s = client.stacks;
  if (s.key_depth < kStackDepth) ++s.key_depth;
  s.key_lines[s.key_depth - 1] = s.key_line;
  // 0 means that this push left blinking alone, 1 that it was off before, 2 that it was on. It is
  // cleared first because the slot may hold an earlier push's note.
  s.blink_memory[s.key_depth - 1] = 0;
  if (is_wait_line(n)) {
    s.blink_memory[s.key_depth - 1] = client.colours.blink != 0 ? 2 : 1;
    set_blinking(client, true);
  }
  s.key_line = n;
  DRAW_KEY_LINE(client);
}

void POP_KEY_LINE(Client& client) {
  if (client.run.batch) return;
  HelpStacks& s = client.stacks;
  if (s.key_depth == 0) {
    s.key_line = 0;
    return;
  }
  --s.key_depth;
  // Comes before the redraw, which takes the blink bit into its palette.
  if (const int former = s.blink_memory[s.key_depth]) set_blinking(client, former == 2);
  s.key_line = s.key_lines[s.key_depth];
  DRAW_KEY_LINE(client);
}

void DRAW_KEY_LINE(Client& client) {
  // Only the drawing is skipped: the stack has already changed, so a later draw shows the right
  // line.
  if (client.display.suppress_output) return;
  rt::ScreenState& screen = client.rt.screen;
  // Drawing goes through the shared cursor position and attribute, so both ways out put them back
  // for the screen that was writing.
  const int column = screen.column, row = screen.row;
  const std::uint8_t attribute = screen.attribute;
  const ColourRoles& c = client.colours;
  screen.column = 0;
  screen.row = 24;
  if (client.stacks.key_line == 0) {
    // No line of its own (the menus): the main screen's frame runs along the row, with no keys of another
    // screen left on it.
    screen.attribute = c.background;
    rt::REPEAT_CHAR_RIGHT(client.rt, kFrameBlock, 80);
    screen.column = column;
    screen.row = row;
    screen.attribute = attribute;
    return;
  }
  screen.attribute = c.key_line;
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', 80);
  screen.column = 0;
  screen.row = 24;
  const rt::AttributePalette palette{c.key_line_key, c.key_line, static_cast<std::uint8_t>(c.key_line_third | c.blink),
                                     0x8F};
  const std::string text(GET_KEY_LINE_TEXT(client.files, client.stacks.key_line));
  rt::WRITE_MARKUP_TEXT(client.rt, text.c_str(), &palette);
  screen.column = column;
  screen.row = row;
  screen.attribute = attribute;
}

void PAUSE_WITH_KEY_LINE(Client& client, int n) {
  KeyLineGuard line(client, n);
  WAIT_KEY_OR_TIMEOUT(client);
  // The wait's result does not tell what ended it, so the key is peeked at. Any other key stays in
  // the look-ahead for the next reader.
  if (PEEK_CLIENT_KEY(client) == kF2) TAKE_CLIENT_KEY(client);
}

}  // namespace mrv::dos::ui

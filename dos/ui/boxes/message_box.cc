/*
 * Draws the client's message box, waits for one answer and puts the screen back.
 * message_box_geometry works out the size from the texts and the call options, SHOW_MESSAGE_BOX
 * draws by it, and answer_of reduces the key to the value callers compare. Options are set in
 * client.box before the call and cleared by it, so they must be set anew for the next box.
 * OPEN_POPUP_BOX is separate: it draws an empty frame, and its caller restores the saved cells.
 */
#include "dos/ui/boxes/message_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dos/runtime/screen/markup.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/saved_block.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/input/wait.h"
#include "dos/ui/screen/main_screen.h"

namespace mrv::dos::ui {
namespace {

// 80 - 2 - 2 leaves 76 cells inside; with the two edges the box is 78 wide and covers columns 2 to
// 79.
constexpr int kWidestLine = 80 - kBoxLeft - 2;  // the box's right edge stays on column 79

// The correction takes off characters that fill no cell. One larger than the text counts as 0: 4
// characters with a correction of 10 give 0, not -6.
int corrected_length(const char* text, int correction) {
  if (text == nullptr) return 0;
  return std::max(0, static_cast<int>(std::strlen(text)) - correction);
}

// Puts the options back however the call ends.
class BoxOptionsReset {
 public:
  explicit BoxOptionsReset(Client& client) : client_(client) {}
  ~BoxOptionsReset() { client_.box = BoxOptions{}; }
  BoxOptionsReset(const BoxOptionsReset&) = delete;
  BoxOptionsReset& operator=(const BoxOptionsReset&) = delete;

 private:
  Client& client_;
};

// The low byte of a key word is its character, so 0x1C0D gives 13. F10 also gives 13; with
// enter_apart Enter keeps its full word and the two can be told apart. A key without a character,
// such as 0x3B00, gives 0, the same as a time-out.
std::uint16_t answer_of(std::uint16_t key, bool enter_apart) {
  if (key == kKeyF10) return 13;
  if (enter_apart && (key & 0xFF) == 13) return key;
  if (key == kKeyF7 || key == kKeyF3) return key;
  return key & 0xFF;
}

// A line no wider than the box's inside (its mark-up escapes not counted).
std::string cut(const char* text, int width) { return std::string(text).substr(0, static_cast<std::size_t>(width)); }

// With 27 cells inside, a 15-character prompt and an indent of 6, the line is 6 + 15 + 6. The
// right side is limited to the cells left before the edge, so an overlong text does not push
// blanks over the frame.
void write_padded(Client& client, int row, int indent, const char* text, int width) {
  go_to(client, kBoxLeft + 1, row);
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', indent);
  rt::WRITE_TEXT(client.rt, cut(text, width - indent).c_str());
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', std::min(indent, width - client.rt.screen.column + kBoxLeft + 1));
}

}  // namespace

BoxGeometry message_box_geometry(const Client& client, const char* first, const char* second) {
  const int correction = client.box.length_correction;
  const int l1 = corrected_length(first, correction);
  const int p = static_cast<int>(std::strlen(client.box.prompt_line));
  BoxGeometry g;
  g.separate_prompt = second != nullptr;
  const int l2 = g.separate_prompt ? corrected_length(second, correction) : p;
  // The prompt counts toward the width even beside two short lines. A first line of 120 is held to
  // 76, which with a prompt of 27 gives an indent of (76 - 27) / 2 = 24 and an outer width of 78.
  const int w = std::min(std::max({l1, l2, p}), kWidestLine);
  g.indent = std::max(0, (w - (g.separate_prompt ? p : l2)) / 2);
  g.width = w + 2;
  g.height = g.separate_prompt ? 5 : 4;
  return g;
}

void OPEN_POPUP_BOX(Client& client, int left, int top, int width, int height, std::vector<std::uint16_t>* save) {
  rt::Runtime& rt = client.rt;
  go_to(client, left, top);
  // Saved before the frame is drawn, or the caller would get the box back instead of what it
  // covered.
  if (save != nullptr) {
    save->assign(static_cast<std::size_t>(std::max(0, width * height)), 0);
    rt::SAVE_SCREEN_BLOCK(rt, width, height, *save);
  }
  static constexpr std::uint8_t kBlocks[8] = {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB};
  if (client.box.frame_style != 0) {
    rt::DRAW_SCREEN_BOX(rt, width, height, client.box.frame_style, nullptr);
  } else {
    rt::DRAW_SCREEN_BOX(rt, width, height, 0x200, kBlocks);
  }
  go_to(client, left + 1, top + 1);
  rt::FILL_SCREEN_BLOCK(rt, width - 2, height - 2, ' ');
}

std::uint16_t SHOW_MESSAGE_BOX(Client& client, const char* first, const char* second, std::uint8_t colour) {
  // Declared first, so the options are cleared on the batch return too, and only after the other
  // objects here have finished with them.
  BoxOptionsReset reset(client);
  if (client.run.batch) {
    if (first != nullptr) client.batch_log << first << '\n';
    if (second != nullptr) client.batch_log << second << '\n';
    return 0;
  }
  OutputKeeper keep(client);
  SOUND_TWO_TONE(client);
  std::uint8_t text_colour = colour, frame_colour = colour;
  // In colour set 4 a box in the message colour gets separate text and frame colours; other
  // colours pass unchanged. A frame colour set by the caller overrides either.
  if (client.display.colour_set == 4 && colour == client.colours.message) {
    text_colour = static_cast<std::uint8_t>(0x71 | client.colours.blink);
    frame_colour = static_cast<std::uint8_t>(0x7C | client.colours.blink);
  }
  if (client.box.frame_colour != 0) frame_colour = static_cast<std::uint8_t>(client.box.frame_colour);
  const BoxGeometry g = message_box_geometry(client, first, second);
  const int inside = g.width - 2;
  // Taken before drawing. On leaving, the objects go in reverse order, so the covered cells return
  // first and the output state after them.
  SavedBlock covered(client, kBoxLeft, kBoxTop, g.width, g.height);
  client.rt.screen.attribute = frame_colour;
  go_to(client, kBoxLeft, kBoxTop);
  rt::DRAW_SCREEN_BOX(client.rt, g.width, g.height, 0x103, nullptr);
  client.rt.screen.attribute = text_colour;
  go_to(client, kBoxLeft + 1, kBoxTop + 1);
  rt::FILL_SCREEN_BLOCK(client.rt, g.width - 2, g.height - 2, ' ');
  const rt::AttributePalette palette{text_colour, client.box.second_palette};
  if (first != nullptr) {
    go_to(client, kBoxLeft + 1, kBoxTop + 1);
    // The cut is made longer by the correction, because mark-up characters use up the string but
    // no cells: 27 cells with a correction of 2 allow 29 characters.
    rt::WRITE_MARKUP_TEXT(client.rt, cut(first, inside + client.box.length_correction).c_str(), &palette);
    // The mark-up may have changed the attribute, so the text colour is set again for the lines
    // below.
    client.rt.screen.attribute = text_colour;
  }
  if (g.separate_prompt) {
    go_to(client, kBoxLeft + 1, kBoxTop + 2);
    rt::WRITE_TEXT(client.rt, cut(second, inside + client.box.length_correction).c_str());
    write_padded(client, kBoxTop + 3, g.indent, client.box.prompt_line, inside);
  } else {
    write_padded(client, kBoxTop + 2, g.indent, client.box.prompt_line, inside);
  }
  WAIT_KEY_OR_TIMEOUT(client);
  // No key waiting means that the wait ran out; reading one here would have nothing to read.
  if (!IS_CLIENT_KEY_WAITING(client)) return 0;
  return answer_of(READ_CLIENT_KEY(client), client.box.enter_apart);
}

}  // namespace mrv::dos::ui

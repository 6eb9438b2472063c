/*
 * Asks one numbered question in a framed box and reads a short answer from the keyboard or the
 * mouse buttons. ASK_ON_PROMPT_LINE copies client.prompt, builds the label, draws the box and
 * hands the field to READ_PROMPT_ANSWER, which runs either the yes/no loop or the text loop. Both
 * loops give -1 for Esc, which becomes 0 for the outer caller. Options have to be set again before
 * each call, since they fall back to their defaults on the way out. ASK_PASSWORD takes the same
 * path with prompt kind 1.
 */
#include "dos/ui/prompts/prompt.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/saved_block.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/line_editor.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/text_ops.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {
namespace {

// The low byte is the character and the high byte the scan code: 0x1559 carries 0x59, 'Y'. F1 has
// low byte 0, so it is recognised by the whole key.
constexpr std::uint16_t kF1 = 0x3B00, kYesKey = 0x1559, kNoKey = 0x314E;
constexpr int kPasswordHelpTopic = 8;

// The mouse buttons answer Y and N while a yes/no prompt reads.
class YesNoButtons {
 public:
  YesNoButtons(Client& client, bool on) : client_(client), former_(client.input.button_keys) {
    if (on) {
      client.input.button_keys[0] = kYesKey;
      client.input.button_keys[1] = kNoKey;
    }
  }
  ~YesNoButtons() { client_.input.button_keys = former_; }
  YesNoButtons(const YesNoButtons&) = delete;
  YesNoButtons& operator=(const YesNoButtons&) = delete;

 private:
  Client& client_;
  std::array<std::uint16_t, 3> former_;
};

// Runs on every return from the prompt, so that a setting such as echo_password cannot carry over
// into the next question.
class PromptOptionsReset {
 public:
  explicit PromptOptionsReset(Client& client) : client_(client) {}
  ~PromptOptionsReset() { client_.prompt = PromptOptions{}; }
  PromptOptionsReset(const PromptOptionsReset&) = delete;
  PromptOptionsReset& operator=(const PromptOptionsReset&) = delete;

 private:
  Client& client_;
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The typed letter is compared in upper case, so extra_letter has to be a capital.
bool yes_no_takes(const PromptKindInfo& info, std::uint8_t ch) {
  const char c = upper(static_cast<char>(ch));
  return c == 'Y' || c == 'N' || ch == 13 || ch == 27 || (info.extra_letter != 0 && c == info.extra_letter);
}

// Waits for the first acceptable key and stores it as typed. Enter is stored as 13 without
// choosing a letter, so the caller applies the default its question shows.
int read_yes_no(Client& client, std::span<char> buffer, const PromptKindInfo& info, int column, int row, bool echo) {
  YesNoButtons buttons(client, info.mouse_letters);
  for (;;) {
    rt::MOVE_CURSOR(client.rt, column, row);
    const std::uint16_t key = READ_KEY_WHEN_IDLE(client);
    // Tested before the character, because F1's low byte 0 would be refused with the tone.
    if (key == kF1) {
      SHOW_HELP_PAGE(client);
      continue;
    }
    const std::uint8_t ch = key & 0xFF;
    if (!yes_no_takes(info, ch)) {
      SOUND_TWO_TONE(client);
      continue;
    }
    if (ch == 27) {
      buffer[0] = 0;
      return -1;
    }
    buffer[0] = static_cast<char>(ch);
    buffer[1] = 0;
    if (echo && ch != 13) rt::WRITE_CHAR(client.rt, static_cast<std::uint8_t>(ch));
    return 1;
  }
}

// Overwrites cells in a field that must already hold `width` blanks. At the last cell the position
// stops: with width 3, "abcdef" leaves "abf".
int read_text(Client& client, std::span<char> buffer, int width, int column, int row, bool echo) {
  int at = 0;
  for (;;) {
    // A hidden answer keeps the cursor at the field's start: not even its length shows.
    rt::MOVE_CURSOR(client.rt, column + (echo ? at : 0), row);
    const std::uint16_t key = READ_KEY_WHEN_IDLE(client);
    const std::uint8_t ch = key & 0xFF;
    if (key == kF1) {
      SHOW_HELP_PAGE(client);
      continue;
    }
    if (ch == 27) {
      std::fill(buffer.begin(), buffer.begin() + width + 1, 0);
      return -1;
    }
    if (ch == 13) {
      // The unused cells are blanks, so the length is counted back from the full width; an
      // untouched field gives 0.
      int length = width;
      while (length > 0 && (buffer[length - 1] == ' ' || buffer[length - 1] == 0)) --length;
      buffer[length] = 0;
      return length;
    }
    if (ch == 8) {
      if (at > 0) --at;
      buffer[at] = ' ';
      if (echo) {
        go_to(client, column + at, row);
        rt::WRITE_CHAR(client.rt, ' ');
      }
      continue;
    }
    // Extended keys come with low byte 0 and are passed over here without a tone, unlike in the
    // yes/no loop.
    if (ch < 0x20 || ch == 0xFF) continue;
    buffer[at] = static_cast<char>(ch);
    if (echo) {
      go_to(client, column + at, row);
      rt::WRITE_CHAR(client.rt, ch);
    }
    if (at < width - 1) ++at;
  }
}

}  // namespace

int READ_PROMPT_ANSWER(Client& client, std::span<char> buffer, int width, const PromptKindInfo& info, bool echo) {
  width = std::clamp(width, 1, static_cast<int>(buffer.size()) - 1);
  const int column = client.rt.screen.column, row = client.rt.screen.row;
  rt::SET_CURSOR_SHAPE(client.rt, kOverwriteCursor);
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', width);
  go_to(client, column, row);
  // Zeros first, then blanks over all but the last cell: the field is padded and still terminated.
  std::fill(buffer.begin(), buffer.begin() + width + 1, 0);
  std::fill(buffer.begin(), buffer.begin() + width, ' ');
  if (info.mode == AnswerMode::kYesNo) return read_yes_no(client, buffer, info, column, row, echo);
  return read_text(client, buffer, width, column, row, echo);
}

int ASK_ON_PROMPT_LINE(Client& client, std::span<char> answer, int width) {
  PromptOptionsReset reset(client);
  const PromptOptions options = client.prompt;
  const PromptKindInfo info =
      prompt_kind(options.kind, client.session.client.item_kind == kAppointments, options.server_list);
  rt::Runtime& rt = client.rt;
  rt.screen.attribute = client.colours.background;
  if (options.cover_key_line && client.stacks.key_line == 0) {
    OutputKeeper keep(client);
    go_to(client, 0, kKeyLineRow);
    rt::REPEAT_CHAR_RIGHT(rt, 0xDB, 80);
  }
  const bool password = info.mode == AnswerMode::kPassword;
  const bool echo = !password || options.echo_password;
  std::optional<HelpTopicGuard> topic;
  // An echoed password does not get the password topic. Topic 22 is only a marker here, replaced
  // by the topic the caller put in the options.
  if (password && !echo) topic.emplace(client, kPasswordHelpTopic);
  else if (info.help_topic == 22) topic.emplace(client, options.name_help_topic);
  else if (info.help_topic != 0) topic.emplace(client, info.help_topic);
  if (info.drop_typed_ahead) FLUSH_CLIENT_KEYS(client);

  // Kind 27 with the name ANNA becomes " Delete User ANNA Y/[N]:". A suffix in the options
  // replaces the kind's own, and the colon is added only after a name.
  std::string label = " " + std::string(info.question);
  if (info.takes_name && !options.name.empty()) label += options.name;
  label += options.suffix.empty() ? info.suffix : options.suffix;
  if (info.takes_name && !options.name.empty()) label += ":";
  label.append(static_cast<std::size_t>(info.extra_blanks), ' ');
  // 76 cells at most, which leaves room in an 80-cell row for the frame, the gap and one label
  // character. The answer buffer needs at least two bytes for this range to hold.
  width = std::clamp(width, 1, std::min(static_cast<int>(answer.size()) - 1, 80 - 3 - 1));
  // The 3 covers two frame cells and one blank after the field: a label of 27 and a width of 6
  // make 36.
  int box_width = static_cast<int>(label.size()) + 3 + width;
  if (box_width > 80) {
    label.resize(static_cast<std::size_t>(std::max(0, 80 - 3 - width)));
    box_width = 80;
  }
  // A column of 0 means not chosen: the caller's option comes first, then the kind's column, then
  // the menu's.
  const int column = options.box_column ? options.box_column : info.box_column ? info.box_column : client.menu.left;
  const int left = std::clamp(column + 2, 0, 80 - box_width);
  const int top = std::clamp(client.menu.top + client.menu.item + options.row_offset + 3, 0, 25 - 5);

  int result = 0;
  {
    OutputKeeper keep(client);
    SavedBlock covered(client, left, top, box_width, 5);
    rt::PUSH_CURSOR(rt);
    rt.screen.attribute = client.colours.prompt_text;
    go_to(client, left, top);
    rt::DRAW_SCREEN_BOX(rt, box_width, 5, 0x103, nullptr);
    go_to(client, left + 1, top + 1);
    rt::FILL_SCREEN_BLOCK(rt, box_width - 2, 3, ' ');
    go_to(client, left + 1, top + 2);
    rt::WRITE_TEXT(rt, label.c_str());
    // Writing the label moves the output column, so this is where the answer starts.
    const int field = rt.screen.column;
    rt.screen.attribute = client.colours.prompt_input;
    result = READ_PROMPT_ANSWER(client, answer, width, info, echo);
    rt.screen.attribute = client.colours.prompt_text;
    go_to(client, field + width, top + 2);
    rt::WRITE_CHAR(rt, ' ');
    rt::HIDE_CURSOR(rt);
    rt::POP_CURSOR(rt);
  }
  // Popped by hand, since the guard would otherwise last until the return, after the key line is
  // drawn.
  topic.reset();
  if (result >= 0) UPPERCASE_NAME(answer, static_cast<std::size_t>(width));
  DRAW_KEY_LINE(client);
  if (result < 0) return 0;
  // An Enter in a yes/no prompt is 13, not 0, so it does not count as empty.
  if (info.empty_fails && answer[0] == 0) return 0;
  return 1;
}

bool ASK_PASSWORD(Client& client, ClearPassword& answer) {
  std::array<char, kMaxPasswordLength + 1> typed{};
  client.prompt.kind = 1;
  const bool answered = ASK_ON_PROMPT_LINE(client, typed, static_cast<int>(kMaxPasswordLength)) != 0;
  // After Esc the text is empty, and that empty text is still handed to `answer`.
  std::string text(typed.data(), strnlen(typed.data(), kMaxPasswordLength));
  std::memset(typed.data(), 0, typed.size());
  answer.take(text);
  return answered;
}

}  // namespace mrv::dos::ui

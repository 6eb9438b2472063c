/*
 * Edits a fixed-width text field inside the caller's buffer, one key at a time. EDIT_LINE pads the
 * text with blanks, wraps it in a Field and loops: draw, read a key, run the routine that
 * kKeyTable gives for it, or other when the table has none. A routine returns nullopt to go on, or
 * the key word that ends the loop. The cell runs from 0 to width inclusive, so a routine must test
 * or clamp it before it indexes the text. The insert mode and the modified flag live in
 * client.editor and outlast a call.
 */
#include "dos/ui/prompts/line_editor.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/input/client_keys.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kRight = 0x4D00, kLeft = 0x4B00, kBackspace = 0x0E08, kDel = 0x5300, kIns = 0x5200,
                        kHome = 0x4700, kEnd = 0x4F00, kTab = 0x0F09, kShiftTab = 0x0F00, kCtrlRight = 0x7400,
                        kCtrlLeft = 0x7300, kCtrlG = 0x2207;

struct Field {
  Client& client;
  char* text;
  int width;
  int cell;
  int end() const {  // the cell after the last non-blank
    int e = width;
    while (e > 0 && text[e - 1] == ' ') --e;
    return e;
  }
  // A field of blanks only gives width, the place after the last cell.
  int first() const {
    int f = 0;
    while (f < width && text[f] == ' ') ++f;
    return f;
  }
  // `at` must lie in 0 .. width - 1; at width the byte count would be -1 and turn huge as a
  // size_t.
  void remove_at(int at) {
    std::memmove(text + at, text + at + 1, static_cast<std::size_t>(width - at - 1));
    text[width - 1] = ' ';
  }
};

// Each routine moves the cell, changes the text, or ends the edit with a key.
using Outcome = std::optional<std::uint16_t>;
using KeyRoutine = Outcome (*)(Field&, std::uint16_t);

Outcome right(Field& f, std::uint16_t key) {
  if (f.cell >= f.width - 1) return key;
  ++f.cell;
  return std::nullopt;
}

Outcome left(Field& f, std::uint16_t key) {
  if (f.cell == 0) return key;
  f.cell = std::min(f.cell, f.width) - 1;
  return std::nullopt;
}

Outcome backspace(Field& f, std::uint16_t key) {
  f.client.editor.modified = true;
  if (f.cell == 0) return key;
  f.cell = std::min(f.cell, f.width) - 1;
  // From cell 3 of "abcdef", insert mode closes the gap to "abdef"; overwrite mode leaves a blank,
  // "ab def".
  if (f.client.editor.insert_mode) {
    f.remove_at(f.cell);
  } else {
    f.text[f.cell] = ' ';
  }
  return std::nullopt;
}

Outcome del(Field& f, std::uint16_t key) {
  f.client.editor.modified = true;
  if (f.cell >= f.end()) return key;
  f.remove_at(f.cell);
  return std::nullopt;
}

Outcome ins(Field& f, std::uint16_t) {
  f.client.editor.insert_mode = f.client.editor.insert_mode ? 0 : 0xFFFF;
  return std::nullopt;
}

Outcome home(Field& f, std::uint16_t) {
  // In "   abc" Home goes from cell 5 to 3, then from 3 to 0.
  f.cell = f.cell > f.first() ? f.first() : 0;
  return std::nullopt;
}

Outcome end(Field& f, std::uint16_t) {
  f.cell = f.cell < f.end() ? f.end() : f.width;
  return std::nullopt;
}

Outcome tab(Field& f, std::uint16_t key) {
  if (f.client.editor.tab_leaves) return key;
  // With width 20 the stops are 0, 8 and 16; the next would be 24, so Tab wraps to 0.
  f.cell = (f.cell / 8 + 1) * 8;
  if (f.cell >= f.width) f.cell = 0;
  return std::nullopt;
}

Outcome shift_tab(Field& f, std::uint16_t key) {
  if (f.client.editor.tab_leaves) return key;
  // Taking one off first makes a cell on a stop go to the stop before it: 13 gives 8, and 8 gives
  // 0.
  f.cell = f.cell > 0 ? (std::min(f.cell, f.width) - 1) / 8 * 8 : 0;
  return std::nullopt;
}

Outcome word_right(Field& f, std::uint16_t) {
  const int e = f.end();
  while (f.cell < e && f.text[f.cell] != ' ') ++f.cell;
  while (f.cell < e && f.text[f.cell] == ' ') ++f.cell;
  return std::nullopt;
}

Outcome word_left(Field& f, std::uint16_t) {
  f.cell = std::min(f.cell, f.width);
  while (f.cell > 0 && f.text[f.cell - 1] == ' ') --f.cell;
  while (f.cell > 0 && f.text[f.cell - 1] != ' ') --f.cell;
  return std::nullopt;
}

Outcome other(Field& f, std::uint16_t key) {
  const std::uint8_t ch = key & 0xFF;
  // This test comes before the low byte is read as a character, or 0xFF41 would be typed as "A".
  if (key & 0x8000) return key;
  if (ch < 0x20 && key != kCtrlG) return key;
  if (f.cell >= f.width) return kRight;  // after the field's last cell: nowhere to store it
  f.client.editor.modified = true;
  if (f.client.editor.insert_mode) {
    // The last cell must be blank before the move below, which drops whatever stands there.
    if (f.text[f.width - 1] != ' ') {
      PUT_BACK_CLIENT_KEY(f.client, key);
      return kLineFull;
    }
    std::memmove(f.text + f.cell + 1, f.text + f.cell, static_cast<std::size_t>(f.width - f.cell - 1));
  }
  f.text[f.cell] = static_cast<char>(ch);
  if (f.cell == f.width - 1) return kRight;
  ++f.cell;
  return std::nullopt;
}

struct KeyEntry {
  std::uint16_t key;
  KeyRoutine routine;
};

constexpr KeyEntry kKeyTable[] = {
    {kRight, right}, {kLeft, left},           {kBackspace, backspace}, {kDel, del},
    {kIns, ins},     {kHome, home},           {kEnd, end},             {kTab, tab},
    {kShiftTab, shift_tab}, {kCtrlRight, word_right}, {kCtrlLeft, word_left},
};

KeyRoutine routine_of(std::uint16_t key) {
  for (const KeyEntry& e : kKeyTable)
    if (e.key == key) return e.routine;
  return other;
}

// Sets the output position again after writing, so that it stays at the field's start whatever
// WRITE_CHARS does to it.
void redraw(Client& client, const Field& f, int column, int row) {
  client.rt.screen.column = column;
  client.rt.screen.row = row;
  rt::WRITE_CHARS(client.rt, reinterpret_cast<const std::uint8_t*>(f.text), f.width);
  client.rt.screen.column = column;
  client.rt.screen.row = row;
}

}  // namespace

std::uint16_t EDIT_LINE(Client& client, std::span<char> buffer, int width, int& cursor, const KeyReader& read_key) {
  // Keeps buffer[width] free for the terminator. The buffer needs at least one byte, since
  // std::clamp requires an upper bound not below 0.
  width = std::clamp(width, 0, static_cast<int>(buffer.size()) - 1);
  const std::size_t length = strnlen(buffer.data(), static_cast<std::size_t>(width));
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.begin() + width, ' ');
  buffer[static_cast<std::size_t>(width)] = 0;
  Field f{client, buffer.data(), width, 0};
  f.cell = cursor > width ? f.end() : cursor < 0 ? f.first() : cursor;
  const int column = client.rt.screen.column, row = client.rt.screen.row;
  std::uint16_t ended = 0;
  for (;;) {
    rt::MOVE_CURSOR(client.rt, column + std::min(f.cell, width), row);
    rt::SET_CURSOR_SHAPE(client.rt, client.editor.insert_mode ? kInsertCursor : kOverwriteCursor);
    redraw(client, f, column, row);
    // The reader gets the caller's variable, but a value it stores there is not taken over: f.cell
    // overwrites it.
    cursor = f.cell;
    const std::uint16_t key = read_key(cursor);
    client.editor.last_key = key;
    if (const Outcome out = routine_of(key)(f, key)) {
      ended = *out;
      break;
    }
  }
  cursor = std::min(f.cell, width);
  redraw(client, f, column, row);
  // Cut only after the last redraw, which writes all width cells and would otherwise draw the
  // zero.
  buffer[static_cast<std::size_t>(f.end())] = 0;
  return ended;
}

}  // namespace mrv::dos::ui

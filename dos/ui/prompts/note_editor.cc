#include "dos/ui/prompts/note_editor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dos/runtime/files/dos_files.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/prompts/line_editor.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kEsc = 0x011B, kCtrlA = 0x1E01, kCtrlD = 0x2004, kCtrlF = 0x2106, kF4 = 0x3E00,
                        kF7 = 0x4100, kF8 = 0x4200, kF9 = 0x4300, kF10 = 0x4400, kShiftTab = 0x0F00,
                        kTab = 0x0F09, kEnter = 0x1C0D, kUp = 0x4800, kDown = 0x5000, kHome = 0x4700,
                        kEnd = 0x4F00, kLeft = 0x4B00, kRight = 0x4D00, kBackspace = 0x0E08, kDel = 0x5300,
                        kIns = 0x5200;
constexpr int kWrapSearch = 16;

// The rows as text of exactly `width` characters each.
using Rows = std::vector<std::string>;

// Puts `text` in front of the row, pushing its text on into the rows below; false when something other than
// blanks would fall off the last row.
bool push_into(Rows& rows, std::size_t row, std::string text, std::size_t width) {
  for (; row < rows.size(); ++row) {
    std::string joined = text + rows[row];
    rows[row] = joined.substr(0, width);
    text = joined.substr(width);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) return true;
  }
  return false;
}

struct Editor {
  Client& client;
  Rows rows;
  std::size_t width;
  int left, top;
  NoteCursor at;

  int last_row() const { return static_cast<int>(rows.size()); }
  std::string& row_text() { return rows[static_cast<std::size_t>(at.row - 1)]; }

  void draw() {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::string line = " " + rows[r] + " ";
      client.rt.screen.column = left - 1;
      client.rt.screen.row = top + static_cast<int>(r);
      rt::WRITE_CHARS(client.rt, reinterpret_cast<const std::uint8_t*>(line.data()), static_cast<int>(line.size()));
    }
  }
  void place_cursor() { rt::MOVE_CURSOR(client.rt, left + at.column - 1, top + at.row - 1); }
  // A cursor beyond the last row goes back onto it.
  void keep_in_box() {
    if (at.row > last_row()) {
      at.row = last_row();
      draw();
    }
  }

  std::optional<int> enter() {
    if (at.row == last_row()) return kLeftLastRow;
    ++at.row;
    at.column = 1;
    return std::nullopt;
  }
  std::optional<int> up() {
    if (at.row == 1) return kLeftFirstRow;
    --at.row;
    return std::nullopt;
  }
  std::optional<int> down() {
    if (at.row == last_row()) return kLeftLastRow;
    ++at.row;
    return std::nullopt;
  }
  void end() {
    const std::size_t used = row_text().find_last_not_of(' ');
    at.column = used == std::string::npos ? 1 : static_cast<int>(std::min(used + 2, width));
  }
  void left_key() {
    if (at.column > 1) --at.column;
    else if (at.row > 1) --at.row, at.column = static_cast<int>(width);
    else at.column = static_cast<int>(width);
  }
  void right_key() {
    if (at.column < static_cast<int>(width)) {
      ++at.column;
      return;
    }
    at.column = 1;
    ++at.row;
    keep_in_box();
  }
  void delete_at(int column) {
    std::string& text = row_text();
    text.erase(static_cast<std::size_t>(column - 1), 1);
    text += ' ';
    draw();
  }
  void backspace() {
    if (at.column > 1) --at.column;
    delete_at(at.column);
  }

  // The character under the cursor, the cursor one on; past the edge the word wraps into the next row.
  void type(char c) {
    Rows changed = rows;
    const std::size_t row = static_cast<std::size_t>(at.row - 1), column = static_cast<std::size_t>(at.column - 1);
    std::string& text = changed[row];
    bool end_pushed = false;  // the row's last character went on into the next row, ahead of its text
    if (client.editor.insert_mode) {
      const char dropped = text.back();
      end_pushed = dropped != ' ';
      text.insert(column, 1, c);
      text.pop_back();
      if (dropped != ' ') {
        if (!push_into(changed, row + 1, std::string(1, dropped), width)) return refuse();
      } else if (row + 1 < changed.size() && changed[row + 1].front() != ' ') {
        // The blank that parted this row's last word from the next row's first goes on with the text, so the
        // characters pushed after it do not run the two words together; without room it is dropped.
        // (Tried on a copy of the rows below, so that `text` stays the row it is.)
        Rows below(changed.begin() + static_cast<std::ptrdiff_t>(row + 1), changed.end());
        if (push_into(below, 0, " ", width))
          std::move(below.begin(), below.end(), changed.begin() + static_cast<std::ptrdiff_t>(row + 1));
      }
    } else {
      text[column] = c;
    }
    NoteCursor next{at.column + 1, at.row};
    if (next.column > static_cast<int>(width)) {
      next = {1, at.row + 1};
      if (next.row <= last_row()) {
        if (const std::optional<std::size_t> cut = wrap_point(text)) {
          std::string word = text.substr(*cut + 1);
          std::fill(text.begin() + static_cast<std::ptrdiff_t>(*cut + 1), text.end(), ' ');
          const std::string& below = changed[row + 1];
          // The word parts from the next row's text by a blank, unless it goes on in the character pushed there.
          const std::string pushed = end_pushed || below.front() == ' ' ? word : word + ' ';
          if (!push_into(changed, row + 1, pushed, width)) return refuse();
          next.column = static_cast<int>(word.size()) + 1;
        }
      }
    }
    rows = std::move(changed);
    at = next;
    draw();
    keep_in_box();
  }
  // A blank or "-" among the row's last 16 places, searched from its end.
  std::optional<std::size_t> wrap_point(const std::string& text) const {
    for (std::size_t i = width; i-- > width - std::min<std::size_t>(kWrapSearch, width);)
      if (text[i] == ' ' || text[i] == '-') return i == width - 1 ? std::nullopt : std::optional(i);
    return std::nullopt;
  }
  void refuse() { SOUND_ERROR_TONE(client); }

  std::optional<int> handle(std::uint16_t key) {
    if (const std::uint16_t ending = note_ending_key(key); ending != 0) return ending;
    switch (key) {
      case kEnter: return enter();
      case kUp: return up();
      case kDown: return down();
      case kHome: at.column = 1; return std::nullopt;
      case kEnd: end(); return std::nullopt;
      case kLeft: left_key(); return std::nullopt;
      case kRight: right_key(); return std::nullopt;
      case kBackspace: backspace(); return std::nullopt;
      case kDel: delete_at(at.column); return std::nullopt;
      case kIns: client.editor.insert_mode = client.editor.insert_mode ? 0 : 0xFFFF; return std::nullopt;
      default: break;
    }
    const std::uint8_t ch = key & 0xFF;
    if (ch >= 32 && ch <= 254 && !(ch == 0xE0 && (key >> 8) != 0)) type(static_cast<char>(ch));
    return std::nullopt;
  }
};

}  // namespace

std::uint16_t note_ending_key(std::uint16_t key) {
  switch (key) {
    case kEsc:
    case kCtrlA:
    case kCtrlD:
    case kCtrlF:
    case kF4:
    case kF7:
    case kF8:
    case kF9:
    case kF10: return key;
    case kShiftTab:
    case kNotePgUp: return kNotePgUp;
    case kTab:
    case kNotePgDn: return kNotePgDn;
    default: return 0;
  }
}

namespace {

// A grey cursor key (0xE0 below its scan code) reads as the white one.
std::uint16_t plain_key(std::uint16_t key) {
  return (key & 0xFF) == 0xE0 && (key >> 8) != 0 ? static_cast<std::uint16_t>(key & 0xFF00) : key;
}

Rows rows_of(std::span<const char> buffer, std::size_t width, int rows) {
  Rows out;
  for (int r = 0; r < rows; ++r) {
    const char* start = buffer.data() + static_cast<std::size_t>(r) * (width + 1);
    const std::size_t length = strnlen(start, width);
    std::string text(start, length);
    text.resize(width, ' ');
    out.push_back(text);
  }
  return out;
}

void store_rows(const Rows& rows, std::span<char> buffer, std::size_t width) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    char* start = buffer.data() + r * (width + 1);
    const std::size_t used = rows[r].find_last_not_of(' ');
    const std::size_t length = used == std::string::npos ? 0 : used + 1;
    std::fill(start, start + width + 1, '\0');
    std::copy(rows[r].begin(), rows[r].begin() + static_cast<std::ptrdiff_t>(length), start);
  }
}

}  // namespace

int RUN_NOTE_EDITOR(Client& client, std::span<char> buffer, int width, int rows, int left, int top,
                    NoteCursor* cursor, const NoteKeyReader& read_key) {
  if (width < 1 || rows < 1 || buffer.size() < static_cast<std::size_t>(rows) * (static_cast<std::size_t>(width) + 1))
    return kEsc;
  const std::size_t w = static_cast<std::size_t>(width);
  Editor editor{client, rows_of(buffer, w, rows), w, left, top, {}};
  editor.draw();
  std::optional<int> ended;
  while (!ended) {
    editor.place_cursor();
    rt::SET_CURSOR_SHAPE(client.rt, client.editor.insert_mode ? kInsertCursor : kOverwriteCursor);
    const std::uint16_t key = plain_key(read_key ? read_key(client) : WAIT_NOTE_KEY(client));
    ended = editor.handle(key);
  }
  store_rows(editor.rows, buffer, w);
  if (cursor) *cursor = editor.at;
  return *ended;
}

std::uint16_t READ_NOTE_KEY(Client& client) {
  const std::uint16_t key = READ_CLIENT_KEY(client);
  return key == kTab ? kNotePgDn : key;
}

std::uint16_t WAIT_NOTE_KEY(Client& client) {
  while (!IS_CLIENT_KEY_WAITING(client)) {
    rt::RegisterRecord in, out;
    rt::CALL_INTERRUPT(client.rt, in, out, 0x28);
  }
  return READ_NOTE_KEY(client);
}

}  // namespace mrv::dos::ui

/*
 * Runs the editor for an entry's nine description lines, which are reached through a table of slot
 * numbers, so taking out a line moves numbers and not text. The main loop hands one line at a time
 * to the general line editor, stores the result in the session's edit buffer, and acts on the key
 * that ended it: leave, move, split, join, wrap or load a template. Wrapping is worked out on a
 * copy of the lines and written back once it is known to fit. Beside the loop stand helpers for
 * template paths, numeric dates and screen cells.
 */
#include "dos/mrv/entry/description_editor.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/item_text.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_clip.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/line_editor.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/main_screen.h"
#include "platform/dosfs/dosfs.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {
namespace {

constexpr std::size_t kTemplateBytes = 684;
constexpr int kLastLine = kDescriptionLines - 1;
// With both values a 74-character line without a blank is cut at 64, so its last 10 characters
// move down.
constexpr int kNoBlankLimit = 70, kCutWithoutBlank = 10;
constexpr int kJoinLimit = 75;
constexpr int kTemplatePromptKind = 52, kTemplateNameLength = 8;
constexpr int kEditorKeyLine = 11, kDescriptionTopic = 4;
constexpr std::uint16_t kEnterKey = 0x1C0D, kEscKey = 0x011B, kTabKey = 0x0F09, kShiftTabKey = 0x0F00,
                        kUpKey = 0x4800, kDownKey = 0x5000, kLeftKey = 0x4B00, kRightKey = 0x4D00,
                        kBackspaceKey = 0x0E08, kDelKey = 0x5300, kPgUpKey = 0x4900, kPgDnKey = 0x5100,
                        kCtrlHome = 0x7700, kCtrlEnd = 0x7500, kCtrlPgUp = 0x8400, kCtrlPgDn = 0x7600,
                        kCtrlLKey = 0x260C, kCtrlOKey = 0x180F, kF1Key = 0x3B00, kF2Key = 0x3C00, kF4Key = 0x3E00,
                        kF5Key = 0x3F00, kF8Key = 0x4200, kF9Key = 0x4300, kF10Key = 0x4400;
constexpr std::uint8_t kJunction = 194, kCtrlX = 24;

// The length is bounded because a line that fills its storage need not end in a zero byte;
// otherwise the text stops at the first zero.
std::string text_of(EditBuffer& edit, int n) {
  const char* line = description_line(edit, n);
  return std::string(line, strnlen(line, kDescriptionLineLength));
}

// The whole line is zeroed first so that nothing of a longer old text remains behind a shorter new
// one. Text past 74 characters is dropped here without notice, so callers that must keep it wrap
// first.
void set_text(EditBuffer& edit, int n, const std::string& text) {
  char* line = description_line(edit, n);
  std::memset(line, 0, kDescriptionLineLength);
  std::memcpy(line, text.data(), std::min<std::size_t>(text.size(), kEditorWidth));
}

std::string trimmed_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Trailing blanks do not count, so a line of blanks has length 0 and the cursor can stand beyond
// this length.
int length_of(EditBuffer& edit, int n) { return static_cast<int>(trimmed_right(text_of(edit, n)).size()); }

// Where a line too long for the editor is cut: after its last blank, or 10 characters from the end of a long
// line without one.
std::size_t cut_of(const std::string& line) {
  // The search takes in index 74, one past the width, so a word of exactly 74 characters followed
  // by a blank stays whole. A blank at index 0 is not used, as cutting there would leave the line
  // empty.
  const std::size_t blank = line.find_last_of(' ', kEditorWidth);
  if (blank != std::string::npos && blank > 0) return blank + 1;
  // For a line of 70 characters or fewer without a blank the result is 74, which lies past its
  // end; a caller must limit it before using it as a start for substr.
  return line.size() > static_cast<std::size_t>(kNoBlankLimit) ? line.size() - kCutWithoutBlank : kEditorWidth;
}

// The lines from n on wrapped so that none is longer than the editor's width; nothing when text would pass
// the ninth line.
std::optional<std::vector<std::string>> wrapped(std::vector<std::string> lines, int n) {
  for (int i = n; i < kDescriptionLines; ++i) {
    std::string& line = lines[static_cast<std::size_t>(i)];
    // A line changes here only through overflow from the one above, so the first line that fits
    // ends the work and the lines below stay as they are.
    if (line.size() <= static_cast<std::size_t>(kEditorWidth)) break;
    if (i == kLastLine) return std::nullopt;
    // Example: 76 characters with the last blank at index 70 give cut 71; 5 characters move down
    // and, with the blank trimmed, 70 stay.
    const std::size_t cut = cut_of(line);
    const std::string moved = line.substr(cut);
    line = trimmed_right(line.substr(0, cut));
    std::string& next = lines[static_cast<std::size_t>(i + 1)];
    // The blank keeps the moved word apart from the text already there; an empty next line takes
    // the word alone.
    next = trimmed_right(next).empty() ? moved : moved + " " + next;
  }
  return lines;
}

std::vector<std::string> all_lines(EditBuffer& edit) {
  std::vector<std::string> lines;
  for (int i = 0; i < kDescriptionLines; ++i) lines.push_back(text_of(edit, i));
  return lines;
}

// Writes through the current line order: text moves between the slots, while the order itself
// stays the same.
void set_all(EditBuffer& edit, const std::vector<std::string>& lines) {
  for (int i = 0; i < kDescriptionLines; ++i) set_text(edit, i, lines[static_cast<std::size_t>(i)]);
}

bool is_plain_name_character(char c) {
  // The cast is needed because isalnum is undefined for negative values, which a plain char above
  // 127 can have.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '$';
}

// The next field stop from the place on: the column after a ":"; nothing when there is none through line 8.
std::optional<EditorCursor> next_stop(EditBuffer& edit, EditorCursor at) {
  // The search takes in the cursor's own column. At a stop the ":" is one column behind, so Tab
  // moves on: with ":" at 2 and 7, column 0 leads to 3 and column 3 to 8.
  for (int n = at.line; n < kDescriptionLines; ++n) {
    const std::string line = text_of(edit, n);
    for (std::size_t c = n == at.line ? static_cast<std::size_t>(at.column) : 0; c < line.size(); ++c)
      if (line[c] == ':') return EditorCursor{n, static_cast<int>(c) + 1};
  }
  return std::nullopt;
}

// The stop before: after the nearest ":" two or more columns before the place; none gives the start of line 0.
EditorCursor previous_stop(EditBuffer& edit, EditorCursor at) {
  for (int n = at.line; n >= 0; --n) {
    const std::string line = text_of(edit, n);
    // Starting two columns back skips the ":" of the stop the cursor stands on, which would
    // otherwise hold it there: from column 8, with ":" at 2 and 7, the search begins at 6 and
    // gives 3. Lines above are searched from their end.
    int from = n == at.line ? at.column - 2 : static_cast<int>(line.size()) - 1;
    for (int c = std::min(from, static_cast<int>(line.size()) - 1); c >= 0; --c)
      if (line[static_cast<std::size_t>(c)] == ':') return {n, c + 1};
  }
  return {0, 0};
}

// Line n + 1 joined to the end of line n as far as the width allows; an emptied line goes.
void join_next(EditBuffer& edit, int n) {
  if (n >= kLastLine) return;
  std::string line = trimmed_right(text_of(edit, n));
  std::string next = text_of(edit, n + 1);
  const std::size_t room = std::min<std::size_t>(kJoinLimit, kEditorWidth) - std::min(line.size(), std::size_t{kEditorWidth});
  const std::size_t taken = std::min(room, next.size());
  set_text(edit, n, line + next.substr(0, taken));
  next = next.substr(taken);
  // This also covers a next line that was empty from the start: it is taken out and the lines
  // below move up.
  if (trimmed_right(next).empty()) REMOVE_LINE_POINTER(edit, n + 1);
  else set_text(edit, n + 1, next);
}

// The last word of line n in front of line n + 1, and the lines after it wrapped; false, nothing changed, when
// text would pass the ninth line.
bool push_last_word(EditBuffer& edit, int n) {
  if (n >= kLastLine) return false;
  // All changes are made on this copy, so a failed wrap leaves the edit buffer untouched.
  std::vector<std::string> lines = all_lines(edit);
  std::string& line = lines[static_cast<std::size_t>(n)];
  const std::size_t cut = cut_of(line);
  // The limit matters for a short line without a blank, where the cut lies past the end and substr
  // would throw.
  const std::string moved = line.substr(std::min(cut, line.size()));
  line = trimmed_right(line.substr(0, cut));
  std::string& next = lines[static_cast<std::size_t>(n + 1)];
  next = trimmed_right(next).empty() ? moved : moved + " " + next;
  // Line n has just been shortened, so the overflow check begins with the line that received the
  // word.
  auto result = wrapped(lines, n + 1);
  if (!result) return false;
  set_all(edit, *result);
  return true;
}

bool ends_editor(std::uint16_t key, bool guest_enote) {
  return key == kF5Key || key == kF8Key || key == kF9Key || key == kF10Key || key == kEscKey ||
         (guest_enote && key == kF4Key);
}

// Ctrl-O: a template the user names replaces the text.
void ask_template(Client& client) {
  // One byte more than the longest name, for the closing zero.
  char answer[kTemplateNameLength + 1] = {};
  client.prompt.kind = kTemplatePromptKind;
  if (ASK_ON_PROMPT_LINE(client, answer, kTemplateNameLength) == 0) {
    SOUND_TWO_TONE(client);
    return;
  }
  std::string name = answer;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // An answer of blanks only selects the template named DEFAULT. A name that is refused or a file
  // that cannot be read sounds the tone and leaves the text as it was.
  const auto path = typed_template_path(client, name.empty() ? "DEFAULT" : name);
  if (!path || !READ_DESCRIPTION_TEMPLATE(client, *path)) SOUND_TWO_TONE(client);
}

}  // namespace

// The pointer belongs to the slot and not to the display position: after the line order changes it
// still points at the same text, which may then be shown on another line.
char* description_line(EditBuffer& edit, int n) {
  return edit.lines[static_cast<std::size_t>(edit.line_order[static_cast<std::size_t>(n)])].data();
}

// The buffer is changed only after the file has been read, so a failed open or read keeps the old
// text and flags. An empty file still succeeds: it clears the description and marks a form as
// used.
bool READ_DESCRIPTION_TEMPLATE(Client& client, const std::string& path) {
  auto h = dosfs::open(path, dosfs::kRead | dosfs::kDenyNone);
  if (!h.ok()) return false;
  // Two bytes are held back for the CR LF added below, which keeps the total within 684; anything
  // further in the file is not read.
  std::vector<std::uint8_t> bytes(kTemplateBytes - 2);
  auto read = dosfs::read(h.value, bytes);
  // Closed before the result is checked, so a failed read does not leave the handle open.
  dosfs::close(h.value);
  if (!read.ok()) return false;
  bytes.resize(read.value);
  bytes.push_back('\r');
  bytes.push_back('\n');
  EditBuffer& edit = client.session.edit;
  ItemRecord& r = edit.item.record;
  std::size_t at = 0;
  if (!bytes.empty() && bytes[0] == '*') {
    r.flags2 |= kItem2StarForm;
    at = 1;
  }
  r.flags2 |= kItem2FormUsed;
  CLEAR_DESCRIPTION_LINES(edit);
  for (int n = 0; n < kDescriptionLines && at < bytes.size(); ++n) {
    std::string line;
    while (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n') line += static_cast<char>(bytes[at++]);
    // CR LF, a lone CR and a lone LF each end one line, so two line ends in a row give an empty
    // line.
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
    // A zero byte would end the line early when it is read back by text_of, hiding what follows
    // it.
    std::replace(line.begin(), line.end(), '\0', ' ');
    set_text(edit, n, line);
  }
  return true;
}

std::string kind_template_path(const Client& client) {
  // The new-items bit is masked off so that it does not disturb the comparison; a kind that is
  // neither tasks nor e-notes takes the appointment template.
  const int kind = client.session.client.item_kind & ~kNewItemsBit;
  const char* name = kind == kTasks ? "\\t.ovl" : kind == kENotes ? "\\m.ovl" : "\\a.ovl";
  return client.session.data_directory + name;
}

// Backslash, colon and dot are not accepted characters, so a name cannot bring its own directory,
// drive or extension.
std::optional<std::string> typed_template_path(const Client& client, std::string_view name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(kTemplateNameLength) ||
      !std::all_of(name.begin(), name.end(), is_plain_name_character))
    return std::nullopt;
  return client.session.data_directory + "\\" + std::string(name) + ".OVL";
}

bool WRAP_LINES_FROM(EditBuffer& edit, int n) {
  auto lines = wrapped(all_lines(edit), n);
  if (!lines) return false;
  set_all(edit, *lines);
  return true;
}

bool DESCRIPTION_IS_EMPTY(EditBuffer& edit) {
  for (int n = 0; n < kDescriptionLines; ++n)
    if (!trimmed_right(text_of(edit, n)).empty()) return false;
  return true;
}

void REMOVE_LINE_POINTER(EditBuffer& edit, int n) {
  if (n < 0 || n >= kDescriptionLines) return;
  const int spare = edit.line_order[static_cast<std::size_t>(n)];
  std::copy(edit.line_order.begin() + n + 1, edit.line_order.end(), edit.line_order.begin() + n);
  edit.line_order[kLastLine] = spare;
  edit.lines[static_cast<std::size_t>(spare)].fill(0);
}

void DRAW_FORM_JUNCTIONS(Client& client, bool guest_changing) {
  if (guest_changing) return;
  OutputKeeper keep(client);
  const int kind = client.session.client.item_kind & ~kNewItemsBit;
  // Appointments get columns 3, 20 and 40, tasks 3, 20 and 48, e-notes 3 and 48.
  std::vector<int> columns = {3};
  if (kind != kENotes) columns.push_back(20);
  columns.push_back(kind == kAppointments ? 40 : 48);
  for (int c : columns) {
    go_to(client, c, kDividerRow);
    rt::WRITE_CHAR(client.rt, kJunction);
  }
}

// With "/" as separator, 5 March 1994 gives "03/05/94", or "05/03/94" when option bit 0x0008 is
// set. The year keeps its last two digits.
std::string FORMAT_NUMERIC_DATE(const Client& client, const DosDate& date) {
  const bool day_first = (client.run.date_options & 0x0008) != 0;
  const int first = day_first ? date.day : date.month, second = day_first ? date.month : date.day;
  char text[12];
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", first, client.run.date_separator, second,
                client.run.date_separator, date.year % 100);
  return text;
}

void SAVE_ROW_CELLS(Client& client, std::uint16_t (&cells)[26]) {
  for (int i = 0; i < 26; ++i)
    cells[i] = rt::READ_SCREEN_CELL(client.rt, rt::cell_offset(client.rt.screen, client.rt.screen.column + i,
                                                                client.rt.screen.row));
  // A cell holds its attribute in the high byte and its character in the low byte: 0x1F41 gives
  // attribute 0x1F.
  client.rt.screen.attribute = static_cast<std::uint8_t>(cells[2] >> 8);
}

std::uint16_t EDIT_DESCRIPTION_LINE(Client& client, int line, int& cursor) {
  EditBuffer& edit = client.session.edit;
  char buffer[kEditorWidth + 1] = {};
  std::string text = text_of(edit, line);
  // An empty line is edited as a single blank; the trim on storing takes it off again if nothing
  // is typed.
  if (text.empty()) text = " ";
  std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), kEditorWidth));
  go_to(client, kEditorColumn, kEditorTop + line);
  // F1 is dealt with inside the key source, so showing help does not end the edit of the line or
  // lose its text and cursor.
  const std::uint16_t key = EDIT_LINE(client, buffer, kEditorWidth, cursor, [&](int&) {
    for (;;) {
      const std::uint16_t k = READ_KEY_WHEN_IDLE(client);
      if (k != kF1Key) return k;
      SHOW_HELP_PAGE(client);
    }
  });
  set_text(edit, line, trimmed_right(buffer));
  return key;
}

std::uint16_t EDIT_DESCRIPTION_LINES(Client& client, EditorCursor* where, bool guest_enote) {
  EditBuffer& edit = client.session.edit;
  TabLeavesScope tab_leaves(client);
  HelpTopicGuard topic(client, kDescriptionTopic);
  // The form's junctions on the divider row stay where they were while the box is drawn again.
  std::vector<int> junctions;
  for (int c = 0; c < client.rt.screen.columns; ++c)
    if ((rt::READ_SCREEN_CELL(client.rt, rt::cell_offset(client.rt.screen, c, kDividerRow)) & 0xFF) == kJunction)
      junctions.push_back(c);
  const auto draw_box = [&](Client& c) {
    DRAW_DESCRIPTION_BOX(c);
    OutputKeeper keep(c);
    for (int column : junctions) {
      go_to(c, column, kDividerRow);
      rt::WRITE_CHAR(c.rt, kJunction);
    }
  };
  EditorCursor at;
  if (edit.current_item == nullptr && READ_DESCRIPTION_TEMPLATE(client, kind_template_path(client))) {
    draw_box(client);
    at = next_stop(edit, {0, 0}).value_or(EditorCursor{});
  } else if ((client.session.client.item_kind & ~kNewItemsBit) == kTasks) {
    at.column = 3;
  }
  draw_box(client);
  for (;;) {
    int cursor = at.column;
    const std::uint16_t key = EDIT_DESCRIPTION_LINE(client, at.line, cursor);
    // Ctrl-X unwinds to the menu; the scopes of the screens that called undo their changes under way.
    if ((key & 0xFF) == kCtrlX) throw AbortToMenu{};
    at.column = cursor;
    const int length = length_of(edit, at.line);
    if (ends_editor(key, guest_enote)) {
      if (where) *where = at;
      return key;
    }
    if (key == kF2Key) {
      PAUSE_WITH_KEY_LINE(client, kEditorKeyLine);
    } else if (key == kRightKey && length < kEditorWidth) {
      if (at.line < kLastLine) at = {at.line + 1, 0};
    } else if (key == kRightKey || key == kLineFull) {
      // A full line: its last word goes onto the next line, and the cursor with it when it stood in it.
      const std::string line = text_of(edit, at.line);
      // Taken before the push, which shortens the line and would give a different cut.
      const int cut = static_cast<int>(cut_of(line));
      if (!push_last_word(edit, at.line)) {
        SOUND_TWO_TONE(client);
        if (key == kLineFull) TAKE_CLIENT_KEY(client);
      } else if (key == kRightKey && at.column + 1 >= cut) {
        // Example: 74 characters with the last blank at index 68 give cut 69. Right at column 73
        // leads to column 5 of the next line, just behind the moved five-letter word.
        at = {at.line + 1, at.column + 1 - cut};
      } else if (at.column > length_of(edit, at.line)) {
        // Here the column is not advanced by one: in the same line a cursor at 74 also lands at
        // column 5. A cursor within the text that stayed does not move.
        at = {at.line + 1, at.column - cut};
      }
    } else if (key == kEnterKey) {
      if (at.column < length) {
        // A split needs the ninth line empty, because its slot becomes the new line; on the ninth
        // line itself there is nowhere to put the rest.
        if (!trimmed_right(text_of(edit, kLastLine)).empty() || at.line == kLastLine) {
          SOUND_TWO_TONE(client);
        } else {
          // Copied first, as the next statement overwrites the stored line. Enter at column 5 of
          // "Call Bob" leaves "Call" and puts "Bob" on the new line.
          const std::string line = text_of(edit, at.line);
          set_text(edit, at.line, trimmed_right(line.substr(0, static_cast<std::size_t>(at.column))));
          INSERT_LINE_POINTER(edit, edit.line_order[kLastLine], at.line + 1);
          set_text(edit, at.line + 1, line.substr(static_cast<std::size_t>(at.column)));
          at = {at.line + 1, 0};
        }
      } else if (at.line < kLastLine) {
        at = {at.line + 1, 0};
      }
    } else if (key == kTabKey) {
      if (auto stop = next_stop(edit, at)) at = *stop;
      else SOUND_TWO_TONE(client);
    } else if (key == kShiftTabKey) {
      at = previous_stop(edit, at);
    } else if (key == kUpKey || key == kDownKey) {
      const int line = std::clamp(at.line + (key == kUpKey ? -1 : 1), 0, kLastLine);
      // The column is limited to the target line's text, so moving to a shorter line puts the
      // cursor at its end.
      at = {line, std::min(at.column, length_of(edit, line))};
    } else if (key == kPgUpKey || key == kCtrlHome || key == kCtrlPgUp) {
      at = {0, std::min(at.column, length_of(edit, 0))};
    } else if (key == kPgDnKey || key == kCtrlEnd || key == kCtrlPgDn) {
      at = {kLastLine, std::min(at.column, length_of(edit, kLastLine))};
    } else if (key == kLeftKey && at.line > 0) {
      // Both values are worked out from the old position before it is assigned, so the length
      // belongs to the line the cursor goes to.
      at = {at.line - 1, length_of(edit, at.line - 1)};
    } else if (key == kBackspaceKey && at.line > 0) {
      // Measured before the join, because the cursor belongs at the seam: after a 60-character
      // line it lands at column 60.
      const int above = length_of(edit, at.line - 1);
      join_next(edit, at.line - 1);
      at = {at.line - 1, above};
    } else if (key == kDelKey) {
      join_next(edit, at.line);
    } else if (key == kCtrlLKey) {
      REMOVE_LINE_POINTER(edit, at.line);
      // The line number stays, so the cursor now stands on the line that moved up, or on an empty
      // one.
      at.column = 0;
    } else if (key == kCtrlOKey) {
      ask_template(client);
      // The cursor goes to the start even when no template was loaded.
      at = {0, 0};
    }
    // The steps above change only the buffer, so the box is drawn again to show lines that moved
    // or wrapped.
    draw_box(client);
  }
}

}  // namespace mrv::dos::ui

/*
 * Drawing and state helpers used by menus, lists and item screens. Most set the output position,
 * write through the runtime and let an OutputKeeper put position and colour back; SHOW_LOGON_NAME
 * and WRITE_TEXT_AT_PLACE leave the position behind their text, and DRAW_MARKUP_FRAME starts
 * wherever the caller left it. The menu part keeps the last highlight hook in client.view, where
 * RESET_VIEW_STATE clears it so that the next hook runs again.
 */
#include "dos/ui/screen/screen_routines.h"

#include <string>
#include <vector>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/screen/main_screen.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {
namespace {

// BIOS key words with the scan code in the high byte and zero in the low one; MOVE_MENU_CURSOR
// compares the whole word.
constexpr std::uint16_t kUp = 0x4800, kDown = 0x5000;

}  // namespace

void DRAW_DIVIDER_LINE(Client& client) {
  OutputKeeper keep(client);
  go_to(client, 1, kDividerRow);
  // Sets no colour, so the line takes the caller's current attribute. 78 cells from column 1 leave
  // the frame's sides on columns 0 and 79 alone.
  rt::REPEAT_CHAR_RIGHT(client.rt, 196, 78);
}

void DRAW_WORK_AREA_EDGE(Client& client) {
  OutputKeeper keep(client);
  go_to(client, 1, 12);
  client.rt.screen.attribute = client.colours.prompt_text;
  // The same row and character as the line in DRAW_FRAME_LINES, but in the prompt colour.
  rt::REPEAT_CHAR_RIGHT(client.rt, 220, 78);
}

std::uint8_t READ_CHAR_AT_CURSOR(Client& client) {
  const rt::ScreenState& s = client.rt.screen;
  // A cell takes two bytes, hence column * 2: with 160 bytes a row, column 1 of row 14 is at 14 *
  // 160 + 2 = 2242. The mask drops the attribute in the high byte.
  return rt::READ_SCREEN_CELL(client.rt, static_cast<std::uint32_t>(s.row * s.row_bytes + s.column * 2)) & 0xFF;
}

void MARK_MENU_ITEM(Client& client, int box_left, int box_top, int n, std::uint8_t colour) {
  OutputKeeper keep(client);
  go_to(client, box_left + 2, box_top + 2 + n);
  client.rt.screen.attribute = colour;
  rt::WRITE_CHAR(client.rt, 16);
}

void UNMARK_MENU_ITEM(Client& client, int box_left, int box_top, int n) {
  OutputKeeper keep(client);
  go_to(client, box_left + 2, box_top + 2 + n);
  // Goes back to the ordinary menu colour, whatever colour MARK_MENU_ITEM was given.
  client.rt.screen.attribute = client.colours.menu_item;
  rt::WRITE_CHAR(client.rt, ' ');
}

int MOVE_MENU_CURSOR(Client& client, int item, int count, std::uint16_t key) {
  // An empty menu returns the item unchanged and without a tone; going on would let Up return -1.
  if (count <= 0) return item;
  if (key == kUp) return item <= 0 ? count - 1 : item - 1;
  if (key == kDown) return item >= count - 1 ? 0 : item + 1;
  SOUND_TWO_TONE(client);
  return item;
}

void DRAW_MARKUP_FRAME(Client& client, const std::uint8_t (&style)[8], int width, int height,
                       const rt::AttributePalette& palette) {
  // A frame needs at least one edge cell and one middle row between its corners. The upper limit
  // keeps the width's code within one byte: 125 + 125 = 250. Sizes outside the limits draw
  // nothing.
  if (width < 3 || height < 3 || width > 125 || height > 61 + 26) return;
  // The letters A to H stand for style[0] to style[7]: the corners clockwise from the top left,
  // then the top, bottom, left and right edges.
  std::string text = "`0A`4E`X`1B`m`@`6G`8 `X`7H`m`Y`3D`5F`X`2C";
  const char parts[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A character after a backquote is a mark-up code and is not swapped for a frame character: in
    // "`1B" the 1 stays and B becomes style[1]. X and Y there take the size codes, 135 for width
    // 10 and 66 for height 5.
    if (i > 0 && text[i - 1] == '`') {
      if (text[i] == 'X') text[i] = static_cast<char>(width + 125);
      if (text[i] == 'Y') text[i] = static_cast<char>(height + 61);
      continue;
    }
    for (int p = 0; p < 8; ++p)
      if (text[i] == parts[p]) text[i] = static_cast<char>(style[p]);
  }
  rt::WRITE_MARKUP_TEXT(client.rt, text.c_str(), &palette);
}

void REDRAW_FRAME_OVER_BLOCK(Client& client, int left, int top, int right, int bottom, std::uint16_t style) {
  OutputKeeper keep(client);
  const int width = right - left + 1, height = bottom - top + 1;
  if (width < 2 || height < 2) return;
  // Holds the cells within the border: corners (10,5) and (30,10) make a 21 x 6 frame with 19 x 4
  // = 76 cells inside. They are saved before the box is drawn and put back after it.
  std::vector<std::uint16_t> inside(static_cast<std::size_t>((width - 2) * (height - 2)));
  go_to(client, left + 1, top + 1);
  rt::SAVE_SCREEN_BLOCK(client.rt, width - 2, height - 2, inside);
  go_to(client, left, top);
  rt::DRAW_SCREEN_BOX(client.rt, width, height, style, nullptr);
  go_to(client, left + 1, top + 1);
  rt::RESTORE_SCREEN_BLOCK(client.rt, width - 2, height - 2, inside);
}

void CALL_HIGHLIGHT_HOOK(Client& client, HighlightHook hook) {
  if (hook == client.view.last_hook) return;
  // Recorded before the call, so a hook that clears last_hook itself keeps that effect. A null
  // hook is recorded too, which lets the previous hook run again later.
  client.view.last_hook = hook;
  if (hook != nullptr) hook(client);
}

void RESET_VIEW_STATE(Client& client) {
  ViewState& v = client.view;
  v.menu_box = 0;
  v.redraw_pending = false;
  v.continued_operation = false;
  v.last_hook = nullptr;
  // The counter is tested before it goes up, so the first call sees 0 and keeps the keys.
  if (v.resets++ > 0) v.typed_ahead_count = v.typed_ahead_index = 0;
  client.run.notifier_request = 0;
  client.session.client.item_kind = kAppointments;
  v.full_redraw = true;
}

void CLEAR_LOGON_BOX(Client& client) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.prompt_text;
  rt::CLEAR_SCREEN_WINDOW(client.rt, 2, 1, 46, 6);
}

void SHOW_LOGON_NAME(Client& client, std::string_view text) {
  go_to(client, 2, 1);
  // Blanks the 30 cells first, so a shorter text leaves nothing of a longer one; the text is cut
  // to the same 30.
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', 30);
  go_to(client, 2, 1);
  rt::WRITE_TEXT(client.rt, std::string(text.substr(0, 30)).c_str());
}

void SHOW_ABOUT_PANEL(Client& client) {
  OutputKeeper keep(client);
  rt::Runtime& rt = client.rt;
  rt.screen.attribute = client.colours.panel;
  CLEAR_WORK_AREA(client);
  go_to(client, 3, kWorkTop);
  rt::REPEAT_CHAR_RIGHT(rt, ' ', 8);
  const rt::AttributePalette palette{client.colours.panel, client.colours.menu_hot, client.colours.help_title};
  struct Line {
    int column, row;
    const char* text;
  };
  for (const Line& l : {Line{3, 13, "`1Marovane Group Calendar and Scheduler"},
                        Line{3, 15, "`2Version:`1     1.00 VTX"},
                        Line{41, 17, "`1For Sales and Technical"},
                        Line{41, 18, "`1information give us a call. "},
                        Line{3, 20, "`0Marovane Software, 12 Harbour Lane, Portsmouth"},
                        Line{14, 21, "`0Telephone (555) 010-2040   Fax (555) 010-2041"},
                        Line{41, 22, "`0Bulletin board (555) 010-2042"}}) {
    go_to(client, l.column, l.row);
    rt::WRITE_MARKUP_TEXT(rt, l.text, &palette);
  }
  // The keeper does not cover the cursor's visibility, so the cursor is still hidden after the
  // return.
  rt::HIDE_CURSOR(rt);
}

rt::ScreenPosition WRITE_TEXT_AT_PLACE(Client& client, int column, int row, std::string_view text) {
  go_to(client, column, row);
  // The view need not end in a zero byte, which WRITE_TEXT's C string needs, so it is copied.
  const std::string copy(text);
  rt::WRITE_TEXT(client.rt, copy.c_str());
  // Five characters written at column 3 give back column 8 on the same row.
  return {static_cast<std::uint16_t>(client.rt.screen.column), static_cast<std::uint16_t>(client.rt.screen.row)};
}

}  // namespace mrv::dos::ui

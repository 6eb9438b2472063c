/*
 * Lays out and runs a form held in a TextForm that the caller owns. RUN_TEXT_FORM calls the enter
 * hook, pushes a key line, draws, then reads keys until the form ends, and the exit hook gives the
 * result. Positions are not stored: label, value and row come from the frame, the measured label
 * widths and the split whenever they are needed. The drawing, moving and editing steps share
 * form.current and form.value_shift, so a change to either has to be followed by place_cursor.
 */
#include "dos/mrv/setup/text_form.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dos/mrv/manager/pick_list.h"
#include "dos/mrv/menus/menu_loop.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "store/base/bitmap.h"
#include "store/schedule/guest_sets.h"

namespace mrv::dos::menus {
namespace {

constexpr int kFormKeyLine = 60;
// The values up to kF10 are compared with keys as READ_COMMAND_KEY gives them. kRightKey and
// kLeftKey hold the same codes in the high byte (0x4D becomes 0x4D00), the form in which they are
// put back for an edit.
constexpr std::uint16_t kUp = 72, kDown = 80, kLeft = 0x4B, kRight = 0x4D, kF1 = 59, kF8 = 66, kF10 = 68;
constexpr std::uint16_t kCtrlX = 24, kBackspace = 0x0E08;
constexpr std::uint16_t kRightKey = 0x4D00, kLeftKey = 0x4B00;
constexpr std::uint16_t kPickSecurityMarks = 0x0C00;

// A null label counts as zero columns wide, so a field without one can still be placed.
int length(const char* text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }
bool in_first_column(const TextForm& form, int i) { return i < form.split; }
bool has_second_column(const TextForm& form) { return form.split < static_cast<int>(form.fields.size()); }

void measure(TextForm& form) {
  // The widths are measured once and kept. A label changed later is measured again only if both
  // widths are first set back to 0, and a caller that sets either width itself turns measuring off
  // for both columns.
  if (form.widest1 != 0 || form.widest2 != 0) return;
  for (int i = 0; i < static_cast<int>(form.fields.size()); ++i) {
    int& widest = in_first_column(form, i) ? form.widest1 : form.widest2;
    widest = std::max(widest, length(form.fields[i].label));
  }
}

void write_at(ui::Client& client, int column, int row, const char* text, std::uint8_t attribute) {
  if (text == nullptr) return;
  client.rt.screen.column = column;
  client.rt.screen.row = row;
  client.rt.screen.attribute = attribute;
  rt::WRITE_TEXT(client.rt, text);
}

// Once per column: at the first column's place, and for a second column that many columns further; never
// over the right edge.
void write_heading(ui::Client& client, TextForm& form, int row, int offset, const char* text) {
  if (text == nullptr) return;
  auto write_inside = [&](int at) {
    // With right at 40 and at at 35, five characters fit, in columns 35 to 39, and the frame in
    // column 40 stays whole. A start beyond the edge gives a negative room, which the clamp turns
    // into an empty text.
    const std::string cut(text, static_cast<std::size_t>(std::clamp(form.right - at, 0, length(text))));
    write_at(client, at, row, cut.c_str(), client.colours.panel);
  };
  // The offset counts from the end of the column's widest label. With left 10, widest1 8 and
  // offset 2 the heading stands at 21; with column2_offset 20 and widest2 6 the second one stands
  // at 47, two past labels that fill 39 to 44.
  const int at = form.left + form.widest1 + offset + 1;
  write_inside(at);
  if (has_second_column(form)) write_inside(at + form.column2_offset + form.widest2);
}

void show_field(ui::Client& client, TextForm& form, int i) {
  const FormField& f = form.fields[static_cast<std::size_t>(i)];
  // The show routine may read form.current to learn its field, so the index is lent to field i for
  // the call and then given back; otherwise showing a value would move the highlight's field.
  const int kept = form.current;
  form.current = i;
  client.rt.screen.attribute = client.colours.panel;
  client.rt.screen.column = FORM_VALUE_COLUMN(form, i);
  client.rt.screen.row = FORM_FIELD_ROW(form, i);
  if (f.show != nullptr) f.show(client, form, f.argument);
  form.current = kept;
}

void place_cursor(ui::Client& client, TextForm& form) {
  rt::MOVE_CURSOR(client.rt, FORM_VALUE_COLUMN(form, form.current) + form.value_shift, FORM_FIELD_ROW(form, form.current));
}

// F8: the people the form works for, groups expanded, the current user taken out.
void pick_people(ui::Client& client) {
  Session& session = client.session;
  rt::HIDE_CURSOR(client.rt);
  ui::PickList pick;
  pick.flags = kPickSecurityMarks | ui::kPickCallersSet | ui::kPickFilter5;
  pick.security = true;
  UserSet set = session.edit.item.guests;
  // Nothing has been stored yet at this point, so a picker that returns 0 leaves the item's guests
  // as they were.
  if (ui::PICK_FROM_NAME_LIST(client, pick, set) == 0) return;
  const int me = session.client.current_user;
  // Groups are expanded before the current user is removed, because a group may contain him and
  // would bring him back.
  set = EXPAND_GROUPS(session, me, set);
  CLEAR_BIT_IF_SET(set, me);
  session.edit.item.guests = set;
}

}  // namespace

int FORM_LABEL_WIDTH(TextForm& form, int i) {
  measure(form);
  return in_first_column(form, i) ? form.widest1 : form.widest2;
}

int FORM_LABEL_COLUMN(TextForm& form, int i) {
  measure(form);
  int column = form.left + 1;
  if (!in_first_column(form, i)) column += form.widest1 + form.column2_offset;
  // Right alignment pads by the missing width: with left 10, a widest label of 8 and a label of 4,
  // the label starts at 15 and ends at 18, where the widest one ends.
  if (form.flags & kFormRightAlign) column += FORM_LABEL_WIDTH(form, i) - length(form.fields[static_cast<std::size_t>(i)].label);
  return column;
}

int FORM_VALUE_COLUMN(TextForm& form, int i) {
  // The value follows its own label, not the widest one. Values therefore line up in a column only
  // with right alignment or with labels of equal length.
  return FORM_LABEL_COLUMN(form, i) + length(form.fields[static_cast<std::size_t>(i)].label) + form.gap;
}

int FORM_FIELD_ROW(const TextForm& form, int i) {
  // The three rows skipped are the frame, the title and the second heading row. The second column
  // starts again at the top: with split 4, field 5 shares the row of field 1.
  return form.top + 3 + (in_first_column(form, i) ? i : i - form.split);
}

void DRAW_TEXT_FORM(ui::Client& client, TextForm& form) {
  rt::Runtime& rt = client.rt;
  measure(form);
  rt.screen.attribute = client.colours.panel;
  rt.screen.column = form.left;
  rt.screen.row = form.top;
  rt::DRAW_SCREEN_BOX(rt, form.right - form.left + 1, form.bottom - form.top + 1, 0x0100, nullptr);
  rt.screen.column = form.left + 1;
  rt.screen.row = form.top + 1;
  // The fill is two columns and two rows smaller than the box, so the frame just drawn survives
  // it.
  rt::FILL_SCREEN_BLOCK(rt, form.right - form.left - 1, form.bottom - form.top - 1, ' ');
  write_at(client, form.left + 1, form.top + 1, form.title, client.colours.menu_hot);
  write_heading(client, form, form.top + 1, form.heading1_offset, form.heading1);
  if (form.heading2 != nullptr || form.heading3 != nullptr) {
    write_at(client, form.left + 1, form.top + 2, form.heading2, client.colours.panel);
    write_heading(client, form, form.top + 2, form.heading3_offset, form.heading3);
  }
  for (int i = 0; i < static_cast<int>(form.fields.size()); ++i) {
    write_at(client, FORM_LABEL_COLUMN(form, i), FORM_FIELD_ROW(form, i), form.fields[static_cast<std::size_t>(i)].label,
             client.colours.panel);
    show_field(client, form, i);
  }
  // Drawing also resets the form to its first field, so a redraw in mid-run, as after the people
  // picker, does not keep the highlight's place.
  form.current = 0;
  form.moved = true;
  form.value_shift = form.cursor_shift != nullptr ? form.cursor_shift(form, 0) : 0;
}

void HIGHLIGHT_FORM_LABEL(ui::Client& client, TextForm& form, std::uint8_t colour, int i) {
  // The bar starts at the column's left edge, not at the label, so a right-aligned short label is
  // covered over the full width. The second column's edge needs widest1 already measured, which
  // DRAW_TEXT_FORM does.
  const int edge = in_first_column(form, i) ? form.left + 1 : form.left + 1 + form.widest1 + form.column2_offset;
  client.rt.screen.column = edge;
  client.rt.screen.row = FORM_FIELD_ROW(form, i);
  client.rt.screen.attribute = colour;
  rt::PAINT_ATTRIBUTE_RIGHT(client.rt, FORM_LABEL_WIDTH(form, i) + form.column2_offset);
}

int MOVE_FORM_FIELD(TextForm& form, std::uint16_t key) {
  const int count = static_cast<int>(form.fields.size());
  // Without fields, wrapping upwards would give index -1.
  if (count == 0) return form.current;
  if (key == kUp) form.current = form.current == 0 ? count - 1 : form.current - 1;
  else if (key == kDown) form.current = form.current == count - 1 ? 0 : form.current + 1;
  return form.current;
}

int POP_FORM_KEY_LINE(ui::Client& client, TextForm&, int stage) {
  // The stage test lets this serve as an exit hook, and does nothing at stage 0. RUN_TEXT_FORM
  // pops the key line itself only when there is no exit hook, so a form's own hook has to keep the
  // stack balanced.
  if (stage == 1) ui::POP_KEY_LINE(client);
  return 0;
}

int RUN_TEXT_FORM(ui::Client& client, TextForm& form) {
  rt::Runtime& rt = client.rt;
  if (form.enter != nullptr) form.enter(client, form, 0);
  ui::PUSH_KEY_LINE(client, kFormKeyLine);  // the exit routine pops it
  auto draw = [&] {
    DRAW_TEXT_FORM(client, form);
    HIGHLIGHT_FORM_LABEL(client, form, client.colours.highlight, form.current);
    place_cursor(client, form);
  };
  draw();
  for (bool ended = false; !ended;) {
    std::uint16_t key = 0;
    const int key_class = ui::READ_COMMAND_KEY(client, key);
    std::uint16_t hand = 0;
    if (key_class == ui::kClassCommand) {
      if (key == kF10) break;
      if (key == kF1) {
        ui::SHOW_HELP_PAGE(client);
        place_cursor(client, form);
        continue;
      }
      if (key == kF8) {
        pick_people(client);
        draw();
        continue;
      }
      if (key == kCtrlX) ABORT_TO_MENU(client);
      const int was = form.current;
      // Other command keys, and a wrap in a form of one field, leave the index unchanged and so
      // repaint nothing.
      if (MOVE_FORM_FIELD(form, key) != was) {
        HIGHLIGHT_FORM_LABEL(client, form, client.colours.panel, was);
        HIGHLIGHT_FORM_LABEL(client, form, client.colours.highlight, form.current);
        rt::FLUSH_KEYS(rt);
        form.moved = true;
        form.value_shift = form.cursor_shift != nullptr ? form.cursor_shift(form, form.current) : 0;
      }
      place_cursor(client, form);
      continue;
    }
    switch (key_class) {
      case ui::kClassEnter: hand = kRightKey; break;
      case ui::kClassCharacter: hand = key; break;
      case ui::kClassMove:
        if (key == kRight) hand = kRightKey;
        else if (key == kLeft) hand = kLeftKey;
        else continue;
        break;
      case ui::kClassEscape:
        // Backspace arrives in the same class as Esc and is told apart by its code, so that it
        // does not close the form.
        if (key == kBackspace) {
          ui::SOUND_ERROR_TONE(client);
          continue;
        }
        ended = true;
        continue;
      default: continue;
    }
    // An edit: the key that started it is the edit's first key.
    const FormField& f = form.fields[static_cast<std::size_t>(form.current)];
    // A field without an edit routine is for display: the key is dropped before it is put back, or
    // the loop would read it again.
    if (f.edit == nullptr) continue;
    ui::PUT_BACK_CLIENT_KEY(client, hand);
    place_cursor(client, form);
    // place_cursor includes value_shift, but the writing position handed to the edit is the start
    // of the value.
    rt.screen.column = FORM_VALUE_COLUMN(form, form.current);
    rt.screen.row = FORM_FIELD_ROW(form, form.current);
    rt.screen.attribute = client.colours.prompt_input;
    const std::uint16_t ended_by = f.edit(client, form, f.argument);
    // Stays false until the highlight moves, so an edit routine can tell a second edit of the same
    // field from a first one.
    form.moved = false;
    rt.screen.column = FORM_LABEL_COLUMN(form, form.current);
    rt.screen.row = FORM_FIELD_ROW(form, form.current);
    // Shows the value again in the panel colour, since the edit ran in the input colour.
    show_field(client, form, form.current);
    place_cursor(client, form);
    if (ended_by == kFormEscape) ended = true;
  }
  rt::HIDE_CURSOR(rt);
  form.current = 0;
  client.view.redraw_pending = true;
  if (form.exit == nullptr) {
    ui::POP_KEY_LINE(client);
    return 0;
  }
  return form.exit(client, form, 1);
}

}  // namespace mrv::dos::menus

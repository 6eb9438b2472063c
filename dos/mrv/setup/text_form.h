// The set-up screens' forms: a framed box with a title, headings and up to two columns of labelled fields,
// each with a routine that shows its value and one that edits it. The form moves a highlight between the
// fields with Up and Down (wrapping), starts an edit on Enter, Right, Left or a typed character, offers help
// (F1) and the people picker (F8), and ends on F10 or Esc, or when an edit ends with Esc.
#pragma once

#include <cstdint>
#include <vector>

#include "dos/ui/client/client.h"

namespace mrv::dos::menus {

struct TextForm;

// Both routines are called with the field's argument word while the form's current field names the field.
// An edit routine returns the key that ended it (kFormEscape ends the form).
using FormRoutine = std::uint16_t (*)(ui::Client& client, TextForm& form, std::uint16_t argument);
using FormHook = int (*)(ui::Client& client, TextForm& form, int stage);  // 0 at the start, 1 at the end
// How many columns right of its value column the cursor stands on a field the highlight reaches.
using FormCursorShift = int (*)(const TextForm& form, int i);

inline constexpr std::uint16_t kFormEscape = 283;
inline constexpr std::uint16_t kFormRightAlign = 0x0001;

struct FormField {
  const char* label = nullptr;
  FormRoutine show = nullptr;
  FormRoutine edit = nullptr;
  std::uint16_t reserved = 0;
  std::uint16_t argument = 0;
};

struct TextForm {
  const char* title = nullptr;
  int heading1_offset = 0;
  const char* heading1 = nullptr;  // once per column, on the title's row
  const char* heading2 = nullptr;  // on the next row, at the left
  int heading3_offset = 0;
  const char* heading3 = nullptr;  // on the next row, once per column
  int gap = 1;                     // between a label and its value
  int left = 0, top = 0, right = 0, bottom = 0;
  int widest1 = 0, widest2 = 0;  // the columns' label widths, 0 until measured
  int split = 0;                 // fields in the first column
  int column2_offset = 0;        // of the second column from the end of the first column's labels
  int current = 0;
  std::vector<FormField> fields;
  std::uint16_t flags = 0;
  FormHook enter = nullptr;
  FormHook exit = nullptr;
  FormCursorShift cursor_shift = nullptr;
  // Kept between the routines' calls.
  bool moved = true;            // the highlight moved since the last edit
  std::uint16_t words[2] = {};  // what the field routines show
  int value_shift = 0;          // columns right of the value column where the cursor stands
};

int FORM_LABEL_WIDTH(TextForm& form, int i);
int FORM_LABEL_COLUMN(TextForm& form, int i);
int FORM_VALUE_COLUMN(TextForm& form, int i);
int FORM_FIELD_ROW(const TextForm& form, int i);

void DRAW_TEXT_FORM(ui::Client& client, TextForm& form);
void HIGHLIGHT_FORM_LABEL(ui::Client& client, TextForm& form, std::uint8_t colour, int i);
// Up (72) the previous field, Down (80) the next, both wrapping; other keys leave it; the new current field.
int MOVE_FORM_FIELD(TextForm& form, std::uint16_t key);
// Runs the form until F10, Esc or an edit's Esc; what the exit routine returns (0 without one).
int RUN_TEXT_FORM(ui::Client& client, TextForm& form);
int POP_FORM_KEY_LINE(ui::Client& client, TextForm& form, int stage);

}  // namespace mrv::dos::menus

// The member picker's 30 rows: two columns of 15 static texts, each a blank, the entry's name padded to 28
// columns and its letters, over the session's rotating name-row table. Filling them from the start of the
// lists, rewriting, shifting one row on a scroll, the letters of every row, the status line, the highlighted
// name with its telephone fields, moving the highlight by keys, typing to find, and the scroll bar.
#pragma once

#include <string>

#include "win/shell/picker/picker_run.h"

namespace mrv::shell {

inline int row_control(int row) { return kFirstRowControl + 10 * row; }

void SET_ROW_FONTS(win::HWND dlg);
std::string PAD_ROW_NAME(const std::string& name);
void BLANK_NAME_ROW(win::HWND dlg, int row);
void BLANK_ALL_ROWS(win::HWND dlg);
void APPEND_ROW_MARKERS(win::HWND dlg, int row, const std::string& letters);
void CUT_ROW_MARKERS(win::HWND dlg, int row);
void SHOW_ROW_MARKERS(win::HWND dlg, int row, const std::string& letters);
void REPAINT_ROW(win::HWND dlg, int row);
// The row text of the entry, recorded with its value in the row table.
void SHOW_NAME_ROW(PickerRun& run, const std::string& name, const std::string& letters, int entry, int row,
                   std::uint16_t value);
// A row's name: a user's name from namestr.dat, a group's without its "$".
std::string row_name(Session& session, int entry);
// All 30 texts from the row table; false when stopped by a waiting key (with may_stop).
bool REDRAW_NAME_ROWS(PickerRun& run, bool may_stop);
// Every text one row down (up = false: one row up, stopping at the first empty row); the row left is blanked.
void SHIFT_ROW_TEXTS(win::HWND dlg, bool down);

// The rows from the start: people (or resources) with the groups of the kind, or the groups of a group-kind
// filter, or the dived group's members.
void LIST_NAMES_FROM_START(PickerRun& run, bool groups_suppressed);
void LIST_PEOPLE_ROWS(PickerRun& run);
void LIST_RESOURCE_ROWS(PickerRun& run);
void LIST_GROUP_ROWS(PickerRun& run, int filter);
void LIST_MEMBER_ROWS(PickerRun& run);

// The letters of the row's entry from the set; true when it conflicts.
bool SHOW_GUEST_MARKERS(PickerRun& run, const UserSet& set, std::uint16_t flags, int row);
inline bool ADD_GUEST_STATUS_LINE(PickerRun& run, const UserSet& set, std::uint16_t flags, int row) {
  return SHOW_GUEST_MARKERS(run, set, flags, row);
}
// The letters of every row up to and including the first empty one.
void FILL_SELECTION_ROWS(PickerRun& run, const UserSet& set, std::uint16_t flags);

void SHOW_ENTRY_STATUS(PickerRun& run, std::uint16_t flags, int entry);
void SHOW_HIGHLIGHTED_NAME(PickerRun& run, int number, std::uint32_t dir_id);
void SHOW_PHONE_FIELDS(PickerRun& run, int number, std::uint32_t dir_id);
// The highlighted row's name line and status.
void show_highlighted_status(PickerRun& run);

// Entries passing the filter before the entry in the name list; the entry at a position.
int COUNT_ENTRIES_BEFORE(Session& session, int filter, int entry);
int FIND_ENTRY_AT_POSITION(Session& session, int filter, int position);
int entries_passing(Session& session, int filter);

// Whether the key types to find: letters, digits, the full stop and Backspace.
bool is_typing_key(int key);
// One key (a virtual-key code) on the rows; the new highlighted row.
int MOVE_HIGHLIGHT(PickerRun& run, int key, int filter, bool may_stop);
void HANDLE_LIST_KEY(PickerRun& run, int key, int count, bool may_stop);
// The scroll bar's requests (WM_VSCROLL).
void SCROLL_ROWS(PickerRun& run, int request, int thumb);
// A point inside the row, in the dialog's client coordinates: where a click meets it.
win::POINT row_point(win::HWND dlg, int row);
// The row under a point in the dialog's client coordinates; -1 when none is.
int row_at_point(win::HWND dlg, win::POINT point);
// The highlight moved to the row under a point in the dialog; false when no entry is there.
bool highlight_row_at(PickerRun& run, win::POINT point);

}  // namespace mrv::shell

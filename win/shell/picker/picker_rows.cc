/*
 * Keeps the visible part of the picker's list in two places that must agree: the session's name
 * rows (entry number and value) and the dialog's text controls, row by row. A listing, jump or
 * scroll fills the name rows from a starting entry, REDRAW_NAME_ROWS writes the names from them,
 * and a separate pass puts the guest letters behind the names. Keys and scroll bar requests come
 * in through HANDLE_LIST_KEY and SCROLL_ROWS, which move run.highlight, then mark, repaint and
 * show the status. The status comes last because the phone fields read the value of the
 * highlighted row.
 */
#include "win/shell/picker/picker_rows.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/name_compare.h"
#include "store/base/text_ops.h"
#include "store/directory/dir_format.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/directory/name_list.h"
#include "store/directory/name_walk.h"
#include "store/mail/send_plan.h"
#include "store/users/activity_file.h"
#include "store/users/groups.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/system_activity.h"
#include "store/users/user_records.h"
#include "win/shell/helpers/window_helpers.h"
#include "win/shell/intl/time_text.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

// Row value of an entry above kLastUserNumber; a user's row holds his extension there instead.
constexpr std::uint16_t kGroupRowValue = 0x8000;
constexpr int kDirectoryList = 1265;
constexpr std::uint16_t kRemoteEntry = 0x0010;
// A page is one row short of the window, so the last entry of one page is the first of the next.
constexpr int kPageRows = kRowCount - 1;

NameRows& rows(PickerRun& run) { return run.session().rings.names; }

// Reads back what the row shows, already in ANSI; it must not go through ansi() a second time.
std::string control_text(HWND dlg, int row) {
  char text[96] = {};
  GetDlgItemText(dlg, row_control(row), text, sizeof text);
  return text;
}

// Names and letters are converted from OEM on their way to a control; the stored text stays as it
// is.
std::string ansi(const std::string& oem) {
  std::string out(oem.size(), '\0');
  if (!oem.empty()) OemToAnsiBuff(oem.data(), out.data(), static_cast<UINT>(oem.size()));
  return out;
}

// PM_NOREMOVE leaves the key in the queue, so the message loop still gets it after a redraw was
// broken off.
bool key_waiting() {
  MSG m;
  return KEY_WAITING(&m, HWND{}, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE, 0);
}

int first_entry(Session& session, int filter) { return NEXT_NAME_ENTRY(session, 0, filter); }

std::uint16_t user_value(Session& session, int entry) {
  if (entry > kLastUserNumber) return kGroupRowValue;
  UserRecord record{};
  READ_USER_NAME(session, entry, &record, false);
  return record.extension;
}

// Fills the name rows from `first` on and then puts the group value on rows above kLastUserNumber.
// It changes no control, so a redraw has to follow.
void fill_from(PickerRun& run, int first, int filter) {
  Session& session = run.session();
  FILL_NAME_ROWS(session, first, filter);
  for (int r = 0; r < kRowCount; ++r) {
    const NameRow row = rows(run).GET_NAME_ROW(r);
    if (row.entry > kLastUserNumber) rows(run).SET_NAME_ROW_FLAGS(r, kGroupRowValue);
  }
}

// The entry that passes the filter and comes last before `before` in the name list, searched from its start.
int entry_before(Session& session, int before, int filter) {
  // No predecessor is looked for under these filters, so VK_UP on the first row stays where it is.
  if (filter == 8 || filter == 9 || filter == 10) return 0;
  int last = 0;
  // The walk runs forward from the start, so each step up costs a pass over all entries before
  // this one. When `before` is itself the first, the result is 0.
  for (int e = first_entry(session, filter); e != 0 && e != before; e = NEXT_NAME_ENTRY(session, e, filter))
    last = e;
  return last;
}

int entry_of(PickerRun& run, int row) { return row < 0 || row >= kRowCount ? 0 : rows(run).GET_NAME_ROW(row).entry; }

// The record flags of a user as the search by last word filters them.
bool user_passes(std::uint16_t flags, int filter) {
  // The resource bit splits users in two: filters 2 and 4 take those with it, 3 and 5 those
  // without. Under a filter not named here no user passes, and typed_to_find goes on to its next
  // search.
  const bool resource = flags & kUserResource;
  switch (filter) {
    case 0: return true;
    case 1: return flags & kUserSelected;
    case 2: case 4: return resource;
    case 3: case 5: return !resource;
    default: return false;
  }
}

// A key as a typed character: letters, digits, the full stop and Backspace; 0 for any other key.
char typed_char(int key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == VK_BACK) return static_cast<char>(key);
  // Small letters become capitals, so the typed word holds capitals, digits and full stops only.
  if (key >= 'a' && key <= 'z') return static_cast<char>(std::toupper(key));
  // 0xBE is the virtual key code of the full stop key, which differs from the character's own
  // code.
  if (key == 0xBE) return '.';
  return 0;
}

// Names another client kept in mixed case are found by their beginning in any case.
int entry_by_name_prefix(Session& session, const std::string& typed, int filter) {
  for (int e = first_entry(session, filter); e != 0; e = NEXT_NAME_ENTRY(session, e, filter)) {
    const std::string name = row_name(session, e);
    if (name.size() >= typed.size() && compare_ignoring_case(name.substr(0, typed.size()), typed) == 0) return e;
  }
  return 0;
}

// Adds the key to the typed word and brings the first match to the top row. The return value is
// the row to highlight: 0 after a match, the present row when nothing matches or the word is
// empty. Typing C, then A searches for "C" and then for "CA"; Backspace searches for "C" again.
int typed_to_find(PickerRun& run, int key, int filter, bool may_stop) {
  Session& session = run.session();
  const char c = typed_char(key);
  if (!run.typing) run.typed.clear();
  if (c == VK_BACK) {
    if (!run.typed.empty()) run.typed.pop_back();
  } else if (run.typed.size() >= kTypedLength) {
    // A full word is not extended: the key that would exceed kTypedLength starts a new word of one
    // character.
    run.typed.assign(1, c);
  } else {
    run.typed += c;
  }
  run.typing = true;
  // Backspace emptied the word; the list stays where the last search left it.
  if (run.typed.empty()) return run.highlight;
  // Three searches from the most specific to the plainest: user names, then entries by typing,
  // then a plain walk comparing beginnings. The first result is checked against the filter again
  // because the list could not go on from an entry outside it.
  int found = SEARCH_USER_NAMES(session, run.typed, [filter](std::uint16_t f) { return user_passes(f, filter); });
  if (found == 0 || !MATCH_NAME_FILTER(session, found, filter))
    found = FIND_ENTRY_BY_TYPING(session, run.typed, [&](int e) { return MATCH_NAME_FILTER(session, e, filter); });
  if (found == 0) found = entry_by_name_prefix(session, run.typed, filter);
  if (found == 0) {
    // A failed word is dropped whole, so the next letter starts afresh instead of extending a word
    // that matches nothing.
    MessageBeep(0);
    run.typing = false;
    run.typed.clear();
    return run.highlight;
  }
  fill_from(run, found, filter);
  REDRAW_NAME_ROWS(run, may_stop);
  return 0;
}

}  // namespace

bool is_typing_key(int key) { return typed_char(key) != 0; }

// The guest letters start at a fixed column behind the padded name, so they line up under each
// other only in a font of equal widths.
void SET_ROW_FONTS(HWND dlg) {
  const HFONT fixed = HFONT(GetStockObject(SYSTEM_FIXED_FONT));
  for (int r = 0; r < kRowCount; ++r) SendDlgItemMessage(dlg, row_control(r), WM_SETFONT, fixed, 0);
}

// The leading space counts towards kRowNameColumns. A longer name is not cut here; that happens
// when letters are appended or cut.
std::string PAD_ROW_NAME(const std::string& name) {
  std::string text = " " + name;
  if (text.size() < kRowNameColumns) text.resize(kRowNameColumns, ' ');
  return text;
}

// A blank row holds one space, which SHIFT_ROW_TEXTS takes as the end of the list.
void BLANK_NAME_ROW(HWND dlg, int row) { SetDlgItemText(dlg, row_control(row), " "); }

void BLANK_ALL_ROWS(HWND dlg) {
  for (int r = 0; r < kRowCount; ++r) BLANK_NAME_ROW(dlg, r);
}

// Letters already behind the name are cut off first, so calling this twice does not add them
// twice. Only the new letters are converted, as the text read from the control is ANSI already.
void APPEND_ROW_MARKERS(HWND dlg, int row, const std::string& letters) {
  std::string text = control_text(dlg, row);
  if (text.size() > kRowNameColumns) text.resize(kRowNameColumns);
  text.resize(kRowNameColumns, ' ');
  SetDlgItemText(dlg, row_control(row), (text + ansi(letters)).c_str());
}

void CUT_ROW_MARKERS(HWND dlg, int row) {
  std::string text = control_text(dlg, row);
  if (text.size() > kRowNameColumns) text.resize(kRowNameColumns);
  SetDlgItemText(dlg, row_control(row), text.c_str());
}

void SHOW_ROW_MARKERS(HWND dlg, int row, const std::string& letters) {
  if (!letters.empty()) APPEND_ROW_MARKERS(dlg, row, letters);
}

// UpdateWindow paints at once instead of waiting for the queue. Call it after run.highlight has
// changed, for the row left and the row entered.
void REPAINT_ROW(HWND dlg, int row) {
  HWND control = GetDlgItem(dlg, row_control(row));
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
}

std::string row_name(Session& session, int entry) {
  std::string name = GET_NUMBER_NAME(session, entry);
  // Group names can carry a leading '$' in the store, which is not shown; a user's name keeps his.
  if (entry > kLastUserNumber && !name.empty() && name[0] == '$') name.erase(0, 1);
  return name;
}

void SHOW_NAME_ROW(PickerRun& run, const std::string& name, const std::string& letters, int entry, int row,
                   std::uint16_t value) {
  rows(run).SET_NAME_ROW(entry, row, value);
  SetDlgItemText(run.dlg, row_control(row), ansi(PAD_ROW_NAME(name)).c_str());
  SHOW_ROW_MARKERS(run.dlg, row, letters);
}

// Writes the names of the filled name rows without guest letters; the caller adds those
// afterwards. Returns false when a waiting key broke it off.
bool REDRAW_NAME_ROWS(PickerRun& run, bool may_stop) {
  Session& session = run.session();
  run.rows_stale = false;
  BLANK_ALL_ROWS(run.dlg);
  for (int r = 0; r < kRowCount; ++r) {
    // Every row was blanked beforehand, so the rows not reached stay empty while the name rows
    // already hold the new entries. rows_stale records that the display lags behind and a full
    // redraw is due.
    if (may_stop && key_waiting()) {
      run.rows_stale = true;
      return false;
    }
    const int entry = entry_of(run, r);
    run.out[static_cast<std::size_t>(r)] = false;
    if (entry == 0) continue;
    SHOW_NAME_ROW(run, row_name(session, entry), {}, entry, r, user_value(session, entry));
    // Only users have an in/out state; groups keep the false set above.
    if ((run.select_mode & kPickInOut) && entry <= kLastUserNumber)
      run.out[static_cast<std::size_t>(r)] = !(GET_USER_NOTIFY_BITS(session, entry) & kUserIsIn);
  }
  return true;
}

// Moves the row texts by one, letters included, and blanks the row that becomes free. It goes with
// SCROLL_NAME_ROWS_UP when `down` is true and with SCROLL_NAME_ROWS_DOWN when false; doing one
// without the other would put names beside the wrong entries.
void SHIFT_ROW_TEXTS(HWND dlg, bool down) {
  if (down) {
    // Runs from the bottom, so each text is read before it is overwritten.
    for (int r = kRowCount - 1; r > 0; --r) SetDlgItemText(dlg, row_control(r), control_text(dlg, r - 1).c_str());
    BLANK_NAME_ROW(dlg, 0);
    return;
  }
  int r = 0;
  for (; r < kRowCount - 1; ++r) {
    const std::string next = control_text(dlg, r + 1);
    // Stops at the end of a short list: A, B, C becomes B, C, and the third row is blanked below
    // the loop.
    if (next == " " || next.empty()) break;
    SetDlgItemText(dlg, row_control(r), next.c_str());
  }
  BLANK_NAME_ROW(dlg, r);
}

void LIST_NAMES_FROM_START(PickerRun& run, bool groups_suppressed) {
  Session& session = run.session();
  // With groups suppressed, a filter other than 2 or 3 is narrowed to resources or to people by
  // kResources. run.filter itself is left alone.
  const int filter = groups_suppressed && run.filter != 2 && run.filter != 3
                         ? ((run.flags & kResources) ? 2 : 3)
                         : run.filter;
  // Hidden entries are let through only while first_fill is set, and only for this walk; the flag
  // is raised again before the redraw so that later walks leave them out.
  session.rings.hide_hidden = !run.first_fill;
  fill_from(run, first_entry(session, filter), filter);
  session.rings.hide_hidden = true;
  REDRAW_NAME_ROWS(run, false);
}

void LIST_PEOPLE_ROWS(PickerRun& run) { LIST_NAMES_FROM_START(run, run.flags & kOnlyKind); }
void LIST_RESOURCE_ROWS(PickerRun& run) { LIST_NAMES_FROM_START(run, run.flags & kOnlyKind); }

void LIST_GROUP_ROWS(PickerRun& run, int filter) {
  Session& session = run.session();
  int first = first_entry(session, filter);
  // Skipped before the fill, the directory list costs no row; found further down, it leaves the
  // last row empty.
  if (first == kDirectoryList) first = NEXT_NAME_ENTRY(session, first, filter);
  fill_from(run, first, filter);
  // The whole directory is no list to manage: its row goes and the rows behind it move up.
  for (int r = 0; r < kRowCount; ++r) {
    if (rows(run).GET_NAME_ROW(r).entry != kDirectoryList) continue;
    for (int s = r; s < kRowCount - 1; ++s) {
      const NameRow next = rows(run).GET_NAME_ROW(s + 1);
      rows(run).SET_NAME_ROW(next.entry, s, next.flags);
    }
    rows(run).CLEAR_NAME_ROW(kRowCount - 1);
  }
  REDRAW_NAME_ROWS(run, false);
}

// Filter 1 passes the entries marked as selected. Keys and the scroll bar go on with run.filter,
// not with the filter used here.
void LIST_MEMBER_ROWS(PickerRun& run) {
  Session& session = run.session();
  fill_from(run, first_entry(session, 1), 1);
  REDRAW_NAME_ROWS(run, false);
}

bool SHOW_GUEST_MARKERS(PickerRun& run, const UserSet& set, std::uint16_t flags, int row) {
  const int entry = entry_of(run, row);
  if (entry == 0) return false;
  GuestMarkOptions options;
  options.picker_running = true;
  options.members_view = run.members_view();
  const GuestMarks marks = GUEST_MARKS(run.session(), set, flags, entry, run.states, options);
  // The old letters have to go first: SHOW_ROW_MARKERS does nothing for an empty string, so an
  // entry that lost its marks would keep showing them.
  CUT_ROW_MARKERS(run.dlg, row);
  SHOW_ROW_MARKERS(run.dlg, row, marks.letters);
  return marks.conflict;
}

void FILL_SELECTION_ROWS(PickerRun& run, const UserSet& set, std::uint16_t flags) {
  for (int r = 0; r < kRowCount; ++r) {
    // Rows are filled from the top without gaps, so the first empty one ends the list.
    if (entry_of(run, r) == 0) break;
    SHOW_GUEST_MARKERS(run, set, flags, r);
  }
}

void SHOW_ENTRY_STATUS(PickerRun& run, std::uint16_t flags, int entry) {
  Session& session = run.session();
  if (!session.directory.settings.status_line_option) SHOW_HIGHLIGHTED_NAME(run, entry, 0);
  std::string text;
  if ((run.select_mode & kPickInOut) && entry >= 1 && entry <= kLastUserNumber) {
    const bool in = GET_USER_NOTIFY_BITS(session, entry) & kUserIsIn;
    DirEntry e{};
    const std::uint32_t id = GET_USER_DIR_ID(session, entry);
    // The directory's in/out details are read only for a user who is out and has a directory
    // entry; otherwise the field stays zero.
    if (!in && id) READ_DIR_FIELD(session, dosfs::Handle{}, id, offsetof(DirEntry, in_out), e.in_out);
    text = IN_OUT_STATUS_TEXT(in, e.in_out, [&](HourMinute t) { return FORMAT_TIME_SHORT(run.client.shell, t); });
  } else {
    text = ENTRY_STATUS_TEXT(session, flags, entry, run.states);
  }
  SetDlgItemText(run.dlg, kStatusLine, ansi(text).c_str());
}

// Shows the name with a tag for where the entry belongs, then its phone fields. Zero for both
// numbers clears the name.
void SHOW_HIGHLIGHTED_NAME(PickerRun& run, int number, std::uint32_t dir_id) {
  Session& session = run.session();
  if (number == 0 && dir_id == 0) {
    SetDlgItemText(run.dlg, kHighlightedName, "");
    return;
  }
  std::string tag, name;
  if (number > kLastUserNumber) {
    tag = " Marovane Server ";
    name = row_name(session, number);
  } else {
    const DisplayName shown = GET_DIR_DISPLAY_NAME(session, number, dir_id, true);
    name = shown.text;
    // A user of this server is local, though his entry is a peer's like a remote user's.
    const bool local_user = number > 0 && !(name_entry_flags(session, number) & kUserMailOnly);
    if (local_user) tag = " [Local] ";
    else if ((shown.flags & kRemoteEntry) && !(shown.flags & kDirLocalUser)) tag = " [Remote] ";
    else tag = " [Non-Mrv] ";
    // An entry without a display name falls back to the name used in the list.
    if (name.empty()) name = row_name(session, number);
  }
  SetDlgItemText(run.dlg, kHighlightedName, ansi(tag + name).c_str());
  SHOW_PHONE_FIELDS(run, number, dir_id);
}

void SHOW_PHONE_FIELDS(PickerRun& run, int number, std::uint32_t dir_id) {
  Session& session = run.session();
  if (dir_id == 0 && number > kLastUserNumber) {
    SetDlgItemText(run.dlg, kExtension, " ");
    return;
  }
  if (dir_id == 0) dir_id = GET_USER_DIR_ID(session, number);
  if (dir_id == 0) return;
  DirEntry e{};
  READ_DIR_FIELD(session, dosfs::Handle{}, dir_id, offsetof(DirEntry, telephone), e.telephone);
  READ_DIR_FIELD(session, dosfs::Handle{}, dir_id, offsetof(DirEntry, telephone_extension), e.telephone_extension);
  auto text = [](const std::uint8_t* bytes, std::size_t n) {
    std::string t;
    // The fields have a fixed size and may be filled to the last byte, so the length bounds the
    // loop as well as the zero.
    for (std::size_t i = 0; i < n && bytes[i] != 0; ++i) t += static_cast<char>(bytes[i]);
    return t;
  };
  std::string extension = text(e.telephone_extension, sizeof e.telephone_extension);
  if (extension.empty()) {
    char padded[8] = {};
    // Without an extension in the directory, the one kept as the highlighted row's value is shown.
    // It fits only if run.highlight is already on the row of `number`.
    FORMAT_PADDED_NUMBER(rows(run).GET_NAME_ROW_FLAGS(run.highlight), padded);
    extension = padded;
  }
  SetDlgItemText(run.dlg, kTelephone, ansi(text(e.telephone, sizeof e.telephone)).c_str());
  SetDlgItemText(run.dlg, kExtension, ansi(extension).c_str());
}

void show_highlighted_status(PickerRun& run) { SHOW_ENTRY_STATUS(run, run.flags, entry_of(run, run.highlight)); }

// The scroll position of an entry: 0 for the first. An entry not in the list gives the number of
// all entries.
int COUNT_ENTRIES_BEFORE(Session& session, int filter, int entry) {
  int count = 0;
  for (int e = first_entry(session, filter); e != 0 && e != entry; e = NEXT_NAME_ENTRY(session, e, filter)) ++count;
  return count;
}

// Turns a scroll position back into an entry. A position past the end gives the last entry, so 5
// in a list of three gives the third; an empty list gives 0.
int FIND_ENTRY_AT_POSITION(Session& session, int filter, int position) {
  int e = first_entry(session, filter);
  for (int i = 0; i < position && e != 0; ++i) {
    const int next = NEXT_NAME_ENTRY(session, e, filter);
    if (next == 0) break;
    e = next;
  }
  return e;
}

int entries_passing(Session& session, int filter) {
  int count = 0;
  for (int e = first_entry(session, filter); e != 0; e = NEXT_NAME_ENTRY(session, e, filter)) ++count;
  return count;
}

// Works out the row to highlight and returns it without storing it; the caller sets run.highlight.
// A returned row equal to the old one can still mean a change, as the list may have scrolled
// beneath it.
int MOVE_HIGHLIGHT(PickerRun& run, int key, int filter, bool may_stop) {
  Session& session = run.session();
  const int row = run.highlight;
  if (typed_char(key) != 0) return typed_to_find(run, key, filter, may_stop);
  // Any other key ends the typed word, so the next letter starts a new one.
  run.typing = false;
  run.typed.clear();
  switch (key) {
    case VK_LEFT:
      if (row >= kRowsPerColumn && entry_of(run, row - kRowsPerColumn)) return row - kRowsPerColumn;
      return row;
    case VK_RIGHT:
      if (row + kRowsPerColumn < kRowCount && entry_of(run, row + kRowsPerColumn)) return row + kRowsPerColumn;
      return row;
    case VK_DOWN: {
      const int next = NEXT_NAME_ENTRY(session, entry_of(run, row), filter);
      // The second test is needed because an empty row gives entry 0, from which NEXT_NAME_ENTRY
      // starts the list again.
      if (next == 0 || entry_of(run, row) == 0) return row;
      if (row == kRowCount - 1) {
        rows(run).SCROLL_NAME_ROWS_DOWN();
        SHIFT_ROW_TEXTS(run.dlg, false);
        SHOW_NAME_ROW(run, row_name(session, next), {}, next, row, user_value(session, next));
        return row;
      }
      return entry_of(run, row + 1) ? row + 1 : row;
    }
    case VK_UP: {
      if (row > 0) return row - 1;
      const int before = entry_before(session, entry_of(run, 0), filter);
      if (before == 0) return row;
      rows(run).SCROLL_NAME_ROWS_UP();
      SHIFT_ROW_TEXTS(run.dlg, true);
      SHOW_NAME_ROW(run, row_name(session, before), {}, before, 0, user_value(session, before));
      return 0;
    }
    case VK_NEXT: {
      // The last visible entry becomes the first row. An empty last row means the list already
      // ends here.
      const int last = entry_of(run, kRowCount - 1);
      if (last == 0) return row;
      fill_from(run, last, filter);
      REDRAW_NAME_ROWS(run, may_stop);
      return 0;
    }
    default: return row;
  }
}

void HANDLE_LIST_KEY(PickerRun& run, int key, int count, bool may_stop) {
  const int old_row = run.highlight;
  const int old_entry = entry_of(run, old_row);
  for (int i = 0; i < count; ++i) run.highlight = MOVE_HIGHLIGHT(run, key, run.filter, may_stop);
  // Typing may have replaced every row with bare names, so all the letters are put back.
  const bool typed = typed_char(key) != 0 || key == '[' || key == ']';
  if (typed) FILL_SELECTION_ROWS(run, *run.set, run.flags);
  else if (run.highlight == old_row && entry_of(run, run.highlight) != old_entry)
    SHOW_GUEST_MARKERS(run, *run.set, static_cast<std::uint16_t>(run.flags & 0x0F00), run.highlight);
  REPAINT_ROW(run.dlg, old_row);
  REPAINT_ROW(run.dlg, run.highlight);
  show_highlighted_status(run);
}

// run.position is the index of the highlighted entry in the filtered list, not of the top row. It
// is kept from 0 to the last index and written to the scroll bar at the end.
void SCROLL_ROWS(PickerRun& run, int request, int thumb) {
  Session& session = run.session();
  const int old_row = run.highlight;
  const int last = std::max(0, entries_passing(session, run.filter) - 1);
  switch (request) {
    case SB_LINEUP:
      HANDLE_LIST_KEY(run, VK_UP, 1, false);
      run.position = std::max(0, run.position - 1);
      break;
    case SB_LINEDOWN:
      HANDLE_LIST_KEY(run, VK_DOWN, 1, false);
      run.position = std::min(last, run.position + 1);
      break;
    case SB_PAGEUP:
      run.position = std::max(0, run.position - kPageRows);
      fill_from(run, FIND_ENTRY_AT_POSITION(session, run.filter, run.position), run.filter);
      REDRAW_NAME_ROWS(run, true);
      run.highlight = 0;
      break;
    case SB_PAGEDOWN:
      if (entry_of(run, kRowCount - 1) == 0) return;
      // position - highlight is the index of the top row, and the new top lies kPageRows further.
      // With 20 rows, highlight 3 and position 10, the top is 7 and the new one 10 + 19 - 3 = 26.
      run.position = std::min(last, run.position + kPageRows - run.highlight);
      run.highlight = MOVE_HIGHLIGHT(run, VK_NEXT, run.filter, true);
      break;
    case SB_THUMBPOSITION:
      run.position = std::clamp(thumb, 0, last);
      fill_from(run, FIND_ENTRY_AT_POSITION(session, run.filter, run.position), run.filter);
      REDRAW_NAME_ROWS(run, false);
      run.highlight = 0;
      break;
    default: return;
  }
  // HANDLE_LIST_KEY has already marked, repainted and shown the status for the line requests; the
  // page and thumb requests refilled the rows and still need it.
  if (request != SB_LINEUP && request != SB_LINEDOWN) {
    FILL_SELECTION_ROWS(run, *run.set, static_cast<std::uint16_t>(run.flags & 0x0F00));
    REPAINT_ROW(run.dlg, old_row);
    REPAINT_ROW(run.dlg, run.highlight);
    show_highlighted_status(run);
  }
  SetScrollPos(run.dlg, SB_VERT, run.position, TRUE);
}

// A point just inside the row's top left corner, in the dialog's client coordinates, for which
// row_at_point gives the row back.
POINT row_point(HWND dlg, int row) {
  RECT rect{};
  GetWindowRect(GetDlgItem(dlg, row_control(row)), &rect);
  POINT p{rect.left + 4, rect.top + 3};
  ScreenToClient(dlg, &p);
  return p;
}

int row_at_point(HWND dlg, POINT point) {
  for (int r = 0; r < kRowCount; ++r) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dlg, row_control(r)), &rect);
    SCREEN_TO_CLIENT_RECT(dlg, rect);
    // The right and bottom edges are excluded, so a point on the border of two touching rows
    // belongs to one of them.
    if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom) return r;
  }
  return -1;
}

// Returns false and changes nothing for a point outside the rows or on an empty one.
bool highlight_row_at(PickerRun& run, POINT point) {
  const int r = row_at_point(run.dlg, point);
  if (r < 0 || entry_of(run, r) == 0) return false;
  const int old_row = run.highlight;
  // The position moves by as many entries as the highlight: from row 2 to row 5, position 12
  // becomes 15.
  run.position = std::max(0, run.position + r - old_row);
  run.highlight = r;
  REPAINT_ROW(run.dlg, old_row);
  REPAINT_ROW(run.dlg, r);
  show_highlighted_status(run);
  SetScrollPos(run.dlg, SB_VERT, run.position, TRUE);
  return true;
}

}  // namespace mrv::shell

/*
 * Runs the member picker's dialog over the directory's entries. The entry points at the end save
 * the shared state they change, select the list and the guest index in the session, and open a
 * modal dialog; its procedure turns keys, clicks and scrolling into a move of the highlight, a
 * refill of the rows or a choice. The handlers share one DirGuestRun on the caller's stack,
 * reached through the dialog's DWL_USER word. Rows are drawn before the status line, because
 * drawing a row brings its flags up to date. The guest index has to be selected before the dialog
 * opens, since choices write their keys into it.
 */
#include "win/shell/frame/card_file.h"
#include "win/shell/dir_guests/dir_guests.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dir_names.h"
#include "store/directory/dirstr.h"
#include "store/directory/group_files.h"
#include "store/exchange/remote_guest_index.h"
#include "store/users/access_rights.h"
#include "store/users/group_file.h"
#include "store/users/name_table.h"
#include "store/users/namestr_file.h"
#include "win/kit/dialogs/dialog_help.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/shell.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/picker/note_viewer.h"
#include "win/shell/picker/picker_rows.h"
#include "win/shell/picker/picker_run.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr int kLockOutText = 225, kNoAddressText = 146, kNotBuiltText = 239, kPreloadQuestion = 228,
              kListMissingText = 599;
constexpr LPARAM kDirGuestsHelp = 911;
constexpr int kRemoteScheduleStep = 14;
constexpr COLORREF kNavy = RGB(0, 0, 128), kLightGray = RGB(192, 192, 192), kWhite = RGB(255, 255, 255),
                   kBlack = RGB(0, 0, 0);

// The state of one dialog run. The picker's switches are copied in the constructor, so clearing
// them in the client while the dialog runs does not change what this run lists or how it chooses.
struct DirGuestRun {
  DirGuestRun(ClientShell& c, int mode) : client(c) {
    options.mode = mode;
    options.list_editing = c.picker.list_editing;
    options.local_users_as_keys = c.picker.local_users_as_keys;
    options.system_management = c.picker.system_management;
  }
  ClientShell& client;
  DirGuestOptions options;
  DirGuestRows rows;
  // Runs from 0 to kRowCount - 1. A refill puts it on row 0 even when nothing is listed, so the id
  // of the highlighted row can be 0 and its users have to reckon with that.
  int highlight = 0;  // HighlightRow
  // Set by a choice or by taking over a list and not taken back, so a guest chosen and then
  // removed again still makes OK return 1.
  bool changed = false;
  std::string typed;  // at most 18 characters
  // Stays 0 unless an entry is picked in remote-schedule mode; copied to the caller after the
  // dialog has closed.
  std::uint32_t picked = 0;
  HWND dlg{};
  // Created in open() and deleted at WM_DESTROY; row_colours() hands it to Windows for the
  // highlighted row.
  HBRUSH navy{};

  Session& session() { return client.shell.session; }
  std::uint32_t id(int row) const { return GET_DIR_ROW_ID(rows.rows, row); }
};

// Valid once WM_INITDIALOG has stored the pointer; the dialog procedure tests the word for zero
// before it calls this.
DirGuestRun& run_of_dlg(HWND dlg) {
  return *ParamPtr<DirGuestRun>(static_cast<DWORD>(GetWindowLong(dlg, DWL_USER)));
}

// The conversion maps byte for byte, so the result is as long as the source and padding done in
// OEM text keeps its width.
std::string ansi(const std::string& oem) {
  std::string out(oem.size(), '\0');
  if (!oem.empty()) OemToAnsiBuff(oem.data(), out.data(), static_cast<UINT>(oem.size()));
  return out;
}

// PM_NOREMOVE leaves the message in the queue, so the key or click that is noticed here is still
// handled in its turn. The mouse range begins with WM_MOUSEMOVE, so a mere movement counts as
// well.
bool input_waiting() {
  MSG m;
  return PeekMessage(&m, HWND{}, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) ||
         PeekMessage(&m, HWND{}, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE);
}

void hide(HWND dlg, int id) { ShowWindow(GetDlgItem(dlg, id), SW_HIDE); }

void show_row(DirGuestRun& run, int row) {
  const std::uint32_t id = run.id(row);
  if (id == 0) {
    BLANK_NAME_ROW(run.dlg, row);
    return;
  }
  // This also brings the row's flags word up to date, which show_status() reads afterwards;
  // showing the status first would give the text of the old flags.
  const std::string letters = DIR_ROW_LETTERS(run.session(), run.options, run.rows, row);
  SetDlgItemText(run.dlg, row_control(row), ansi(PAD_ROW_NAME(DIR_ROW_NAME(run.session(), id)) + letters).c_str());
  REPAINT_ROW(run.dlg, row);
}

void show_status(DirGuestRun& run) {
  const std::uint32_t id = run.id(run.highlight);
  SetDlgItemText(run.dlg, kHighlightedName, id ? ansi(DIR_ROW_NAME(run.session(), id)).c_str() : "");
  SetDlgItemText(run.dlg, kStatusLine, ansi(DIR_ROW_STATUS(run.session(), run.options, run.rows, run.highlight)).c_str());
}

void show_all(DirGuestRun& run) {
  for (int r = 0; r < kRowCount; ++r) show_row(run, r);
  show_status(run);
}

// The highlight is not drawn here: row_colours() compares a row with run.highlight when Windows
// asks for its colours. The field is therefore set before both rows are repainted, the old one to
// lose the navy and the new one to gain it.
void move_highlight(DirGuestRun& run, int row) {
  const int before = run.highlight;
  run.highlight = row;
  REPAINT_ROW(run.dlg, before);
  REPAINT_ROW(run.dlg, row);
  show_status(run);
}

// The rows filled anew from the entry, the highlight on row 0; false when a waiting key stopped the filling.
bool refill(DirGuestRun& run, std::uint32_t from, bool may_stop = false) {
  const int done = FILL_DIRECTORY_LIST(run.session(), run.options, run.rows.rows, from,
                                       may_stop ? std::function<bool()>(input_waiting) : std::function<bool()>{});
  // Done after an unfinished filling too, so the highlight does not stay on a row of the former
  // filling and the screen agrees with the rows held.
  run.highlight = 0;
  show_all(run);
  return done == 1;
}

// The message box takes the focus away. It goes back to the button whose window procedure open()
// replaced, since that control takes the dialog's keyboard input.
void message(DirGuestRun& run, int text) {
  SHOW_TEXT_MESSAGE(run.client.shell, text);
  SetFocus(GetDlgItem(run.dlg, kFocusButton));
}

// The three switches hold for one run and live in the client, so leaving them set would carry them
// into the next dialog. EndDialog only marks the dialog as ending and returns, so a handler that
// calls this should return without further work on the rows.
void end(DirGuestRun& run, int result) {
  PickerSwitches& sw = run.client.picker;
  sw.local_users_as_keys = false;
  sw.preload_list = 0;
  sw.preload_fyi = false;
  EndDialog(run.dlg, result);
}

// List numbers count from kFirstGroupNumber, so that number stands at index 0 of the entries; a
// number outside them makes at() throw. The dollar sign goes first, so that the brackets are then
// at the ends: "$[TEAM]" becomes "[TEAM]" and then "TEAM". A lone "[" is too short to be a pair
// and stays.
std::string list_name(Session& session, int list) {
  std::string name(field_text(session.directory.groups.entries.at(static_cast<std::size_t>(list - kFirstGroupNumber)).name));
  if (!name.empty() && name[0] == '$') name.erase(0, 1);
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  return name;
}

// The keys of the list's file; none when it cannot be opened.
std::optional<std::vector<IndexKey>> list_keys(Session& session, int list) {
  // The saver puts the caller's selection back on return. preload() relies on that: the index it
  // opens afterwards must be the caller's, not the list's.
  GroupSelectionSaver selection(session);
  SELECT_GROUP_FILE(session, list);
  BTreeIndex record;
  BTreeIndex* index = OPEN_GROUP_INDEX(session, nullptr, record);
  if (!index) return std::nullopt;
  std::vector<IndexKey> keys;
  IndexKey key{};
  REWIND_INDEX(*index);
  while (GET_NEXT_KEY(key, *index) == 1)
    if (key.record != 0 && !(key_flags(key) & kKeyTakenOut)) keys.push_back(key);
  return keys;
}

// The members of the list the caller named, when the user takes them: local users into the item's guest set
// (and its FYI set when asked or marked so), but none who is out of use or locks the current user out; the
// others' keys into the selection index, in place of any key they have there. False when the list's file is
// missing: the dialog then cancels itself.
bool preload(DirGuestRun& run, int list, bool fyi) {
  Session& session = run.session();
  const std::string name = list_name(session, list);
  // An answer other than OK declines the offer but is no failure: true lets the dialog open
  // without the list's members.
  if (SHOW_MESSAGE_DLG(run.client.shell, std::string(LOAD_TEXT(run.client.shell, kPreloadQuestion)) + name) != kKeyOk)
    return true;
  // The keys are copied out before anything is changed, so reading the list is finished when the
  // selection index is opened for writing.
  const auto keys = list_keys(session, list);
  if (!keys) {
    SHOW_MESSAGE_DLG(run.client.shell, name + std::string(LOAD_TEXT(run.client.shell, kListMissingText)));
    return false;
  }
  EditBuffer& e = session.edit;
  const int me = session.client.current_user;
  DirFile file(session, 0);
  std::vector<IndexKey> remote;
  for (const IndexKey& key : *keys) {
    DirEntry entry{};
    READ_DIR_ENTRY(session, file.handle(), key.record, entry);
    const int n = entry.user;
    // A number from 1 to kLastUserNumber is a local user, who goes into the bit sets below. Other
    // entries are gathered first and written together under one lock.
    if (n < 1 || n > kLastUserNumber) {
      IndexKey k = key;
      // The flag is added to those the list's key already carries; without fyi the key goes over
      // with its own flags.
      if (fyi) set_key_flags(k, key_flags(k) | kKeyInformationOnly);
      remote.push_back(k);
      continue;
    }
    // The test for the current user comes first, so a lock-out is not looked up for himself.
    // Members who fail here are passed over without a message.
    if (IS_INACTIVE_USER(session, n) || (n != me && (GET_ACCESS_RIGHTS(session, me, n) & kRightSelectionLockOut)))
      continue;
    // An information-only guest stands in both sets, so the guest bit is set in either case.
    // Setting a bit again is harmless, but a guest who was information only before stays so, since
    // the second bit is not cleared here.
    TEST_AND_SET_BIT(e.item.guests, n);
    if (fyi || (key_flags(key) & kKeyInformationOnly)) TEST_AND_SET_BIT(e.info_guests, n);
  }
  BTreeIndex record;
  if (BTreeIndex* selection = OPEN_GROUP_INDEX(session, nullptr, record)) {
    DirLock lock(session, file.handle());
    for (const IndexKey& k : remote) {
      // The lookup and the deletion work on a copy, so whatever they write into it, the key
      // inserted is the list's with the list's flags.
      IndexKey there = k;
      if (FIND_EXACT_KEY(there, *selection) == 1) DELETE_KEY(there, *selection);
      INSERT_KEY(k, *selection);
    }
  }
  run.changed = true;
  return true;
}

// The note viewer of the highlighted guest: a local user's copy, or a remote guest's key.
void view_note(DirGuestRun& run) {
  Session& session = run.session();
  const std::uint32_t id = run.id(run.highlight);
  if (id == 0) {
    MessageBeep(0);
    return;
  }
  DirEntry entry{};
  READ_DIR_ENTRY(session, 0, id, entry);
  const int n = entry.user;
  const bool local = n >= 1 && n <= kLastUserNumber;
  const int answer = local ? RUN_NOTE_VIEWER(run.client, run.dlg, n)
                           : RUN_REMOTE_NOTE_VIEWER(run.client, run.dlg, session.edit.item.record.owner, id,
                                                    DIR_ROW_NAME(session, id));
  if (answer == kReplyResult) {
    // The dialog's result is a bare code, so whom to answer is left in the client: the user number
    // for a local guest or 0 for a remote one, and the directory id for both.
    run.client.picker.reply = ReplyRequest{true, local ? n : 0, id};
    end(run, kDirGuestReply);
    return;
  }
  if (local) show_row(run, run.highlight);
  SetFocus(GetDlgItem(run.dlg, kFocusButton));
}

// Space and the double click both come here. In viewing mode they open the note viewer instead, so
// looking at an item's guests does not change them.
void choose(DirGuestRun& run) {
  if (run.options.mode & kDirViewing) {
    view_note(run);
    return;
  }
  const std::uint32_t id = run.id(run.highlight);
  switch (CHOOSE_DIR_ENTRY(run.session(), run.options, id)) {
    case DirChoice::kNothing: return;
    case DirChoice::kLockedOut:
      MessageBeep(0);
      message(run, kLockOutText);
      return;
    case DirChoice::kNoAddress: message(run, kNoAddressText); return;
    // In remote-schedule mode the choice itself closes the dialog with 1; OK is not needed.
    case DirChoice::kPicked:
      run.picked = id;
      end(run, 1);
      return;
    case DirChoice::kChanged:
      run.changed = true;
      // The row comes before the status line, since its letters refresh the flags from which the
      // status text is made.
      show_row(run, run.highlight);
      show_status(run);
      return;
  }
}

// Inside the 30 rows only the highlight moves, and Down stops before an empty row. Down on row 29
// or Up on row 0 fetches the neighbouring entry and shifts the rows by one, while the highlight
// keeps its place.
void line(DirGuestRun& run, bool down) {
  Session& session = run.session();
  const int last = kRowCount - 1;
  if (down && run.highlight < last) {
    if (run.id(run.highlight + 1)) move_highlight(run, run.highlight + 1);
    return;
  }
  if (!down && run.highlight > 0) {
    move_highlight(run, run.highlight - 1);
    return;
  }
  const std::uint32_t next = STEP_LISTED_ENTRY(session, run.options, run.id(run.highlight), !down);
  // There is no listed entry beyond, so rows and highlight stay as they are.
  if (next == 0) return;
  if (down) {
    SCROLL_DIR_ROWS_DOWN(run.rows.rows);
    // The new row starts without flags; show_all() below reckons them when it makes the letters.
    SET_DIR_ROW(run.rows.rows, next, last, 0);
  } else {
    SCROLL_DIR_ROWS_UP(run.rows.rows);
    SET_DIR_ROW(run.rows.rows, next, 0, 0);
  }
  show_all(run);
}

// A step beyond the rows or onto an empty one is ignored, so Right does nothing when the next
// column is not filled that far.
void column(DirGuestRun& run, bool right) {
  const int to = run.highlight + (right ? kRowsPerColumn : -kRowsPerColumn);
  if (to >= 0 && to < kRowCount && run.id(to)) move_highlight(run, to);
}

void page(DirGuestRun& run, bool down) {
  Session& session = run.session();
  if (down) {
    // The entry on the last row becomes the first of the next page, so the pages overlap by one.
    // When the last row is empty, the end of the list is already in sight and nothing moves.
    if (const std::uint32_t last = run.id(kRowCount - 1)) refill(run, last);
    return;
  }
  if (run.highlight != 0) {
    move_highlight(run, 0);
    return;
  }
  // The first press only brings the highlight to row 0; from there the rows go back 29 entries,
  // one less than a page, so the former top entry is still seen on the last row.
  if (const std::uint32_t back = STEP_LISTED_ENTRY(session, run.options, run.id(0), true, kRowCount - 1))
    refill(run, back);
}

void thumb(DirGuestRun& run, int position) {
  // The position is taken as a count of listed entries, though the scroll range comes from the
  // directory's size. The filter may list fewer, so a position can lie past the end, where the
  // last listed entry answers.
  if (const std::uint32_t at = LISTED_ENTRY_AT(run.session(), run.options, position)) refill(run, at);
  SetScrollPos(run.dlg, SB_VERT, position, TRUE);
}

void type_ahead(DirGuestRun& run, int key) {
  if (key == VK_BACK) {
    if (!run.typed.empty()) run.typed.pop_back();
  } else {
    // Text that has reached the limit is dropped and the new key begins afresh: after 18
    // characters, the 19th stands alone.
    if (run.typed.size() >= static_cast<std::size_t>(kTypedLength)) run.typed.clear();
    // The mask keeps the value in the range toupper accepts.
    run.typed += static_cast<char>(std::toupper(key & 0xFF));
  }
  if (const std::uint32_t found = FIND_TYPED_ENTRY(run.session(), run.typed)) refill(run, found);
}

// Without WAN exchange Insert adds a directory name and shows the rows from it. With it a mail
// address is added, provided that the picker is running and the extended card file is switched on.
void insert(DirGuestRun& run) {
  Session& session = run.session();
  const HeaderSettings& settings = session.directory.settings;
  if (!settings.wan_exchange) {
    if (ADD_DIRECTORY_NAME(session) == 1) refill(run, session.dirstore.added_last);
  } else if (run.client.picker.running && (settings.options_a & kOptionExtendedCardFile)) {
    if (const std::uint32_t id = ADD_MAIL_ADDRESS_ENTRY(session)) {
      refill(run, id);
      // choose() works on the highlighted row, so the refill that starts the rows at the new entry
      // and highlights row 0 must come first.
      choose(run);
    }
  }
  SetFocus(GetDlgItem(run.dlg, kFocusButton));
}

void not_built(DirGuestRun& run, const std::string& what) {
  run.client.stand_ins.ask(what);
  MessageBox(run.dlg, LOAD_TEXT(run.client.shell, kNotBuiltText), "Mrvw3", MB_OK | MB_ICONINFORMATION);
  SetFocus(GetDlgItem(run.dlg, kFocusButton));
}

// Posted, not sent, so the handling of the key or button ends before the main window sees the
// request.
void help(DirGuestRun& run) { PostMessage(run.client.shell.main_window, kit::MSG_SHOW_HELP, 1, kDirGuestsHelp); }

void key_down(DirGuestRun& run, WPARAM key) {
  // Typed text grows only over an unbroken run of typing keys; after another key the next letter
  // starts a new search.
  if (!is_typing_key(static_cast<int>(key))) run.typed.clear();
  switch (key) {
    case VK_RETURN:
      if (run.options.mode & kDirViewing) view_note(run);
      return;
    case VK_ESCAPE: end(run, 0); return;
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_HOME: case VK_END: return;
    case VK_PRIOR: page(run, false); return;
    case VK_NEXT: page(run, true); return;
    case VK_INSERT: insert(run); return;
    case VK_SPACE: choose(run); return;
    case VK_F1: help(run); return;
    default:
      // The keys named above are matched first, so Space chooses here and does not join the text.
      // A typing key comes back as a message of its own, and the refill it causes runs after this
      // key is done.
      if (is_typing_key(static_cast<int>(key))) PostMessage(run.dlg, MSG_TYPED_KEY, key, 0);
      return;
  }
}

// In remote-schedule mode OK picks the highlighted entry; when that does not succeed, the dialog
// ends with 0 and without the message choose() would show. Otherwise the result tells whether
// something was changed during the run.
void ok(DirGuestRun& run) {
  if (run.options.mode & kDirRemoteSchedule) {
    const std::uint32_t id = run.id(run.highlight);
    if (CHOOSE_DIR_ENTRY(run.session(), run.options, id) != DirChoice::kPicked) {
      end(run, 0);
      return;
    }
    run.picked = id;
    end(run, 1);
    return;
  }
  end(run, run.changed ? 1 : 0);
}

void command(DirGuestRun& run, int id) {
  switch (id) {
    // IDOK is what the dialog manager sends for Enter, so it opens the note while the visible OK
    // button has an id of its own. A list being edited has no notes to show.
    case IDOK:
      if (!run.options.list_editing) view_note(run);
      return;
    case kOkButton: ok(run); return;
    case IDCANCEL: end(run, 0); return;
    case kNamboxButton:
      run_card_file(run.client, run.dlg, run.id(run.highlight));
      SetFocus(GetDlgItem(run.dlg, kFocusButton));
      return;
    case kit::kHelpCommand: help(run); return;
    default: return;
  }
}

// A click on a row moves the highlight there; false when the row has no entry.
bool click_row(DirGuestRun& run, LPARAM lParam) {
  // The two halves of lParam are signed 16-bit coordinates; without the casts to short a negative
  // one would become a large positive number.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  const int row = row_at_point(run.dlg, p);
  if (row < 0 || run.id(row) == 0) return false;
  move_highlight(run, row);
  return true;
}

// The row controls are numbered 10 apart from kFirstRowControl: first + 20 is row 2, while first +
// 25 leaves a remainder and is not a row. The brush returned matches the background colour that is
// set, so the area around the text has the same colour as the text's own background.
HBRUSH row_colours(DirGuestRun& run, HDC hdc, HWND control) {
  const int id = GetDlgCtrlID(control);
  const int row = (id - kFirstRowControl) / 10;
  const bool is_row = id >= kFirstRowControl && (id - kFirstRowControl) % 10 == 0 && row < kRowCount;
  SetTextColor(hdc, is_row && row == run.highlight ? kWhite : kBlack);
  if (is_row && row == run.highlight) {
    SetBkColor(hdc, kNavy);
    return run.navy;
  }
  SetBkColor(hdc, kLightGray);
  return HBRUSH(GetStockObject(LTGRAY_BRUSH));
}

void open(DirGuestRun& run) {
  Session& session = run.session();
  const HCURSOR before = SetCursor(LoadCursor(HINSTANCE{}, IDC_WAIT));
  // The edit buffer can ask for this mode although the caller did not pass it. The bit must be set
  // before the rows are filled, since the filter reads it.
  if (IS_REMOTE_SCHEDULE_MODE(session)) run.options.mode |= kDirRemoteSchedule;
  run.navy = CreateSolidBrush(kNavy);
  SetWindowLong(GetDlgItem(run.dlg, kFocusButton), GWL_WNDPROC, static_cast<LONG>(WNDPROC(DIRSLEDINPUTPROC)));
  for (int id : {kDirectoryButton, kHintDive, kHintSelect}) hide(run.dlg, id);
  // With system management on, the button stays even where the directory's option switches it off.
  if ((session.directory.header.options_c & kOptionNamboxOff) && !run.options.system_management)
    hide(run.dlg, kNamboxButton);
  SET_ROW_FONTS(run.dlg);
  SetWindowText(run.dlg, "Directory");
  PickerSwitches& sw = run.client.picker;
  if (sw.preload_list != 0) {
    const int list = sw.preload_list;
    // Cleared before the question is asked, so one request leads to one offer.
    sw.preload_list = 0;
    // Comes before the first filling, so that the rows already show the new guests' letters.
    if (!preload(run, list, sw.preload_fyi)) {
      SetCursor(before);
      end(run, 0);
      return;
    }
  }
  const bool filled = refill(run, 0);
  SetCursor(before);
  if (!filled) {
    end(run, 0);
    return;
  }
  // The range is set without redrawing, since setting the position next draws the bar.
  SetScrollRange(run.dlg, SB_VERT, 0, DIR_SCROLL_END(session), FALSE);
  SetScrollPos(run.dlg, SB_VERT, 0, TRUE);
  hide(run.dlg, kFocusButton);
  // The button is hidden but still gets the focus, because the keyboard input runs through its
  // replaced window procedure.
  SetFocus(GetDlgItem(run.dlg, kFocusButton));
}

// Puts back the group files, the current item and the edit record a remote-guest call changed.
class ItemCallScope {
 public:
  // Holds the item pointer and a copy of the whole record. The pointer matters most: a call may
  // aim current_item at a local variable that is gone when the call returns.
  explicit ItemCallScope(Session& session)
      : session_(session), groups_(session), item_(session.edit.current_item), record_(session.edit.item.record) {}
  // The members are destroyed after this body, so the group selection comes back last, once the
  // item is restored.
  ~ItemCallScope() {
    session_.edit.current_item = item_;
    session_.edit.item.record = record_;
  }
  ItemCallScope(const ItemCallScope&) = delete;
  ItemCallScope& operator=(const ItemCallScope&) = delete;

 private:
  Session& session_;
  GroupSelectionSaver groups_;
  ItemRecord* item_;
  ItemRecord record_;
};

// Drops the remote-guest index made for the call when it ends, however it ends.
class GuestIndexForCall {
 public:
  // Must be constructed before the call that opens an index. One that existed already belongs to
  // the caller and is left in place at the end.
  explicit GuestIndexForCall(Session& session) : session_(session), made_(!session.group_files.guest_index_exists) {}
  ~GuestIndexForCall() {
    if (made_) DROP_GUEST_INDEX(session_, true);
  }
  bool made() const { return made_; }
  GuestIndexForCall(const GuestIndexForCall&) = delete;
  GuestIndexForCall& operator=(const GuestIndexForCall&) = delete;

 private:
  Session& session_;
  bool made_;
};

}  // namespace

LRESULT DIRSLEDINPUTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return SLEDINPUTPROC(hwnd, message, wParam, lParam);
}

BOOL SELECTDIRGUESTSDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Stored before open() runs, because the calls made there send messages back to this
    // procedure, and these need the run.
    SetWindowLong(dlg, DWL_USER, lParam);
    DirGuestRun& run = run_of_dlg(dlg);
    run.dlg = dlg;
    open(run);
    // FALSE tells Windows to leave the focus where open() put it.
    return FALSE;
  }
  // Some messages, WM_SETFONT for one, can arrive before WM_INITDIALOG, when there is no run yet.
  if (!GetWindowLong(dlg, DWL_USER)) return FALSE;
  DirGuestRun& run = run_of_dlg(dlg);
  switch (message) {
    case WM_GETDLGCODE:
      // Asks for all keys, so that the dialog manager does not use up arrows, Enter and Escape
      // itself. The answer goes through DWL_MSGRESULT, since the return value only says that the
      // message was handled.
      SetWindowLong(dlg, DWL_MSGRESULT, DLGC_WANTALLKEYS);
      return TRUE;
    // Swallowed, so that a keystroke acts once, on WM_KEYDOWN.
    case WM_CHAR:
    case WM_KEYUP: return TRUE;
    case WM_KEYDOWN: key_down(run, wParam); return TRUE;
    // The moves arrive as messages of their own and do not pass through key_down(), so the typed
    // text is dropped here.
    case MSG_LINE_DOWN: run.typed.clear(); line(run, true); return TRUE;
    case MSG_LINE_UP: run.typed.clear(); line(run, false); return TRUE;
    case MSG_COLUMN_LEFT: run.typed.clear(); column(run, false); return TRUE;
    case MSG_COLUMN_RIGHT: run.typed.clear(); column(run, true); return TRUE;
    case MSG_TYPED_KEY: type_ahead(run, static_cast<int>(wParam)); return TRUE;
    case WM_VSCROLL:
      switch (wParam) {
        case SB_LINEDOWN: line(run, true); break;
        case SB_LINEUP: line(run, false); break;
        case SB_PAGEDOWN: page(run, true); break;
        case SB_PAGEUP: page(run, false); break;
        case SB_THUMBPOSITION: thumb(run, LOWORD(lParam)); break;
        default: break;
      }
      return TRUE;
    case WM_LBUTTONDOWN:
      if (!click_row(run, lParam)) MessageBeep(0);
      SetFocus(GetDlgItem(dlg, kFocusButton));
      return TRUE;
    case WM_LBUTTONDBLCLK:
      if (click_row(run, lParam)) choose(run);
      else MessageBeep(0);
      return TRUE;
    case WM_RBUTTONDOWN:
      if (click_row(run, lParam)) view_note(run);
      else MessageBeep(0);
      return TRUE;
    case WM_COMMAND: command(run, static_cast<int>(wParam)); return TRUE;
    case WM_CTLCOLOR: {
      // In 16-bit Windows lParam carries the kind of control in its high word and the control's
      // handle in its low word.
      const WORD kind = HIWORD(static_cast<DWORD>(lParam));
      if (kind == CTLCOLOR_DLG) return static_cast<BOOL>(static_cast<WORD>(GetStockObject(LTGRAY_BRUSH)));
      if (kind != CTLCOLOR_STATIC) return FALSE;
      return static_cast<BOOL>(static_cast<WORD>(row_colours(run, HDC(wParam), HWND(LOWORD(lParam)))));
    }
    case WM_CLOSE: end(run, 0); return TRUE;
    case WM_DESTROY:
      // The brush lives until the window goes, not just until end(), since rows may still be
      // painted in between.
      if (run.navy) DeleteObject(run.navy);
      return FALSE;
    default: return FALSE;
  }
}

// DialogBoxParam returns only when the dialog has closed, so the run on this stack outlives the
// messages that use it.
int RUN_SELECT_DIR_GUESTS(ClientShell& client, int mode, std::uint32_t* picked) {
  DirGuestRun run(client, mode);
  ParamRef<DirGuestRun> param(&run);
  DLGPROC proc = MakeProcInstance(DLGPROC(SELECTDIRGUESTSDLG), client.shell.instance);
  const int code = DialogBoxParam(client.shell.instance, "SelectItemsDlg", GetActiveWindow(), proc, param);
  FreeProcInstance(proc);
  // Cleared again here for the case that the dialog could not be opened and end() never ran.
  client.picker.local_users_as_keys = false;
  if (picked) *picked = run.picked;
  // DialogBoxParam gives -1 when it fails; the caller sees 0 then, as for Cancel.
  return std::max(code, 0);
}

int SELECT_REMOTE_GUESTS(ClientShell& client, int type, const ItemRecord* item) {
  Session& session = client.shell.session;
  ItemCallScope scope(session);
  // Declared after the scope and so destroyed before it: an index made here is dropped first, then
  // the former selection and item come back.
  GuestIndexForCall index(session);
  // A copy, so that loading works on a record of this call and not on the caller's.
  ItemRecord current = item ? *item : session.edit.item.record;
  if (type == 1) {
    // For the views' item the edit buffer is borrowed for the length of the call; the scope
    // restores it.
    session.edit.item.record = current;
    session.edit.current_item = &current;
    LOAD_REMOTE_GUEST_SELECTION(session, current, true);
  } else if (index.made()) {
    LOAD_REMOTE_GUEST_SELECTION(session, session.edit.item.record, false);
  } else {
    ADD_LOCAL_GUESTS_TO_INDEX(session);
  }
  SELECT_GROUP_NUMBER(session, 0);
  SELECT_GROUP_FILE(session, kTemporaryGroupNumber);
  const int result = RUN_SELECT_DIR_GUESTS(client, kDirViewing);
  // Has to run while the index is still there, so before the return destroys the guard.
  if (type == 2) REMOVE_MARKED_GUESTS(session);
  return result;
}

std::uint32_t PICK_LIST_ENTRY(ClientShell& client, int list) {
  Session& session = client.shell.session;
  ItemCallScope scope(session);
  GuestIndexForCall index(session);
  OPEN_GUEST_INDEX(session);
  // The number names the list that supplies the rows, the file the index whose keys mark the
  // guests.
  SELECT_GROUP_NUMBER(session, list);
  SELECT_GROUP_FILE(session, kTemporaryGroupNumber);
  std::uint32_t picked = 0;
  // The result code is not needed: picked stays 0 on Cancel or failure.
  RUN_SELECT_DIR_GUESTS(client, kDirRemoteSchedule, &picked);
  return picked;
}

// Only the group selection is put back. The guest index stays open after the call, with the keys
// chosen in it, and is left to the caller.
int SELECT_DIR_GUESTS_OF_ITEM(ClientShell& client, int list, bool preload) {
  Session& session = client.shell.session;
  GroupSelectionSaver groups(session);
  if (preload && list != kDirectoryListNumber) client.picker.preload_list = list;
  LOAD_REMOTE_GUEST_SELECTION(session, session.edit.item.record, false);
  SELECT_GROUP_NUMBER(session, list);
  SELECT_GROUP_FILE(session, kTemporaryGroupNumber);
  return RUN_SELECT_DIR_GUESTS(client, 0);
}

// Both words count: a repeat rule of another kind whose step happens to be 14 is not the marker.
bool IS_REMOTE_SCHEDULE_MODE(const Session& session) {
  const RepeatRule& r = session.edit.repeat;
  return r.kind == 0 && r.step == kRemoteScheduleStep;
}

void SET_REMOTE_SCHEDULE_MODE(Session& session, bool on) {
  RepeatRule& r = session.edit.repeat;
  if (on) {
    r.kind = 0;
    r.step = kRemoteScheduleStep;
  } else if (r.kind == 0) {
    r.step = 0;
  }
}

}  // namespace mrv::shell

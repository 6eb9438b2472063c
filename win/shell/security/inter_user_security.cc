/*
 * Lets the current user tick which access rights he grants by default and to a set of selected
 * users. The dialog first runs the people picker, then shows the stored rights in two columns of
 * boxes. Each click on a box reads the rights again, changes one bit and stores the result at
 * once, so Cancel does not undo earlier clicks. The call's state lives in
 * RUN_INTER_USER_SECURITY_DLG and is reached through the window's DWL_USER; the selected users are
 * kept in the guest set of the session's edited item, which is emptied at opening and at close.
 */
#include "win/shell/security/inter_user_security.h"

#include <array>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/schedule/guest_sets.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "win/kit/dialogs/dialog_help.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/dialogs/standard_messages.h"
#include "win/shell/helpers/bubble_help.h"
#include "win/shell/picker/picker.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr int kCannotModifyText = 247;
constexpr std::uint16_t kFullDescriptionsOff = 0x0010;

struct AccessRow {
  int box;  // the "Selected Users" box; box + 1 the "New Users" one (none for the WAN rows)
  std::uint16_t bit;
  bool two_boxes;
};
// The last two rows have one box each, and its number ends in 1, so shows_default() makes it show
// and change the default grant.
constexpr std::array<AccessRow, 13> kRows{{{100, 0x0001, true},
                                           {110, 0x0002, true},
                                           {120, 0x0004, true},
                                           {130, 0x0008, true},
                                           {140, 0x0010, true},
                                           {150, 0x0020, true},
                                           {160, 0x0040, true},
                                           {170, 0x0080, true},
                                           {180, 0x0200, true},
                                           {190, 0x0100, true},
                                           {200, 0x0800, true},
                                           {211, 0x1000, false},
                                           {221, 0x2000, false}}};

// The dialog's state: the cache of D (the current user's default grant) and S (what he grants the first
// selected user), and whether the selected users still wait for D, their shown word, until the first click.
struct SecurityCall {
  ClientShell& client;
  bool cached = false;
  // Meaningful only once read_words() has set the cached flag.
  std::uint16_t d = 0, s = 0;
  bool users_wait_for_default = false;
};

// Valid only after WM_INITDIALOG has stored the pointer; before that DWL_USER is 0.
SecurityCall& call_of(HWND dlg) { return *ParamPtr<SecurityCall>(static_cast<DWORD>(GetWindowLong(dlg, DWL_USER))); }

Session& session_of(SecurityCall& c) { return c.client.shell.session; }
UserSet& selection(SecurityCall& c) { return session_of(c).edit.item.guests; }
int me(SecurityCall& c) { return session_of(c).client.current_user; }

// The lowest selected user other than the current one, 0 when none.
int first_selected(SecurityCall& c) {
  // Starts at 1 because number 0 stands for the default grant, not for a user.
  for (int j = 1; j <= kLastUserNumber; ++j)
    if (j != me(c) && TEST_BIT(selection(c).bits, j)) return j;
  return 0;
}

// Tells the column from the box number's last digit: 101 and 211 belong to the default grant, 110
// to the selected users.
bool shows_default(int box) { return box % 10 == 1; }

// D and S as stored; with nobody else selected S is the user's own word and he stands in the selection.
void read_words(SecurityCall& c) {
  Session& session = session_of(c);
  c.d = GET_ACCESS_RIGHTS(session, 0, me(c));
  const int j = first_selected(c);
  if (j == 0) {
    c.s = kRightsOwnBook;
    // Reading changes the selection here: with his bit set, the loop in CHANGE_ACCESS_BIT has him
    // to write to.
    TEST_AND_SET_BIT(selection(c), me(c));
  } else {
    c.s = c.users_wait_for_default ? c.d : GET_ACCESS_RIGHTS(session, j, me(c));
  }
  c.cached = true;
}

void check(HWND dlg, int box, std::uint16_t word, std::uint16_t bit) {
  CheckDlgButton(dlg, box, static_cast<UINT>(BOX_STATE(box, (word & bit) ? 1 : 0)));
}

void SHOW_ACCESS_BOXES(SecurityCall& c, HWND dlg, const AccessRow& row) {
  // The first row drawn fills the cache and the following rows use it.
  if (!c.cached) read_words(c);
  check(dlg, row.box, shows_default(row.box) ? c.d : c.s, row.bit);
  if (row.two_boxes) check(dlg, row.box + 1, c.d, row.bit);
}

void show_all(SecurityCall& c, HWND dlg) {
  for (const AccessRow& row : kRows) SHOW_ACCESS_BOXES(c, dlg, row);
}

const AccessRow* row_of_box(int box) {
  for (const AccessRow& row : kRows)
    if (row.box == box || (row.two_boxes && row.box + 1 == box)) return &row;
  return nullptr;
}

void CHANGE_ACCESS_BIT(SecurityCall& c, HWND dlg, int box, std::uint16_t bit) {
  Session& session = session_of(c);
  // Starts from the stored words, so the click changes one bit and keeps the others: 0x0003 with
  // box 120 ticked becomes 0x0007.
  read_words(c);
  const bool on = BOX_STATE(box, static_cast<int>(IsDlgButtonChecked(dlg, box))) != 0;
  std::uint16_t& word = shows_default(box) ? c.d : c.s;
  word = on ? static_cast<std::uint16_t>(word | bit) : static_cast<std::uint16_t>(word & ~bit);
  if (IS_EDIT_ALLOWED(session)) {
    SET_ACCESS_RIGHTS(session, 0, me(c), c.d);
    // Every selected user gets the same word. If they were still waiting for the default, S equals
    // D as read before this click, so their earlier rights are replaced by that word and the
    // clicked change.
    for (int j = 1; j <= kLastUserNumber; ++j)
      if (TEST_BIT(selection(c).bits, j)) SET_ACCESS_RIGHTS(session, j, me(c), c.s);
    c.users_wait_for_default = false;
  } else {
    SHOW_TEXT_MESSAGE(c.client.shell, kCannotModifyText);
  }
  // Drops the local change when editing was not allowed, so the box goes back to the stored state.
  read_words(c);
  if (const AccessRow* row = row_of_box(box)) SHOW_ACCESS_BOXES(c, dlg, *row);
}

// Opening; false when the dialog is refused or nobody was picked.
bool open(SecurityCall& c, HWND dlg) {
  ClientShell& client = c.client;
  Session& session = session_of(c);
  if (client.shell.auto_bubble) ENABLE_BUBBLE_HELP(client.shell, dlg, dlg, "InterUserSecurityDlgHelp");
  if (session.client.guest_access && !session.client.holiday_mode) {
    kit::SHOW_GUEST_DENIED(client.shell);
    return false;
  }
  CLEAR_USER_SET(selection(c));
  PickerSwitches& sw = client.picker;
  const bool skip_before = sw.skip_self_guest;
  const std::uint16_t flags_before = sw.guest_picker_flags;
  // This switch stays on after the picker returns and is turned off in close(); the other two are
  // put back right after the call.
  sw.people_set_mode = true;
  sw.skip_self_guest = true;
  sw.guest_picker_flags = 0x0C00;
  const PickResult picked = SELECT_PEOPLE_SET(client);
  sw.skip_self_guest = skip_before;
  sw.guest_picker_flags = flags_before;
  if (picked.kind != PickResult::Kind::kOk || !IS_SET_EMPTY_EXCEPT(0, selection(c))) return false;
  selection(c) = EXPAND_GROUPS(session, me(c), selection(c));
  // Done after the groups are expanded, since a group can bring the current user back into the
  // set.
  CLEAR_BIT_IF_SET(selection(c), me(c));
  int others = 0;
  for (int j = 1; j <= kLastUserNumber; ++j) others += TEST_BIT(selection(c).bits, j) ? 1 : 0;
  // Two or more users are shown the default grant, which they are given with the first click only.
  c.users_wait_for_default = others >= 2;
  CLEAR_GROUP_BITS(selection(c), session.flavour);
  show_all(c, dlg);
  return true;
}

// The common way out, also for a refused opening, so that bubble help, the picker mode and the
// guest set do not keep this dialog's settings.
void close(SecurityCall& c, HWND dlg, int result) {
  if (c.client.shell.auto_bubble) DISABLE_BUBBLE_HELP(c.client.shell);
  c.client.picker.people_set_mode = false;
  CLEAR_USER_SET(selection(c));
  EndDialog(dlg, result);
}

}  // namespace

// Returns 0 for a number that is no access box, which WM_COMMAND uses to ignore other controls.
std::uint16_t ACCESS_BIT_OF_BOX(int box) {
  const AccessRow* row = row_of_box(box);
  return row ? row->bit : 0;
}

int BOX_OF_ACCESS_BIT(std::uint16_t bit) {
  for (const AccessRow& row : kRows)
    if (row.bit == bit) return row.box;
  return 0;
}

int BOX_STATE(int box, int state) {
  // These two boxes are inverted: ticked means that bit 0x0010 is off. The exchange is its own
  // reverse, so the same function serves for drawing a box and for reading it.
  if (box == 140 || box == 141) return state ? 0 : 1;
  return state ? 1 : 0;
}

BOOL INTERUSERSECURITYDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLong(dlg, DWL_USER, lParam);
    SecurityCall& c = call_of(dlg);
    // The picker runs inside WM_INITDIALOG, so a refusal or an empty choice ends the dialog before
    // its boxes are used.
    if (!open(c, dlg)) close(c, dlg, 0);
    return TRUE;
  }
  // Windows sends some messages before WM_INITDIALOG, when there is no call to refer to yet.
  if (!GetWindowLong(dlg, DWL_USER)) return FALSE;
  SecurityCall& c = call_of(dlg);
  switch (message) {
    case WM_COMMAND: {
      const int id = static_cast<int>(wParam);
      if (id == IDOK || id == IDCANCEL) {
        close(c, dlg, id == IDOK ? 1 : 0);
      } else if (id == kit::kHelpCommand) {
        kit::forward_help(c.client.shell, kInterUserSecurityHelp);
      } else if (const std::uint16_t bit = ACCESS_BIT_OF_BOX(id)) {
        CHANGE_ACCESS_BIT(c, dlg, id, bit);
      }
      return TRUE;
    }
    case WM_CLOSE: close(c, dlg, 0); return TRUE;
    default: break;
  }
  if (message == kit::MSG_SHOW_HELP) {
    kit::forward_help(c.client.shell, kInterUserSecurityHelp);
    return TRUE;
  }
  return FALSE;
}

int RUN_INTER_USER_SECURITY_DLG(ClientShell& client) {
  // The dialog holds a pointer to this local, which works because DialogBoxParam returns only
  // after the dialog has ended.
  SecurityCall call{client};
  ParamRef<SecurityCall> param(&call);
  DLGPROC proc = MakeProcInstance(DLGPROC(INTERUSERSECURITYDLG), client.shell.instance);
  const int result = DialogBoxParam(client.shell.instance, "InterUserSecurityDlg", GetActiveWindow(), proc, param);
  FreeProcInstance(proc);
  // A dialog that could not be created gives -1, which counts as not confirmed, like Cancel.
  return result == 1 ? 1 : 0;
}

}  // namespace mrv::shell

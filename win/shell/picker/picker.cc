/*
 * Lets the user choose people, groups, resources or mail lists in a modal dialog and returns the
 * choice as a PickResult. RUN_MEMBER_PICKER keeps a PickerRun on its stack and hands it to the
 * dialog, whose procedure finds it again through run_of and passes keys, clicks and commands to
 * the handlers. The handlers change the set behind run.set and parts of the session's edit record,
 * then finish stores the result and ends the dialog. guest_loop runs the picker repeatedly, and
 * the dive_entry switch tells it that a group was opened. The switches and name rows outlive a
 * run, so handlers reset or restore what they touch.
 */
#include "win/shell/frame/card_file.h"
#include "win/shell/picker/picker.h"

#include <algorithm>
#include <string>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/name_list.h"
#include "store/directory/name_walk.h"
#include "store/items/owner_changes.h"
#include "store/maintenance/user_maintenance.h"
#include "store/marks/day_marks.h"
#include "store/users/access_rights.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"
#include "store/users/namestr_file.h"
#include "store/users/selection_sets.h"
#include "win/kit/dialogs/dialog_help.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/dir_guests/dir_guests.h"
#include "win/shell/picker/note_viewer.h"
#include "win/shell/picker/picker_rows.h"
#include "win/shell/picker/picker_run.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr std::uint16_t kEntryResource = 0x0004, kEntrySystemWide = 0x0020, kEntryUnselectable = 0x0400,
                        kEntryMailList = 0x8000;
// The number serves twice: the directory button posts it as the list to dive into, and guest_loop
// keeps its bit in the guest set while the item has a remote list.
constexpr int kDirectoryList = 1265;
constexpr int kDayMarkOfKind4 = 4;
constexpr LPARAM kPickerHelp = 911;
constexpr int kLockOutText = 225, kNoEntriesText = 153, kNotAvailableText = 162, kNotBuiltText = 239,
              kSystemWideText = 149;
constexpr COLORREF kNavy = RGB(0, 0, 128), kLightGray = RGB(192, 192, 192), kWhite = RGB(255, 255, 255),
                   kDarkYellow = RGB(192, 192, 0), kDarkRed = RGB(128, 0, 0), kBlue = RGB(0, 0, 255),
                   kBlack = RGB(0, 0, 0);

// An acting user above zero wins over the current one, so group members are read for the person on
// whose behalf the work is done.
int owner_for_groups(const Session& session) {
  return session.client.acting_user > 0 ? session.client.acting_user : session.client.current_user;
}

// Zero means the highlighted row holds no entry. Handlers that act on the entry test for it and
// beep.
int highlighted(PickerRun& run) { return run.session().rings.names.GET_NAME_ROW(run.highlight).entry; }

std::uint16_t entry_flags(PickerRun& run, int n) { return name_entry_flags(run.session(), n); }

bool is_user(int n) { return n >= 1 && n <= kLastUserNumber; }

// The entry grants the current user the selection lock-out (a user other than himself).
bool locked_out(PickerRun& run, int n) {
  Session& session = run.session();
  const int current = session.client.current_user;
  // The range and self tests come first, so zero and group numbers do not reach GET_ACCESS_RIGHTS
  // and nobody is locked out of his own entry.
  return is_user(n) && n != current && (GET_ACCESS_RIGHTS(session, current, n) & kRightSelectionLockOut);
}

void refuse_locked(PickerRun& run) {
  MessageBeep(0);
  SHOW_TEXT_MESSAGE(run.client.shell, kLockOutText);
}

// A part of the client this run calls that is not built yet: the request recorded, the system's own box.
constexpr int kRemoteScheduleGraph = 0x4000;

// The mode is either an entry number or kRemoteScheduleGraph. With no graph hook installed the
// call does nothing.
void run_group_graph(PickerRun& run, int mode) {
  if (run.client.picker.group_graph) run.client.picker.group_graph(run.dlg, mode);
}

void not_built(PickerRun& run, const std::string& what) {
  run.client.stand_ins.ask(what);
  MessageBox(run.dlg, LOAD_TEXT(run.client.shell, kNotBuiltText), "Mrvw3", MB_OK | MB_ICONINFORMATION);
  SetFocus(GetDlgItem(run.dlg, kFocusButton));
}

// The order decides: a group kind in the select mode wins over the flags, and the first matching
// flag wins over later ones. Resources together with kOnlyKind give 2, so that pair must be tested
// before kResources alone (4) and kOnlyKind alone (3). With nothing set the result is 0, the same
// as for kEverything.
int choose_filter(const PickerRun& run) {
  const int m = run.select_mode;
  if (m & kPickPeopleGroups) return 6;
  if (m & kPickResourceGroups) return 7;
  if (m & kPickResourcePools) return 8;
  if (m & kPickPeoplePools) return 10;
  if (m & kPickLists) return 9;
  const std::uint16_t f = run.flags;
  if (f & kEverything) return 0;
  if (f & kAllButResources) return 5;
  if ((f & kResources) && (f & kOnlyKind)) return 2;
  if (f & kResources) return 4;
  if (f & kOnlyKind) return 3;
  if (f & kMembersView) return 1;
  return 0;
}

// The selection marks of every entry made to match the set.
void mark_entries_from(Session& session, const UserSet& set) {
  for (int n = 1; n <= kLastUserNumber; ++n) {
    std::uint16_t& f = session.directory.names.entries[n].flags;
    f = TEST_BIT(set.bits, n) ? static_cast<std::uint16_t>(f | kSelectionMark)
                              : static_cast<std::uint16_t>(f & ~kSelectionMark);
  }
  // Group entries are stored from index 0, so the number has kFirstGroupNumber taken off for the
  // table but is used whole for the bit in the set.
  for (int n = kFirstGroupNumber; n <= kTemporaryGroupNumber; ++n) {
    le16& f = session.directory.groups.entries[n - kFirstGroupNumber].flags;
    f = TEST_BIT(set.bits, n) ? static_cast<std::uint16_t>(f | kSelectionMark)
                              : static_cast<std::uint16_t>(f & ~kSelectionMark);
  }
}

void redraw_all(PickerRun& run) {
  FILL_SELECTION_ROWS(run, *run.set, run.flags);
  for (int r = 0; r < kRowCount; ++r) REPAINT_ROW(run.dlg, r);
  show_highlighted_status(run);
}

// The cheap form of redraw_all for a change that touches just the highlighted entry. The markers
// are worked out before the repaint, which would otherwise show the old ones.
void redraw_row(PickerRun& run) {
  SHOW_GUEST_MARKERS(run, *run.set, run.flags, run.highlight);
  REPAINT_ROW(run.dlg, run.highlight);
  show_highlighted_status(run);
}

// Closing: the members of the edited group written on a saving OK, the run's state given back, the result.
void finish(PickerRun& run, PickResult result, bool save) {
  Session& session = run.session();
  PickerSwitches& sw = run.switches();
  if (save && !run.members_view() && (run.flags & kEditGroup) && IS_SET_EMPTY_EXCEPT(0, *run.set))
    FPUT_GROUP_NAME(session, sw.system_management ? 1 : session.client.current_user, run.group_editing, run.set);
  sw.callback = nullptr;
  sw.group_number = 0;
  // run.set may point into scratch_set, so the group has to be written before this release. Once
  // finish has run, a handler must return without touching the set again.
  run.scratch_set = ScratchSet{};
  run.dive_set = ScratchSet{};
  run.result = result;
  EndDialog(run.dlg, result.code());
}

// Cancel: the set and everything else the run changed back as they were.
void put_back(PickerRun& run) {
  Session& session = run.session();
  *run.set = run.saved;
  EditBuffer& e = session.edit;
  e.item.guests = run.saved_edit_guests;
  // When the run edited the record's own guests, run.saved has the last word, because open takes
  // it after a group's members may have been read into the set. For a run on another set, the copy
  // restored on the line above stands.
  if (run.set == &e.item.guests) e.item.guests = run.saved;
  e.info_guests = run.saved_info_guests;
  e.loaded_guests = run.saved_loaded_guests;
  e.item.record.flags = run.saved_item_flags;
  e.item.record.flags2 = run.saved_item_flags2;
  // The selection marks live in the directory entries and not in the set, so restoring the set
  // alone would leave the marks of the cancelled choices behind.
  mark_entries_from(session, run.saved);
}

// In directory-entry mode a user is returned with his directory id, while a group gets id 0
// because it has no user record to take one from. Otherwise the plain entry number is the result.
PickResult pick_of(PickerRun& run, int n) {
  if (run.select_mode & kPickDirEntry) {
    PickResult r{PickResult::Kind::kDirEntry, n, 0};
    r.dir_id = is_user(n) ? GET_USER_DIR_ID(run.session(), n) : 0;
    return r;
  }
  return PickResult{PickResult::Kind::kNumber, n, 0};
}

// The directory guests over the list: one entry picked in mode 0x40, else the item's guests chosen from it.
// False when the run has ended.
bool dive_into_list(PickerRun& run, int list) {
  if (run.select_mode & kPickDirEntry) {
    const std::uint32_t id = PICK_LIST_ENTRY(run.client, list);
    // Zero means nothing was picked in the nested list. Returning true keeps this dialog open, and
    // right_click then redraws it.
    if (id == 0) return true;
    finish(run, PickResult{PickResult::Kind::kDirEntry, 0, id}, false);
    return false;
  }
  if (SELECT_DIR_GUESTS_OF_ITEM(run.client, list, run.directory_flag) != kDirGuestReply) return true;
  finish(run, PickResult{PickResult::Kind::kReply, run.switches().reply.user, 0}, false);
  return false;
}

// Right click, Enter outside mode 1 and message 1046 (a list number).
void right_click(PickerRun& run, int list) {
  Session& session = run.session();
  const int e = highlighted(run);
  if (list != 0 || (e > kLastUserNumber && (entry_flags(run, e) & kEntryMailList))) {
    // The name rows belong to the session and not to this run, so they are saved around the nested
    // dialog. The restore stands before the test of the outcome, so that the pair stays balanced
    // also when the run has ended.
    session.rings.names.SAVE_NAME_ROWS();
    const bool open = dive_into_list(run, list != 0 ? list : e);
    session.rings.names.RESTORE_NAME_ROWS();
    if (!open) return;
    REDRAW_NAME_ROWS(run, false);
    redraw_all(run);
    SetFocus(GetDlgItem(run.dlg, kFocusButton));
    return;
  }
  if (e > kLastUserNumber) {
    // Diving closes this dialog with an empty result and leaves the group number in the switches.
    // guest_loop sees it and opens a second picker on the members. put_back is not called, so
    // choices made so far stay in the set.
    run.switches().dive_entry = e;
    finish(run, PickResult{}, false);
    return;
  }
  // run.states is indexed by entry number. Groups have left the function above, so the index stays
  // within the user numbers here, and the zero test keeps a blank row out.
  if (e != 0 && (run.states[static_cast<std::size_t>(e)] & kStateHasNote)) {
    if (RUN_NOTE_VIEWER(run.client, run.dlg, e) == 4) {
      // The request goes into the switches before the run ends, because the caller answers the
      // guest after the dialog is gone and needs both his number and his directory id.
      run.switches().reply = ReplyRequest{true, e, GET_USER_DIR_ID(session, e)};
      finish(run, PickResult{PickResult::Kind::kReply, e, 0}, false);
      return;
    }
    // Reading a note can change its read state, so the row's markers are worked out anew after the
    // viewer closes.
    redraw_row(run);
    return;
  }
  MessageBeep(0);
}

// The current user stands for the owner of his own set: while the editor's sets hold him as information only,
// the item carries his FYI copy.
void set_own_fyi(Session& session, bool fyi) {
  // The two flags are kept opposite: setting FYI clears accepted, and clearing FYI sets accepted.
  // Changing one without the other would leave the item in a mixed state.
  ItemRecord& item = session.edit.item.record;
  if (fyi) {
    item.flags2 |= kItem2Fyi;
    item.flags &= static_cast<std::uint16_t>(~kItemAccepted);
  } else {
    item.flags2 &= static_cast<std::uint16_t>(~kItem2Fyi);
    item.flags |= kItemAccepted;
  }
}

// Both sets move together here, so a locked resource goes straight from absent to informed and
// back. It never passes through the state of a full guest, which double_click gives other entries
// first.
void toggle_info_guest(Session& session, int n) {
  EditBuffer& e = session.edit;
  if (TEST_BIT(e.item.guests.bits, n)) {
    CLEAR_BIT_IF_SET(e.item.guests, n);
    CLEAR_BIT_IF_SET(e.info_guests, n);
  } else {
    TEST_AND_SET_BIT(e.item.guests, n);
    TEST_AND_SET_BIT(e.info_guests, n);
  }
}

// A group dived into and itself in the set gives way to its members, in the set and among the loaded guests.
void replace_dived_group(PickerRun& run) {
  Session& session = run.session();
  const int dive = run.switches().dive_entry;
  if (dive == 0 || !TEST_BIT(run.set->bits, dive)) return;
  // With group G holding 3 and 8 and a set of 5 and G, the set becomes 3, 5 and 8. The members
  // must be in before one of them can be toggled alone.
  OR_USER_SETS(*run.set, *run.dive_set);
  CLEAR_BIT_IF_SET(*run.set, dive);
  UserSet& loaded = session.edit.loaded_guests;
  // If the group was loaded with the item, its members count as loaded too. Otherwise double_click
  // would take them for guests added in this run, and a user acting for an owner could remove
  // them.
  if (TEST_BIT(loaded.bits, dive)) {
    OR_USER_SETS(loaded, *run.dive_set);
    CLEAR_BIT_IF_SET(loaded, dive);
  }
}

void double_click(PickerRun& run) {
  Session& session = run.session();
  run.typing = false;
  run.typed.clear();
  const int x = highlighted(run);
  if (x == 0) {
    MessageBeep(0);
    return;
  }
  // While acting for an owner, only the guests the acting user added in this run may be taken out again.
  const bool acting = session.client.acting_user > 0 && session.client.acting_user != session.client.current_user;
  // The set minus the loaded guests gives what this run added: with 2 and 5 in the set and 2
  // loaded, only 5 remains. The deselection check below gets it before anything is changed.
  UserSet added = *run.set;
  for (std::size_t i = 0; i < sizeof added.bits; ++i)
    added.bits[i] = static_cast<std::uint8_t>(added.bits[i] & ~session.edit.loaded_guests.bits[i]);
  if (!CHECK_DESELECT_ALLOWED(session, *run.set, added, x, acting)) return;
  const bool resource = entry_flags(run, x) & kEntryResource;
  const bool refused = !run.switches().people_set_mode && locked_out(run, x);
  // A lock-out ends the matter at once for a person, and also for a resource when a single entry
  // is to be picked. A locked resource in a multiple choice goes on to the option test below,
  // where it may still be added as informed.
  if (refused && (!resource || (run.select_mode & (kPickOne | kPickDirEntry)))) {
    refuse_locked(run);
    return;
  }
  if (run.select_mode & (kPickOne | kPickDirEntry)) {
    finish(run, pick_of(run, x), false);
    return;
  }
  if (refused) {
    if (session.directory.settings.options_a & kOptionLockedResourcesInformed) {
      toggle_info_guest(session, x);
      redraw_row(run);
    } else {
      refuse_locked(run);
    }
    return;
  }
  EditBuffer& e = session.edit;
  const int current = session.client.current_user;
  // Repeated double clicks step an entry through three states: absent, guest, guest for
  // information only, and absent again. This is the middle step: the entry stays in the set and
  // just gains its bit in info_guests.
  if (TEST_BIT(run.set->bits, x) && !TEST_BIT(e.info_guests.bits, x)) {
    TEST_AND_SET_BIT(e.info_guests, x);
    if (x == current) set_own_fyi(session, true);
    redraw_row(run);
    return;
  }
  // This must come before the toggle. Suppose only G is in the set and its member 3 is
  // double-clicked: 3 is not yet in the set by itself, so the step above is passed over, the split
  // puts G's members in, and the toggle takes 3 out. Were G still there, it would go on covering
  // him.
  replace_dived_group(run);
  const std::uint16_t f = entry_flags(run, x);
  const bool list = x > kLastUserNumber && (f & kEntryMailList);
  // An unselectable entry is refused just while it is outside the set, so one that is already
  // chosen can still be taken out. A mail list is not toggled at all but opened, as a right click
  // would do.
  if (((f & kEntryUnselectable) && !TEST_BIT(run.set->bits, x)) || list) {
    if (list) {
      run.directory_flag = true;
      right_click(run, 0);
    } else {
      SHOW_TEXT_MESSAGE(run.client.shell, kNotAvailableText);
    }
    return;
  }
  const bool now_selected = TOGGLE_SELECTION(session, *run.set, x) == 1;
  if (now_selected) {
    SHOW_GUEST_MARKERS(run, *run.set, run.flags, run.highlight);
    if (e.day_mark_kind != 0 && run.switches().system_management)
      CHECK_OVERLAP_RULES(session, x, e.item.record.first_date, e.item.record.second_date, {}, {});
  } else {
    CLEAR_BIT_IF_SET(e.info_guests, x);
    // Outside a group file the current user cannot leave the set. The second toggle puts him back
    // and his FYI mark is lifted, so his own entry alternates between guest and information only.
    if (session.group_files.current_group != 0 || x != current) {
      CUT_ROW_MARKERS(run.dlg, run.highlight);
    } else {
      TOGGLE_SELECTION(session, *run.set, x);
      set_own_fyi(session, false);
      SHOW_GUEST_MARKERS(run, *run.set, run.flags, run.highlight);
    }
  }
  REPAINT_ROW(run.dlg, run.highlight);
  show_highlighted_status(run);
}

void select_all_or_none(PickerRun& run) {
  Session& session = run.session();
  // Filters 2 and 4 come from choose_filter for resource lists. The command works on people alone,
  // so it is refused there and where a single entry is to be picked.
  if (run.filter == 2 || run.filter == 4 || (run.select_mode & kPickOne)) {
    MessageBeep(0);
    return;
  }
  const bool dived = run.switches().dive_entry != 0;
  // Free numbers, resources and inactive users are left out, and after a dive the choice is
  // limited to the members of the opened group. Both loops below use the same test, so the
  // decision and the change cover the same people.
  auto eligible = [&](int n) {
    if (!IS_NUMBER_IN_USE(session, n) || IS_RESOURCE(session, n) || IS_INACTIVE_USER(session, n)) return false;
    if (dived && !TEST_BIT(run.dive_set->bits, n)) return false;
    // A user who locks the current user out cannot be picked by a double click either.
    return run.switches().people_set_mode || !locked_out(run, n);
  };
  // One missing person is enough to make the command add. With 2, 3 and 5 eligible and 2 and 5
  // chosen, the first call adds 3; a second finds nobody missing and takes them out.
  bool any_missing = false;
  for (int n = 1; n <= kLastUserNumber && !any_missing; ++n)
    any_missing = eligible(n) && !TEST_BIT(run.set->bits, n);
  const int current = session.client.current_user;
  const int acting = session.client.acting_user;
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!eligible(n)) continue;
    const bool in = TEST_BIT(run.set->bits, n);
    if (any_missing && !in) TOGGLE_SELECTION(session, *run.set, n);
    // Clearing spares the current user, and it removes nobody while he acts for someone else. The
    // information bit goes with the guest, so that info_guests holds no one who has left the set.
    if (!any_missing && in && n != current && !(acting > 0 && acting != current)) {
      TOGGLE_SELECTION(session, *run.set, n);
      CLEAR_BIT_IF_SET(session.edit.info_guests, n);
    }
  }
  redraw_all(run);
}

void show_help(PickerRun& run) {
  PostMessage(run.client.shell.main_window, kit::MSG_SHOW_HELP, 1, kPickerHelp);
}

void show_count(PickerRun& run) {
  // The count control is not in every dialog template this run can use, so its absence simply
  // skips the count.
  if (!GetDlgItem(run.dlg, kCount)) return;
  int people = 0, resources = 0;
  // The set is filled so that the count covers the whole directory and not the current choice.
  UserSet all{};
  FILL_USER_SET(all);
  COUNT_PEOPLE_AND_RESOURCES(run.session(), all, people, resources);
  const bool res = run.flags & kResources;
  if (res) SetDlgItemText(run.dlg, kCountLabel, "Resources:");
  SetDlgItemInt(run.dlg, kCount, static_cast<UINT>(res ? resources : people), FALSE);
}

void fill_rows(PickerRun& run) {
  if (run.group_kinds()) LIST_GROUP_ROWS(run, run.filter);
  else if (run.members_view()) LIST_MEMBER_ROWS(run);
  else if (run.flags & kResources) LIST_RESOURCE_ROWS(run);
  else LIST_PEOPLE_ROWS(run);
}

void set_scroll_range(PickerRun& run) {
  const int count = entries_passing(run.session(), run.filter);
  // The range ends at the last entry's index: 40 entries give 0 to 39. Windows hides a standard
  // scroll bar whose two limits are equal, so a list of one entry or none still gets 0 to 1.
  SetScrollRange(run.dlg, SB_VERT, 0, std::max(1, count - 1), FALSE);
  SetScrollPos(run.dlg, SB_VERT, 0, TRUE);
}

void hide(HWND dlg, int id) { ShowWindow(GetDlgItem(dlg, id), SW_HIDE); }
void show(HWND dlg, int id) { ShowWindow(GetDlgItem(dlg, id), SW_SHOW); }

// Button 396 renames: in the group management's first run and in the manager's name lists.
bool renames(PickerRun& run) {
  return (run.select_mode & kPickManage) && (run.switches().group_management || run.switches().callback);
}

void set_titles_and_buttons(PickerRun& run) {
  HWND dlg = run.dlg;
  PickerSwitches& sw = run.switches();
  const int m = run.select_mode;
  // The mode strips these flags before open calls choose_filter, so the filter follows the reduced
  // flags. Moving this after that call would change which entries are listed.
  if (sw.people_set_mode) run.flags &= static_cast<std::uint16_t>(~(kOnlyKind | 0x0F00));
  if ((m & kPickOne) || sw.people_set_mode) {
    if (run.group_kinds()) {
      std::string title = "Create/Modify ";
      // The kind and the form are chosen separately: kPickResourcePools adds "Resource" here and "
      // Pools" below, which gives "Create/Modify Resource Pools".
      if (m & kPickPeopleGroups) title += "People";
      else if (m & (kPickResourceGroups | kPickResourcePools)) title += "Resource";
      title += (m & (kPickResourcePools | kPickPeoplePools)) ? " Pools" : " Groups";
      SetWindowText(dlg, title.c_str());
      SetDlgItemText(dlg, kNamboxButton, "&Delete");
      show(dlg, kNamboxButton);
      if ((m & kPickManage) && sw.group_management) {
        SetDlgItemText(dlg, kDirectoryButton, "&Create");
        show(dlg, kRenameButton);
      }
    } else {
      SetWindowText(dlg, (run.flags & kResources) ? "Local Resources" : "Local Users");
      if (!(((m & kPickDirEntry) && !(m & kPickManage)) || sw.system_management))
        SetDlgItemText(dlg, kDirectoryButton, "Graph");
    }
    hide(dlg, kHintSelect);
    hide(dlg, kHintDive);
  }
  if (sw.people_set_mode || (sw.system_management && !(m & (kPickDirEntry | kPickManage))))
    hide(dlg, kDirectoryButton);
  else if (!renames(run))
    hide(dlg, kRenameButton);
  // This stands last because the branch above may just have hidden the button. It uses the same
  // test as the button's command, so the caption "Remote" and the action behind it agree.
  if ((m & kPickOne) && !renames(run)) {
    SetDlgItemText(dlg, kRenameButton, "Remote");
    show(dlg, kRenameButton);
  }
}

// The old procedure need not be kept, because SLEDINPUTPROC passes other messages to the one
// registered for the window's class.
void subclass_focus_button(HWND dlg) {
  SetWindowLong(GetDlgItem(dlg, kFocusButton), GWL_WNDPROC, static_cast<LONG>(WNDPROC(SLEDINPUTPROC)));
}

// WM_INITDIALOG; false when the run ended at once.
void open(PickerRun& run) {
  Session& session = run.session();
  PickerSwitches& sw = run.switches();
  run.typed.clear();
  run.typing = false;
  const HCURSOR before = SetCursor(LoadCursor(HINSTANCE{}, IDC_WAIT));
  run.directory_flag = false;
  // The group number is copied into the run because finish clears the switch, and the number is
  // needed both for reading the members and for writing them back.
  run.group_editing = sw.group_number;
  REFRESH_NAME_LIST(session);
  SET_ROW_FONTS(run.dlg);
  run.navy = CreateSolidBrush(kNavy);
  subclass_focus_button(run.dlg);
  // set_titles_and_buttons must follow, since in the group modes it shows this button again as
  // "&Delete".
  if ((session.directory.header.options_c & kOptionNamboxOff) && !sw.system_management) hide(run.dlg, kNamboxButton);
  show_count(run);
  set_titles_and_buttons(run);

  run.scratch_set = ALLOC_SCRATCH_SET(session);
  run.dive_set = ALLOC_SCRATCH_SET(session);
  CLEAR_USER_SET(*run.scratch_set);
  CLEAR_USER_SET(*run.dive_set);
  if (sw.dive_entry) {
    READ_GROUP_MEMBERS(session, owner_for_groups(session), sw.dive_entry, *run.dive_set);
    MARK_SELECTED_ENTRIES(session, *run.dive_set, KindFilter::kAll);
  }
  run.filter = choose_filter(run);
  // This is session state, not part of the run. RUN_MEMBER_PICKER sets it back to false after the
  // dialog closes.
  session.rings.mail_lists_excluded = sw.people_set_mode;

  // The caller's set is edited in place only when the flag asks for it and a set was given.
  // Otherwise the run works on a scratch set that is dropped at the end.
  run.set = (run.flags & kEditCallersSet) && run.caller_set ? run.caller_set : run.scratch_set.get();
  EditBuffer& e = session.edit;
  // These copies come before the group read below, which may overwrite the edit record's guests
  // when run.set points at them. run.saved is taken after that read, so Cancel returns to the
  // members as they were read.
  run.saved_edit_guests = e.item.guests;
  run.saved_info_guests = e.info_guests;
  run.saved_loaded_guests = e.loaded_guests;
  run.saved_item_flags = e.item.record.flags;
  run.saved_item_flags2 = e.item.record.flags2;
  if (run.flags & kEditGroup)
    READ_GROUP_MEMBERS(session, owner_for_groups(session), run.group_editing, *run.set);
  run.saved = *run.set;

  session.rings.names.CLEAR_NAME_ROWS();
  BLANK_ALL_ROWS(run.dlg);
  if ((run.flags & (kEditGroup | kEditCallersSet)) || run.select_mode != 0 || sw.people_set_mode) {
    run.first_fill = true;
    fill_rows(run);
    run.first_fill = false;
  }
  SetCursor(before);
  // An empty first row means nothing was listed. A group list then ends at once with a create
  // result, the management dialog stays open and presses its directory button, and other runs show
  // a text and close.
  if (session.rings.names.GET_NAME_ROW(0).entry == 0) {
    if (run.group_kinds()) {
      finish(run, PickResult{PickResult::Kind::kCreate, 0, 0}, false);
    } else if (sw.system_management && GetDlgItem(run.dlg, kCount)) {
      // The press is posted and not carried out here, so that it is handled after the dialog has
      // finished its setup.
      PostMessage(run.dlg, WM_COMMAND, kDirectoryButton, 0);
    } else {
      SHOW_TEXT_MESSAGE(run.client.shell, kNoEntriesText);
      finish(run, PickResult{}, false);
    }
    return;
  }
  FILL_SELECTION_ROWS(run, *run.set, run.flags);
  set_scroll_range(run);
  run.highlight = 0;
  run.position = 0;
  show_highlighted_status(run);
  hide(run.dlg, kFocusButton);
  SetFocus(GetDlgItem(run.dlg, kFocusButton));
}

// Button 396: the highlighted group or user gets a new name. A system-wide group, and any user, only in
// system management; a renamed group closes the list, which its caller then builds anew.
void rename(PickerRun& run) {
  Session& session = run.session();
  const int x = highlighted(run);
  if (x == 0) {
    MessageBeep(0);
    return;
  }
  const bool manager = run.switches().system_management;
  run.client.shell.prompt.prefix = row_name(session, x);  // the prompt names what it renames
  if (x > kLastUserNumber) {
    if (!manager && (entry_flags(run, x) & kEntrySystemWide)) {
      SHOW_TEXT_MESSAGE(run.client.shell, kSystemWideText);
    } else if (RENAME_GROUP(session, x) == 1) {
      finish(run, PickResult{}, false);
      return;
    }
  } else if (!manager) {
    SHOW_TEXT_MESSAGE(run.client.shell, kSystemWideText);
  } else if (RENAME_USER(session, x) == 1) {
    // Filling the rows anew may move the highlight, so it is kept and put back, and the renamed
    // user's row position stays highlighted.
    const int keep = run.highlight;
    fill_rows(run);
    FILL_SELECTION_ROWS(run, *run.set, run.flags);
    run.highlight = keep;
    for (int r = 0; r < kRowCount; ++r) REPAINT_ROW(run.dlg, r);
    show_highlighted_status(run);
  }
  SetFocus(GetDlgItem(run.dlg, kFocusButton));
}

void key_down(PickerRun& run, WPARAM key) {
  // Rows a typed key began to rewrite are shown whole before a key that acts on them.
  if (run.rows_stale && !is_typing_key(static_cast<int>(key))) {
    REDRAW_NAME_ROWS(run, false);
    FILL_SELECTION_ROWS(run, *run.set, run.flags);
  }
  switch (key) {
    case VK_CONTROL: run.ctrl_held = true; return;
    case VK_SHIFT: case VK_MENU: case VK_CAPITAL: return;
    case VK_SPACE:
      // The key state is asked as well as the flag, which covers a Ctrl press that this dialog
      // never received as a message.
      if (run.ctrl_held || GetKeyState(VK_CONTROL) < 0) {
        select_all_or_none(run);
      } else if (!run.switches().people_set_mode && locked_out(run, highlighted(run))) {
        refuse_locked(run);
      } else {
        double_click(run);
      }
      return;
    case VK_PRIOR: SCROLL_ROWS(run, SB_PAGEUP, 0); return;
    case VK_NEXT: SCROLL_ROWS(run, SB_PAGEDOWN, 0); return;
    case VK_HOME: case VK_END: return;
    case VK_INSERT:
      // With a callback installed, Insert is the manager's own command and the count is shown anew
      // afterwards. Without one it means create in a group list and has no meaning elsewhere.
      if (run.switches().callback) {
        run.switches().callback(run.dlg);
        show_count(run);
      } else if (run.group_kinds()) {
        finish(run, PickResult{PickResult::Kind::kCreate, 0, 0}, false);
      } else {
        MessageBeep(0);
      }
      return;
    case VK_F1: show_help(run); return;
    // The hidden button that holds the focus wants every key, so Enter and Esc come here as keys.
    case VK_RETURN: PostMessage(run.dlg, WM_COMMAND, IDOK, 0); return;
    case VK_ESCAPE: PostMessage(run.dlg, WM_COMMAND, IDCANCEL, 0); return;
    default: PostMessage(run.dlg, MSG_TYPED_KEY, key, 0); return;
  }
}

void command(PickerRun& run, int id) {
  Session& session = run.session();
  PickerSwitches& sw = run.switches();
  const int m = run.select_mode;
  switch (id) {
    // IDOK is the Enter key as posted by key_down, not the OK button, which is kOkButton. Enter
    // picks in a single choice and otherwise opens the entry as a right click does.
    case IDOK:
      if (m & kPickOne) double_click(run);
      else right_click(run, 0);
      return;
    case IDCANCEL:
      // The set is restored first, since finish releases the scratch set that run.set may point
      // to.
      put_back(run);
      finish(run, PickResult{}, false);
      return;
    case kOkButton: {
      if (!(m & (kPickOne | kPickDirEntry))) {
        finish(run, PickResult{PickResult::Kind::kOk, 0, 0}, true);
        return;
      }
      const int x = highlighted(run);
      if (x == 0) MessageBeep(0);
      else if (!sw.people_set_mode && locked_out(run, x)) refuse_locked(run);
      else finish(run, pick_of(run, x), false);
      return;
    }
    case kDirectoryButton:
      if (m & kPickManage) {
        if (sw.callback) {
          // Zero from the callback leaves the list as it is. Any other value has the rows, markers
          // and count rebuilt.
          if (sw.callback(run.dlg) == 0) return;
          fill_rows(run);
          FILL_SELECTION_ROWS(run, *run.set, run.flags);
          show_count(run);
          SetFocus(GetDlgItem(run.dlg, kFocusButton));
        } else if (run.group_kinds()) {
          finish(run, PickResult{PickResult::Kind::kCreate, 0, 0}, false);
        }
      } else if (run.group_kinds()) {
        finish(run, PickResult{PickResult::Kind::kCreate, 0, 0}, false);
      } else if ((m & kPickOne) && !(m & kPickDirEntry)) {
        const int x = highlighted(run);
        if (locked_out(run, x)) refuse_locked(run);
        else run_group_graph(run, x);
        SetFocus(GetDlgItem(run.dlg, kOkButton));
      } else {
        PostMessage(run.dlg, MSG_DIVE_LIST, kDirectoryList, 0);
      }
      return;
    case kNamboxButton:
      if (run.group_kinds()) {
        const int x = highlighted(run);
        finish(run, PickResult{PickResult::Kind::kDeleteGroup, x, 0}, false);
      } else {
        run_card_file(run.client, run.dlg, GET_USER_DIR_ID(session, highlighted(run)));
        SetFocus(GetDlgItem(run.dlg, kFocusButton));
      }
      return;
    case kEmailButton: {
      const int keep = run.highlight;
      fill_rows(run);
      FILL_SELECTION_ROWS(run, *run.set, run.flags);
      run.highlight = keep;
      show_highlighted_status(run);
      return;
    }
    case kRenameButton:
      if ((m & kPickOne) && !renames(run)) run_group_graph(run, kRemoteScheduleGraph);
      else rename(run);
      return;
    case kit::kHelpCommand: show_help(run); return;
    default: return;
  }
}

HBRUSH row_colours(PickerRun& run, HDC hdc, HWND control) {
  const int id = GetDlgCtrlID(control);
  const int row = (id - kFirstRowControl) / 10;
  // Rows start at control ids ten apart: kFirstRowControl + 30 is row 3, while + 31 is no row
  // start. The lower bound is needed because integer division rounds towards zero, so an id
  // slightly below the first would also give row 0.
  const bool is_row = id >= kFirstRowControl && (id - kFirstRowControl) % 10 == 0 && row < kRowCount;
  if (!is_row) {
    SetTextColor(hdc, kBlack);
    SetBkColor(hdc, kLightGray);
    return HBRUSH(GetStockObject(LTGRAY_BRUSH));
  }
  const int entry = run.session().rings.names.GET_NAME_ROW(row).entry;
  const bool group = entry > kLastUserNumber;
  const bool in_out = run.select_mode & kPickInOut;
  // run.out is indexed by the row on the screen, unlike run.states, which is indexed by entry
  // number.
  const bool out = in_out && is_user(entry) && run.out[static_cast<std::size_t>(row)];
  if (row == run.highlight) {
    SetTextColor(hdc, in_out ? (out ? kLightGray : kWhite) : (group ? kDarkYellow : kWhite));
    SetBkMode(hdc, TRANSPARENT);
    SetBkColor(hdc, kNavy);
    // This brush belongs to the run and is deleted at WM_DESTROY. The light gray one is a stock
    // object and needs no deletion.
    return run.navy;
  }
  if (in_out && is_user(entry)) SetTextColor(hdc, out ? kDarkRed : kBlack);
  else SetTextColor(hdc, group ? kBlue : kBlack);
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, kLightGray);
  return HBRUSH(GetStockObject(LTGRAY_BRUSH));
}

// The halves are read as signed 16-bit values, so 0xFFFF becomes -1 and not 65535 for a point left
// of or above the window.
POINT point_of(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

}  // namespace

// The code alone is ambiguous: entry number 4 and a reply both give 4. RUN_MEMBER_PICKER therefore
// returns the stored result with its kind and does not rebuild it from this value.
int PickResult::code() const {
  switch (kind) {
    case Kind::kOk: return 1;
    case Kind::kNumber: return number;
    case Kind::kDirEntry: return static_cast<int>(dir_id);
    case Kind::kCreate: return -1;
    case Kind::kDeleteGroup: return 0x8000 + number;
    case Kind::kReply: return 4;
    default: return 0;
  }
}

// The window holds the parameter given at creation, which leads back to the run on
// RUN_MEMBER_PICKER's stack. It is valid only after WM_INITDIALOG has stored it.
PickerRun& run_of(HWND dlg) { return *ParamPtr<PickerRun>(static_cast<DWORD>(GetWindowLong(dlg, DWL_USER))); }

LRESULT SLEDINPUTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without this answer the dialog manager would use arrows, Enter and Esc for itself, and the
  // picker would not see them.
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (message == WM_KEYDOWN || message == WM_KEYUP) {
    UINT post = message;
    if (message == WM_KEYDOWN) {
      // Only the press of an arrow is translated. Its release goes on as a plain WM_KEYUP, so one
      // stroke moves the highlight once.
      switch (wParam) {
        case VK_DOWN: post = MSG_LINE_DOWN; break;
        case VK_UP: post = MSG_LINE_UP; break;
        case VK_LEFT: post = MSG_COLUMN_LEFT; break;
        case VK_RIGHT: post = MSG_COLUMN_RIGHT; break;
        default: break;
      }
    }
    PostMessage(GetParent(hwnd), post, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  return CallWindowProc(WNDPROC(GetClassLong(hwnd, GCL_WNDPROC)), hwnd, message, wParam, lParam);
}

BOOL SELECTITEMSDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLong(dlg, DWL_USER, lParam);
    PickerRun& run = run_of(dlg);
    run.dlg = dlg;
    open(run);
    // FALSE keeps the focus that open has given to the hidden button. TRUE would let Windows move
    // it to the first control.
    return FALSE;
  }
  // Some messages arrive before WM_INITDIALOG, when no run is stored yet, and run_of must not be
  // called for them.
  if (!GetWindowLong(dlg, DWL_USER)) return FALSE;
  PickerRun& run = run_of(dlg);
  switch (message) {
    // The keys the "Focus" button hands on come to the dialog itself; they are its own, not dialog keys.
    case WM_GETDLGCODE:
      // A dialog procedure returns only whether it handled the message, so the real answer is
      // placed in DWL_MSGRESULT.
      SetWindowLong(dlg, DWL_MSGRESULT, DLGC_WANTALLKEYS);
      return TRUE;
    case WM_CHAR: return TRUE;
    case WM_KEYDOWN: key_down(run, wParam); return TRUE;
    case WM_KEYUP:
      if (wParam == VK_CONTROL) run.ctrl_held = false;
      return TRUE;
    case MSG_LINE_DOWN: SCROLL_ROWS(run, SB_LINEDOWN, 0); return TRUE;
    case MSG_LINE_UP: SCROLL_ROWS(run, SB_LINEUP, 0); return TRUE;
    case MSG_COLUMN_LEFT:
    case MSG_COLUMN_RIGHT: {
      const int before = run.highlight;
      HANDLE_LIST_KEY(run, message == MSG_COLUMN_LEFT ? VK_LEFT : VK_RIGHT, 1, false);
      // The scroll position moves by as much as the highlight did: from position 12, a step from
      // row 2 to row 3 gives 13. It does not go below zero.
      run.position = std::max(0, run.position + run.highlight - before);
      SetScrollPos(dlg, SB_VERT, run.position, TRUE);
      return TRUE;
    }
    case MSG_TYPED_KEY:
      HANDLE_LIST_KEY(run, static_cast<int>(wParam), 1, true);
      // A typed key can jump anywhere in the list, so the position is counted afresh from the
      // entry now highlighted.
      run.position = COUNT_ENTRIES_BEFORE(run.session(), run.filter, highlighted(run));
      SetScrollPos(dlg, SB_VERT, run.position, TRUE);
      return TRUE;
    case MSG_DIVE_LIST:
      if ((run.select_mode & kPickOne) && !(run.select_mode & kPickDirEntry)) return TRUE;
      right_click(run, static_cast<int>(wParam));
      return TRUE;
    case WM_VSCROLL:
      // Positions reported while the thumb is being dragged are ignored, so the list moves when
      // the thumb is released.
      if (wParam != SB_THUMBTRACK) SCROLL_ROWS(run, static_cast<int>(wParam), LOWORD(lParam));
      return TRUE;
    case WM_LBUTTONDOWN:
      if (!highlight_row_at(run, point_of(lParam))) MessageBeep(0);
      // The click may have taken the focus away, and the keyboard works only while the hidden
      // button holds it.
      SetFocus(GetDlgItem(dlg, kFocusButton));
      return TRUE;
    case WM_LBUTTONDBLCLK:
      if (highlight_row_at(run, point_of(lParam))) double_click(run);
      else MessageBeep(0);
      return TRUE;
    case WM_RBUTTONDOWN:
      if ((run.select_mode & kPickOne) && !(run.select_mode & kPickDirEntry)) return TRUE;
      if (highlight_row_at(run, point_of(lParam))) right_click(run, 0);
      else MessageBeep(0);
      return TRUE;
    case WM_COMMAND: command(run, static_cast<int>(wParam)); return TRUE;
    case WM_CTLCOLOR: {
      const WORD kind = HIWORD(static_cast<DWORD>(lParam));
      // For WM_CTLCOLOR a dialog procedure returns the brush handle itself as its result, and not
      // through DWL_MSGRESULT.
      if (kind == CTLCOLOR_DLG) return static_cast<BOOL>(static_cast<WORD>(GetStockObject(LTGRAY_BRUSH)));
      if (kind != CTLCOLOR_STATIC) return FALSE;
      return static_cast<BOOL>(static_cast<WORD>(row_colours(run, HDC(wParam), HWND(LOWORD(lParam)))));
    }
    case WM_CLOSE: put_back(run); finish(run, PickResult{}, false); return TRUE;
    case WM_DESTROY:
      if (run.navy) DeleteObject(run.navy);
      return FALSE;
    default: return FALSE;
  }
}

PickResult RUN_MEMBER_PICKER(ClientShell& client, std::uint16_t flags, UserSet* set, int select_mode) {
  Session& session = client.shell.session;
  PickerRun run(client, flags, set, select_mode);
  const bool manage = client.picker.system_management && set && !client.picker.people_set_mode;
  ParamRef<PickerRun> param(&run);
  // The former value is kept and restored, so a picker started inside another does not mark the
  // outer one as finished.
  const bool was_running = client.picker.running;
  client.picker.running = true;
  DLGPROC proc = MakeProcInstance(DLGPROC(SELECTITEMSDLG), client.shell.instance);
  const int code = DialogBoxParam(client.shell.instance, manage ? "ManageDLG" : "SelectItemsDlg", GetActiveWindow(),
                                  proc, param);
  FreeProcInstance(proc);
  client.picker.running = was_running;
  session.rings.mail_lists_excluded = false;
  // DialogBoxParam also returns -1 when the dialog cannot be created, the same value as a create
  // result. The stored kind tells the two apart.
  if (code == -1 && run.result.kind != PickResult::Kind::kCreate) return PickResult{};  // no dialog
  return run.result;
}

PickResult RUN_SELECT_ITEMS_DLG(ClientShell& client, int mode, std::uint16_t flags) {
  return RUN_MEMBER_PICKER(client, flags, &client.shell.session.edit.item.guests, mode);
}

PickResult PICK_SINGLE_MEMBER(ClientShell& client, int mode) { return RUN_SELECT_ITEMS_DLG(client, mode, 0x40); }

bool PICK_USER_TO_VIEW(ClientShell& client) {
  const PickResult picked = PICK_SINGLE_MEMBER(client, kPickOne | kPickInOut);
  // The mode is dropped before the result is judged, so it is cleared also when the user cancels
  // or picks a group.
  client.picker.people_set_mode = false;
  if (picked.kind != PickResult::Kind::kNumber || !is_user(picked.number)) return false;
  client.pending_user = picked.number;
  PostMessage(client.shell.main_window, WM_COMMAND, 1, 0);
  return true;
}

namespace {

// The loop of both: the picker on EditGuests, opened again on a group's members while the user dives.
PickResult guest_loop(ClientShell& client, std::uint16_t flags, std::uint16_t members_flags) {
  Session& session = client.shell.session;
  EditBuffer& e = session.edit;
  PickerSwitches& sw = client.picker;
  sw.reply = ReplyRequest{};
  PickResult first;
  bool first_run = true;
  for (;;) {
    sw.dive_entry = 0;
    // The directory list's bit follows the item's remote list in each round, because a dive in the
    // round before may have changed that list.
    if (e.item.record.remote_list_offset != 0) TEST_AND_SET_BIT(e.item.guests, kDirectoryList);
    else CLEAR_BIT_IF_SET(e.item.guests, kDirectoryList);
    PickResult r = RUN_MEMBER_PICKER(client, flags, &e.item.guests, 0);
    if (first_run) first = r;
    first_run = false;
    if (sw.dive_entry == 0) break;
    // dive_entry is still set here, and open uses it to read the group's members. The next round
    // clears it, so the full list comes back after the members are closed.
    r = RUN_MEMBER_PICKER(client, members_flags, &e.item.guests, 0);
    // A reply asked for among the members ends the selection; the caller answers the guest.
    if (r.kind == PickResult::Kind::kReply) {
      first = r;
      break;
    }
  }
  sw.dive_entry = 0;
  sw.skip_self_guest = false;
  MARK_SELECTED_ENTRIES(session, UserSet{}, KindFilter::kAll);
  return first;
}

}  // namespace

PickResult SELECT_ITEM_GUESTS(ClientShell& client) {
  Session& session = client.shell.session;
  EditBuffer& e = session.edit;
  PickerSwitches& sw = client.picker;
  // The current user is added before the picker saves its state, so Cancel inside the dialog
  // returns to a set that already contains him.
  if (!sw.skip_self_guest && is_user(session.client.current_user))
    TEST_AND_SET_BIT(e.item.guests, session.client.current_user);
  e.item.record.flags |= kItemHasGuests;
  if (e.current_item) e.current_item->flags |= kItemHasGuests;
  std::uint16_t flags = static_cast<std::uint16_t>(sw.guest_picker_flags + 0x14);
  if (e.day_mark_kind == kDayMarkOfKind4) flags &= static_cast<std::uint16_t>(~kShowConflicts);
  return guest_loop(client, flags, static_cast<std::uint16_t>(sw.guest_picker_flags + 0x2004));
}

PickResult SELECT_GROUP_MEMBERS(ClientShell& client) {
  Session& session = client.shell.session;
  EditBuffer& e = session.edit;
  PickerSwitches& sw = client.picker;
  const int current = session.client.current_user;
  // The number is checked first, so IS_RESOURCE is not asked about zero or a group. A person is
  // not added to his own set here, only a resource.
  if (is_user(current) && IS_RESOURCE(session, current)) TEST_AND_SET_BIT(e.item.guests, current);
  const std::uint16_t flags = static_cast<std::uint16_t>(sw.member_picker_flags + 0x84);
  const PickResult r = guest_loop(client, flags, static_cast<std::uint16_t>(sw.member_picker_flags + 0x2084));
  sw.members_shown_stale = true;
  return r;
}

std::optional<UserSet> pick_guests_for_engine(ClientShell& client, const UserSet& guests) {
  EditBuffer& e = client.shell.session.edit;
  const UserSet before = e.item.guests;
  // The picker works on the edit record's guests in place, so the given set is lent to it for the
  // run. The choice is copied out and the former guests put back before the result is tested,
  // whatever the outcome.
  e.item.guests = guests;
  const PickResult r = SELECT_ITEM_GUESTS(client);
  const UserSet chosen = e.item.guests;
  e.item.guests = before;
  if (r.kind != PickResult::Kind::kOk) return std::nullopt;
  return chosen;
}

}  // namespace mrv::shell

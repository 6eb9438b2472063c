// One run of the member picker, shared by its dialog procedure and its rows: the mode and flags, the set it
// edits and the copies Cancel puts back, the highlighted row, the dived group's members, the typed text, the
// scroll position, the entries' display states and the result. The dialog finds it in DWL_USER.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/scratch_sets.h"
#include "win/shell/picker/guest_marks.h"
#include "win/shell/picker/picker.h"

namespace mrv::shell {

inline constexpr int kRowCount = 30;
inline constexpr int kRowsPerColumn = 15;
inline constexpr int kFirstRowControl = 100;
inline constexpr int kRowNameColumns = 28;
inline constexpr int kTypedLength = 18;

// Private messages of the picker.
inline constexpr win::UINT MSG_LINE_DOWN = 1031, MSG_LINE_UP = 1032, MSG_COLUMN_LEFT = 1033,
                           MSG_COLUMN_RIGHT = 1034, MSG_TYPED_KEY = 1044, MSG_DIVE_LIST = 1046;

// Controls.
inline constexpr int kOkButton = 55, kDirectoryButton = 56, kNamboxButton = 61, kFocusButton = 62,
                     kEmailButton = 63, kRenameButton = 396, kHighlightedName = 51, kStatusLine = 54,
                     kTelephone = 58, kExtension = 59, kHintSelect = 60, kHintDive = 57, kCountLabel = 707,
                     kCount = 708;

struct PickerRun {
  PickerRun(ClientShell& c, std::uint16_t f, UserSet* given, int mode) : client(c), flags(f), caller_set(given),
                                                                        select_mode(mode) {}
  ClientShell& client;
  std::uint16_t flags;     // PickerFlags
  UserSet* caller_set;     // the set to edit, none: a cleared scratch set
  int select_mode;         // SelectMode
  int filter = 0;
  ScratchSet scratch_set, dive_set;  // the scratch PickerSet and DiveMembers
  UserSet* set = nullptr;  // PickerSet
  UserSet saved{};         // SavedPickerSet
  // What else a run changes, for Cancel: the edit buffer's sets and the item's flags.
  UserSet saved_edit_guests{}, saved_info_guests{}, saved_loaded_guests{};
  std::uint16_t saved_item_flags = 0, saved_item_flags2 = 0;
  int highlight = 0;       // HighlightRow
  bool ctrl_held = false;  // CtrlHeld
  std::string typed;       // the typed text, at most 18 characters
  bool typing = false;
  int position = 0;        // the scroll position: the entries before the first row
  bool first_fill = false; // inactive guests are listed
  DisplayStates states{};
  std::array<bool, kRowCount> out{};  // in/out display: the row's user is out
  win::HWND dlg;
  win::HBRUSH navy;
  PickResult result;
  bool directory_flag = false;  // a WAN list is dived into instead of toggled
  int group_editing = 0;        // the group whose members the run edits (PickerFlags 2)

  PickerSwitches& switches() { return client.picker; }
  Session& session() { return client.shell.session; }
  bool one() const { return select_mode & kPickOne; }
  bool group_kinds() const { return select_mode & kPickGroupKinds; }
  bool members_view() const { return flags & kMembersView; }
};

PickerRun& run_of(win::HWND dlg);

}  // namespace mrv::shell

// The member picker: the one modal dialog through which the windowed client chooses people, resources, groups,
// pools and lists: an item's guests, the members shown by a view, the user whose book to open, a group to
// create or delete. A mode word (SelectMode) and PickerFlags decide what is listed, what a double click does
// and what the dialog gives back. The guests and members loops run it on EditGuests; a right click on a group
// closes it and the loop opens it again on the group's members. Cancel puts back everything the run changed
// (the set, InfoGuests, LoadedGuests, EditItem's flags and the entries' selection marks).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/win/core/types.h"
#include "store/base/user_set.h"
#include "win/shell/picker/picker_switches.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

// SelectMode bits.
inline constexpr int kPickOne = 0x0001;
inline constexpr int kPickInOut = 0x0002;
inline constexpr int kPickPeopleGroups = 0x0004, kPickResourceGroups = 0x0008, kPickResourcePools = 0x0010;
inline constexpr int kPickPeoplePools = 0x0100, kPickLists = 0x0020;
inline constexpr int kPickGroupKinds = 0x013C;
inline constexpr int kPickDirEntry = 0x0040;
inline constexpr int kPickManage = 0x0080;

// PickerFlags bits besides the letters' (guest_marks.h).
inline constexpr std::uint16_t kEditGroup = 0x0002;
inline constexpr std::uint16_t kEditCallersSet = 0x0004;
inline constexpr std::uint16_t kAllButResources = 0x0010;
inline constexpr std::uint16_t kEverything = 0x0020;
inline constexpr std::uint16_t kOnlyKind = 0x0040;
inline constexpr std::uint16_t kResources = 0x0080;
inline constexpr std::uint16_t kMembersView = 0x2000;

// What a run ends with. code() is the dialog's word.
struct PickResult {
  enum class Kind { kCancel, kOk, kNumber, kDirEntry, kCreate, kDeleteGroup, kReply };
  Kind kind = Kind::kCancel;
  int number = 0;            // kNumber: the user or group; kDeleteGroup: the group
  std::uint32_t dir_id = 0;  // kDirEntry

  int code() const;
  friend bool operator==(const PickResult&, const PickResult&) = default;
};

// RUN_MEMBER_PICKER: "ManageDLG" in system management with a set, else "SelectItemsDlg", on the set (none: a
// cleared scratch set) with the flags and the mode.
PickResult RUN_MEMBER_PICKER(ClientShell& client, std::uint16_t flags, UserSet* set, int select_mode);

// RUN_SELECT_ITEMS_DLG: the picker on EditGuests with the mode and flags.
PickResult RUN_SELECT_ITEMS_DLG(ClientShell& client, int mode, std::uint16_t flags);

// PICK_SINGLE_MEMBER: one entry with the mode; its DirEntry id in mode 0x40.
PickResult PICK_SINGLE_MEMBER(ClientShell& client, int mode);

// PICK_USER_TO_VIEW: one user with the in/out display; a pick becomes PendingUser and Change User (command 1,
// lParam 0) is posted to the main window. True when a user was picked.
bool PICK_USER_TO_VIEW(ClientShell& client);

// SELECT_ITEM_GUESTS (far entry SELECT_PEOPLE_SET): the guests of EditItem, with the groups dived into; the
// first run's result (cancel, OK or a reply asked for).
PickResult SELECT_ITEM_GUESTS(ClientShell& client);
inline PickResult SELECT_PEOPLE_SET(ClientShell& client) { return SELECT_ITEM_GUESTS(client); }

// SELECT_GROUP_MEMBERS (far entry SELECT_REPORT_MEMBERS): the people and resources a view, graph or report
// shows, kept in EditGuests.
PickResult SELECT_GROUP_MEMBERS(ClientShell& client);
inline PickResult SELECT_REPORT_MEMBERS(ClientShell& client) { return SELECT_GROUP_MEMBERS(client); }

// The engine's guest picker seam (SAVE_OWNER_ITEM_CHANGE): the guest loop on a copy of the set in EditGuests;
// the chosen set on OK, nothing on Cancel (EditGuests back as it was).
std::optional<UserSet> pick_guests_for_engine(ClientShell& client, const UserSet& guests);

win::BOOL SELECTITEMSDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT SLEDINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::shell

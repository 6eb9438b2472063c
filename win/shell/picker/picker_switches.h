// What the member picker keeps between its runs and what its callers set around a run: the switches of the
// inter-user security and the reports (people-set mode, no self guest), the extra flags of the guest and the
// member loops, the group a run dived into, the reply a note viewer asked for, and the management options the
// group and system-management commands give it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win/core/types.h"

namespace mrv::shell {

// A reply to a guest asked for in a note viewer: the item editor or the view answers him.
struct ReplyRequest {
  bool asked = false;
  int user = 0;              // a local guest's number, 0 for a directory entry
  std::uint32_t dir_id = 0;  // the guest's DirEntry id when known
};

struct PickerSwitches {
  bool people_set_mode = false;  // PeopleSetMode: no letters, no lock-out refusal, no directory button
  bool skip_self_guest = false;  // SkipSelfGuest: the guest loop leaves the current user out
  std::uint16_t guest_picker_flags = 0x0F00;   // GuestPickerFlags
  std::uint16_t member_picker_flags = 0x0F00;  // MemberPickerFlags
  // RUN_GROUP_GRAPH for the picker's Graph (a user number) and Remote (0x4000); the client fills it.
  std::function<void(win::HWND owner, int mode)> group_graph;
  int dive_entry = 0;            // DiveEntry: the group whose members the next run shows, 0 = none
  ReplyRequest reply;            // ReplyRequest
  bool members_shown_stale = false;  // the views' member display is to be drawn again
  // The management options: the system-management flag, the group-management switch, the group being edited
  // (the group-number global) and the caller's hook for Add and Insert (PickerCallback; 0: nothing added).
  bool system_management = false;
  bool group_management = false;
  int group_number = 0;
  std::function<int(win::HWND)> callback;
  // The directory guests' callers' switches: a WAN list is being edited (ListEditing), local users are chosen
  // as keys of the selection index (LocalUsersAsKeys, cleared when the dialog closes); the member picker is open
  // (PickerRunning).
  bool list_editing = false;
  bool local_users_as_keys = false;
  bool running = false;
  // The list whose members the directory guests offer to take as the item's guests when they open (0: none),
  // and whether they come as information only; both cleared when the dialog closes.
  int preload_list = 0;
  bool preload_fyi = false;
};

}  // namespace mrv::shell

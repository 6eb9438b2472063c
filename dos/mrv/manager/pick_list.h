// The pick list: the name page with the selection marks, over which the item screens choose an entry's people
// and resources, the group screens a group's members, and the manager's lists add, change and remove names.
// Space, "+" and "-" toggle a name (with the checks of who may be taken out, locked-out and inactive people,
// and a newly chosen guest's free time), Shift-Space an information-only mark, Ctrl-Space everyone, Enter on a
// group hands it back to the caller, F10 ends saving (and writes or makes a group), Esc ends putting the set,
// the information set and the item's own information mark back as they were. Whatever the run switches (key
// line, item lock, sets) comes back however it ends, Ctrl-X and fatal errors included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dos/mrv/dayview/guest_marks.h"
#include "dos/ui/client/client.h"
#include "store/base/user_set.h"

namespace mrv::dos::ui {

// The mode flags.
inline constexpr std::uint16_t kPickNewGroup = 0x0001, kPickGroupMembers = 0x0002, kPickCallersSet = 0x0004,
                               kPickSelectionEditor = 0x0008, kPickFilter5 = 0x0010, kPickFilter0 = 0x0020,
                               kPickPeople = 0x0040, kPickResources = 0x0080, kPickMarks = 0x0F00,
                               kPickPool = 0x1000, kPickFilterGroup = 0x2000, kPickEmptyFirst = 0x4000;

inline constexpr int kNewGroupPromptKind = 0;  // the group's name is read as plain text
inline constexpr int kManagerResourceTopic = 6, kNamesTopic = 5;

// One run's state, which the caller sets up and reads back.
struct PickList {
  std::uint16_t flags = 0;
  int filter_group = 0;   // only its members are listed with 0x2000; after Enter on a group, that group
  int group = 0;          // 0x0002: the group whose members are picked and written
  UserSet* fyi = nullptr;  // the information set the FYI marks change (none: no FYI marks)
  int layout = kEntryInfoLayout;
  int key_line = 0;       // a key line the caller chose, 0: the mode's
  bool maintenance = false;  // the manager's Maintain Names: Ins, Enter and Ctrl-Backspace change accounts
  bool security = false;     // Inter-User Security: no lock-out refusals
  bool for_item = false;     // an entry's guests: newly chosen ones are tested against its time
  bool new_entry = false;    // the entry is not stored yet
  bool information_marks = false;
  bool view_only = false;    // the selection is shown and cannot change
  int made_group = 0;        // 0x0001: the group F10 made
  bool group_chosen = false;  // it ended by Enter on a group (filter_group)
};

// PICK_FROM_NAME_LIST: 1 when it ended with F10 (the set as chosen), else 0.
int PICK_FROM_NAME_LIST(Client& client, PickList& pick, UserSet& set);

// VIEW_GUEST_COPY: the edited entry as the person's copy of it is, his note included; the edit record and the
// screen as they were afterwards, only his copy's seen mark written when the originator looked.
void VIEW_GUEST_COPY(Client& client, int person);

// SELECT_ITEM_GUESTS: the people list over the edit entry's guest set (picked again after Enter on a group, on
// its members); the set chosen, none when it was left without saving. The entry is marked as having guests.
std::optional<UserSet> SELECT_ITEM_GUESTS(Client& client, const UserSet& guests, bool view_only);
// SELECT_GROUP_MEMBERS: the same over the resources.
std::optional<UserSet> SELECT_GROUP_MEMBERS(Client& client, const UserSet& guests, bool view_only);

// PICK_RESOURCES_FOR_MANAGER: the resource pick list of the manager's screens (help topic 6) over the set.
int PICK_RESOURCES_FOR_MANAGER(Client& client, PickList& pick, UserSet& set);

}  // namespace mrv::dos::ui
